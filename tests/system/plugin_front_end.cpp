// The plug-in as a page in a browser drives it: npVQFPAPICtrl.dll loaded by the test browser
// through its published entry points, one element per capture, every call through the
// element's script object. Each Destroy closes the page, whose books must then show nothing of
// the plug-in's left and no misuse, and opens a new one.
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "tests/capture_control/frontends/npapi/plugin_methods.h"
#include "tests/platform/npapi/browser/test_browser.h"
#include "tests/system/front_end.h"
#include "tests/system/window_actions.h"

namespace fp::shake {
namespace {

using fp::npapi_plugin::testing::kMethods;
using fp::testing::npapi::PluginInstance;
using fp::testing::npapi::ScriptArgs;
using fp::testing::npapi::TestBrowser;
using S = fp::testing::npapi::ScriptValue;

constexpr const char* kProperties[] = {
    "CtrlType",     "FingerInfo", "Token",       "ImgType", "FeatureNumThreshold",
    "CreateSPInfo", "AutoOpen",   "OnShowError", "SoundOn", "PluginType",
    "bar"};

class PluginFrontEnd final : public FrontEnd {
 public:
  PluginFrontEnd() { loaded_ = browser_.Load(L"npVQFPAPICtrl.dll"); }
  const char* name() const override { return "plug-in"; }

  bool Create(Mode mode) override {
    mode_ = mode;
    return CreateElement(mode == Mode::Enrol ? "REGISTER" : "VERIFY");
  }

  bool Created() const override { return embed_ && embed_->alive(); }
  Mode mode() const override { return mode_; }

  bool Open() override {
    const auto opened = Call("Open", {S::Int(1)});
    return opened && opened->AsInt() == 0;
  }

  bool SelectFinger(int finger) override {
    const auto selected = Call("SelectFingerToReg", {S::Text(kFingerNames[finger])});
    return selected && selected->AsInt() == 0;
  }

  int Announcements() const override {
    int count = 0;
    if (embed_) {
      for (const auto& event : embed_->events()) count += event.type == "GotFeatureEvent" ? 1 : 0;
    }
    return count + earlier_;
  }

  std::string Fetch() override {
    const auto text = Call("GetFingerPrintData");
    if (!text || text->AsText().empty() || text->AsText()[0] == '-') return {};
    return text->AsText();
  }

  int FingerOf(const std::string& result) const override { return FingerOfBlock(result); }

  void Cancel() override {
    if (!Created()) return;
    if (mode_ == Mode::Enrol) {
      PressReturnButton(embed_->window());
    } else {
      Call("Close");
      Call("Open", {S::Int(1)});
    }
  }

  // An element's mode is set by its tag: the page replaces the element.
  bool ChangeMode(Mode mode) override {
    mode_ = mode;
    return ReplaceElement(mode == Mode::Enrol ? "REGISTER" : "VERIFY");
  }

  void Close() override { Call("Close"); }

  void Destroy() override {
    if (embed_) embed_->Destroy();
    embed_ = nullptr;
    earlier_ = 0;
    browser_.ClosePage();
    const auto leaks = browser_.Leaks();
    if (!leaks.empty()) faults_.push_back(std::to_string(leaks.size()) + " left: " + leaks.front());
    for (std::size_t i = faultsSeen_; i < browser_.faults().size(); ++i) {
      faults_.push_back(browser_.faults()[i]);
    }
    faultsSeen_ = browser_.faults().size();
    browser_.NewPage();
  }

  std::string CallHostile(Random& random, const std::string& exportFolder,
                          const std::function<void(const std::string&)>& calling) override {
    const int pick = random.Between(0, 9);
    if (pick == 0) {
      calling("SetAgentInfo");
      const auto answer =
          embed_->Call("SetAgentInfo", {S::Text(MakeHostileAgentInfo(random, exportFolder))});
      return "SetAgentInfo " + Describe(answer);
    }
    if (pick == 1) {
      const char* property = kProperties[random.Between(0, int(std::size(kProperties)) - 1)];
      calling(property);
      if (random.OneIn(2))
        return std::string("get ") + property + " " + Describe(embed_->Get(property));
      return std::string("set ") + property + " " +
             (embed_->Set(property, Hostile(random)) ? "true" : "false");
    }
    const char* method = kMethods[random.Between(0, int(std::size(kMethods)) - 1)];
    calling(method);
    ScriptArgs arguments;
    for (int i = random.Between(0, 4); i > 0; --i) arguments.push_back(Hostile(random));
    return std::string(method) + " " + Describe(embed_->Call(method, arguments));
  }

