// The coloured label: its text in its own colour, centred and broken into lines, with the
// parent's background left showing around it.
#include "capture_control/dialogs/color_static.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/ui/gdi_owners.h"

namespace fp::dialogs {
namespace {

constexpr COLORREF kParentColour = RGB(0, 0, 255);
constexpr COLORREF kTextColour = RGB(200, 0, 0);
constexpr int kWidth = 200;
constexpr int kHeight = 80;

// The window's client area as it shows on the screen, one COLORREF a pixel, rows top first.
std::vector<COLORREF> Snapshot(HWND window) {
  const HDC screen = ::GetDC(window);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const ui::UniqueBitmap bitmap(
      ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const ui::UniqueMemoryDc memory(::CreateCompatibleDC(screen));
  const HGDIOBJ old = ::SelectObject(memory.get(), bitmap.get());
  ::BitBlt(memory.get(), 0, 0, kWidth, kHeight, screen, 0, 0, SRCCOPY);
  ::GdiFlush();
  std::vector<COLORREF> pixels(std::size_t(kWidth) * kHeight);
  const auto* bgrx = static_cast<const std::uint8_t*>(bits);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = RGB(bgrx[4 * i + 2], bgrx[4 * i + 1], bgrx[4 * i]);
  }
  ::SelectObject(memory.get(), old);
  ::ReleaseDC(window, screen);
  return pixels;
}

TEST(CColorStatic, DrawsItsTextCentredInItsColourOverTheParent) {
  const ui::UniqueBrush background(::CreateSolidBrush(kParentColour));
  WNDCLASSW parentClass{};
  parentClass.lpfnWndProc = ::DefWindowProcW;
  parentClass.hInstance = ::GetModuleHandleW(nullptr);
  parentClass.hbrBackground = background.get();
  parentClass.lpszClassName = L"ColourStaticTestParent";
  ASSERT_NE(::RegisterClassW(&parentClass), 0);
  const HWND parent = ::CreateWindowExW(0, parentClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE,
                                        10, 10, kWidth + 40, kHeight + 40, nullptr, nullptr,
                                        parentClass.hInstance, nullptr);
  ASSERT_NE(parent, nullptr);
  // A text too wide for one line; a font without smoothing, so the text's pixels are exact.
  const HWND label = ::CreateWindowExW(0, L"STATIC", L"MMMM MMMM MMMM", WS_CHILD | WS_VISIBLE, 20,
                                       20, kWidth, kHeight, parent, nullptr, nullptr, nullptr);
  const ui::UniqueFont font(::CreateFontW(24, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                          NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial"));
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  CColorStatic colour;
  ASSERT_TRUE(colour.Attach(label));
  colour.m_crText = kTextColour;
  ::RedrawWindow(parent, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

  const std::vector<COLORREF> pixels = Snapshot(label);
  int left = kWidth, right = -1, textPixels = 0, otherPixels = 0;
  std::vector<bool> textRows(kHeight, false);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const COLORREF pixel = pixels[std::size_t(y) * kWidth + std::size_t(x)];
      if (pixel == kTextColour) {
        ++textPixels;
        left = std::min(left, x);
        right = std::max(right, x);
        textRows[std::size_t(y)] = true;
      } else if (pixel != kParentColour) {
        ++otherPixels;
      }
    }
  }
  ASSERT_GT(textPixels, 100) << "the text in its colour";
  EXPECT_EQ(otherPixels, 0) << "nothing but the text and the parent's background";
  EXPECT_LE(std::abs(left - (kWidth - 1 - right)), 3) << "centred: " << left << " to " << right;
  // Two lines of text: rows with text, then rows without, then rows with text again.
  const auto firstGap =
      std::find(std::find(textRows.begin(), textRows.end(), true), textRows.end(), false);
  EXPECT_NE(std::find(firstGap, textRows.end(), true), textRows.end()) << "broken into lines";

  colour.Detach();
  ::DestroyWindow(parent);
  ::UnregisterClassW(parentClass.lpszClassName, parentClass.hInstance);
}

}  // namespace
}  // namespace fp::dialogs
