#include "platform/ui/call_out_scope.h"

#include <windows.h>

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace fp::ui {
namespace {

using Deletions = std::vector<std::function<void()>>;

// The thread's state in two TLS slots, so that nothing has to be built or torn down with a
// thread: the open scopes as a number, and the waiting deletions, made only when one waits. The
// slots are never given back: a deletion may still be asked for while the module's statics are
// being torn down.
class ThreadSlots {
 public:
  ThreadSlots() noexcept : depth_(::TlsAlloc()), deletions_(::TlsAlloc()) {}

  std::uintptr_t Depth() const noexcept {
    return reinterpret_cast<std::uintptr_t>(::TlsGetValue(depth_));
  }
  void SetDepth(std::uintptr_t depth) const noexcept {
    ::TlsSetValue(depth_, reinterpret_cast<void*>(depth));
  }
  Deletions* Waiting() const noexcept { return static_cast<Deletions*>(::TlsGetValue(deletions_)); }
  void SetWaiting(Deletions* waiting) const noexcept { ::TlsSetValue(deletions_, waiting); }

 private:
  DWORD depth_;
  DWORD deletions_;
};
static_assert(std::is_trivially_destructible_v<ThreadSlots>);

const ThreadSlots& Slots() noexcept {
  static const ThreadSlots slots;
  return slots;
}

// Runs the waiting deletions with a scope of their own open, so that what a destructor retires
// in turn waits for the others before it rather than running under them.
void RunWaiting(const ThreadSlots& slots) noexcept {
  slots.SetDepth(1);
  while (Deletions* waiting = slots.Waiting()) {
    slots.SetWaiting(nullptr);
    const std::unique_ptr<Deletions> batch(waiting);
    for (std::function<void()>& deletion : *batch) {
      try {
        deletion();
      } catch (...) {
      }
    }
  }
  slots.SetDepth(0);
}

}  // namespace

CallOutScope::CallOutScope() noexcept {
  const ThreadSlots& slots = Slots();
  slots.SetDepth(slots.Depth() + 1);
}

CallOutScope::~CallOutScope() {
  const ThreadSlots& slots = Slots();
  const std::uintptr_t depth = slots.Depth() - 1;
  if (depth == 0 && slots.Waiting() != nullptr) {
    RunWaiting(slots);
    return;
  }
  slots.SetDepth(depth);
}

bool InsideCallOut() noexcept { return Slots().Depth() > 0; }

void DeleteAfterCallOuts(std::function<void()> deletion) noexcept {
  if (!deletion) return;
  const ThreadSlots& slots = Slots();
  if (slots.Depth() == 0) {
    const CallOutScope scope;  // what this deletion retires runs after it
    try {
      deletion();
    } catch (...) {
    }
    return;
  }
  try {
    Deletions* waiting = slots.Waiting();
    if (waiting == nullptr) {
      waiting = new Deletions;
      slots.SetWaiting(waiting);
    }
    waiting->push_back(std::move(deletion));
  } catch (...) {
    // Left alive: see the header.
  }
}

std::size_t DeletionsAfterCallOuts() noexcept {
  const Deletions* waiting = Slots().Waiting();
  return waiting != nullptr ? waiting->size() : 0;
}

}  // namespace fp::ui
