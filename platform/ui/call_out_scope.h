// The one lifetime rule of a window thread. A frame of ours that can call out to foreign code (a
// page's script through an event, a message box, a modal loop, a host's callback) opens a
// CallOutScope for as long as it runs; whatever is retired while any such scope is open on the
// thread is deleted once the outermost one has closed. So no object is freed under a frame that
// will still touch it when the call returns, however deep the re-entry went.
//
// Thread: each thread keeps its own scopes and deletions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace fp::ui {

class CallOutScope {
 public:
  CallOutScope() noexcept;
  CallOutScope(const CallOutScope&) = delete;
  CallOutScope& operator=(const CallOutScope&) = delete;
  // The outermost scope runs the deletions retired meanwhile, in the order they came.
  ~CallOutScope();

  // Tells a scope from whatever later took the place of one whose frame was abandoned.
  std::uint32_t serial() const noexcept { return serial_; }

 private:
  std::uint32_t serial_;
};

// True while a CallOutScope is open on the calling thread.
bool InsideCallOut() noexcept;

// Runs `deletion` now when no scope is open on the calling thread, else when the outermost one
// closes. Should it not be kept for want of memory, it never runs: leaving an object alive is
// safe, freeing it under a caller is not.
void DeleteAfterCallOuts(std::function<void()> deletion) noexcept;

template <typename T>
void DeleteAfterCallOuts(std::unique_ptr<T> object) noexcept {
  if (!object) return;
  T* const raw = object.release();
  DeleteAfterCallOuts(std::function<void()>([raw] { delete raw; }));
}

// Deletions waiting on the calling thread for its outermost scope to close.
std::size_t DeletionsAfterCallOuts() noexcept;

}  // namespace fp::ui
