#include "platform/ui/animated_picture.h"

#include <objidl.h>
#include <shlwapi.h>

#include <algorithm>
#include <memory>

#include "platform/ui/gdiplus_session.h"

namespace fp::ui {
namespace {

constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kDefaultDelayMs = 100;
constexpr UINT kShortestDelayMs = 20;

struct StreamRelease {
  void operator()(IStream* stream) const noexcept { stream->Release(); }
};

}  // namespace

AnimatedPicture::~AnimatedPicture() { Stop(); }

bool AnimatedPicture::Load(HINSTANCE resources, int id, const wchar_t* type) {
  const HRSRC found = ::FindResourceW(resources, MAKEINTRESOURCEW(id), type);
  const HGLOBAL loaded = found != nullptr ? ::LoadResource(resources, found) : nullptr;
  const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (data == nullptr) {
    Stop();
    frames_.clear();
    return false;
  }
  return Load({static_cast<const std::uint8_t*>(data), ::SizeofResource(resources, found)});
}

bool AnimatedPicture::Load(std::span<const std::uint8_t> gif) {
  Stop();
  frames_.clear();
  current_ = 0;
  GdiplusSession session;
  if (!session.ok()) return false;
  std::unique_ptr<IStream, StreamRelease> stream(
      ::SHCreateMemStream(gif.data(), static_cast<UINT>(gif.size())));
  if (!stream) return false;
  Gdiplus::Bitmap image(stream.get());
  if (image.GetLastStatus() != Gdiplus::Ok) return false;

  GUID dimension = Gdiplus::FrameDimensionTime;
  const UINT count = std::max<UINT>(1, image.GetFrameCount(&dimension));
  std::vector<UINT> delays(count, kDefaultDelayMs);
  if (const UINT size = image.GetPropertyItemSize(PropertyTagFrameDelay); size > 0) {
    std::vector<std::uint8_t> buffer(size);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    if (image.GetPropertyItem(PropertyTagFrameDelay, size, item) == Gdiplus::Ok) {
      const auto* hundredths = static_cast<const LONG*>(item->value);
      const UINT given = item->length / sizeof(LONG);
      for (UINT i = 0; i < count && i < given; ++i) {
        delays[i] = std::max<UINT>(kShortestDelayMs, static_cast<UINT>(hundredths[i]) * 10);
      }
    }
  }
  for (UINT i = 0; i < count; ++i) {
    if (count > 1 && image.SelectActiveFrame(&dimension, i) != Gdiplus::Ok) break;
    HBITMAP bitmap = nullptr;
    if (image.GetHBITMAP(Gdiplus::Color(255, 255, 255, 255), &bitmap) != Gdiplus::Ok) break;
    frames_.push_back(Frame{UniqueBitmap(bitmap), delays[i]});
  }
  if (hwnd() != nullptr) ::InvalidateRect(hwnd(), nullptr, TRUE);
  return !frames_.empty();
}

void AnimatedPicture::Start() noexcept {
  current_ = 0;
  running_ = true;
  if (hwnd() != nullptr) ::InvalidateRect(hwnd(), nullptr, TRUE);
  ScheduleNext();
}

void AnimatedPicture::Stop() noexcept {
  running_ = false;
  if (hwnd() != nullptr) ::KillTimer(hwnd(), kFrameTimer);
}

void AnimatedPicture::ScheduleNext() noexcept {
  if (!running_ || hwnd() == nullptr || frames_.size() < 2) return;
  ::SetTimer(hwnd(), kFrameTimer, frames_[current_].delay_ms, nullptr);
}

bool AnimatedPicture::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_TIMER:
      if (wParam != kFrameTimer) return false;
      ::KillTimer(hwnd(), kFrameTimer);
      if (!frames_.empty()) current_ = (current_ + 1) % frames_.size();
      ::InvalidateRect(hwnd(), nullptr, FALSE);
      ScheduleNext();
      result = 0;
      return true;
    case WM_ERASEBKGND:
      result = TRUE;
      return true;
    case WM_PAINT: {
      PaintScope paint(hwnd());
      RECT client{};
      ::GetClientRect(hwnd(), &client);
      ::FillRect(paint.dc(), &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
      if (current_ < frames_.size()) DrawBitmap(paint.dc(), frames_[current_].bitmap.get(), 0, 0);
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace fp::ui
