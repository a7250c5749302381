// The whole road with the shipped binaries: the registered server drives the registered Plindev
// driver over the simulated module, enrols a finger, captures features and verifies them in
// every form.
#include "algorithm/fp_algorithm.h"
#include "api_server/zarvofpapi.h"
#include "common/base64.h"
#include "common/hex.h"
#include "platform/com/com_ptr.h"
#include "simulators/module_state.h"
#include "simulators/usb_presence.h"
#include "tests/api_server/server_events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace fp::api {
namespace {

using namespace fp::api::testing;
using namespace std::chrono_literals;
using com::ComPtr;
using com::UniqueBstr;

constexpr int kPlindevDeviceCode = 6;
constexpr short kMatchThreshold = 37;  // the engine's default

class PlindevSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim::ResetModule());
    ASSERT_TRUE(sim::Plug());
    ASSERT_TRUE(sim::SetUsbDevicePresent(true));
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_EQ(CoCreateInstance(CLSID_FPAPICtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IFPAPICtrl,
                               ctrl.put_void()),
              S_OK);
    recorder = com::MakeObject<Recorder>();
    ASSERT_EQ(advise.Advise(ctrl.get(), DIID__IFPAPICtrlEvents, recorder.get()), S_OK);
    ctrl->SetDataByIndex(kPlindevDeviceCode, nullptr);
    BSTR name = nullptr, classId = nullptr;
    ASSERT_EQ(ctrl->SelectDevice(&name, &classId, 0), S_OK) << "Plindev is not selectable";
    SysFreeString(name);
    ASSERT_EQ(ctrl->Open(1), S_OK);
    SHORT result = 1;
    ASSERT_EQ(ctrl->SetParameter(0, 717, 6124, &result), S_OK);
  }
  void TearDown() override {
    advise.Unadvise();
    ctrl->Close();
    SHORT ignored = 0;
    ctrl->UnInitDevice(&ignored);
    ctrl.reset();
    CoUninitialize();
    sim::ResetModule();
    sim::SetUsbDevicePresent(false);
    sim::Unplug();
  }

  void Queue(const char* print) {
    const auto image = LoadPrint(print);
    ASSERT_TRUE(image) << print;
    ASSERT_TRUE(sim::QueuePress(image->pixels)) << print;
  }
  // The record of the next result event `id`, waited for with a deadline.
  Bytes Result(DISPID id) {
    EXPECT_TRUE(recorder->WaitFor(id, 20s)) << "no event " << id;
    const std::vector<Fired> fired = recorder->Take();
    const Fired* found = Find(fired, id);
    return found ? found->bytes : Bytes{};
  }
  short Verify(const Bytes& a, const Bytes& b) {
    SHORT similarity = -1;
    EXPECT_EQ(ctrl->Verify(const_cast<BYTE*>(a.data()), const_cast<BYTE*>(b.data()), &similarity),
              S_OK);
    return similarity;
  }
  short Start(HRESULT (STDMETHODCALLTYPE IFPAPICtrl::*method)(SHORT*)) {
    SHORT result = 1;
    EXPECT_EQ((ctrl.get()->*method)(&result), S_OK);
    return result;
  }

  ComPtr<IFPAPICtrl> ctrl;
  ComPtr<Recorder> recorder;
  com::AdviseConnection advise;
};

