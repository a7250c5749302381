// The two panels, the grey BMP and the popup host, without a server: owners are fakes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "artwork_ids.h"
#include "capture_control/dialogs/control_ids.h"
#include "capture_control/dialogs/dialog_messages.h"
#include "capture_control/dialogs/gather_finger.h"
#include "capture_control/dialogs/gray_bmp.h"
#include "capture_control/dialogs/popup_dlg.h"
#include "capture_control/dialogs/show_finger.h"
#include "capture_control/dialogs/string_ids.h"
#include "capture_control/dialogs/texts.h"
#include "tests/capture_control/dialogs/dialog_fakes.h"
#include "tests/capture_control/dialogs/dialog_test_support.h"
#include "tests/testing/message_pump.h"

namespace fp::dialogs::testing {
namespace {

using fp::testing::PumpPending;
using fp::testing::PumpUntil;

// Copied by memcpy because BMP fields lie at unaligned offsets such as 2 and 10.
std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

TEST(GrayBmp, HeaderPaletteAndRowOrder) {
  const int width = 3;
  const int height = 4;
  std::vector<std::uint8_t> pixels(width * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i);
  std::vector<std::uint8_t> bmp(GrayBmpSize(width, height));
  ASSERT_TRUE(BuildGrayBmp(width, height, pixels, bmp));
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  // The pixels start at 1078: 14 and 40 bytes of headers, then 256 palette entries of 4 bytes. The
  // 3 by 4 pixels follow as 12 bytes, without row padding.
  EXPECT_EQ(Read32(bmp, 2), 1078u + 12u);
  EXPECT_EQ(Read32(bmp, 10), 1078u);
  EXPECT_EQ(Read32(bmp, 18), 3u);
  EXPECT_EQ(Read32(bmp, 22), 4u);
  EXPECT_EQ(bmp[28], 8);
  EXPECT_EQ(Read32(bmp, 34), 12u);
  // Palette entry 200 lies at 54 + 800 = 854 and repeats its own index, 0xC8, in blue, green and
  // red.
  EXPECT_EQ(Read32(bmp, 54 + 4 * 200), 0x00C8C8C8u);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bmp.begin() + 1078));

  // Reversed, every row pair changes places, the middle pair of an even count included.
  ASSERT_TRUE(BuildGrayBmp(width, height, pixels, bmp, true));
  for (int row = 0; row < height; ++row) {
    // Each pixel holds its index, so the first bytes of the reversed rows are 9, 6, 3 and 0.
    EXPECT_EQ(bmp[1078 + row * width], pixels[(height - 1 - row) * width]) << row;
  }
  // Too little room, or too few pixels: nothing is written.
  std::vector<std::uint8_t> small(GrayBmpSize(width, height) - 1, 0xAA);
  // The buffer is one byte short. Its first byte would turn into 'B' if the header were written
  // before the size is checked.
  EXPECT_FALSE(BuildGrayBmp(width, height, pixels, small));
  EXPECT_EQ(small[0], 0xAA);
  EXPECT_FALSE(BuildGrayBmp(width, height, std::span(pixels).first(11), bmp));
  EXPECT_FALSE(BuildGrayBmp(0, height, pixels, bmp));
}

// Puts a real finger panel into a window that records what it receives, with a fake control that
// records the status messages. Messages from creation are dropped, so a test counts only its own.
class ShowFingerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel.m_pCtrl = &control;
    ASSERT_TRUE(panel.Create(host.hwnd()));
    control.messages.clear();
  }
  // Sends the notification a finger button gives its parent; finger 1 has the id IDC_FINGER_FIRST.
  // Pumping afterwards lets a posted selection reach the host before it is counted.
  void Click(int finger) {
    ::SendMessageW(panel.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_FINGER_FIRST + finger - 1, BN_CLICKED),
                   reinterpret_cast<LPARAM>(panel.Item(IDC_FINGER_FIRST + finger - 1)));
    PumpPending();
  }

  // The panel is declared last and so destroyed first, while the host window and the control it
  // points to still exist.
  RecordingWindow host;
  FakeControl control;
  ShowFinger panel;
};

