// The three scenarios of the run, each over every front end: whole cycles with the process's
// resources counted, interruptions at random moments of a capture, and hostile calls with the
// file tree watched.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "simulators/module_state.h"
#include "tests/system/front_end.h"
#include "tests/system/resource_counters.h"
#include "tests/system/sensor_actions.h"
#include "tests/system/shake_fixture.h"
#include "tests/system/shake_options.h"
#include "tests/system/take_over.h"
#include "tests/system/window_actions.h"
#include "tests/testing/message_pump.h"
#include "tests/testing/program_folder.h"
#include "tests/testing/simulated_capture.h"

namespace fp::shake {
namespace {

using namespace std::chrono_literals;
using fp::testing::PumpUntil;

constexpr int kWarmUpCycles = 12;
// A hostile run adds a press only while fewer than this wait: with 2 queued a third may follow,
// with 3 none.
constexpr int kPressesWaiting = 3;  // each front end in each mode twice

enum class Interruption { Unplug, Cancel, ChangeMode, Destroy, TakeOver };
constexpr Interruption kInterruptions[] = {Interruption::Unplug, Interruption::Cancel,
                                           Interruption::ChangeMode, Interruption::Destroy,
                                           Interruption::TakeOver};

const char* NameOf(Interruption interruption) {
  switch (interruption) {
    case Interruption::Unplug:
      return "unplugging";
    case Interruption::Cancel:
      return "cancelling";
    case Interruption::ChangeMode:
      return "a change of mode";
    case Interruption::Destroy:
      return "destruction";
    case Interruption::TakeOver:
      return "a take-over";
  }
  return "";
}

// The count before the first cycle serves only the log; the baseline that is judged is the one
// retaken after the warm-up.
TEST_F(Shake, CyclesLeaveTheProcessAsTheyFoundIt) {
  // The xor gives each scenario its own sequence from the one printed seed, so a scenario run
  // alone draws the same numbers as in a full run.
  Random random(Options().seed ^ 0x1);
  const int cycles = Options().cycles;
  // Reports about every tenth of the run: 24 cycles give every 2nd, 1000 every 100th. Below ten
  // cycles the division yields 0, and the bound of 1 keeps the modulo valid.
  const int report = std::max(1, cycles / 10);
  ResourceCounts baseline = CountResources();
  std::printf("before: %s\n", Describe(baseline).c_str());
  for (int cycle = 0; cycle < cycles; ++cycle) {
    FrontEnd& frontEnd = *frontEnds_[std::size_t(cycle % 3)];
    // The front end changes each cycle and the mode every three: cycles 0 to 2 verify, 3 to 5
    // enrol, 6 to 8 verify again. Six cycles cover every pair, so the 12 of the warm-up cover each
    // twice.
    const Mode mode = (cycle / 3) % 2 ? Mode::Enrol : Mode::Verify;
    const std::string failure = Capture(frontEnd, mode, random);
    ASSERT_EQ(failure, "") << frontEnd.name() << ", " << NameOf(mode) << ", cycle " << cycle;
    if (cycle + 1 == kWarmUpCycles) {
      baseline = CountResources();
      std::printf("after %d cycles: %s\n", cycle + 1, Describe(baseline).c_str());
    } else if ((cycle + 1) % report == 0) {
      std::printf("after %d cycles: %s\n", cycle + 1, Describe(CountResources()).c_str());
    }
    std::fflush(stdout);
  }
  // With 12 cycles or fewer none runs after the warm-up, so the comparison would measure nothing,
  // or only what is cached on first use.
  ASSERT_GT(cycles, kWarmUpCycles) << "too few cycles to measure";
  const ResourceCounts last = CountResources();
  std::printf("at the end: %s\n", Describe(last).c_str());
  EXPECT_EQ(Growth(baseline, last), "") << "after the first " << kWarmUpCycles << " cycles";
}

// Each pick starts a capture, breaks into it, feeds the remaining presses and then demands one
// complete capture from the same front end. The interrupted capture may give a result or none, but
// not the same one twice or under the wrong finger.
TEST_F(Shake, InterruptionsAtRandomMomentsLoseNothing) {
  Random random(Options().seed ^ 0x2);
  // Each interruption in each mode in turn, on a front end drawn at random.
  for (int pick = 0; pick < Options().interruptions; ++pick) {
    const Interruption interruption = kInterruptions[pick % std::size(kInterruptions)];
    // Picks 0 to 4 enrol under each interruption in turn and 5 to 9 verify, so ten picks cover
    // every pair; pick 7 is a change of mode during verification.
    const Mode mode = (pick / int(std::size(kInterruptions))) % 2 ? Mode::Verify : Mode::Enrol;
    FrontEnd* const frontEnd = frontEnds_[std::size_t(random.Between(0, 2))].get();
    SCOPED_TRACE(std::string(frontEnd->name()) + ", " + NameOf(interruption) + " during " +
                 NameOf(mode) + ", pick " + std::to_string(pick));
    ResetSensor();
    ASSERT_TRUE(frontEnd->Create(mode));
    frontEnd->Open();
    const int finger = random.Between(1, 10);
    if (mode == Mode::Enrol) frontEnd->SelectFinger(finger);
    const std::uint64_t print = kFingers[random.Between(0, int(std::size(kFingers)) - 1)];
    const int presses = mode == Mode::Enrol ? 3 : 1;
    // Leaves at least one press for after the interruption: an enrolment queues 0 to 2 of its 3
    // presses here, a verification none of its 1.
    const int before = random.Between(0, presses - 1);
    for (int i = 0; i < before; ++i) fp::testing::QueueFinger(print, i, 1);
    WaitForPressesTaken(10s);
    PumpFor(std::chrono::milliseconds(random.Between(0, 400)));

    std::unique_ptr<TakeOver> other;
    bool destroyed = false;
    bool modeKept = true;
    switch (interruption) {
      case Interruption::Unplug:
        PullOrPlug(false);
        break;
      case Interruption::Cancel:
        frontEnd->Cancel();
        break;
      case Interruption::ChangeMode:
        frontEnd->ChangeMode(mode == Mode::Enrol ? Mode::Verify : Mode::Enrol);
        // After the switch an announced result may belong to the new mode, so the finger check
        // below is left out.
        modeKept = false;
        break;
      case Interruption::Destroy:
        frontEnd->Destroy();
        destroyed = true;
        break;
      case Interruption::TakeOver:
        other = std::make_unique<TakeOver>();
        ASSERT_TRUE(other->started());
        EXPECT_TRUE(other->WaitUntilTaken());
        break;
    }
    // Numbering goes on where the first loop stopped, so an enrolment interrupted after one press
    // still gets impressions 1 and 2 of the same finger.
    for (int i = before; i < presses; ++i) fp::testing::QueueFinger(print, i, 1);
    PumpFor(std::chrono::milliseconds(random.Between(300, 1500)));
    if (interruption == Interruption::Unplug) {
      PullOrPlug(true);
      PumpFor(std::chrono::milliseconds(random.Between(0, 800)));
    }
    if (!destroyed) {
      EXPECT_LE(frontEnd->Announcements(), 1) << "a result announced twice";
      if (frontEnd->Announcements() == 1 && modeKept && mode == Mode::Enrol) {
        const std::string result = frontEnd->Fetch();
        EXPECT_EQ(frontEnd->FingerOf(result), finger) << "a template under the wrong finger";
      }
      frontEnd->Destroy();
    }
    for (const std::string& fault : frontEnd->TakeFaults()) ADD_FAILURE() << fault;

    // Capture resets the sensor and creates the control anew, so the interrupted one has to be
    // destroyed by here, by the interruption itself or by the branch above.
    const std::string next = Capture(*frontEnd, mode, random);
    EXPECT_EQ(next, "") << "the next capture";
    if (other) {
      EXPECT_EQ(other->Release(), 0) << "the other process";
    }
    if (HasFatalFailure()) return;
  }
}

// A path in one spelling: lower case, back slashes, none doubled or at the end.
std::wstring Lowered(const std::filesystem::path& path) {
  std::wstring text;
  for (wchar_t c : path.wstring()) {
    if (c == L'/') c = L'\\';
    // Drops a separator that follows another, so C:/Windows//Temp/ ends up as c:\windows\temp. The
    // drive's top, C:\, becomes c: once the trailing one is gone.
    if (c == L'\\' && !text.empty() && text.back() == L'\\') continue;
    text.push_back(wchar_t(std::towlower(c)));
  }
  while (!text.empty() && text.back() == L'\\') text.pop_back();
  return text;
}

using FileSizes = std::map<std::wstring, std::uintmax_t>;

// Names and sizes of the files under `root`, to `depth` levels of folders, the folders in
// `skipped` left out.
void AddFileTree(const std::filesystem::path& root, int depth,
                 const std::vector<std::filesystem::path>& skipped, FileSizes& files) {
  // With error codes passed throughout, an absent or unreadable root gives an empty listing
  // instead of an exception, and a listing that fails midway keeps the entries already found.
  std::error_code error;
  for (std::filesystem::directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    const std::wstring path = Lowered(it->path());
    if (std::any_of(skipped.begin(), skipped.end(),
                    [&](const std::filesystem::path& folder) { return Lowered(folder) == path; })) {
      continue;
    }
    std::error_code kindError;
    // A link is not entered, so one that points back up the tree cannot cause a loop. Folders
    // count as size 0, which makes a new folder visible while one that merely gained files does
    // not itself look changed.
    const bool folder = it->is_directory(kindError) && !it->is_symlink(kindError);
    files[path] = folder ? 0 : it->file_size(kindError);
    if (folder && depth > 0) AddFileTree(it->path(), depth - 1, skipped, files);
  }
}

// Files in `folder` whose extension is none of an image or data file: an export that a page
// could name as a program or a shortcut.
std::vector<std::wstring> NotImages(const std::filesystem::path& folder) {
  static const std::vector<std::wstring> kImageTypes = {
      L".bmp",  L".raw", L".jpg", L".jpeg", L".png", L".gif",    L".tif",
      L".tiff", L".wsq", L".dat", L".bin",  L".img", L".partial"};  // a file while it is written
  std::vector<std::wstring> found;
  std::error_code error;
  // Looks only at the folder's own entries. A subfolder or file without an extension is reported
  // too, since an empty extension is not in the list.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::wstring extension = Lowered(it->path().extension());
    if (std::find(kImageTypes.begin(), kImageTypes.end(), extension) == kImageTypes.end())
      found.push_back(Lowered(it->path()));
  }
  return found;
}

// A path counts when it is new or its size differs. Only the later tree is walked, so a path that
// vanished is not reported.
std::vector<std::wstring> Written(const FileSizes& before, const FileSizes& after) {
  std::vector<std::wstring> written;
  for (const auto& [path, size] : after) {
    const auto earlier = before.find(path);
    if (earlier == before.end() || earlier->second != size) written.push_back(path);
  }
  return written;
}

// Compares the watched files from before the first call with those after the last front end, and
// has each front end capture in both modes once its calls are done.
TEST_F(Shake, HostileCallsGetAnAnswerAndWriteOnlyIntoTheExportFolder) {
  Random random(Options().seed ^ 0x3);
  const std::filesystem::path drive = L"C:\\";
  const std::filesystem::path exportFolder =
      drive / (L"shake-export-" + std::to_wstring(::GetCurrentProcessId()));
  const std::filesystem::path program = fp::testing::ProgramFolder();
  const std::filesystem::path current = std::filesystem::current_path();
  // Where a path that climbs out of the export folder or names a place of its own would land:
  // the drive's top, the system's folders, the program's and the current one (a relative
  // folder). The export folders (the page's and the default one) may be written, with images.
  const std::filesystem::path defaultFolder = drive / L"EXPFP";
  const std::vector<std::filesystem::path> skipped = {exportFolder, defaultFolder};
  // One walk serves both before and after, so the keys are comparable. Depth 0 lists only the
  // drive's top, depth 3 goes three folders further down. Where the trees overlap, the single
  // spelling of a path keeps one entry.
  const auto watchedFiles = [&] {
    FileSizes files;
    AddFileTree(drive, 0, skipped, files);
    for (const wchar_t* folder : {L"windows", L"Program Files", L"ProgramData"}) {
      AddFileTree(drive / folder, 3, skipped, files);
    }
    AddFileTree(program, 1, skipped, files);
    AddFileTree(current, 1, skipped, files);
    return files;
  };
  const FileSizes before = watchedFiles();

  CallWatch watch(kCallLimit);
  for (auto& frontEnd : frontEnds_) {
    SCOPED_TRACE(frontEnd->name());
    const DialogAnswerer answerer;
    ResetSensor();
    ASSERT_TRUE(frontEnd->Create(random.OneIn(2) ? Mode::Enrol : Mode::Verify));
    for (int call = 0; call < Options().hostileCalls; ++call) {
      // A finger now and then, while a dialog is there to take it; the queue must not fill.
      if (random.OneIn(15) && sim::ReadStatus().queuedPresses < kPressesWaiting) {
        fp::testing::QueueFinger(kFingers[random.Between(0, 2)], random.Between(0, 2), 1);
      }
      std::string answer;
      const auto start = std::chrono::steady_clock::now();
      {
        const WatchedCall watched(watch, "a hostile call");
        // The trailing backslash hands over the export path as a folder. The callback replaces the
        // general name given to the watch with that of the call about to be made, so a call that
        // hangs can be told apart.
        answer = frontEnd->CallHostile(random, exportFolder.string() + "\\",
                                       [&](const std::string& name) { watch.Name(name); });
      }
      if (Trace()) {
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        std::printf("%s: %s (%lld ms)\n", frontEnd->name(), answer.c_str(),
                    static_cast<long long>(took.count()));
        std::fflush(stdout);
      }
      if (random.OneIn(10)) fp::testing::PumpPending();
    }
    {
      const WatchedCall watched(watch, "destroying after hostile calls");
      frontEnd->Destroy();
    }
    for (const std::string& fault : frontEnd->TakeFaults()) ADD_FAILURE() << fault;
    for (const Mode mode : {Mode::Verify, Mode::Enrol}) {
      EXPECT_EQ(Capture(*frontEnd, mode, random), "") << "the next " << NameOf(mode);
    }
  }
  for (const std::wstring& path : Written(before, watchedFiles())) {
    ADD_FAILURE() << "written outside the export folder: " << std::string(path.begin(), path.end());
  }
  // The walk above leaves these two folders out, so their contents are judged by extension
  // instead.
  for (const std::filesystem::path& folder : skipped) {
    for (const std::wstring& path : NotImages(folder)) {
      ADD_FAILURE() << "exported as no image: " << std::string(path.begin(), path.end());
    }
  }
  std::error_code error;
  // Only this run's own folder is removed, and a failure is ignored because the checks are already
  // done.
  std::filesystem::remove_all(exportFolder, error);
}

}  // namespace
}  // namespace fp::shake
