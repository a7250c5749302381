// The script face of the control: IDispatch of _DVQFPAPICtrl over one table of methods and the
// table of persisted properties. Each method coerces its arguments as script expects (texts read
// as numbers, numbers as texts), makes one call and converts the answer back.
#include "capture_control/frontends/activex/vqfpapictrl_ctrl.h"

#include "capture_control/frontends/activex/feature_wait.h"

#include "capture_control/dialogs/gather_finger.h"
#include "capture_control/dialogs/reg_dlg.h"
#include "capture_control/dialogs/show_finger.h"
#include "capture_control/dialogs/texts.h"
#include "capture_control/dialogs/verify_dlg.h"
#include "capture_control/dialogs/prompt_sounds.h"
#include "common/hex.h"
#include "platform/com/dispatch.h"
#include "platform/win32/structured_guard.h"
#include "platform/ui/call_out_scope.h"
#include "platform/win32/text_conversion.h"

#include "capture_control/frontends/activex/vqfpapictrl.h"

#include <olectl.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <span>
#include <string>

namespace fp::activex {
namespace {

using core::CPublicClass;

// The coerced arguments of one call, in declaration order.
class Arguments {
 public:
  explicit Arguments(std::span<const VARIANT> values) noexcept : values_(values) {}
  std::wstring Wide(std::size_t i) const {
    const BSTR text = values_[i].bstrVal;
    return text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
  }
  std::string Text(std::size_t i) const {
    return win32::ToNarrow(Wide(i), win32::ThreadAnsiCodePage());
  }
  short Short(std::size_t i) const { return values_[i].iVal; }
  int Int(std::size_t i) const { return values_[i].intVal; }
  long Long(std::size_t i) const { return values_[i].lVal; }

 private:
  std::span<const VARIANT> values_;
};

// Where a method leaves its answer; `result` may be null when the caller wants none.
class Answer {
 public:
  explicit Answer(VARIANT* result) noexcept : result_(result) {}
  void Short(short value) { Set(VT_I2).iVal = value; }
  void Int(int value) { Set(VT_INT).intVal = value; }
  void Long(long value) { Set(VT_I4).lVal = value; }
  void Empty() { Set(VT_EMPTY); }
  void Wide(const std::wstring& text) {
    BSTR copy = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!copy) {
      status_ = E_OUTOFMEMORY;
      return;
    }
    if (!result_) {
      ::SysFreeString(copy);
      return;
    }
    Set(VT_BSTR).bstrVal = copy;
  }
  // A core text in the thread's ANSI code page, or in the system's for `systemCodePage`.
  void Text(const std::string& text, bool systemCodePage = false) {
    Wide(win32::ToWide(text, systemCodePage ? CP_ACP : win32::ThreadAnsiCodePage()));
  }
  HRESULT status() const noexcept { return status_; }

