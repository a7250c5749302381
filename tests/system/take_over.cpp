#include "tests/system/take_over.h"

#include <chrono>

#include "tests/system/front_end.h"
#include "tests/testing/message_pump.h"

namespace fp::shake {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartLimit = 60s;
constexpr DWORD kEndMilliseconds = 60000;
constexpr DWORD kHoldMilliseconds = 120000;

std::wstring UniqueName() {
  static int made = 0;
  return L"fp_shake_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++made);
}

}  // namespace

TakeOver::TakeOver()
    : name_(UniqueName()),
      taken_(::CreateEventW(nullptr, TRUE, FALSE, (name_ + L"_taken").c_str())),
      release_(::CreateEventW(nullptr, TRUE, FALSE, (name_ + L"_release").c_str())) {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(path) + L"\" " + kTakeOverArgument + name_;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
    ::CloseHandle(process.hThread);
    process_.reset(process.hProcess);
  }
}

TakeOver::~TakeOver() { Release(); }

bool TakeOver::WaitUntilTaken() {
  if (!process_) return false;
  return testing::PumpUntil(
             [&] {
               return ::WaitForSingleObject(taken_.get(), 0) == WAIT_OBJECT_0 ||
                      ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0;
             },
             kStartLimit) &&
         ::WaitForSingleObject(taken_.get(), 0) == WAIT_OBJECT_0;
}

long TakeOver::Release() {
  if (!process_ || released_) return -1;
  released_ = true;
  ::SetEvent(release_.get());
  const bool ended =
      testing::PumpUntil([&] { return ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; },
                         std::chrono::milliseconds(kEndMilliseconds));
  if (!ended) {
    ::TerminateProcess(process_.get(), 9);
    return -1;
  }
  DWORD code = 1;
  ::GetExitCodeProcess(process_.get(), &code);
  return long(code);
}

int RunTakeOver(const std::wstring& name) {
  const win32::UniqueHandle taken(
      ::OpenEventW(EVENT_MODIFY_STATE, FALSE, (name + L"_taken").c_str()));
  const win32::UniqueHandle release(::OpenEventW(SYNCHRONIZE, FALSE, (name + L"_release").c_str()));
  if (!taken || !release) return 2;
  const std::unique_ptr<FrontEnd> holder = MakeFlatApiFrontEnd();
  if (!holder->Create(Mode::Verify)) return 4;
  ::SetEvent(taken.get());
  testing::PumpUntil([&] { return ::WaitForSingleObject(release.get(), 0) == WAIT_OBJECT_0; },
                     std::chrono::milliseconds(kHoldMilliseconds));
  holder->Destroy();
  return 0;
}

}  // namespace fp::shake
