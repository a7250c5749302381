// CFPAPICtrl: capture start and stop, the driver's images, and the events they lead to.
#include "api_server/fpapi_ctrl.h"

#include "api_server/bstr_texts.h"
#include "api_server/record_forms.h"
#include "api_server/result_codes.h"
#include "common/base64.h"
#include "common/hex.h"
#include "platform/win32/debug_trace.h"

#include <array>

namespace fp::api {
namespace {

// Event DISPIDs of _IFPAPICtrlEvents.
enum EventId : DISPID {
  kFingerPrintState = 1,
  kFeatureCallback = 2,
  kTemplateCallback = 3,
  kFingerPrintStateOfBae64 = 4,
  kFeatureCallbackOfBae64 = 5,
  kTemplateCallbackOfBae64 = 6,
  kTemplateComboCallBack = 7,
  kFingerPrintStateOfHex = 8,
  kFeatureCallbackOfHex = 9,
  kTemplateCallbackOfHex = 10,
  kOnImageError = 11,
};

VARIANT BytesArgument(const std::uint8_t* bytes) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_UI1 | VT_BYREF;
  value.pbVal = const_cast<BYTE*>(bytes);
  return value;
}
VARIANT ShortArgument(int number) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_I2;
  value.iVal = SHORT(number);
  return value;
}
VARIANT LongArgument(long number, VARTYPE type = VT_I4) {
  VARIANT value;
  VariantInit(&value);
  value.vt = type;
  value.lVal = number;
  return value;
}
VARIANT TextArgument(const com::UniqueBstr& text) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = text.get();
  return value;
}

com::UniqueBstr AsciiBstr(std::string_view text) {
  return com::UniqueBstr(std::wstring(text.begin(), text.end()));
}

}  // namespace

short CFPAPICtrl::StartCapture(CaptureMode mode) {
  const char* const name = mode == CaptureMode::kFeature ? "StartGetFeature" : "StartGetTemplate";
  win32::Trace((std::string(name) + " begin").c_str());
  if (!driver_) {
    win32::Trace((std::string(name) + " error").c_str());
    return kErrNoDriver;
  }
  // Enciphered output without texts is refused rather than sent plain or under empty texts.
  if (!parameters_.Settings().PlainOutput() && !keyring_.Usable()) return kErrNoCipherTexts;
  win32::Trace((std::string(name) + " begin1").c_str());
  // Armed before the driver starts: a stop that comes while it starts is not undone, and the
  // driver's first image counts.
  pipeline_.Begin(mode);
  SHORT answer = 0;
  driver_.get()->StartGetImgs(&answer);
  if (answer == FPAPI_CAPTURING_ALREADY) pipeline_.KeepEarlierCounts();
  win32::Trace((std::string(name) + " end").c_str());
  return answer;
}

short CFPAPICtrl::StopCapture(CaptureMode mode) {
  if (!driver_) return kErrNoDriver;
  if (pipeline_.Mode() != mode) return FPAPI_CAPTURING_ALREADY;
  pipeline_.End();
  SHORT answer = 0;
  driver_.get()->StopGetImgs(&answer);
  return answer;
}

HRESULT CFPAPICtrl::StartGetFeature(SHORT* result) {
  return Guarded([&] {
    const short code = StartCapture(CaptureMode::kFeature);
    if (result) *result = code;
    return S_OK;
  });
}
HRESULT CFPAPICtrl::StopGetFeature(SHORT* result) {
  return Guarded([&] {
    const short code = StopCapture(CaptureMode::kFeature);
    if (result) *result = code;
    return S_OK;
  });
}
HRESULT CFPAPICtrl::StartGetTemplate(SHORT* result) {
  return Guarded([&] {
    const short code = StartCapture(CaptureMode::kTemplate);
    if (result) *result = code;
    return S_OK;
  });
}
HRESULT CFPAPICtrl::StopGetTemplate(SHORT* result) {
  return Guarded([&] {
    const short code = StopCapture(CaptureMode::kTemplate);
    if (result) *result = code;
    return S_OK;
  });
}

void CFPAPICtrl::OnImage(ImageEvent event, std::span<const std::uint8_t> image, int width,
                         int height, int state) {
  const int source = parameters_.Settings().imageSource;
  // A device failure comes with the original image's event and ends the capture whichever
  // image the client reads, so it reaches the client with either source.
  const bool failure = event == ImageEvent::kOriginal && state == kSensorStateError;
  const bool wanted = failure || (event == ImageEvent::kOriginal && source == 0) ||
                      (event == ImageEvent::kStandard && source == 1);
  if (!wanted) return;
  DeliverEvent(
      [&] { pipeline_.HandleImage(image, width, height, state, selection_.SensorFlip()); });
}

void CFPAPICtrl::StartImages() {
  SHORT ignored = 0;
  if (driver_) driver_.get()->StartGetImgs(&ignored);
}

void CFPAPICtrl::StopImages() {
  SHORT ignored = 0;
  if (driver_) driver_.get()->StopGetImgs(&ignored);
}

