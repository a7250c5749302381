#include "tests/sensor_driver/driver_test_support.h"

#include "platform/win32/unique_resource.h"
#include "sensor_interface/fpsensor.h"

#include <tlhelp32.h>

#include <fstream>
#include <thread>

namespace fp::test {

std::optional<DWORD> RunProgram(const std::wstring& commandLine, std::chrono::milliseconds limit) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  std::wstring line = commandLine;
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return std::nullopt;
  }
  const win32::UniqueHandle processHandle(process.hProcess);
  const win32::UniqueHandle threadHandle(process.hThread);
  if (::WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 1);
    return std::nullopt;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  return code;
}

bool SensorSim(const std::wstring& arguments) {
  return RunProgram(L"\"" + ProgramFolder() + L"\\sensorsim.exe\" " + arguments, 30s) == 0u;
}

std::vector<std::uint8_t> MakePress(int seed) {
  std::vector<std::uint8_t> pixels(256 * 288);
  for (int y = 0; y < 288; ++y) {
    for (int x = 0; x < 256; ++x) {
      pixels[y * 256 + x] = static_cast<std::uint8_t>((x * 7 + y * y * 3 + seed * 31) & 0xFF);
    }
  }
  return pixels;
}

std::wstring WritePgm(const std::wstring& name, const std::vector<std::uint8_t>& pixels) {
  wchar_t folder[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + name;
  std::ofstream out(path.c_str(), std::ios::binary);
  out << "P5\n256 288\n255\n";
  out.write(reinterpret_cast<const char*>(pixels.data()),
            static_cast<std::streamsize>(pixels.size()));
  return path;
}

namespace {

// Where a thread started, as the system recorded it.
std::uintptr_t ThreadStartAddress(DWORD threadId) {
  using QueryThread = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  constexpr int kThreadQuerySetWin32StartAddress = 9;
  static const auto query = reinterpret_cast<QueryThread>(reinterpret_cast<void (*)()>(
      ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
  const win32::UniqueHandle thread(::OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId));
  std::uintptr_t start = 0;
  if (!thread || !query ||
      query(thread.get(), kThreadQuerySetWin32StartAddress, &start, sizeof(start), nullptr) != 0) {
    return 0;
  }
  return start;
}

bool InModule(HMODULE module, std::uintptr_t address) {
  if (!module) return false;
  const auto base = reinterpret_cast<std::uintptr_t>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return address >= base && address < base + nt->OptionalHeader.SizeOfImage;
}

}  // namespace

int DriverThreadCount() {
  const HMODULE driver = ::GetModuleHandleW(L"Plindev.dll");
  const win32::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = ::Thread32First(snapshot.get(), &entry); more;
       more = ::Thread32Next(snapshot.get(), &entry)) {
    count += entry.th32OwnerProcessID == ::GetCurrentProcessId() &&
             InModule(driver, ThreadStartAddress(entry.th32ThreadID));
  }
  return count;
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

ImageRecorder::ImageRecorder() : EventSink(DIID__IFPSensorEvents) {}

std::vector<ImageEvent> ImageRecorder::Events() const {
  std::lock_guard guard(lock_);
  return events_;
}

bool ImageRecorder::WaitForCount(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock guard(lock_);
  return arrived_.wait_for(guard, limit, [&] { return events_.size() >= count; });
}

HRESULT ImageRecorder::OnEvent(DISPID id, const DISPPARAMS& params) {
  const VARIANT* image = com::EventArgument(params, 0);
  const VARIANT* width = com::EventArgument(params, 1);
  const VARIANT* height = com::EventArgument(params, 2);
  const VARIANT* state = com::EventArgument(params, 3);
  if (!state || image->vt != (VT_UI1 | VT_BYREF) || width->vt != VT_I4 || height->vt != VT_I4 ||
      state->vt != VT_I2) {
    return DISP_E_TYPEMISMATCH;
  }
  ImageEvent event{id, image->pbVal == nullptr, width->lVal, height->lVal, state->iVal, {}};
  if (image->pbVal && event.width > 0 && event.height > 0) {
    event.pixels.assign(image->pbVal, image->pbVal + event.width * event.height);
  }
  {
    std::lock_guard guard(lock_);
    events_.push_back(event);
  }
  arrived_.notify_all();
  if (onEvent) onEvent(event);
  return S_OK;
}

}  // namespace fp::test