  std::vector<std::string> TakeFaults() override { return std::exchange(faults_, {}); }

  // Inside an event the page can only take the element off or replace it: the page itself, and
  // with it the test browser's books, stays until Destroy.
  std::string Act(PageAction action, Random& random, const std::string& exportFolder) override {
    switch (action) {
      case PageAction::Destroy:
        if (embed_) embed_->Destroy();
        return "took the element off";
      case PageAction::ChangeMode: {
        // A name the plug-in does not know leaves it in the verification popup.
        const ModeText& type = kModeTexts[random.Between(0, int(std::size(kModeTexts)) - 1)];
        mode_ = type.mode;
        return std::string("a new element of ") + type.text +
               (ReplaceElement(type.text) ? "" : " refused");
      }
      case PageAction::ShowPopupWindow:
        return "ShowPopupWindow " + Describe(Call("ShowPopupWindow"));
      case PageAction::Open:
        return "Open " + Describe(Call("Open", {S::Int(1)}));
      case PageAction::Close:
        return "Close " + Describe(Call("Close"));
      case PageAction::StartGetImg:
        // Not a method of the plug-in; a page may still try it.
        return "StartGetImg " + Describe(Call("StartGetImg", {S::Int(random.Between(0, 1500))}));
      case PageAction::SetAgentInfo:
        return "SetAgentInfo " +
               Describe(
                   Call("SetAgentInfo", {S::Text(MakeHostileAgentInfo(random, exportFolder))}));
      case PageAction::Nothing:
        break;
    }
    return "nothing";
  }

 private:
  bool CreateElement(const char* ctrlType) {
    if (!loaded_) return false;
    embed_ = &browser_.CreateInstance({{"CTRLTYPE", ctrlType}, {"SOUNDON", "false"}});
    embed_->OnEvent([this](const fp::testing::npapi::DomEvent&) { Hear("GotFeatureEvent"); });
    if (embed_->SetWindow(0, 0, 520, 400) != fp::npapi::NPERR_NO_ERROR) return false;
    Call("SetHexFlg", {S::Int(1)});
    Call("SetFPVersion", {S::Int(0)});
    return Created();
  }

  bool ReplaceElement(const char* ctrlType) {
    earlier_ = Announcements();
    if (embed_) embed_->Destroy();
    return CreateElement(ctrlType);
  }

  // A call on the element's script object; nothing once the element is gone.
  std::optional<S> Call(const char* method, const ScriptArgs& arguments = {}) {
    if (!embed_) return std::nullopt;
    return embed_->Call(method, arguments);
  }

  S Hostile(Random& random) {
    const HostileValue value = MakeHostileValue(random);
    using Kind = HostileValue::Kind;
    switch (value.kind) {
      case Kind::Missing:
        return S();
      case Kind::Null:
        return S::Null();
      case Kind::NullText:
        return S::Text("");
      case Kind::Integer:
        return S::Int(std::int32_t(value.integer));
      case Kind::Real:
        return S::Double(value.real);
      case Kind::Boolean:
        return S::Bool(value.integer != 0);
      case Kind::Object:
        return value.integer ? embed_->Scriptable() : browser_.WindowObject();
      case Kind::Array:
      case Kind::Text:
        return S::Text(value.text);
    }
    return S();
  }

  static std::string Describe(const std::optional<S>& answer) {
    if (!answer) return "refused";
    switch (answer->type()) {
      case fp::npapi::NPVariantType_Int32:
        return std::to_string(answer->AsInt());
      case fp::npapi::NPVariantType_String:
        return "text of " + std::to_string(answer->AsText().size());
      default:
        return "type " + std::to_string(int(answer->type()));
    }
  }

  TestBrowser browser_;
  bool loaded_ = false;
  PluginInstance* embed_ = nullptr;
  int earlier_ = 0;  // announced by elements this one replaced
  Mode mode_ = Mode::Verify;
  std::vector<std::string> faults_;  // the browser's books at each Destroy
  std::size_t faultsSeen_ = 0;
};

}  // namespace

std::unique_ptr<FrontEnd> MakePluginFrontEnd() { return std::make_unique<PluginFrontEnd>(); }

}  // namespace fp::shake