TEST_F(ShowFingerTest, AClickIsRefusedByTheFirstMissingConditionOrSelectsTheFinger) {
  struct Case {
    int ready, device, params, finger, refusal;  // refusal 0: the finger is selected
  };
  // The refusal depends on the finger as well as on the condition: with only the parameters
  // missing, finger 1 gets 5215 and finger 10 gets 5236.
  const Case cases[] = {
      {0, 0, 0, 1, 5222}, {0, 1, 1, 6, 5237},  {1, 0, 0, 2, 5220}, {1, 0, 1, 4, 5223},
      {1, 1, 0, 1, 5215}, {1, 1, 0, 10, 5236}, {1, 1, 1, 3, 0},    {1, 1, 1, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "finger " << c.finger << " refusal " << c.refusal);
    panel.m_bReady = c.ready;
    panel.m_bDeviceFound = c.device;
    panel.m_bParamsValid = c.params;
    // The text of the preceding case is still shown, so a selection is checked for leaving it
    // unchanged, not for an empty line.
    const std::wstring before = panel.ItemText(IDC_SHOW_STATUS);
    host.received.clear();
    control.messages.clear();
    Click(c.finger);
    if (c.refusal != 0) {
      EXPECT_EQ(panel.ItemText(IDC_SHOW_STATUS), LoadText(c.refusal));
      ASSERT_EQ(control.messages.size(), 1u);
      EXPECT_EQ(control.messages[0].first, c.refusal);
      EXPECT_EQ(host.Count(WM_FP_SELECT_FINGER), 0);
    } else {
      EXPECT_EQ(panel.ItemText(IDC_SHOW_STATUS), before);
      EXPECT_TRUE(control.messages.empty());
      ASSERT_EQ(host.Count(WM_FP_SELECT_FINGER), 1);
      EXPECT_EQ(host.received.back().wParam, static_cast<WPARAM>(c.finger));
    }
  }
}

TEST_F(ShowFingerTest, AStatusTextSetAfterDisablingIsVisible) {
  // Disabling also hides the band; the status line must still appear when its text is set after
  // that.
  panel.DisableFingerButtons();
  EXPECT_FALSE(::IsWindowEnabled(panel.Item(IDC_FINGER_FIRST)));
  EXPECT_FALSE(::IsWindowVisible(panel.Item(IDC_SHOW_BAND)));
  panel.SetStatusText(LoadText(IDS_ENROL_NO_DEVICE), IDS_ENROL_NO_DEVICE);
  EXPECT_TRUE(::IsWindowVisible(panel.Item(IDC_SHOW_STATUS)));
  EXPECT_EQ(panel.m_strMessage, LoadText(IDS_ENROL_NO_DEVICE));
}

TEST_F(ShowFingerTest, LooksChangeOnlyForFingerCodes) {
  panel.SetBtnToHave(3);
  // Only finger 3 may change: 0 and 11 lie just outside the codes 1 to 10 and must be ignored
  // without touching a neighbour.
  panel.SetBtnToHave(0);
  panel.SetBtnToInit(11);
  for (int finger = 1; finger <= 10; ++finger) {
    EXPECT_EQ(panel.HasEnrolledLook(finger), finger == 3) << finger;
  }
  panel.SetBtnToInit(3);
  EXPECT_FALSE(panel.HasEnrolledLook(3));
}

TEST(ShowFingerStandalone, StatusBeforeTheWindowChangesNothing) {
  FakeControl control;
  ShowFinger panel;
  panel.m_pCtrl = &control;
  panel.m_strMessage = L"kept";
  // Without a window the call gives up before it stores the text or tells the control.
  panel.SetStatusText(L"new", 1);
  EXPECT_EQ(panel.m_strMessage, L"kept");
  EXPECT_TRUE(control.messages.empty());
}

