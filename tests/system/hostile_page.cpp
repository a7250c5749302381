#include "tests/system/hostile_page.h"

#include <cstdio>
#include <utility>

#include "simulators/module_state.h"
#include "tests/system/shake_fixture.h"

namespace fp::shake {
namespace {

constexpr UINT kTickMilliseconds = 150;
// A popup or other dialog is answered once it has been up this many ticks, so that a capture in
// it may finish first.
constexpr int kTicksBeforeAnswer = 8;
// A handler inside a handler inside a handler does nothing more: the page's own recursion is
// not what the run looks for.
constexpr int kDeepest = 3;
constexpr std::size_t kRecentKept = 8;
// The static control that holds a message box's text.
constexpr int kMessageBoxText = 0xFFFF;

constexpr PageAction kActions[] = {
    PageAction::Nothing, PageAction::Destroy, PageAction::ChangeMode,  PageAction::ShowPopupWindow,
    PageAction::Open,    PageAction::Close,   PageAction::StartGetImg, PageAction::SetAgentInfo};

const char* NameOf(PageAction action) {
  constexpr const char* kNames[] = {"nothing", "destroy", "change the mode", "ShowPopupWindow",
                                    "Open",    "Close",   "StartGetImg",     "SetAgentInfo"};
  return kNames[std::size_t(action)];
}

HostilePage* g_page = nullptr;

BOOL CALLBACK CollectDialog(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32770" && ::IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

bool IsMessageBox(HWND dialog) {
  const HWND text = ::GetDlgItem(dialog, kMessageBoxText);
  wchar_t name[16] = {};
  return text && ::GetClassNameW(text, name, 16) && std::wstring(name) == L"Static";
}

// As an impatient user: No where there is one, else Cancel.
void Answer(HWND dialog) {
  const int answer = ::GetDlgItem(dialog, IDNO) ? IDNO : IDCANCEL;
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
}

bool IsResult(const std::string& event) {
  return event == "GotFeatureEvent" || event == "the result callback";
}

}  // namespace

HostilePage::HostilePage(Random& random, CallWatch& watch, std::string exportFolder)
    : random_(random), watch_(watch), exportFolder_(std::move(exportFolder)) {
  g_page = this;
  timer_ = ::SetTimer(nullptr, 0, kTickMilliseconds, &OnTimer);
}

HostilePage::~HostilePage() {
  ::KillTimer(nullptr, timer_);
  Leave();
  g_page = nullptr;
}

void HostilePage::Enter(FrontEnd& frontEnd, int finger) {
  Leave();
  frontEnd_ = &frontEnd;
  finger_ = finger;
  queued_ = 0;
  watchPresses_ = watch_.presses();
  recent_.clear();
  frontEnd.SetPageHandler([this](const char* event) { Hear(event); });
}

void HostilePage::Leave() {
  if (frontEnd_) frontEnd_->SetPageHandler({});
  frontEnd_ = nullptr;
}

void CALLBACK HostilePage::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_page) g_page->WatchDialogs();
}

// Runs inside whatever modal loop is up: a message box's, the popup's, or the run's own pump.
void HostilePage::WatchDialogs() {
  std::vector<HWND> shown;
  ::EnumThreadWindows(::GetCurrentThreadId(), &CollectDialog, reinterpret_cast<LPARAM>(&shown));
  std::set<HWND> boxes;
  std::map<HWND, int> dialogs;
  for (const HWND dialog : shown) {
    if (IsMessageBox(dialog)) {
      boxes.insert(dialog);
    } else {
      const auto seen = dialogsSeen_.find(dialog);
      dialogs[dialog] = seen == dialogsSeen_.end() ? 1 : seen->second + 1;
    }
  }
  std::vector<HWND> fresh;
  for (const HWND box : boxes) {
    if (!boxesHeard_.count(box)) fresh.push_back(box);
  }
  boxesHeard_ = boxes;
  dialogsSeen_ = dialogs;
  for (const auto& [dialog, ticks] : dialogs) {
    if (ticks >= kTicksBeforeAnswer) Answer(dialog);
  }
  // Inside the box's loop, as a page's timer runs there; the page may close the box's owner.
  for (const HWND box : fresh) {
    Hear("a message box");
    if (::IsWindow(box)) Answer(box);
  }
}

void HostilePage::Hear(const char* event) {
  ++heard_;
  if (!frontEnd_ || depth_ >= kDeepest) return;
  FrontEnd& frontEnd = *frontEnd_;
  const PageAction action = kActions[random_.Between(0, int(std::size(kActions)) - 1)];
  ++acted_;
  ++taken_[std::size_t(action)];
  const std::string where = std::string(NameOf(action)) + " in " + event + " of the " +
                            frontEnd.name() + ", event " + std::to_string(acted_);
  std::string answer;
  ++depth_;
  {
    const WatchedCall watched(watch_, "a hostile page's handler");
    watch_.Name(where);
    answer = frontEnd.Act(action, random_, exportFolder_);
  }
  --depth_;
  if (recent_.size() == kRecentKept) recent_.erase(recent_.begin());
  recent_.push_back(where + ": " + answer);
  if (Trace()) {
    std::printf("page: %s: %s\n", where.c_str(), answer.c_str());
    std::fflush(stdout);
  }
  if (frontEnd_ != &frontEnd) return;
  Check();
  // A page fetches the result it was told of; an enrolment's must be of the chosen finger.
  if (IsResult(event) && finger_ != 0 && frontEnd.Created() && frontEnd.mode() == Mode::Enrol) {
    // The page's agent information may have turned the result into a package.
    const std::string result = frontEnd.Fetch();
    int finger = frontEnd.FingerOf(result);
    if (finger == 0) finger = FingerOfPackage(result);
    if (finger != 0 && finger != finger_) {
      faults_.push_back("the template of " + std::string(kFingerNames[finger_]) +
                        " came as finger " + std::to_string(finger) + " after " + where);
    }
  }
}

int HostilePage::PressesTaken() const {
  return queued_ + watch_.presses() - watchPresses_ - sim::ReadStatus().queuedPresses;
}

void HostilePage::Check() {
  if (!frontEnd_) return;
  const int announced = frontEnd_->Announcements();
  const int taken = PressesTaken();
  if (announced > taken) {
    faults_.push_back(std::to_string(announced) + " results announced for " +
                      std::to_string(taken) + " presses");
  }
}

std::vector<std::string> HostilePage::TakeFaults() { return std::exchange(faults_, {}); }

std::string HostilePage::Recent() const {
  std::string recent;
  for (const std::string& action : recent_) recent += "\n  " + action;
  return recent;
}

std::string HostilePage::Summary() const {
  std::string summary;
  for (const PageAction action : kActions) {
    if (!summary.empty()) summary += ", ";
    summary += std::string(NameOf(action)) + " " + std::to_string(taken_[std::size_t(action)]);
  }
  return summary;
}

}  // namespace fp::shake
