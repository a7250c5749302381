#include "capture_control/dialogs/fpapi_connection.h"

#include "capture_control/dialogs/string_ids.h"
#include "platform/com/object.h"
#include "platform/win32/text_conversion.h"

#include <string_view>

namespace fp::dialogs {
namespace {

using com::EventArgument;

constexpr std::size_t kMaxDeviceText = 40;

long IntegerArgument(const DISPPARAMS& params, UINT index) noexcept {
  const VARIANT* value = EventArgument(params, index);
  if (value == nullptr) return 0;
  switch (V_VT(value)) {
    case VT_I2:
      return V_I2(value);
    case VT_UI2:
      return V_UI2(value);
    case VT_I4:
      return V_I4(value);
    case VT_UI4:
      return static_cast<long>(V_UI4(value));
    case VT_INT:
      return V_INT(value);
    case VT_I2 | VT_BYREF:
      return V_I2REF(value) ? *V_I2REF(value) : 0;
    case VT_I4 | VT_BYREF:
      return V_I4REF(value) ? *V_I4REF(value) : 0;
    default:
      break;
  }
  VARIANT converted;
  ::VariantInit(&converted);
  if (FAILED(::VariantChangeType(&converted, const_cast<VARIANT*>(value), 0, VT_I4))) return 0;
  return V_I4(&converted);
}

const std::uint8_t* BytesArgument(const DISPPARAMS& params, UINT index) noexcept {
  const VARIANT* value = EventArgument(params, index);
  if (value == nullptr) return nullptr;
  if (V_VT(value) == (VT_UI1 | VT_BYREF) || V_VT(value) == (VT_I1 | VT_BYREF)) {
    return V_UI1REF(value);
  }
  return nullptr;
}

bool HasText(const DISPPARAMS& params, UINT index) noexcept {
  const VARIANT* value = EventArgument(params, index);
  return value != nullptr && V_VT(value) == VT_BSTR && V_BSTR(value) != nullptr;
}

}  // namespace

int ImageErrorTextId(long code) noexcept {
  if (IsImageQualityCode(code)) return IDS_IMAGE_QUALITY_BASE + static_cast<int>(code);
  return code == kSensorInUseElsewhere ? IDS_VERIFY_CLOSE_OTHERS : IDS_DEVICE_REMOVED;
}

// Hands each event to the dialog while it is attached; Detach waits for a running event.
class FpapiConnection::Sink final : public com::EventSink {
 public:
  explicit Sink(ServerEvents& events) noexcept
      : EventSink(DIID__IFPAPICtrlEvents), events_(&events) {}
  void Detach() noexcept {
    const std::lock_guard lock(lock_);
    events_ = nullptr;
  }

 protected:
  HRESULT OnEvent(DISPID id, const DISPPARAMS& p) override {
    const std::lock_guard lock(lock_);
    if (events_ == nullptr) return S_OK;
    const auto arg = [&p](UINT i) { return static_cast<int>(IntegerArgument(p, i)); };
    switch (id) {
      case 1:
        events_->FingerPrintState(BytesArgument(p, 0), arg(1), arg(2), arg(3), arg(4));
        break;
      case 2:
        events_->FeatureCallback(BytesArgument(p, 0), arg(1), arg(2), arg(3), arg(4));
        break;
      case 3:
        events_->TemplateCallback(BytesArgument(p, 0), arg(1), arg(2), arg(3), arg(4));
        break;
      case 4:
        events_->FingerPrintStateOfBae64(HasText(p, 0), arg(5));
        break;
      case 7:
        events_->TemplateComboCallBack(IntegerArgument(p, 1));
        break;
      case 11:
        events_->OnImageError(IntegerArgument(p, 1));
        break;
      default:
        break;
    }
    return S_OK;
  }

