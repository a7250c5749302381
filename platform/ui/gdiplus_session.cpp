#include "platform/ui/gdiplus_session.h"

#include <mutex>

namespace fp::ui {
namespace {
std::mutex g_lock;
int g_users = 0;
ULONG_PTR g_token = 0;
}  // namespace

GdiplusSession::GdiplusSession() noexcept {
  const std::lock_guard lock(g_lock);
  if (g_users == 0) {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&g_token, &input, nullptr) != Gdiplus::Ok) return;
  }
  ++g_users;
  ok_ = true;
}

GdiplusSession::~GdiplusSession() {
  if (!ok_) return;
  const std::lock_guard lock(g_lock);
  if (--g_users == 0) Gdiplus::GdiplusShutdown(g_token);
}

}  // namespace fp::ui