 private:
  VARIANT& Set(VARTYPE type) {
    static VARIANT ignored;
    VARIANT& target = result_ ? *result_ : ignored;
    ::VariantInit(&target);
    target.vt = type;
    return target;
  }
  VARIANT* result_;
  HRESULT status_ = S_OK;
};

using Ctrl = CVQFPAPICtrlCtrl;
using Call = void (*)(Ctrl&, const Arguments&, Answer&);

struct Method {
  DISPID id;
  std::array<VARTYPE, 3> arguments;
  std::size_t count;
  Call call;
};

// Shorthands for the table.
constexpr std::array<VARTYPE, 3> None{};
constexpr std::array<VARTYPE, 3> Bstr{VT_BSTR};
constexpr std::array<VARTYPE, 3> I2{VT_I2};

CPublicClass* CoreOf(Ctrl& c) { return c.PublicCore(); }
dialogs::RegDlg* RegOf(Ctrl& c) { return CoreOf(c) ? CoreOf(c)->RegDialog() : nullptr; }
dialogs::VerifyDlg* VerifyOf(Ctrl& c) { return CoreOf(c) ? CoreOf(c)->VerifyDialog() : nullptr; }

// A core text, or "" without a core.
template <typename Read>
void CoreText(Ctrl& c, Answer& r, Read read, bool systemCodePage = false) {
  CPublicClass* core = CoreOf(c);
  r.Text(core ? read(*core) : std::string(), systemCodePage);
}

int SetAgentInfo(Ctrl& c, const std::string& value) {
  c.FireOnStateChange(STATE_AGENT_INFO, 0);
  CPublicClass* core = CoreOf(c);
  if (!core) return 0;
  const short result = core->SetAgentInfo(value);
  if (result != 0) return result;
  c.m_nFeatureNumThreshold = core->m_nVriFeaNum;
  c.m_nRegFeaNum = core->m_nRegFeaNum;
  c.m_nRegFeaSco = core->m_nRegFeaSco;
  // The script may have replaced the mode, and with it the dialogs, during the event above.
  if (dialogs::RegDlg* reg = core->RegDialog(); reg && reg->ServerObject()) {
    reg->m_nFeatureThreshold = c.m_nRegFeaNum;
    reg->m_nRegFeaSco = c.m_nRegFeaSco;
    reg->SetDeviceParameters();
  }
  if (dialogs::VerifyDlg* verify = core->VerifyDialog(); verify && verify->ServerObject()) {
    verify->m_nFeatureThreshold = c.m_nFeatureNumThreshold;
    verify->SetDeviceParameters();
  }
  return result;
}

std::string GetFeature(Ctrl& c) {
  dialogs::VerifyDlg* verify = VerifyOf(c);
  if (!verify) return {};
  const std::lock_guard lock(verify->m_FeatureMutex);
  return HexEncode(verify->m_FeatureInfo.Data());
}

int SetServerTime(Ctrl& c, std::wstring time) {
  for (const auto& [index, mark] :
       {std::pair{4, L'-'}, {7, L'-'}, {10, L' '}, {13, L':'}, {16, L':'}}) {
    time.insert(std::min<std::size_t>(index, time.size()), 1, mark);
  }
  DATE parsed = 0;
  if (SUCCEEDED(::VarDateFromStr(time.data(), LOCALE_USER_DEFAULT, 0, &parsed))) {
    c.m_ServerTime = parsed;
    return 0;
  }
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  ::SystemTimeToVariantTime(&now, &c.m_ServerTime);
  return 1;
}

int SetMessage2(Ctrl& c, const std::wstring& text) {
  dialogs::RegDlg* reg = RegOf(c);
  if (!reg) return 0;
  if (reg->m_pShowFinger) reg->m_pShowFinger->SetStatusText(text, -1);
  // The first announcement may have released the dialogs.
  reg = RegOf(c);
  if (reg && reg->m_pGatherFinger) reg->m_pGatherFinger->SetStatusText(text, -1);
  return 0;
}

const Method kMethods[] = {
    {DISPID_ABOUTBOX, None, 0, [](Ctrl& c, const Arguments&, Answer&) { c.AboutBox(); }},
    {1, Bstr, 1,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       r.Short(CoreOf(c) ? CoreOf(c)->SetOperateParam(a.Text(0)) : -1);
     }},
    {3, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) {
         core.m_bVerIdeOutput = false;
         return core.GetFingerPrintData();
       });
     }},
    {4, Bstr, 1,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       r.Short(CoreOf(c) ? CoreOf(c)->InitInstance(a.Text(0)) : -1);
     }},
    {9, Bstr, 1,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       r.Short(static_cast<short>(SetAgentInfo(c, a.Text(0))));
     }},
    {10, {VT_BSTR, VT_I2}, 2,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       r.Short(CoreOf(c) ? CoreOf(c)->SetFPPackInfo(a.Text(0), a.Short(1)) : -1);
     }},
    {12, I2, 1,
     [](Ctrl& c, const Arguments& a, Answer&) {
       if (CoreOf(c)) CoreOf(c)->SetParameter(a.Short(0));
     }},
    {13, I2, 1,
     [](Ctrl& c, const Arguments& a, Answer&) {
       if (CoreOf(c)) CoreOf(c)->m_bHexFlg = a.Short(0) != 0;
     }},
    {14, I2, 1,
     [](Ctrl& c, const Arguments& a, Answer&) {
       const short version = a.Short(0);
       if (CoreOf(c)) CoreOf(c)->m_nFPVersion = version >= 0 && version <= 2 ? version : 2;
     }},
    {15, Bstr, 1,
     [](Ctrl& c, const Arguments& a, Answer&) {
       if (CoreOf(c)) CoreOf(c)->SetFingerHasEnroll(a.Text(0));
     }},
    {16, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) { return core.GetFingerPrintImage(); });
     }},
    {17, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       if (!CoreOf(c)) return r.Empty();
       dialogs::RegDlg* reg = RegOf(c);
       r.Short(static_cast<short>(reg ? reg->m_nCurFinger : -1));
     }},
    {18, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       if (!CoreOf(c)) return r.Empty();
       r.Short(static_cast<short>(CoreOf(c)->GetCurrentImageWidth()));
     }},
    {19, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       if (!CoreOf(c)) return r.Empty();
       r.Short(static_cast<short>(CoreOf(c)->GetCurrentImageHeight()));
     }},
    {20, I2, 1,
     [](Ctrl& c, const Arguments& a, Answer&) {
       if (CoreOf(c)) CoreOf(c)->m_bIBVersion = a.Short(0) > 0;
     }},
    {21, I2, 1,
     [](Ctrl& c, const Arguments& a, Answer&) {
       if (CoreOf(c)) CoreOf(c)->SetRevertImg(a.Short(0));
     }},
    {22, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) { return core.GetCurrentDevSN(); });
     }},
    {23, Bstr, 1,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       r.Short(CoreOf(c) ? CoreOf(c)->SelectFingerToReg(a.Text(0)) : 0);
     }},
    {24, None, 0, [](Ctrl&, const Arguments&, Answer&) { dialogs::g_bSoundOn = 0; }},
    {27, Bstr, 1,
     [](Ctrl& c, const Arguments& a, Answer&) {
       if (CoreOf(c)) CoreOf(c)->SetStrategeIn(a.Text(0));
     }},
    // The data is read and has no effect.
    {28, Bstr, 1, [](Ctrl&, const Arguments& a, Answer&) { (void)a.Text(0); }},
    {29, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CPublicClass* core = CoreOf(c);
       const bool popupMode =
           c.m_nCtrlType == dialogs::REGISTER_POPUP || c.m_nCtrlType == dialogs::VERIFY_POPUP;
       if (core && core->PopupHost() && popupMode) return r.Text(c.ShowPopupWindow());
       r.Wide(L"选用的控件模式不会弹出窗体。");
     }},
    {30, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       if (!CoreOf(c)) return r.Empty();
       dialogs::RegDlg* reg = RegOf(c);
       r.Long(reg ? reg->m_nComboNumber.load() : 0);
     }},
    {31, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       r.Short(CoreOf(c) ? CoreOf(c)->UsbKeys().UsbKey_GetiKeyNum() : -1);
     }},
    {32, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       r.Short(CoreOf(c) ? CoreOf(c)->UsbKeys().UsbKey_OpenCard() : -1);
     }},
    {33, Bstr, 1,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       r.Short(CoreOf(c) ? CoreOf(c)->UsbKeys().UsbKey_WriteStrategy(a.Text(0)) : 0);
     }},
    {34, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) { return core.UsbKeys().UsbKey_ReadStrategy(); });
     }},
    {35, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r,
                [](CPublicClass& core) { return core.UsbKeys().UsbKey_GetDeviceAuthInfo(); });
     }},
    {37, {VT_BSTR, VT_BSTR, VT_BSTR}, 3,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       r.Short(CoreOf(c) ? CoreOf(c)->UsbKeys().UsbKey_WriteFPData(a.Text(0), a.Text(1), a.Text(2))
                         : 0);
     }},
    {38, Bstr, 1,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       r.Short(CoreOf(c) ? CoreOf(c)->UsbKeys().UsbKey_WriteDeviceInfo(a.Text(0)) : 0);
     }},
    {39, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) { return core.UsbKeys().UsbKey_ReadDeviceInfo(); });
     }},
    {40, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) { return core.UsbKeys().UsbKey_GetPublicKey(); });
     }},
    // The mode argument is not used; the answers are 16-bit where script reads INT.
    {41, I2, 1,
     [](Ctrl& c, const Arguments&, Answer& r) { r.Short(static_cast<short>(c.Open())); }},
    {42, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) { r.Short(static_cast<short>(c.Close())); }},
    {44, None, 0, [](Ctrl& c, const Arguments&, Answer& r) { r.Text(GetFeature(c)); }},
    {45, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) { return core.GetDevTyp(); }, true);
     }},
    {46, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) { return core.GetDeviceAID(); }, true);
     }},
    {47, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       r.Short(CoreOf(c) ? CoreOf(c)->GetDevID() : 0);
     }},
    {48, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) { return core.GetHosIP(); }, true);
     }},
    {49, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) { return core.GetHosMac(); }, true);
     }},
    {50, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) { return core.GetDevSN(); }, true);
     }},
    {52, I2, 1,
     [](Ctrl&, const Arguments& a, Answer& r) {
       r.Wide(dialogs::LoadErrorString(a.Short(0)));
     }},
    {54, {VT_I4, VT_BSTR}, 2,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       r.Short(CoreOf(c) ? CoreOf(c)->SetDataByIndex(a.Long(0), a.Wide(1)) : -1);
     }},
    {55, {VT_I4}, 1,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       const long index = a.Long(0);
       CoreText(c, r, [index](CPublicClass& core) { return core.GetDataByIndex(index); }, true);
     }},
    {56, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) { return core.GetVerData(); });
     }},
    {57, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) { return core.GetIdeData(); });
     }},
    {58, Bstr, 1,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       const std::string file = win32::ToNarrow(a.Wide(0), CP_ACP);
       r.Int(CoreOf(c) && CoreOf(c)->PlaySound(file) == 1 ? 1 : 0);
     }},
    {59, None, 0, [](Ctrl&, const Arguments&, Answer&) { dialogs::g_bSoundOn = 1; }},
    {60, Bstr, 1,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       if (dialogs::RegDlg* reg = RegOf(c)) {
         if (reg->m_pShowFinger) reg->m_pShowFinger->m_strMessage = a.Wide(0);
         if (reg->m_pGatherFinger) reg->m_pGatherFinger->m_strMessage = a.Wide(0);
       }
       r.Int(0);
     }},
    {61, Bstr, 1,
     [](Ctrl& c, const Arguments& a, Answer& r) { r.Int(SetMessage2(c, a.Wide(0))); }},
    {62, None, 0, [](Ctrl&, const Arguments&, Answer& r) { r.Wide(L"0005000400000010"); }},
    {63, None, 0, [](Ctrl& c, const Arguments&, Answer& r) { r.Int(c.m_nCheck); }},
    {64, {VT_INT}, 1,
     [](Ctrl& c, const Arguments& a, Answer& r) { r.Int(StartGetImg(c, a.Int(0))); }},
    {65, None, 0, [](Ctrl& c, const Arguments&, Answer& r) { r.Int(c.StopGetImg()); }},
    {66, {VT_BSTR, VT_BSTR, VT_INT}, 3,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       r.Int(CoreOf(c) ? CoreOf(c)->Verify(a.Text(0), a.Text(1), a.Int(2)) : 0);
     }},
    {67, Bstr, 1,
     [](Ctrl& c, const Arguments& a, Answer& r) { r.Int(SetServerTime(c, a.Wide(0))); }},
    {68, None, 0,
     [](Ctrl& c, const Arguments&, Answer& r) {
       CoreText(c, r, [](CPublicClass& core) { return core.GetDataByIndex(10081); }, true);
     }},
    {70, Bstr, 1,
     [](Ctrl& c, const Arguments& a, Answer& r) {
       const std::string feature = a.Text(0);
       CoreText(c, r, [&](CPublicClass& core) { return core.Mor_IdCardFeatureToZarvo(feature); });
     }},
};
static_assert(std::size(kMethods) == 58, "61 methods less the three that are only declared");

