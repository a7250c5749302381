#include "platform/win32/structured_guard.h"

#if !defined(__i386__)
#error "the structured exception frame is written for 32-bit x86"
#endif

namespace fp::win32::detail {
namespace {

// An exception registration record with the resume point behind it. The system hands the
// handler the record's address, so the record must come first.
struct GuardFrame {
  EXCEPTION_REGISTRATION_RECORD record;
  void* resume[5];
  DWORD code;
};

EXCEPTION_DISPOSITION NTAPI ResumeAtGuard(EXCEPTION_RECORD* exception, void* establisher, CONTEXT*,
                                          void*) {
  if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
    return ExceptionContinueSearch;
  }
  auto* frame = static_cast<GuardFrame*>(establisher);
  frame->code =
      exception->ExceptionCode == 0 ? STATUS_NONCONTINUABLE_EXCEPTION : exception->ExceptionCode;
  // Back onto the guard's own stack frame; everything the dispatcher put below it is dropped.
  __builtin_longjmp(frame->resume, 1);
}

}  // namespace

__attribute__((noinline)) DWORD RunUnderStructuredFrame(void (*callback)(void*) noexcept,
                                                        void* context) noexcept {
  NT_TIB* tib = nullptr;
  // The thread's information block is at fs:[0x18]; its first field heads the handler chain.
  asm volatile("movl %%fs:0x18, %0" : "=r"(tib));
  GuardFrame frame{};
  frame.record.Next = tib->ExceptionList;
  frame.record.Handler = ResumeAtGuard;
  if (__builtin_setjmp(frame.resume) == 0) {
    tib->ExceptionList = &frame.record;
    callback(context);
  }
  // Whether the call returned or faulted, the chain goes back to what it was before.
  tib->ExceptionList = frame.record.Next;
  return *static_cast<volatile DWORD*>(&frame.code);
}

}  // namespace fp::win32::detail
