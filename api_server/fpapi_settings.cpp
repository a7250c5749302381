// CFPAPICtrl: parameters, data by index and the device getters.
#include "api_server/fpapi_ctrl.h"

#include "api_server/bstr_texts.h"
#include "api_server/result_codes.h"
#include "support/velmora/velmora.h"

#include <optional>
#include <string_view>

namespace fp::api {

// The portable store keeps its own names for the codes that clients take from the IDL.
static_assert(kGroupCapture == FPPARAM_GROUP_CAPTURE &&
              kGroupAlgorithm == FPPARAM_GROUP_ALGORITHM && kGroupDevice == FPPARAM_GROUP_DEVICE &&
              kGroupEngine == FPPARAM_GROUP_ENGINE);
static_assert(kParamImageSource == FPPARAM_IMAGE_SOURCE &&
              kParamMinFeatureNum == FPPARAM_MIN_FEATURE_NUM &&
              kParamRecordExtension == FPPARAM_RECORD_EXTENSION &&
              kParamExtraFlip == FPPARAM_EXTRA_FLIP &&
              kParamOutputEncoding == FPPARAM_OUTPUT_ENCODING);
static_assert(kParamNoAidPrefix == FPPARAM_NO_AID_PREFIX && kParamArithFlag == FPPARAM_ARITH_FLAG);
static_assert(kOutputPlain == OUTPUT_PLAIN);

namespace {

// The data-by-index calls answer -1 on most paths, success included: callers read the text.
constexpr HRESULT kDataAnswer = HRESULT(-1);
constexpr LONG kDeviceListIndex = 10081;
constexpr LONG kSensorKindIndex = 131001;
constexpr LONG kSensorKindIndexOld = 10100;

bool IsSensorKindIndex(LONG index) {
  return index == kSensorKindIndex || index == kSensorKindIndexOld;
}

// The models that report their sensor kind, by device code: the index they take it at (none:
// the one given) and the text that stands for a capacitive sensor.
struct SensorKindRule {
  SHORT deviceCode;
  std::optional<LONG> askedIndex;
  std::wstring_view capacitiveText;
};
constexpr SensorKindRule kSensorKindRules[] = {
    {19, kSensorKindIndexOld, L"capacitive"},  // knows the older index only
    {20, std::nullopt, L"capacitive"},
    {22, std::nullopt, L"capacitive"},
    {81, std::nullopt, L"capacitive"},
    {13, std::nullopt, L"pacitive"},  // its own shorter text
};

const SensorKindRule* SensorKindRuleOf(SHORT deviceCode) {
  for (const SensorKindRule& rule : kSensorKindRules) {
    if (rule.deviceCode == deviceCode) return &rule;
  }
  return nullptr;
}

// The driver's text for an index, as a text of our own: a driver that writes nothing gives an
// empty text, never the caller's own BSTR back.
com::UniqueBstr DriverText(IFPSensor* sensor, LONG index) {
  com::UniqueBstr text;
  sensor->GetDataByIndex(index, text.put());
  if (!text.get()) text.reset(NewBstr(L""));
  return text;
}

// A getter that lets the driver write its answer, or reports -1003 without a driver.
template <typename Value, typename Call>
HRESULT DriverValue(IFPSensor* sensor, Value* result, Call call) {
  return Guarded([&] {
    if (!result) return E_POINTER;
    *result = 0;
    if (!sensor) {
      *result = Value(kErrNoDriver);
      return S_OK;
    }
    call(sensor, result);
    return S_OK;
  });
}

}  // namespace

HRESULT CFPAPICtrl::SetParameter(LONG type, LONG parameter, LONG value, SHORT* result) {
  return Guarded([&] {
    const short code = parameters_.Set(type, parameter, value);
    if (result) *result = code;
    return S_OK;
  });
}

HRESULT CFPAPICtrl::GetParameter(LONG type, LONG parameter, LONG* value) {
  return Guarded([&] {
    int read = 0;
    const short code = parameters_.Get(type, parameter, read);
    if (value) *value = code == kOk ? read : code;
    return S_OK;
  });
}

HRESULT CFPAPICtrl::SetDataByIndex(LONG index, BSTR text) {
  HRESULT answer = kDataAnswer;
  const HRESULT guarded = Guarded([&] {
    if (index == 0) {
      selection_.ClearFilter();
    } else if (index >= 1 && index <= 99) {
      selection_.AddToFilter(std::uint32_t(index));
    } else if (driver_) {
      SHORT code = 0;
      driver_.get()->GetDeviceCode(&code);
      const SensorKindRule* const rule = SensorKindRuleOf(code);
      const LONG passed =
          IsSensorKindIndex(index) && rule ? rule->askedIndex.value_or(index) : index;
      answer = driver_.get()->SetDataByIndex(passed, text);
    }
    return S_OK;
  });
  return FAILED(guarded) ? guarded : answer;
}

HRESULT CFPAPICtrl::GetDataByIndex(LONG index, BSTR* text) {
  HRESULT answer = kDataAnswer;
  const HRESULT guarded = Guarded([&] {
    if (!text) return E_POINTER;
    if (index == kDeviceListIndex) {
      *text = NewBstr(selection_.DeviceList());
      return S_OK;
    }
    if (!driver_) return S_OK;  // the text stays as it was
    SHORT code = 0;
    driver_.get()->GetDeviceCode(&code);
    if (!IsSensorKindIndex(index)) {
      *text = DriverText(driver_.get(), index).detach();
      return S_OK;
    }
    // The kind of sensor, for the models that report it; a capacitive one reads as empty.
    const SensorKindRule* const rule = SensorKindRuleOf(code);
    if (!rule) {
      *text = NewBstr(L"-1");
      return S_OK;
    }
    com::UniqueBstr kind = DriverText(driver_.get(), rule->askedIndex.value_or(index));
    *text = kind.view() == rule->capacitiveText ? NewBstr(L"") : kind.detach();
    answer = S_OK;
    return S_OK;
  });
  return FAILED(guarded) ? guarded : answer;
}

HRESULT CFPAPICtrl::GetDeviceCode(SHORT* result) {
  return DriverValue(driver_.get(), result, [](IFPSensor* s, SHORT* r) { s->GetDeviceCode(r); });
}
HRESULT CFPAPICtrl::GetDevicePid(LONG* result) {
  return DriverValue(driver_.get(), result, [](IFPSensor* s, LONG* r) { s->GetDevicePid(r); });
}
HRESULT CFPAPICtrl::GetDeviceVid(LONG* result) {
  return DriverValue(driver_.get(), result, [](IFPSensor* s, LONG* r) { s->GetDeviceVid(r); });
}
HRESULT CFPAPICtrl::GetImgWidth(SHORT* result) {
  return DriverValue(driver_.get(), result, [](IFPSensor* s, SHORT* r) { s->GetImgWidth(r); });
}
HRESULT CFPAPICtrl::GetImgHeight(SHORT* result) {
  return DriverValue(driver_.get(), result, [](IFPSensor* s, SHORT* r) { s->GetImgHeight(r); });
}

HRESULT CFPAPICtrl::GetDeviceSN(BSTR* result) {
  return Guarded([&] {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (driver_) driver_.get()->GetDeviceSN(result);
    // A driver that writes nothing still gives the caller a text of its own.
    if (!*result) *result = NewBstr(L"");
    return S_OK;
  });
}

HRESULT CFPAPICtrl::GetDeviceAID(BSTR* result) {
  return Guarded([&] {
    if (driver_) TakeDeviceAid(result);
    return S_OK;
  });
}

HRESULT CFPAPICtrl::GetDeviceName(SHORT deviceCode, BSTR* name) {
  return Guarded([&] {
    WCHAR text[256] = {};
    if (name && GetDeviceNameWithCode(deviceCode, text, sizeof text) >= 0) *name = NewBstr(text);
    return S_OK;
  });
}

HRESULT CFPAPICtrl::GetiCurDpiParameter(LONG* dpi) {
  if (dpi) *dpi = dpi_;
  return S_OK;
}

HRESULT CFPAPICtrl::GetCurentFeatureNum(SHORT* count) {
  if (count) *count = SHORT(pipeline_.LastFeatureNum());
  return S_OK;
}

}  // namespace fp::api
