// A static control that plays a GIF animation from a resource, frame by frame on a timer.
// Window thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/ui/gdi_owners.h"
#include "platform/ui/subclass.h"

namespace fp::ui {

class AnimatedPicture final : public Subclass {
 public:
  AnimatedPicture() noexcept = default;
  ~AnimatedPicture() override;

  // Loads the GIF stored as resource `id` of `type`; false (and no picture) when it is missing or
  // does not decode. Stops a running animation.
  bool Load(HINSTANCE resources, int id, const wchar_t* type = L"GIF");
  bool Load(std::span<const std::uint8_t> gif);
  // Shows the first frame and, with more than one, moves on after each frame's delay.
  void Start() noexcept;
  void Stop() noexcept;

  std::size_t FrameCount() const noexcept { return frames_.size(); }
  std::size_t CurrentFrame() const noexcept { return current_; }

 private:
  struct Frame {
    UniqueBitmap bitmap;
    UINT delay_ms;
  };
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void ScheduleNext() noexcept;

  std::vector<Frame> frames_;
  std::size_t current_ = 0;
  bool running_ = false;
};

}  // namespace fp::ui
