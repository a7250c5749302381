// A second process that takes the sensor, as another program on the machine would: a copy of
// this program with the flat API in the verification mode, which opens the sensor from
// whoever holds it and keeps it until it is let go.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/unique_resource.h"

namespace fp::shake {

inline constexpr wchar_t kTakeOverArgument[] = L"--take-over=";

class TakeOver {
 public:
  // Starts the copy; Taken tells when it holds the sensor.
  TakeOver();
  TakeOver(const TakeOver&) = delete;
  TakeOver& operator=(const TakeOver&) = delete;
  // Lets go and waits for the copy's end; ends it when it does not end in time.
  ~TakeOver();

  bool started() const { return bool(process_); }
  // Waits, pumping, until the copy has set up its dialog; false when it does not in time.
  bool WaitUntilTaken();
  // Lets the copy go and answers its exit code (-1 when it had to be ended).
  long Release();

 private:
  std::wstring name_;
  win32::UniqueHandle taken_;
  win32::UniqueHandle release_;
  win32::UniqueHandle process_;
  bool released_ = false;
};

// The copy's side: `name` is what follows kTakeOverArgument. Answers the exit code.
int RunTakeOver(const std::wstring& name);

}  // namespace fp::shake
