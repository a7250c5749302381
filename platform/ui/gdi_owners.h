// Owners for GDI objects and device contexts.
#pragma once

#include <windows.h>

#include "platform/win32/unique_resource.h"

namespace fp::ui {

template <typename Handle>
struct GdiObjectTraits {
  using Value = Handle;
  static Value Empty() noexcept { return nullptr; }
  static bool IsEmpty(Value v) noexcept { return v == nullptr; }
  static void Free(Value v) noexcept { ::DeleteObject(v); }
};
using UniqueBitmap = win32::UniqueResource<GdiObjectTraits<HBITMAP>>;
using UniqueBrush = win32::UniqueResource<GdiObjectTraits<HBRUSH>>;
using UniqueFont = win32::UniqueResource<GdiObjectTraits<HFONT>>;
using UniquePen = win32::UniqueResource<GdiObjectTraits<HPEN>>;
using UniqueRegion = win32::UniqueResource<GdiObjectTraits<HRGN>>;

struct MemoryDcTraits {
  using Value = HDC;
  static Value Empty() noexcept { return nullptr; }
  static bool IsEmpty(Value v) noexcept { return v == nullptr; }
  static void Free(Value v) noexcept { ::DeleteDC(v); }
};
using UniqueMemoryDc = win32::UniqueResource<MemoryDcTraits>;

// Selects a GDI object into a device context for the lifetime of the guard.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(::SelectObject(dc, object)) {}
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() { ::SelectObject(dc_, old_); }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The screen's device context, released with the guard.
class ScreenDc {
 public:
  ScreenDc() noexcept : dc_(::GetDC(nullptr)) {}
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  ~ScreenDc() { ::ReleaseDC(nullptr, dc_); }
  HDC get() const noexcept { return dc_; }

 private:
  HDC dc_;
};

// BeginPaint and EndPaint around one WM_PAINT.
class PaintScope {
 public:
  explicit PaintScope(HWND window) noexcept : window_(window) {
    dc_ = ::BeginPaint(window, &paint_);
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  ~PaintScope() { ::EndPaint(window_, &paint_); }
  HDC dc() const noexcept { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_ = nullptr;
};

// Size of a bitmap in pixels; 0 x 0 for none.
SIZE BitmapSize(HBITMAP bitmap) noexcept;

// Draws the whole bitmap with its top left corner at (x, y).
void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y) noexcept;

}  // namespace fp::ui
