// The control as a page in a browser's container drives it: made by its ProgID in atl.dll's
// container, its events advised, every call through IDispatch.
#include <windows.h>
#include <oleauto.h>

#include <optional>
#include <vector>

#include "tests/capture_control/frontends/activex/activex_fixture.h"
#include "tests/platform/ole/test_container.h"
#include "tests/system/front_end.h"
#include "tests/system/window_actions.h"

namespace fp::shake {
namespace {

using activex::testing::Call;
using activex::testing::EmbedControl;
using activex::testing::EventRecorder;
using activex::testing::kEventsIid;
using activex::testing::Number;
using activex::testing::Text;

constexpr DISPID kGotFeature = 1;

std::wstring Widened(const std::string& bytes) {
  // Each byte as one character, zeros included: what a script's string may hold.
  return std::wstring(bytes.begin(), bytes.end());
}

// A method or property of the control's interface, as its type information describes it.
struct Member {
  std::wstring name;
  DISPID id;
  int parameters;
  bool property;
};

std::vector<Member> MembersOf(IDispatch& control) {
  std::vector<Member> members;
  com::ComPtr<ITypeInfo> info;
  if (FAILED(control.GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()))) return members;
  TYPEATTR* attributes = nullptr;
  if (FAILED(info->GetTypeAttr(&attributes))) return members;
  for (UINT i = 0; i < attributes->cFuncs; ++i) {
    FUNCDESC* function = nullptr;
    if (FAILED(info->GetFuncDesc(i, &function))) continue;
    if (function->wFuncFlags & FUNCFLAG_FRESTRICTED) {
      info->ReleaseFuncDesc(function);
      continue;
    }
    BSTR name = nullptr;
    UINT count = 0;
    info->GetNames(function->memid, &name, 1, &count);
    if (name) {
      members.push_back(
          {std::wstring(name, ::SysStringLen(name)), function->memid, function->cParams, false});
      ::SysFreeString(name);
    }
    info->ReleaseFuncDesc(function);
  }
  for (UINT i = 0; i < attributes->cVars; ++i) {
    VARDESC* variable = nullptr;
    if (FAILED(info->GetVarDesc(i, &variable))) continue;
    BSTR name = nullptr;
    UINT count = 0;
    info->GetNames(variable->memid, &name, 1, &count);
    if (name) {
      members.push_back({std::wstring(name, ::SysStringLen(name)), variable->memid, 1, true});
      ::SysFreeString(name);
    }
    info->ReleaseVarDesc(variable);
  }
  info->ReleaseTypeAttr(attributes);
  return members;
}

// Arguments of one hostile call; frees what they own, the targets of references included.
class HostileArguments {
 public:
  HostileArguments(Random& random, int count, IDispatch* self) {
    values_.resize(std::size_t(count));
    referenced_.resize(std::size_t(count));
    for (std::size_t i = 0; i < values_.size(); ++i) Fill(random, i, self);
  }
  HostileArguments(const HostileArguments&) = delete;
  HostileArguments& operator=(const HostileArguments&) = delete;
  ~HostileArguments() {
    for (VARIANT& value : values_) ::VariantClear(&value);
    for (VARIANT& value : referenced_) ::VariantClear(&value);
  }
  std::vector<VARIANT>& values() { return values_; }

 private:
  void Fill(Random& random, std::size_t i, IDispatch* self) {
    VARIANT& value = values_[i];
    ::VariantInit(&value);
    ::VariantInit(&referenced_[i]);
    const HostileValue hostile = MakeHostileValue(random);
    using Kind = HostileValue::Kind;
    switch (hostile.kind) {
      case Kind::Missing:
        value.vt = VT_ERROR;
        value.scode = DISP_E_PARAMNOTFOUND;
        break;
      case Kind::Null:
        value.vt = VT_NULL;
        break;
      case Kind::NullText:
        value.vt = VT_BSTR;
        value.bstrVal = nullptr;
        break;
      case Kind::Integer:
        if (random.OneIn(3)) {
          value.vt = VT_I2;
          value.iVal = SHORT(hostile.integer);
        } else if (random.OneIn(2)) {
          value.vt = VT_UI4;
          value.ulVal = ULONG(hostile.integer);
        } else {
          value.vt = VT_I4;
          value.lVal = LONG(hostile.integer);
        }
        break;
      case Kind::Real:
        value.vt = random.OneIn(3) ? VT_DATE : VT_R8;
        value.dblVal = hostile.real;
        break;
      case Kind::Boolean:
        value.vt = VT_BOOL;
        value.boolVal = hostile.integer ? VARIANT_TRUE : VARIANT_FALSE;
        break;
      case Kind::Object:
        value.vt = random.OneIn(2) ? VT_DISPATCH : VT_UNKNOWN;
        value.pdispVal = hostile.integer && self ? self : nullptr;
        if (value.pdispVal) value.pdispVal->AddRef();
        break;
      case Kind::Array: {
        SAFEARRAY* array = ::SafeArrayCreateVector(VT_UI1, 0, ULONG(hostile.text.size()));
        void* data = nullptr;
        if (array && SUCCEEDED(::SafeArrayAccessData(array, &data))) {
          std::copy(hostile.text.begin(), hostile.text.end(), static_cast<char*>(data));
          ::SafeArrayUnaccessData(array);
        }
        value.vt = VT_ARRAY | VT_UI1;
        value.parray = array;
        break;
      }
      case Kind::Text: {
        const std::wstring text = Widened(hostile.text);
        BSTR bstr = ::SysAllocStringLen(text.data(), UINT(text.size()));
        if (random.OneIn(4)) {
          // A text passed by reference, as a script passes a variable.
          referenced_[i].vt = VT_BSTR;
          referenced_[i].bstrVal = bstr;
          value.vt = VT_BSTR | VT_BYREF;
          value.pbstrVal = &referenced_[i].bstrVal;
        } else {
          value.vt = VT_BSTR;
          value.bstrVal = bstr;
        }
        break;
      }
    }
  }