// Holds a real press panel under the recording host. SetUp pumps once, so that anything creation
// has posted is done before a test looks at the slots.
class GatherFingerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel.m_pCtrl = &control;
    ASSERT_TRUE(panel.Create(host.hwnd()));
    PumpPending();
  }
  // Compares the three slots, counted from 0, with bitmap resources by their pixels.
  void ExpectSlots(int first, int second, int third) {
    EXPECT_TRUE(ShowsResource(panel.SlotBitmap(0), first));
    EXPECT_TRUE(ShowsResource(panel.SlotBitmap(1), second));
    EXPECT_TRUE(ShowsResource(panel.SlotBitmap(2), third));
  }

  RecordingWindow host;
  FakeControl control;
  GatherFinger panel;
};

TEST_F(GatherFingerTest, PromptsShowTheirSlotsAndText) {
  struct Case {
    int press, slot1, slot2, slot3;
  };
  // Six presses share three slots in two rounds: press p uses slot (p - 1) % 3, so press 5 prompts
  // in slot 1, with slot 0 good. Press 4 begins the second round and empties the others. Press 7
  // keeps the pictures of press 6, so the rows depend on their order.
  const Case cases[] = {
      {1, IDB_PRESS_PROMPT_1, IDB_PRESS_EMPTY, IDB_PRESS_EMPTY},
      {2, IDB_PRESS_GOOD, IDB_PRESS_PROMPT_2, IDB_PRESS_EMPTY},
      {3, IDB_PRESS_GOOD, IDB_PRESS_GOOD, IDB_PRESS_PROMPT_3},
      {4, IDB_PRESS_PROMPT_4, IDB_PRESS_EMPTY, IDB_PRESS_EMPTY},
      {5, IDB_PRESS_GOOD, IDB_PRESS_PROMPT_5, IDB_PRESS_EMPTY},
      {6, IDB_PRESS_GOOD, IDB_PRESS_GOOD, IDB_PRESS_PROMPT_6},
      {7, IDB_PRESS_GOOD, IDB_PRESS_GOOD, IDB_PRESS_PROMPT_6},  // no slot changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    ::PostMessageW(panel.hwnd(), WM_FP_PRESS_PROMPT, c.press, 0);
    PumpPending();
    ExpectSlots(c.slot1, c.slot2, c.slot3);
    const std::wstring text = LoadText(IDS_PRESS_PROMPT_BEFORE) + std::to_wstring(c.press) +
                              LoadText(IDS_PRESS_PROMPT_AFTER);
    // The text names the press even for 7, where the pictures stay. The control gets the same
    // text, under the id of its first part.
    EXPECT_EQ(panel.ItemText(IDC_GATHER_STATUS), text);
    EXPECT_EQ(control.messages.back(), std::make_pair(int{IDS_PRESS_PROMPT_BEFORE}, text));
  }
}

TEST_F(GatherFingerTest, ABadPressMarksItsSlotAndAGoodOneShowsItsImage) {
  ::PostMessageW(panel.hwnd(), WM_FP_GATHER_STEP, 2, -1);
  PumpPending();
  // Press 2 belongs to slot 1; the -1 marks it bad, and the animation stays in place of a press
  // image.
  EXPECT_TRUE(ShowsResource(panel.SlotBitmap(1), IDB_PRESS_BAD));
  EXPECT_FALSE(panel.ShowsPressImage());
  EXPECT_TRUE(::IsWindowVisible(panel.Item(IDC_GATHER_ANIMATION)));

  // A press 256 wide is scaled to the thumbnail; press 7 changes no slot.
  std::vector<std::uint8_t> pixels(256 * 288, 128);
  std::vector<std::uint8_t> bmp(kBmpBufferBytes);
  ASSERT_TRUE(BuildGrayBmp(256, 288, pixels, bmp));
  // The panel is given a bare pointer, so the buffer has to live until the posted step has been
  // handled.
  panel.m_pPressImage = bmp.data();
  const std::vector<std::uint32_t> before = PixelsOf(panel.SlotBitmap(0));
  ::PostMessageW(panel.hwnd(), WM_FP_GATHER_STEP, 7, 1);
  PumpPending();
  EXPECT_EQ(PixelsOf(panel.SlotBitmap(0)), before);
  EXPECT_TRUE(panel.ShowsPressImage());
  EXPECT_FALSE(::IsWindowVisible(panel.Item(IDC_GATHER_ANIMATION)));
  EXPECT_TRUE(::IsWindowVisible(panel.Item(IDC_GATHER_PRESS_IMAGE)));

  // A buffer that is no BMP shows no image.
  std::vector<std::uint8_t> junk(kBmpBufferBytes, 0x11);
  panel.m_pPressImage = junk.data();
  ::PostMessageW(panel.hwnd(), WM_FP_GATHER_STEP, 4, 1);
  PumpPending();
  // Press 4 falls on slot 0 again. It is marked good because the step reports 1, whether or not
  // the image can be shown.
  EXPECT_TRUE(ShowsResource(panel.SlotBitmap(0), IDB_PRESS_GOOD));
  EXPECT_FALSE(panel.ShowsPressImage());
}