const Method* FindMethod(DISPID id) {
  for (const Method& method : kMethods) {
    if (method.id == id) return &method;
  }
  return nullptr;
}

struct PropertyId {
  DISPID id;
  std::size_t index;  // in the persisted property table
};
constexpr PropertyId kPropertyIds[] = {
    {DISPID_CTRLTYPE, 0},
    {DISPID_FINGERINFO, 1},
    {DISPID_TOKEN, 2},
    {DISPID_IMGTYPE, 3},
    {DISPID_FEATURENUMTHRESHOLD, 4},
    {DISPID_CREATESPINFO, 5},
    {DISPID_SOUNDON, 6},
    {DISPID_AUTOOPEN, 7},
    {DISPID_ONSHOWERROR, 8},
};

// Coerces every positional argument to its declared type; the failing position on mismatch.
HRESULT CoerceArguments(const DISPPARAMS& params, const Method& method, VARIANT* coerced,
                        UINT* argumentError) {
  for (std::size_t i = 0; i < method.count; ++i) {
    // Positional arguments arrive last first.
    const UINT position = params.cArgs - 1 - static_cast<UINT>(i);
    if (FAILED(
            ::VariantChangeType(&coerced[i], &params.rgvarg[position], 0, method.arguments[i]))) {
      if (argumentError) *argumentError = position;
      return DISP_E_TYPEMISMATCH;
    }
  }
  return S_OK;
}

}  // namespace