  std::vector<VARIANT> values_;
  std::vector<VARIANT> referenced_;
};

class ActiveXFrontEnd final : public FrontEnd {
 public:
  const char* name() const override { return "activex"; }

  bool Create(Mode mode) override {
    host_.emplace();
    events_ = com::MakeObject<EventRecorder>();
    events_->onEvent = [this](const EventRecorder::Event& event) {
      // Only the id: the recorder's list may grow while the handler runs.
      const DISPID id = event.id;
      Hear(EventName(id));
    };
    mode_ = mode;
    if (FAILED(EmbedControl(host_->get(), container_, control_))) return false;
    if (FAILED(connection_.Advise(control_.get(), kEventsIid, events_.get()))) return false;
    // The page's handler may take the control down at any event from here on.
    if (!PutText(L"CtrlType", ModeName(mode))) return false;
    CallNumber(L"SetHexFlg", {Number(1)});
    CallNumber(L"SetFPVersion", {Number(0)});
    return Created();
  }

  bool Created() const override { return bool(control_); }
  Mode mode() const override { return mode_; }

  bool Open() override { return CallNumber(L"Open", {Number(1)}) == 0; }

  bool SelectFinger(int finger) override {
    const std::wstring code = Widened(kFingerNames[finger]);
    return CallNumber(L"SelectFingerToReg", {Text(code.c_str())}) == 0;
  }

  int Announcements() const override {
    int count = 0;
    for (const auto& event : events_->events) count += event.id == kGotFeature ? 1 : 0;
    return count;
  }

  std::string Heard() const override {
    constexpr std::size_t kLast = 16;
    const auto& events = events_->events;
    std::string heard;
    for (std::size_t i = events.size() > kLast ? events.size() - kLast : 0; i < events.size();
         ++i) {
      heard += " event " + std::to_string(events[i].id) + "(";
      const auto& arguments = events[i].arguments;
      for (std::size_t a = 0; a < arguments.size(); ++a) {
        if (a > 0) heard += ", ";
        for (const wchar_t c : arguments[a]) heard.push_back(c < 0x80 ? char(c) : '?');
      }
      heard += ")";
    }
    return heard;
  }

  std::string Fetch() override {
    const std::wstring text = CallText(L"GetFingerPrintData");
    if (text.empty() || text[0] == L'-') return {};
    return std::string(text.begin(), text.end());
  }

  // The hexadecimal block: the number of fingers, then each finger's code, two digits each.
  int FingerOf(const std::string& result) const override { return FingerOfBlock(result); }

  void Cancel() override {
    if (!host_) return;
    if (mode_ == Mode::Enrol) {
      PressReturnButton(host_->get());
    } else {
      CallNumber(L"StopGetImg", {});
    }
  }

  bool ChangeMode(Mode mode) override {
    mode_ = mode;
    return PutText(L"CtrlType", ModeName(mode));
  }

  void Close() override { CallNumber(L"Close", {}); }

  void Destroy() override {
    connection_.Unadvise();
    control_ = nullptr;
    container_ = nullptr;
    host_.reset();
  }

  std::string Act(PageAction action, Random& random, const std::string& exportFolder) override {
    switch (action) {
      case PageAction::Destroy:
        Destroy();
        return "released the control";
      case PageAction::ChangeMode: {
        const ModeText& type = kModeTexts[random.Between(0, int(std::size(kModeTexts)) - 1)];
        mode_ = type.mode;
        const std::wstring text = Widened(type.text);
        return "CtrlType " + std::string(type.text) +
               (PutText(L"CtrlType", text.c_str()) ? " set" : " refused");
      }
      case PageAction::ShowPopupWindow:
        return "ShowPopupWindow text of " + std::to_string(CallText(L"ShowPopupWindow").size());
      case PageAction::Open:
        return "Open " + std::to_string(CallNumber(L"Open", {Number(1)}));
      case PageAction::Close:
        return "Close " + std::to_string(CallNumber(L"Close", {}));
      case PageAction::StartGetImg: {
        constexpr int kTimeOuts[] = {0, 200, 1500, -1};
        const int timeOut = kTimeOuts[random.OneIn(6) ? 3 : random.Between(0, 2)];
        return "StartGetImg(" + std::to_string(timeOut) + ") " +
               std::to_string(CallNumber(L"StartGetImg", {Number(timeOut)}));
      }
      case PageAction::SetAgentInfo: {
        const std::wstring agent = Widened(MakeHostileAgentInfo(random, exportFolder));
        return "SetAgentInfo " + std::to_string(CallNumber(L"SetAgentInfo", {Text(agent.c_str())}));
      }
      case PageAction::Nothing:
        break;
    }
    return "nothing";
  }

