#include "capture_control/dialogs/gather_finger.h"

#include <cstring>

#include "artwork_ids.h"
#include "capture_control/dialogs/control_ids.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/gray_bmp.h"
#include "capture_control/dialogs/panel_support.h"
#include "capture_control/dialogs/prompt_sounds.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/texts.h"
#include "platform/ui/call_out_scope.h"

namespace fp::dialogs {
namespace {

constexpr COLORREF kGreen = 0x2B8133;
constexpr COLORREF kGrey = 0x5B5B5B;
constexpr int kSmallSkinBase = 261;
constexpr int kSlotIds[3] = {IDC_GATHER_SLOT1, IDC_GATHER_SLOT2, IDC_GATHER_SLOT3};
constexpr int kImageWidth = 100;
constexpr int kImageHeight = 115;

struct Place {
  int id, x, y, width, height;
};
constexpr Place kLayout[] = {
    {IDC_GATHER_BAND, 14, 0, 0, 0},
    {201, 105, 96, 0, 0},
    {202, 111, 65, 0, 0},
    {203, 123, 55, 0, 0},
    {204, 138, 55, 0, 0},
    {205, 153, 60, 0, 0},
    {206, 78, 96, 0, 0},
    {207, 77, 65, 0, 0},
    {208, 66, 55, 0, 0},
    {209, 54, 55, 0, 0},
    {210, 42, 60, 0, 0},
    {211, 128, 83, 0, 0},
    {212, 39, 83, 0, 0},
    {IDC_GATHER_SLOT1, 20, 140, 51, 51},
    {IDC_GATHER_SLOT2, 77, 140, 51, 51},
    {IDC_GATHER_SLOT3, 134, 140, 51, 51},
    {IDC_GATHER_ANIMATION, 212, 50, 100, 115},
    {IDC_GATHER_PRESS_IMAGE, 212, 50, 104, 120},
    {IDC_GATHER_RETURN, 239, 182, 0, 0},
    {IDC_GATHER_STATUS_ICON, 18, 203, 13, 13},
    {IDC_GATHER_STATUS, 38, 203, 196, 30},  // ends short of the return button
    {IDC_GATHER_STEP1, 0, 2, 152, 19},
    {IDC_GATHER_STEP2, 126, 2, 182, 19},
};

// Slot images of the prompt for press n (element n - 1).
struct Prompt {
  int slot1, slot2, slot3;
};
constexpr Prompt kPrompts[6] = {
    {IDB_PRESS_PROMPT_1, IDB_PRESS_EMPTY, IDB_PRESS_EMPTY},
    {IDB_PRESS_GOOD, IDB_PRESS_PROMPT_2, IDB_PRESS_EMPTY},
    {IDB_PRESS_GOOD, IDB_PRESS_GOOD, IDB_PRESS_PROMPT_3},
    {IDB_PRESS_PROMPT_4, IDB_PRESS_EMPTY, IDB_PRESS_EMPTY},
    {IDB_PRESS_GOOD, IDB_PRESS_PROMPT_5, IDB_PRESS_EMPTY},
    {IDB_PRESS_GOOD, IDB_PRESS_GOOD, IDB_PRESS_PROMPT_6},
};

constexpr int kLoadedIds[11] = {IDB_PRESS_BAND,     IDB_STATUS_ICON,    IDB_PRESS_PROMPT_1,
                                IDB_PRESS_PROMPT_2, IDB_PRESS_PROMPT_3, IDB_PRESS_PROMPT_4,
                                IDB_PRESS_PROMPT_5, IDB_PRESS_PROMPT_6, IDB_PRESS_BAD,
                                IDB_PRESS_GOOD,     IDB_PRESS_EMPTY};

std::uint32_t Read32(const std::uint8_t* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// A device-dependent bitmap of a BMP file image; null unless it is a sound BMP that fits the
// buffer it lives in.
HBITMAP BitmapFromFileImage(const std::uint8_t* file) {
  if (file == nullptr || file[0] != 'B' || file[1] != 'M') return nullptr;
  const std::uint32_t size = Read32(file + 2);
  const std::uint32_t bitsOffset = Read32(file + 10);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(file + 14);
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (size > static_cast<std::uint32_t>(kBmpBufferBytes) || header.biSize < 40 ||
      header.biWidth <= 0 || header.biHeight == 0 || header.biBitCount != 8 ||
      bitsOffset < kGrayBmpHeaderBytes || bitsOffset > size) {
    return nullptr;
  }
  const std::uint64_t rows = header.biHeight > 0 ? header.biHeight : -std::int64_t{header.biHeight};
  const std::uint64_t stride = (static_cast<std::uint64_t>(header.biWidth) + 3) & ~3ull;
  // Rows of a DIB are padded to four bytes; the grey BMPs here are not, so widths that are no
  // multiple of four are read through a padded copy.
  if (rows * static_cast<std::uint64_t>(header.biWidth) > size - bitsOffset) return nullptr;
  const std::uint8_t* bits = file + bitsOffset;
  std::vector<std::uint8_t> padded;
  if (stride != static_cast<std::uint64_t>(header.biWidth)) {
    padded.assign(static_cast<std::size_t>(stride * rows), 0);
    for (std::uint64_t row = 0; row < rows; ++row) {
      std::memcpy(padded.data() + row * stride, bits + row * header.biWidth,
                  static_cast<std::size_t>(header.biWidth));
    }
    bits = padded.data();
  }
  const ui::ScreenDc screen;
  return ::CreateDIBitmap(screen.get(), &header, CBM_INIT, bits, info, DIB_RGB_COLORS);
}

}  // namespace

GatherFinger::GatherFinger()
    : Dialog(DialogResources(), IDD_GATHER_FINGER),
      font_(CreatePanelFont(true)),
      brush_(::CreateSolidBrush(RGB(255, 255, 255))),
      pen_(::CreatePen(PS_SOLID, 1, RGB(200, 200, 200))) {
  for (std::size_t i = 0; i < bitmaps_.size(); ++i) {
    bitmaps_[i] = {kLoadedIds[i], LoadBitmapResource(kLoadedIds[i])};
  }
}

HBITMAP GatherFinger::Loaded(int id) const noexcept {
  for (const LoadedBitmap& loaded : bitmaps_) {
    if (loaded.id == id) return loaded.bitmap.get();
  }
  return nullptr;
}

BOOL GatherFinger::OnInitDialog() {
  const HWND self = hwnd();
  step1_.Attach(Item(IDC_GATHER_STEP1));
  step1_.m_crText = kGrey;
  SetItemText(IDC_GATHER_STEP1, LoadText(IDS_STEP_SELECT_FINGER));
  step2_.Attach(Item(IDC_GATHER_STEP2));
  step2_.m_crText = kGreen;
  SetItemText(IDC_GATHER_STEP2, LoadText(IDS_STEP_PRESS));
  animation_.Attach(Item(IDC_GATHER_ANIMATION));

  rightHand_.Attach(Item(IDC_RIGHT_HAND));
  rightHand_.SetSkin(resources(), IDB_SMALL_RIGHT_HAND, IDB_SMALL_RIGHT_HAND, IDB_SMALL_RIGHT_HAND,
                     IDB_SMALL_RIGHT_HAND, IDB_SMALL_RIGHT_HAND, IDB_SMALL_RIGHT_HAND_MASK);
  leftHand_.Attach(Item(IDC_LEFT_HAND));
  leftHand_.SetSkin(resources(), IDB_SMALL_LEFT_HAND, IDB_SMALL_LEFT_HAND, IDB_SMALL_LEFT_HAND,
                    IDB_SMALL_LEFT_HAND, IDB_SMALL_LEFT_HAND, IDB_SMALL_LEFT_HAND_MASK);
  for (int finger = 1; finger <= 10; ++finger) {
    fingers_[finger - 1].Attach(Item(IDC_FINGER_FIRST + finger - 1));
  }
  return_.Attach(Item(IDC_GATHER_RETURN));
  ResetFingerSkins();

  SetItemBitmap(self, IDC_GATHER_BAND, Loaded(IDB_PRESS_BAND));
  SetItemBitmap(self, IDC_GATHER_STATUS_ICON, Loaded(IDB_STATUS_ICON));
  SetSlot(0, IDB_PRESS_PROMPT_1);
  SetSlot(1, IDB_PRESS_PROMPT_2);
  SetSlot(2, IDB_PRESS_PROMPT_3);

  ::PostMessageW(self, WM_FP_GATHER_ANIMATE, 0, 0);
  m_bTemplateDone = 0;
  ShowPressPrompt(1);

  for (int id : {IDC_GATHER_STEP1, IDC_GATHER_STEP2, IDC_GATHER_STATUS}) {
    ::SendDlgItemMessageW(self, id, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  }
  for (const Place& place : kLayout) {
    PlaceItem(self, place.id, place.x, place.y, place.width, place.height);
  }
  return TRUE;
}

void GatherFinger::ResetFingerSkins() {
  for (int finger = 1; finger <= 10; ++finger) {
    const int b = kSmallSkinBase + 5 * (finger - 1);
    if (fingers_[finger - 1].hwnd() == nullptr) continue;
    fingers_[finger - 1].SetSkin(resources(), b + 3, b + 3, b + 4, b + 4, b + 3, b + 2);
  }
  if (return_.hwnd() != nullptr) {
    return_.SetSkin(resources(), IDB_RETURN, IDB_RETURN, IDB_RETURN_HOVER, IDB_RETURN_HOVER,
                    IDB_RETURN, IDB_RETURN_MASK);
  }
}

void GatherFinger::HighlightFinger(int finger) {
  ResetFingerSkins();
  if (finger < 1 || finger > 10 || fingers_[finger - 1].hwnd() == nullptr) return;
  const int b = kSmallSkinBase + 5 * (finger - 1);
  fingers_[finger - 1].SetSkin(resources(), b, b, b + 1, b + 1, b, b + 2);
  RedrawAll(hwnd());  // the neighbours' parts under the old rectangle come back too
}

void GatherFinger::Restart() {
  if (HasWindow()) ::PostMessageW(hwnd(), WM_FP_GATHER_ANIMATE, 0, 0);
  m_bTemplateDone = 0;
  ShowPressPrompt(1);
}

void GatherFinger::SetSlot(int slot, int bitmapId) {
  slots_[slot] = Loaded(bitmapId);
  if (HasWindow()) SetItemBitmap(hwnd(), kSlotIds[slot], slots_[slot]);
}

HBITMAP GatherFinger::SlotBitmap(int slot) const noexcept {
  return slot >= 0 && slot < 3 ? slots_[slot] : nullptr;
}

void GatherFinger::ShowPressPrompt(int press) {
  const bool swipe = m_pRegDlg != nullptr && m_pRegDlg->IsSwipeSensor();
  const wchar_t* sound = swipe ? L"PlsSwipeAgain.wav" : L"TouchAgain.wav";
  m_strMessage =
      LoadText(IDS_PRESS_PROMPT_BEFORE) + std::to_wstring(press) + LoadText(IDS_PRESS_PROMPT_AFTER);
  if (HasWindow()) {
    ::PostMessageW(hwnd(), WM_FP_SHOW_STRING, IDS_PRESS_PROMPT_BEFORE, 0);
  }
  if (press >= 1 && press <= 6) {
    const Prompt& prompt = kPrompts[press - 1];
    SetSlot(0, prompt.slot1);
    SetSlot(1, prompt.slot2);
    SetSlot(2, prompt.slot3);
    if (press == 6) {
      PlayPromptAndWait(sound);
    } else if (press > 1) {
      PlayPrompt(sound);
    }
  }
  if (HasWindow()) {
    ::PostMessageW(hwnd(), WM_FP_GATHER_REDRAW, 0, 0);
    ::InvalidateRect(hwnd(), nullptr, TRUE);
  }
}

void GatherFinger::SetStatusText(const std::wstring& text, int stateId) {
  if (!HasWindow()) return;
  // The page's handler may retire this panel's dialogs; they live until the text is shown.
  const ui::CallOutScope scope;
  m_strMessage = text;
  if (m_pCtrl != nullptr) m_pCtrl->FireOnShowMessage(stateId, text);
  SetItemText(IDC_GATHER_STATUS, text);
  RedrawItem(hwnd(), IDC_GATHER_STATUS);
}

void GatherFinger::OnGatherStep(int press, int outcome) {
  const bool known = press >= 1 && press <= 6;
  if (known) {
    const int slot = (press - 1) % 3;
    if (outcome != 1) {
      SetSlot(slot, IDB_PRESS_BAD);
      return;
    }
    SetSlot(slot, IDB_PRESS_GOOD);
  } else if (outcome != 1) {
    return;
  }
  TakePressImage();
  ShowItem(hwnd(), IDC_GATHER_ANIMATION, false);
  animation_.Stop();
  ShowItem(hwnd(), IDC_GATHER_PRESS_IMAGE, true);
  ::InvalidateRect(Item(IDC_GATHER_PRESS_IMAGE), nullptr, TRUE);
}

void GatherFinger::TakePressImage() {
  ui::UniqueBitmap image(BitmapFromFileImage(m_pPressImage.load()));
  if (image && ui::BitmapSize(image.get()).cx > kImageWidth) {
    image.reset(scaler_.StretchToThumbnail(image.get()));
  }
  pressImage_ = std::move(image);
}

void GatherFinger::DrawPressImage(const DRAWITEMSTRUCT& item) const {
  ::FillRect(item.hDC, &item.rcItem, brush_.get());
  if (!pressImage_) return;
  const SIZE size = ui::BitmapSize(pressImage_.get());
  ui::UniqueMemoryDc memory(::CreateCompatibleDC(item.hDC));
  {
    const ui::SelectedObject selected(memory.get(), pressImage_.get());
    if (size.cx > kImageWidth) {
      ::SetStretchBltMode(item.hDC, HALFTONE);
      ::StretchBlt(item.hDC, 0, 0, kImageWidth, kImageHeight, memory.get(), 0, 0, size.cx, size.cy,
                   SRCCOPY);
    } else {
      ::BitBlt(item.hDC, (kImageWidth - size.cx) / 2, 0, size.cx, kImageHeight, memory.get(), 0,
               (size.cy - kImageHeight) / 2, SRCCOPY);
    }
  }
  const ui::SelectedObject pen(item.hDC, pen_.get());
  const POINT frame[5] = {
      {0, 0}, {kImageWidth, 0}, {kImageWidth, kImageHeight}, {0, kImageHeight}, {0, 0}};
  ::Polyline(item.hDC, frame, 5);
}

void GatherFinger::OnReturn() {
  ::PostMessageW(::GetParent(hwnd()), WM_FP_STOP_TEMPLATE, static_cast<WPARAM>(m_nFingerCode),
                 m_bTemplateDone != 0 ? 1 : -1);
  SetSlot(0, IDB_PRESS_PROMPT_1);
  SetSlot(1, IDB_PRESS_EMPTY);
  SetSlot(2, IDB_PRESS_EMPTY);
}

bool GatherFinger::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_FP_GATHER_ANIMATE:
      if (wParam == 0 || wParam == 1) {
        if (animation_.Load(resources(), wParam == 0 ? 327 : 328)) animation_.Start();
      }
      return true;
    case WM_FP_GATHER_REDRAW:
      RedrawItem(hwnd(), IDC_GATHER_STATUS);
      return true;
    case WM_FP_GATHER_STEP:
      OnGatherStep(static_cast<int>(wParam), static_cast<int>(lParam));
      return true;
    case WM_FP_PRESS_PROMPT:
      ShowPressPrompt(static_cast<int>(wParam));
      return true;
    case WM_FP_SHOW_STRING:
      SetStatusText(std::wstring(m_strMessage), static_cast<int>(wParam));
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_GATHER_RETURN && HIWORD(wParam) == BN_CLICKED) {
        OnReturn();
        return true;
      }
      return false;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != IDC_GATHER_PRESS_IMAGE) return false;
      DrawPressImage(*item);
      result = TRUE;
      return true;
    }
    case WM_CTLCOLORDLG:
      result = reinterpret_cast<LRESULT>(brush_.get());
      return true;
    case WM_CTLCOLORSTATIC: {
      const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      const auto dc = reinterpret_cast<HDC>(wParam);
      ::SetBkMode(dc, TRANSPARENT);
      if (id == IDC_GATHER_STEP1 || id == IDC_GATHER_STEP2) {
        result = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
        return true;
      }
      ::SetTextColor(dc, RGB(0, 0, 0));
      result = reinterpret_cast<LRESULT>(brush_.get());
      return true;
    }
    case WM_DEVICECHANGE:
      if (m_pCtrl != nullptr) m_pCtrl->OnDeviceChange(wParam, lParam);
      result = TRUE;
      return true;
    default:
      return false;
  }
}

bool GatherFinger::PreTranslateMessage(MSG& message) { return IsEnterOrEscape(message); }

}  // namespace fp::dialogs
