#include "platform/ui/animated_picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/dialog.h"
#include "tests/platform/ui/ui_test_ids.h"
#include "tests/testing/message_pump.h"

namespace fp::ui {
namespace {

// A GIF of `frames` 4 x 4 frames, frame i filled with colour i of a four-colour palette, each
// shown for 20 ms. The pixel codes are sent with a clear code after every two, so that the code
// width stays at three bits and no compression is needed.
std::vector<std::uint8_t> SolidFrameGif(int frames) {
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0xF1, 0, 0};
  const std::uint8_t palette[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  gif.insert(gif.end(), std::begin(palette), std::end(palette));
  for (int frame = 0; frame < frames; ++frame) {
    const std::uint8_t control[] = {0x21, 0xF9, 4, 0, 2, 0, 0, 0};
    gif.insert(gif.end(), std::begin(control), std::end(control));
    const std::uint8_t descriptor[] = {0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0};
    gif.insert(gif.end(), std::begin(descriptor), std::end(descriptor));
    std::vector<int> codes;
    for (int pixel = 0; pixel < 16; pixel += 2) codes.insert(codes.end(), {4, frame, frame});
    codes.push_back(5);
    std::vector<std::uint8_t> data;
    unsigned bits = 0, count = 0;
    for (const int code : codes) {
      bits |= static_cast<unsigned>(code) << count;
      count += 3;
      for (; count >= 8; count -= 8, bits >>= 8) data.push_back(static_cast<std::uint8_t>(bits));
    }
    if (count > 0) data.push_back(static_cast<std::uint8_t>(bits));
    gif.push_back(2);  // minimum code size
    gif.push_back(static_cast<std::uint8_t>(data.size()));
    gif.insert(gif.end(), data.begin(), data.end());
    gif.push_back(0);
  }
  gif.push_back(0x3B);
  return gif;
}

class Frame : public Dialog {
 public:
  Frame() : Dialog(::GetModuleHandleW(nullptr), IDD_TEST_FRAME) {}
};

TEST(AnimatedPicture, PlaysEveryFrameInTurn) {
  Frame frame;
  ASSERT_TRUE(frame.Create(nullptr));
  AnimatedPicture picture;
  ASSERT_TRUE(picture.Attach(frame.Item(IDC_TEST_PICTURE)));
  ASSERT_TRUE(picture.Load(SolidFrameGif(3)));
  EXPECT_EQ(picture.FrameCount(), 3u);
  picture.Start();
  EXPECT_EQ(picture.CurrentFrame(), 0u);
  EXPECT_TRUE(fp::testing::PumpUntil([&] { return picture.CurrentFrame() == 2; }));
  EXPECT_TRUE(fp::testing::PumpUntil([&] { return picture.CurrentFrame() == 0; }));
  picture.Stop();
}

TEST(AnimatedPicture, RefusesWhatIsNoGif) {
  AnimatedPicture picture;
  const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'g', 'i', 'f'};
  EXPECT_FALSE(picture.Load(text));
  EXPECT_EQ(picture.FrameCount(), 0u);
  EXPECT_FALSE(picture.Load(::GetModuleHandleW(nullptr), 12345));
}

}  // namespace
}  // namespace fp::ui