 private:
  std::mutex lock_;
  ServerEvents* events_;
};

FpapiConnection::FpapiConnection(ServerEvents& events) noexcept : events_(events) {}

FpapiConnection::~FpapiConnection() { Release(false); }

bool FpapiConnection::Create() {
  Release(false);
  com::ComPtr<IFPAPICtrl> object;
  if (FAILED(::CoCreateInstance(CLSID_FPAPICtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IFPAPICtrl,
                                object.put_void())) ||
      !object) {
    return false;
  }
  sink_ = com::MakeObject<Sink>(events_);
  if (!sink_) return false;
  object_ = object;
  engine_ = 0;
  advise_.Advise(object_.get(), DIID__IFPAPICtrlEvents, sink_.get());
  return true;
}

void FpapiConnection::Release(bool keepDeviceOpen) {
  if (!object_) return;
  if (!keepDeviceOpen) object_->Close();
  SHORT result = 0;
  object_->UnInitDevice(&result);
  advise_.Unadvise();
  if (sink_) sink_->Detach();
  sink_.reset();
  object_.reset();
}

void FpapiConnection::Replay(const std::vector<DataByIndexItem>& items) {
  if (!object_ || items.empty()) return;
  SetDataByIndex(0, L"");
  for (const DataByIndexItem& item : items) SetDataByIndex(item.nIndex, item.szValue);
}

int FpapiConnection::SelectDevice(std::wstring& deviceName) {
  if (!object_) return -2003;
  // Both texts are in-out: the server may free ours and hand back its own.
  BSTR name = ::SysAllocString(L"");
  BSTR classId = ::SysAllocString(L"");
  const int code = CodeOf(object_->SelectDevice(&name, &classId, 0));
  const com::UniqueBstr ownedName = com::UniqueBstr::Adopt(name);
  const com::UniqueBstr ownedClassId = com::UniqueBstr::Adopt(classId);
  deviceName = std::wstring(ownedName.view());
  return code;
}

void FpapiConnection::ReplayCoreData(ICaptureCore* linked, ICaptureControl* control) {
  ICaptureCore* core = linked != nullptr ? linked : control != nullptr ? control->Core() : nullptr;
  if (core != nullptr) Replay(core->DataByIndexItems());
}

void FpapiConnection::SetDataByIndex(long index, const std::wstring& value) {
  if (!object_) return;
  const com::UniqueBstr text(value);
  object_->SetDataByIndex(index, text.get());
}

int FpapiConnection::Open() { return object_ ? CodeOf(object_->Open(1)) : -2003; }

void FpapiConnection::Close() {
  if (object_) object_->Close();
}

void FpapiConnection::SetParameter(long group, long code, long value) {
  SHORT result = 0;
  if (!object_ || FAILED(object_->SetParameter(group, code, value, &result))) return;
  if (group == FPPARAM_GROUP_ENGINE && code == FPPARAM_ARITH_FLAG && result == 0) engine_ = value;
}

void FpapiConnection::SendCaptureSettings(const CaptureSettings& settings) {
  SetParameter(FPPARAM_GROUP_CAPTURE, FPPARAM_IMAGE_SOURCE, settings.imageSource);
  if (settings.minFeatureNum) {
    SetParameter(FPPARAM_GROUP_CAPTURE, FPPARAM_MIN_FEATURE_NUM, *settings.minFeatureNum);
  }
  if (settings.plainOutput) {
    SetParameter(FPPARAM_GROUP_CAPTURE, FPPARAM_OUTPUT_ENCODING, OUTPUT_PLAIN);
    SetParameter(FPPARAM_GROUP_CAPTURE, FPPARAM_RECORD_EXTENSION, settings.recordExtension);
  } else {
    SetParameter(FPPARAM_GROUP_CAPTURE, FPPARAM_OUTPUT_ENCODING,
                 settings.enciphered ? 1 : OUTPUT_PLAIN);
  }
}

void FpapiConnection::SetStrategy(const wchar_t* strategy) {
  if (strategy == nullptr) return;
  const std::wstring_view text(strategy);
  SetParameter(FPPARAM_GROUP_ENGINE, FPPARAM_ARITH_FLAG, text == L"11" ? 1 : text == L"12" ? 2 : 0);
}

std::wstring FpapiConnection::DeviceSN() {
  com::UniqueBstr text;
  if (object_) object_->GetDeviceSN(text.put());
  return std::wstring(text.view());
}

std::wstring FpapiConnection::DeviceAID() {
  com::UniqueBstr text;
  if (object_) object_->GetDeviceAID(text.put());
  return std::wstring(text.view());
}

void FpapiConnection::StartGetFeature() {
  SHORT result = 0;
  if (object_) object_->StartGetFeature(&result);
}

short FpapiConnection::StopGetFeature() {
  SHORT result = 0;
  if (object_) object_->StopGetFeature(&result);
  return result;
}

void FpapiConnection::StartGetTemplate() {
  SHORT result = 0;
  if (object_) object_->StartGetTemplate(&result);
}

void FpapiConnection::StopGetTemplate() {
  SHORT result = 0;
  if (object_) object_->StopGetTemplate(&result);
}

std::string AnsiText(const std::wstring& text) {
  return win32::ToNarrow(text, win32::ThreadAnsiCodePage());
}

std::optional<std::string> KeptDeviceText(const std::wstring& text) {
  std::string narrow = AnsiText(text);
  if (narrow.size() > kMaxDeviceText) return std::nullopt;
  return narrow;
}

}  // namespace fp::dialogs