TEST_F(PlindevSystemTest, EnrolsCapturesAndVerifiesOverTheSimulatedModule) {
  ASSERT_EQ(Start(&IFPAPICtrl::StartGetTemplate), 0);
  Queue("101_1");
  Queue("101_2");
  Queue("101_3");
  const Bytes enrolled = Result(3);
  ASSERT_FALSE(enrolled.empty());

  ASSERT_EQ(Start(&IFPAPICtrl::StartGetFeature), 0);
  Queue("101_4");
  const Bytes same = Result(2);
  ASSERT_EQ(Start(&IFPAPICtrl::StartGetFeature), 0);
  Queue("102_1");
  const Bytes other = Result(2);
  ASSERT_FALSE(same.empty() || other.empty());
  // The engine's own record of the press, behind the device's AID prefix when it has one.
  const auto press = LoadPrint("101_4");
  ASSERT_TRUE(press);
  Bytes pixels = press->pixels, record(FPALG_RECORD_HOLDER_SIZE);
  int length = 0, quality = 0;
  FPAlgContext* context = FPAlgCreate(500, 0);
  ASSERT_EQ(FPAlgExtract(press->width, press->height, pixels.data(), record.data(), &length,
                         &quality, context),
            FPALG_EXTRACTED);
  FPAlgFree(context);
  record.resize(std::size_t(length));
  const bool prefixed = same.size() >= 2 && same[0] == 'F' && same[1] == 'A';
  EXPECT_EQ(Bytes(same.begin() + (prefixed ? 8 : 0), same.end()), record);
  const short sameScore = Verify(enrolled, same);
  EXPECT_GE(sameScore, kMatchThreshold);
  EXPECT_LT(Verify(enrolled, other), kMatchThreshold) << "another finger matches";

  const std::string enrolledHex = HexEncode(enrolled), sameHex = HexEncode(same);
  const UniqueBstr a(std::wstring(enrolledHex.begin(), enrolledHex.end()));
  const UniqueBstr b(std::wstring(sameHex.begin(), sameHex.end()));
  SHORT viaHex = 0;
  ASSERT_EQ(ctrl->VerifyWithHexString(a.get(), b.get(), &viaHex), S_OK);
  EXPECT_EQ(viaHex, sameScore);
  const std::string enrolledBase64 = Base64Encode(enrolled), sameBase64 = Base64Encode(same);
  const UniqueBstr c(std::wstring(enrolledBase64.begin(), enrolledBase64.end()));
  const UniqueBstr d(std::wstring(sameBase64.begin(), sameBase64.end()));
  SHORT viaBase64 = 0;
  ASSERT_EQ(ctrl->VerifyWithBase64String(c.get(), d.get(), &viaBase64), S_OK);
  EXPECT_EQ(viaBase64, sameScore);

  // Enciphered, then as a finger data block of the right thumb.
  SHORT result = 1;
  ASSERT_EQ(ctrl->SetParameter(0, 717, 0, &result), S_OK);
  ASSERT_EQ(Start(&IFPAPICtrl::StartGetFeature), 0);
  Queue("101_4");
  const Bytes cipher = Result(2);
  ASSERT_FALSE(cipher.empty());
  EXPECT_EQ(Verify(enrolled, cipher), sameScore);
  char head[16];
  std::snprintf(head, sizeof head, "01%02X%02X%02X%02X", 1, 1, unsigned(enrolled.size() & 255),
                unsigned(enrolled.size() >> 8));
  const std::string block = head + enrolledHex;
  const UniqueBstr blockText(std::wstring(block.begin(), block.end()));
  SHORT viaBlock = 0;
  ASSERT_EQ(ctrl->VerifyWithHexOcxTemplate(blockText.get(), b.get(), &viaBlock), S_OK);
  EXPECT_EQ(viaBlock, sameScore);
}

// Ending the driver from a handler, on the driver's own capture thread, neither hangs nor
// leaves the module open.
TEST_F(PlindevSystemTest, AHandlerEndsTheDriverOnItsCaptureThread) {
  std::promise<short> ended;
  std::atomic<bool> once{false};
  recorder->onEvent = [&](DISPID) {
    if (once.exchange(true)) return;
    SHORT result = 1;
    ctrl->UnInitDevice(&result);
    ended.set_value(result);
  };
  ASSERT_EQ(Start(&IFPAPICtrl::StartGetFeature), 0);
  Queue("101_1");
  auto answer = ended.get_future();
  ASSERT_EQ(answer.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(answer.get(), 0);
  SHORT code = 0;
  EXPECT_EQ(ctrl->GetDeviceCode(&code), S_OK);
  EXPECT_EQ(code, -1003);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (sim::ReadStatus().openHandles != 0 && std::chrono::steady_clock::now() < deadline)
    recorder->WaitFor(0, 50ms);
  EXPECT_EQ(sim::ReadStatus().openHandles, 0);
}

}  // namespace
}  // namespace fp::api