void CFPAPICtrl::ImageError(int errorCode) {
  static const std::uint8_t kEmptyText[1] = {0};
  const VARIANT arguments[] = {BytesArgument(kEmptyText), LongArgument(errorCode)};
  events_.FirePastFaults(kOnImageError, arguments);
}

void CFPAPICtrl::ImageArrived(std::span<const std::uint8_t> pixels, int width, int height,
                              int driverState) {
  win32::Trace("Fire_FingerPrintState Start");
  const VARIANT arguments[] = {BytesArgument(pixels.data()), ShortArgument(width),
                               ShortArgument(height), ShortArgument(kStepImage),
                               ShortArgument(driverState)};
  events_.Fire(kFingerPrintState, arguments);
  win32::Trace("Fire_FingerPrintState End");
}

void CFPAPICtrl::ImageState(const CapturedImage& image, int step, int state) {
  const VARIANT plain[] = {BytesArgument(image.pixels.data()), ShortArgument(image.width),
                           ShortArgument(image.height), ShortArgument(step), ShortArgument(state)};
  events_.Fire(kFingerPrintState, plain);
  const com::UniqueBstr base64 = AsciiBstr(image.base64);
  const VARIANT asBase64[] = {
      TextArgument(base64),       LongArgument(long(image.base64.size()), VT_UI4),
      ShortArgument(image.width), ShortArgument(image.height),
      ShortArgument(step),        ShortArgument(state)};
  events_.Fire(kFingerPrintStateOfBae64, asBase64);
  const com::UniqueBstr hex = AsciiBstr(image.hex);
  const VARIANT asHex[] = {TextArgument(hex),          LongArgument(long(image.hex.size()), VT_UI4),
                           ShortArgument(image.width), ShortArgument(image.height),
                           ShortArgument(step),        ShortArgument(state)};
  events_.Fire(kFingerPrintStateOfHex, asHex);
}

void CFPAPICtrl::Trace(const std::string& text) { win32::Trace(text.c_str()); }

void CFPAPICtrl::Feature(std::span<const std::uint8_t> record, const ResultCounters& counters) {
  FireResult(record, counters, false, 0);
}

void CFPAPICtrl::Template(std::span<const std::uint8_t> record, std::int32_t combo,
                          const ResultCounters& counters) {
  FireResult(record, counters, true, combo);
}

void CFPAPICtrl::FireResult(std::span<const std::uint8_t> record, const ResultCounters& counters,
                            bool isTemplate, std::int32_t combo) {
  std::vector<std::uint8_t> fired(record.begin(), record.end());
  const bool plain = parameters_.Settings().PlainOutput();
  if (!plain) {
    const SorvaxaCipher cipher(keyring_.Texts());
    const auto sealed = MakeCipherRecord(cipher, std::int16_t(selection_.DeviceCode()), record);
    if (!sealed) {
      // Never sent plain instead, and never silence: the capture is over, and the client
      // learns why no record came.
      win32::Trace("FireCipherFeature failed");
      ImageError(kErrNoCipherTexts);
      return;
    }
    fired = *sealed;
  }
  const auto counterArguments = [&](std::size_t size) {
    return std::array<VARIANT, 4>{ShortArgument(int(size)), ShortArgument(counters.pressTimes),
                                  ShortArgument(counters.featureNum),
                                  ShortArgument(counters.quality)};
  };
  if (isTemplate && plain) {
    LONG comboValue = combo;
    VARIANT comboArgument;
    VariantInit(&comboArgument);
    comboArgument.vt = VT_I4 | VT_BYREF;
    comboArgument.plVal = &comboValue;
    const auto c = counterArguments(fired.size());
    const VARIANT arguments[] = {
        BytesArgument(fired.data()), comboArgument, c[0], c[1], c[2], c[3]};
    events_.Fire(kTemplateComboCallBack, arguments);
  }
  const auto c = counterArguments(fired.size());
  const VARIANT asBytes[] = {BytesArgument(fired.data()), c[0], c[1], c[2], c[3]};
  events_.Fire(isTemplate ? kTemplateCallback : kFeatureCallback, asBytes);
  const std::string base64Text = Base64Encode(fired);
  const com::UniqueBstr base64 = AsciiBstr(base64Text);
  const auto b = counterArguments(base64Text.size());
  const VARIANT asBase64[] = {TextArgument(base64), b[0], b[1], b[2], b[3]};
  events_.Fire(isTemplate ? kTemplateCallbackOfBae64 : kFeatureCallbackOfBae64, asBase64);
  const std::string hexText = HexEncode(fired);
  const com::UniqueBstr hex = AsciiBstr(hexText);
  const auto h = counterArguments(hexText.size());
  const VARIANT asHex[] = {TextArgument(hex), h[0], h[1], h[2], h[3]};
  events_.Fire(isTemplate ? kTemplateCallbackOfHex : kFeatureCallbackOfHex, asHex);
}

}  // namespace fp::api