TEST_F(GatherFingerTest, TheReturnButtonTellsWhetherTheTemplateArrived) {
  // The flag decides the lParam sent to the host: 1 once the template has arrived, -1 before.
  // Either way the panel goes back to the prompt for press 1.
  for (const int done : {0, 1}) {
    host.received.clear();
    panel.m_bTemplateDone = done;
    ::SendMessageW(panel.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_GATHER_RETURN, BN_CLICKED),
                   reinterpret_cast<LPARAM>(panel.Item(IDC_GATHER_RETURN)));
    PumpPending();
    ASSERT_EQ(host.Count(WM_FP_STOP_TEMPLATE), 1);
    EXPECT_EQ(host.received.back().wParam, 2u);  // no finger was ever selected
    EXPECT_EQ(host.received.back().lParam, done == 1 ? 1 : -1);
    ExpectSlots(IDB_PRESS_PROMPT_1, IDB_PRESS_EMPTY, IDB_PRESS_EMPTY);
  }
}

TEST(PopupHost, KeysDoNotCloseItTheCloseBoxCancelsAndAFeatureEndsIt) {
  RecordingWindow owner;
  CPopupDlg popup(owner.hwnd());
  // The action only posts, so it has returned before the popup closes. The keys are handled ahead
  // of SC_CLOSE; had Return pressed the OK button, the result would be IDOK.
  EXPECT_EQ(RunPopup(popup,
                     [](CPopupDlg& running) {
                       const HWND window = running.hwnd();
                       for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
                         ::PostMessageW(::GetDlgItem(window, IDOK), WM_KEYDOWN, key, 0);
                         ::PostMessageW(::GetDlgItem(window, IDOK), WM_KEYUP, key, 0);
                       }
                       ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
                     }),
            IDCANCEL);
  // The same object is shown again here and below, so a popup has to be able to run modally more
  // than once.
  EXPECT_EQ(RunPopup(popup,
                     [](CPopupDlg& running) {
                       const HWND window = running.hwnd();
                       ::PostMessageW(window, WM_FP_GOT_FEATURE, 0, 0);
                     }),
            IDOK);
  // The client area is the background picture's.
  EXPECT_EQ(RunPopup(popup,
                     [](CPopupDlg& running) {
                       const HWND window = running.hwnd();
                       RECT client{};
                       ::GetClientRect(window, &client);
                       EXPECT_EQ(client.right, 519);
                       EXPECT_EQ(client.bottom, 400);
                       wchar_t text[64]{};
                       ::GetDlgItemTextW(window, IDOK, text, 64);
                       EXPECT_EQ(std::wstring(text), LoadText(IDS_POPUP_OK));
                       ::PostMessageW(window, WM_COMMAND, IDOK, 0);
                     }),
            IDOK);
}

}  // namespace
}  // namespace fp::dialogs::testing
