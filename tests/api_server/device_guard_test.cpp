#include "api_server/device_guard.h"

#include "api_server/result_codes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace fp::api {
namespace {

constexpr int kCode = 77;  // used by no other test
constexpr DWORD kDeadline = 20000;

// Shared by the test process and the copies it spawns.
__attribute__((section("GuardTs"), shared)) volatile LONG g_holders = 0;
__attribute__((section("GuardTs"), shared)) volatile LONG g_violations = 0;

const wchar_t kChildVariable[] = L"FP_GUARD_TEST_CHILD";
const wchar_t kReadyEvent[] = L"fp_guard_test_ready";

// A sensor that counts its openings, its closings and the notices that it was taken away.
struct CountingSensor {
  int opens = 0;
  int closes = 0;
  std::atomic<int> takes{0};
  short answer = kOk;
  DeviceGuard guard{[this] {
                      ++opens;
                      return answer;
                    },
                    [this] { ++closes; }, [this] { ++takes; }};
};

TEST(DeviceGuardTest, ReleaseEventNamesTheCodeInBinary) {
  EXPECT_EQ(ReleaseEventName(3), L"CWJ_KUT11");
  EXPECT_EQ(ReleaseEventName(6), L"CWJ_KUT110");
  EXPECT_EQ(ReleaseEventName(99), L"CWJ_KUT1100011");
}

TEST(DeviceGuardTest, HandsTheSensorOverWithinAProcess) {
  CountingSensor first, second;
  ASSERT_EQ(first.guard.Open(kCode, 1), kOk);
  ASSERT_EQ(second.guard.Open(kCode, 1), kOk);
  EXPECT_EQ(first.closes, 1);
  EXPECT_FALSE(first.guard.IsOpen());
  EXPECT_TRUE(second.guard.IsOpen());
  EXPECT_TRUE(DeviceCodeInUse(kCode));
  first.guard.Close();  // the handover already closed it: the second keeps its sensor
  EXPECT_EQ(first.closes, 1);
  EXPECT_EQ(first.takes, 1);  // told once, after its device thread closed for the second
  EXPECT_EQ(second.takes, 0);
  EXPECT_EQ(second.closes, 0);
  EXPECT_TRUE(DeviceCodeInUse(kCode));
  second.guard.Close();
  EXPECT_EQ(second.closes, 1);
  EXPECT_EQ(second.takes, 0);  // its own Close is no take-over
  EXPECT_FALSE(DeviceCodeInUse(kCode));
}

// The notice runs on the guard's device thread, which the client may end from inside it.
TEST(DeviceGuardTest, AClientMayCloseItsGuardFromTheNotice) {
  CountingSensor second;
  HANDLE told = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::unique_ptr<DeviceGuard> first;
  first = std::make_unique<DeviceGuard>([] { return kOk; }, [] {},
                                        [&] {
                                          first->Close();
                                          SetEvent(told);
                                        });
  ASSERT_EQ(first->Open(kCode, 1), kOk);
  ASSERT_EQ(second.guard.Open(kCode, 1), kOk);
  EXPECT_EQ(WaitForSingleObject(told, kDeadline), WAIT_OBJECT_0);
  CloseHandle(told);
  first.reset();
  EXPECT_TRUE(second.guard.IsOpen());
  second.guard.Close();
}

TEST(DeviceGuardTest, ModesOnAnOpenGuardAndUnguardedCodes) {
  CountingSensor sensor;
  ASSERT_EQ(sensor.guard.Open(kCode, 0), kOk);
  EXPECT_EQ(sensor.guard.Open(kCode, 0), kOk);
  EXPECT_EQ(sensor.opens, 1);
  EXPECT_EQ(sensor.guard.Open(kCode, 1), kOk);  // closes and opens its own sensor again
  EXPECT_EQ(sensor.opens, 2);
  EXPECT_EQ(sensor.closes, 1);
  sensor.guard.Close();
  EXPECT_EQ(sensor.closes, 2);
  EXPECT_EQ(sensor.takes, 0);  // reopening its own sensor is no take-over

  CountingSensor unguarded;
  ASSERT_EQ(unguarded.guard.Open(2, 1), kOk);
  EXPECT_FALSE(DeviceCodeInUse(2));
  unguarded.guard.Close();
  EXPECT_EQ(unguarded.closes, 1);

  CountingSensor failing;
  failing.answer = -2001;
  EXPECT_EQ(failing.guard.Open(kCode, 1), -2001);
  EXPECT_FALSE(failing.guard.IsOpen());
  EXPECT_FALSE(DeviceCodeInUse(kCode));
  failing.guard.Close();
  EXPECT_EQ(failing.closes, 0);
}

// An opening under a new code (the selection changed without a new driver) gives the old code's
// record up: nobody has to ask this guard for it any more.
TEST(DeviceGuardTest, OpeningUnderAnotherCodeGivesTheOldCodeUp) {
  constexpr int kOtherCode = 78;
  CountingSensor sensor, other;
  ASSERT_EQ(sensor.guard.Open(kCode, 1), kOk);
  ASSERT_EQ(sensor.guard.Open(kOtherCode, 1), kOk);
  EXPECT_FALSE(DeviceCodeInUse(kCode));
  EXPECT_TRUE(DeviceCodeInUse(kOtherCode));
  EXPECT_EQ(sensor.closes, 1);
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(other.guard.Open(kCode, 1), kOk);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
  other.guard.Close();
  sensor.guard.Close();
  EXPECT_FALSE(DeviceCodeInUse(kOtherCode));
  EXPECT_EQ(sensor.closes, 2);
}

// The other process of the tests below, started with its role in the environment.
struct Child {
  PROCESS_INFORMATION process{};
  explicit Child(const wchar_t* role) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(path) + L"\" --gtest_filter=DeviceGuardChild.Run";
    SetEnvironmentVariableW(kChildVariable, role);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    SetEnvironmentVariableW(kChildVariable, nullptr);
  }
  // Termination is asynchronous: the process is waited for, so that no copy still runs, holds
  // a record or shares the section when the next test begins or this process exits.
  ~Child() {
    TerminateProcess(process.hProcess, 1);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, kDeadline), WAIT_OBJECT_0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  DWORD Wait() {
    DWORD code = 1;
    EXPECT_EQ(WaitForSingleObject(process.hProcess, kDeadline), WAIT_OBJECT_0);
    GetExitCodeProcess(process.hProcess, &code);
    return code;
  }
};