  std::string CallHostile(Random& random, const std::string& exportFolder,
                          const std::function<void(const std::string&)>& calling) override {
    if (members_.empty()) members_ = MembersOf(*control_.get());
    if (members_.empty()) return "no type information";
    if (random.OneIn(8)) {
      const std::string agent = MakeHostileAgentInfo(random, exportFolder);
      const std::wstring text = Widened(agent);
      calling("SetAgentInfo");
      return "SetAgentInfo " + std::to_string(CallNumber(L"SetAgentInfo", {Text(text.c_str())}));
    }
    const Member& member = members_[std::size_t(random.Between(0, int(members_.size()) - 1))];
    calling(std::string(member.name.begin(), member.name.end()));
    const int count =
        std::max(0, member.parameters + (random.OneIn(4) ? random.Between(-1, 2) : 0));
    HostileArguments arguments(random, count, control_.get());
    std::vector<VARIANT>& values = arguments.values();
    DISPPARAMS params{values.data(), nullptr, UINT(values.size()), 0};
    DISPID named = DISPID_PROPERTYPUT;
    WORD flags = DISPATCH_METHOD;
    if (member.property) {
      flags = random.OneIn(2) ? DISPATCH_PROPERTYGET : DISPATCH_PROPERTYPUT;
      if (flags == DISPATCH_PROPERTYPUT && !values.empty()) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
      }
    } else if (random.OneIn(6)) {
      flags = DISPATCH_PROPERTYGET;
    }
    VARIANT result;
    ::VariantInit(&result);
    EXCEPINFO exception{};
    UINT wrong = 0;
    const HRESULT hr = control_->Invoke(member.id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                        random.OneIn(5) ? nullptr : &result, &exception, &wrong);
    ::SysFreeString(exception.bstrSource);
    ::SysFreeString(exception.bstrDescription);
    ::SysFreeString(exception.bstrHelpFile);
    ::VariantClear(&result);
    char code[16];
    std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(hr));
    return std::string(member.name.begin(), member.name.end()) + " " + code;
  }

 private:
  static const wchar_t* ModeName(Mode mode) {
    return mode == Mode::Enrol ? L"REGISTER" : L"VERIFY";
  }

  static const char* EventName(DISPID id) {
    constexpr const char* kNames[] = {"an unknown event", "GotFeatureEvent", "GotTempImageEvent",
                                      "OnShowMessage",    "JSOnError",       "OnStateChange"};
    return id > 0 && id < DISPID(std::size(kNames)) ? kNames[id] : kNames[0];
  }

  // Every call holds the control, as a script engine does, so that a handler that lets go of it
  // does not free it under its own call; a control already let go answers nothing.
  bool PutText(const wchar_t* property, const wchar_t* text) {
    const com::ComPtr<IDispatch> control = control_;
    return control && SUCCEEDED(ole::testing::PutText(*control.get(), property, text));
  }

  std::wstring CallText(const wchar_t* method) {
    const com::ComPtr<IDispatch> control = control_;
    if (!control) return {};
    VARIANT result;
    if (FAILED(Call(*control.get(), method, {}, &result))) return {};
    std::wstring text;
    if (result.vt == VT_BSTR && result.bstrVal)
      text.assign(result.bstrVal, ::SysStringLen(result.bstrVal));
    ::VariantClear(&result);
    return text;
  }

  long CallNumber(const wchar_t* method, std::vector<VARIANT> arguments) {
    constexpr long kNoAnswer = -0x7fff;
    const com::ComPtr<IDispatch> control = control_;
    if (!control) {
      for (VARIANT& argument : arguments) ::VariantClear(&argument);
      return kNoAnswer;
    }
    VARIANT result;
    if (FAILED(Call(*control.get(), method, std::move(arguments), &result))) return kNoAnswer;
    VARIANT number;
    ::VariantInit(&number);
    long value = kNoAnswer;
    if (SUCCEEDED(::VariantChangeType(&number, &result, 0, VT_I4))) value = number.lVal;
    ::VariantClear(&result);
    return value;
  }

  std::optional<ole::testing::HostWindow> host_;
  com::ComPtr<IUnknown> container_;
  com::ComPtr<IDispatch> control_;
  com::ComPtr<EventRecorder> events_;
  com::AdviseConnection connection_;
  std::vector<Member> members_;
  Mode mode_ = Mode::Verify;
};

}  // namespace

std::unique_ptr<FrontEnd> MakeActiveXFrontEnd() { return std::make_unique<ActiveXFrontEnd>(); }

}  // namespace fp::shake