CVQFPAPICtrlCtrl& ControlDispatch::Control() noexcept {
  return static_cast<CVQFPAPICtrlCtrl&>(*this);
}

HRESULT STDMETHODCALLTYPE ControlDispatch::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlDispatch::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  if (!typeInfo_) {
    const HRESULT hr = com::LoadEmbeddedTypeInfo(Control().Module(), IDR_TYPELIB,
                                                 DIID__DVQFPAPICtrl, typeInfo_.put());
    if (FAILED(hr)) return hr;
  }
  *info = com::ComPtr<ITypeInfo>(typeInfo_).detach();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlDispatch::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count,
                                                         LCID, DISPID* ids) {
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  com::ComPtr<ITypeInfo> info;
  const HRESULT hr = GetTypeInfo(0, 0, info.put());
  if (FAILED(hr)) return hr;
  return info->GetIDsOfNames(names, count, ids);
}

HRESULT STDMETHODCALLTYPE ControlDispatch::Invoke(DISPID id, REFIID iid, LCID, WORD flags,
                                                  DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                                  UINT* argumentError) {
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!params) return E_INVALIDARG;
  return win32::GuardHresult([&]() -> HRESULT {
    CVQFPAPICtrlCtrl& control = Control();
    // A script may release the control, or change its mode, from inside an event that this call
    // fires.
    const ui::CallOutScope scope;
    if (result) ::VariantInit(result);

    for (const PropertyId& property : kPropertyIds) {
      if (property.id != id) continue;
      const ole::PersistedProperty& entry = CVQFPAPICtrlCtrl::kProperties[property.index];
      if (flags & DISPATCH_PROPERTYGET) {
        if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
        if (!result) return S_OK;
        return ole::ToVariant(entry.get(control), *result);
      }
      if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
        auto value = ole::CoerceProperty(entry.type, params->rgvarg[0]);
        if (!value) {
          if (argumentError) *argumentError = 0;
          return DISP_E_TYPEMISMATCH;
        }
        entry.set(control, std::move(*value));
        if (id == DISPID_CTRLTYPE) {
          control.OnCtrlTypeChanged();
        } else {
          control.SetModified();
        }
        return S_OK;
      }
      return DISP_E_MEMBERNOTFOUND;
    }

    const Method* method = FindMethod(id);
    if (!method || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (params->cArgs != method->count) return DISP_E_BADPARAMCOUNT;
    std::array<VARIANT, 3> coerced{};
    for (VARIANT& value : coerced) ::VariantInit(&value);
    HRESULT hr = CoerceArguments(*params, *method, coerced.data(), argumentError);
    if (SUCCEEDED(hr)) {
      Answer answer(result);
      method->call(control, Arguments(std::span(coerced).first(method->count)), answer);
      hr = answer.status();
    }
    for (VARIANT& value : coerced) ::VariantClear(&value);
    return hr;
  });
}

}  // namespace fp::activex
