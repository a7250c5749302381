// GDI+ for as long as one of these lives; the first starts it, the last ends it. GDI+ may not be
// started while the loader lock is held, so never from a library's entry point.
#pragma once

#include <windows.h>
// GDI+ needs the COM declarations that the lean windows.h leaves out.
#include <objidl.h>

// GDI+'s headers need min and max, which the project keeps out of windows.h.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace fp::ui {

class GdiplusSession {
 public:
  GdiplusSession() noexcept;
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  ~GdiplusSession();
  bool ok() const noexcept { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace fp::ui