constexpr int kRounds = 50;  // each side takes the sensor this often

// A sensor whose holders are counted across both processes.
struct SharedSensor {
  HANDLE taken = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  DeviceGuard guard{[] {
                      if (InterlockedIncrement(&g_holders) != 1)
                        InterlockedIncrement(&g_violations);
                      return kOk;
                    },
                    [this] {
                      InterlockedDecrement(&g_holders);
                      SetEvent(taken);
                    }};
  ~SharedSensor() { CloseHandle(taken); }
};

TEST(DeviceGuardTest, TwoProcessesHandTheSensorBackAndForth) {
  g_violations = 0;
  SharedSensor sensor;
  ASSERT_EQ(sensor.guard.Open(kCode, 1), kOk);
  Child child(L"pingpong");
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_EQ(WaitForSingleObject(sensor.taken, kDeadline), WAIT_OBJECT_0) << round;
    ASSERT_EQ(sensor.guard.Open(kCode, 1), kOk) << round;
  }
  EXPECT_EQ(child.Wait(), 0u);
  sensor.guard.Close();
  EXPECT_EQ(g_violations, 0);
  EXPECT_EQ(g_holders, 0);
}

TEST(DeviceGuardTest, AKilledHolderIsReplacedAndASilentOneReported) {
  HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, kReadyEvent);
  {
    Child holder(L"hold");
    ASSERT_EQ(WaitForSingleObject(ready, kDeadline), WAIT_OBJECT_0);
    TerminateProcess(holder.process.hProcess, 9);
    holder.Wait();
  }
  CountingSensor sensor;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sensor.guard.Open(kCode, 1), kOk);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  sensor.guard.Close();
  {
    Child stalled(L"stall");
    ASSERT_EQ(WaitForSingleObject(ready, kDeadline), WAIT_OBJECT_0);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(sensor.guard.Open(kCode, 1), kErrHolderSilent);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(4500));
    EXPECT_FALSE(sensor.guard.IsOpen());
  }
  EXPECT_EQ(sensor.guard.Open(kCode, 1), kOk);  // the stalled holder was killed with its process
  sensor.guard.Close();
  {
    // A holder that answers late gives its record up when it does, so nobody asks it again.
    Child slow(L"slow");
    ASSERT_EQ(WaitForSingleObject(ready, kDeadline), WAIT_OBJECT_0);
    EXPECT_EQ(sensor.guard.Open(kCode, 1), kErrHolderSilent);
    const auto given = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (DeviceCodeInUse(kCode) && std::chrono::steady_clock::now() < given) Sleep(50);
    EXPECT_FALSE(DeviceCodeInUse(kCode));
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(sensor.guard.Open(kCode, 1), kOk);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
    sensor.guard.Close();
  }
  CloseHandle(ready);
}

// Runs only as the spawned process.
TEST(DeviceGuardChild, Run) {
  wchar_t role[32] = {};
  if (!GetEnvironmentVariableW(kChildVariable, role, 32)) GTEST_SKIP() << "not a spawned copy";
  const std::wstring what = role;
  if (what == L"pingpong") {
    SharedSensor sensor;
    for (int round = 0; round < kRounds; ++round) {
      ASSERT_EQ(sensor.guard.Open(kCode, 1), kOk) << round;
      ASSERT_EQ(WaitForSingleObject(sensor.taken, kDeadline), WAIT_OBJECT_0) << round;
    }
    return;
  }
  // How long the holder's sensor takes to close: for ever, longer than a requester waits, or not.
  const DWORD closing = what == L"stall" ? 60000 : what == L"slow" ? 7000 : 0;
  DeviceGuard guard([] { return kOk; }, [closing] { Sleep(closing); });
  ASSERT_EQ(guard.Open(kCode, 1), kOk);
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, kReadyEvent);
  SetEvent(ready);
  CloseHandle(ready);
  Sleep(60000);  // ended by the test
}

}  // namespace
}  // namespace fp::api
