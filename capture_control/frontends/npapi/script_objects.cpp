#include "capture_control/frontends/npapi/script_objects.h"

#include <mutex>

#include "capture_control/dialogs/prompt_sounds.h"
#include "capture_control/frontends/npapi/plugin_instance.h"
#include "common/hex.h"
#include "platform/npapi/script_table.h"
#include "platform/win32/text_conversion.h"

namespace fp::npapi_plugin {

using namespace fp::npapi;

namespace {

using core::CPublicClass;

// A call of the page on an instance that has a core.
CPublicClass& Core(CPluginInstance& instance) { return *instance.core(); }

// The property names, in one set: "bar", "PluginType", then the nine element settings.
enum Property { kBar, kPluginType };
IdentifierSet& Properties() {
  static IdentifierSet names({"bar", "PluginType", "CtrlType", "FingerInfo", "Token", "ImgType",
                              "FeatureNumThreshold", "CreateSPInfo", "AutoOpen", "OnShowError",
                              "SoundOn"});
  return names;
}

// Read by every page of the process: the first read gives 17, each read adds 5.
int g_bar = 17;

Reply Number(int value) { return Reply::Number(value); }
Reply Text(std::string text) { return Reply::Text(std::move(text)); }

// The GetFeature text: the verification feature as upper-case hexadecimal.
std::string FeatureHex(dialogs::VerifyDlg& dialog) {
  const std::lock_guard lock(dialog.m_FeatureMutex);
  return HexEncode(dialog.m_FeatureInfo.Data());
}

// Open and Close act on the dialog of the current operation, when it has a window: a popup's
// dialog has none until the popup shows it.
template <typename Action>
void OnOperationDialog(CPluginInstance& instance, Action&& action) {
  const int type = Core(instance).GeticType();
  if (type == core::kTypeRegister && instance.regDlg() && instance.regDlg()->HasWindow()) {
    action(*instance.regDlg());
  } else if (type == core::kTypeVerify && instance.verifyDlg() &&
             instance.verifyDlg()->HasWindow()) {
    action(*instance.verifyDlg());
  }
}

MethodTable<CPluginInstance>& CoreMethods() {
  using A = const npapi::ScriptArgs&;
  using I = CPluginInstance&;
  static MethodTable<CPluginInstance> table{
      {"SetOperateParam", "t", [](I i, A a) { return Number(Core(i).SetOperateParam(a.Text(0))); }},
      {"GetFingerPrintData", "", [](I i, A) { return Text(Core(i).GetFingerPrintData()); }},
      {"InitInstance", "t", [](I i, A a) { return Number(Core(i).InitInstance(a.Text(0))); }},
      {"SetAgentInfo", "t", [](I i, A a) { return Number(Core(i).SetAgentInfo(a.Text(0))); }},
      {"SetInitData", "t", [](I, A) { return Reply::Nothing(); }},
      {"SetFPPackInfo", "tn",
       [](I i, A a) {
         return Number(Core(i).SetFPPackInfo(a.Text(0), static_cast<short>(a.Number(1))));
       }},
      {"SetParameter", "n",
       [](I i, A a) {
         Core(i).SetParameter(static_cast<short>(a.Number(0)));
         return Reply::Nothing();
       }},
      {"SetHexFlg", "n",
       [](I i, A a) {
         Core(i).m_bHexFlg = static_cast<short>(a.Number(0)) != 0;
         return Reply::Nothing();
       }},
      {"SetFPVersion", "n",
       [](I i, A a) {
         Core(i).SetFPVersion(static_cast<short>(a.Number(0)));
         return Reply::Nothing();
       }},
      {"SetFingerHasEnroll", "t",
       [](I i, A a) {
         Core(i).SetFingerHasEnroll(a.Text(0));
         return Reply::Nothing();
       }},
      {"GetFingerPrintImage", "", [](I i, A) { return Text(Core(i).GetFingerPrintImage()); }},
      {"GetCurrentFingerPos", "",
       [](I i, A) {
         return Number(i.regDlg() ? static_cast<short>(i.regDlg()->m_nCurFinger) : -1);
       }},
      {"GetCurrentImageWidth", "", [](I i, A) { return Number(Core(i).GetCurrentImageWidth()); }},
      {"GetCurrentImageHeight", "", [](I i, A) { return Number(Core(i).GetCurrentImageHeight()); }},
      {"SetIBVersion", "n",
       [](I i, A a) {
         Core(i).m_bIBVersion = static_cast<short>(a.Number(0)) > 0;
         return Reply::Nothing();
       }},
      {"SetRevertImg", "n",
       [](I i, A a) {
         Core(i).SetRevertImg(static_cast<short>(a.Number(0)));
         return Reply::Nothing();
       }},
      {"GetCurrentDevSN", "", [](I i, A) { return Text(Core(i).GetCurrentDevSN()); }},
      {"SelectFingerToReg", "t",
       [](I i, A a) { return Number(Core(i).SelectFingerToReg(a.Text(0))); }},
      {"SetNoSound", "",
       [](I, A) {
         dialogs::g_bSoundOn = 0;
         return Reply::Nothing();
       }},
      {"SetSoundOn", "",
       [](I, A) {
         dialogs::g_bSoundOn = 1;
         return Reply::Nothing();
       }},
      {"SetStrategeIn", "t",
       [](I i, A a) {
         Core(i).SetStrategeIn(a.Text(0));
         return Reply::Nothing();
       }},
      {"ShowPopupWindow", "", [](I i, A) { return Text(i.ShowPopupWindow()); }},
      {"GetComboNumber", "",
       [](I i, A) { return Number(i.regDlg() ? i.regDlg()->m_nComboNumber.load() : 0); }},
      {"GetFeature", "",
       [](I i, A) { return i.verifyDlg() ? Text(FeatureHex(*i.verifyDlg())) : Reply::Failure(); }},
      {"GetDevTyp", "", [](I i, A) { return Text(Core(i).GetDevTyp()); }},
      {"GetDevID", "", [](I i, A) { return Number(Core(i).GetDevID()); }},
      {"GetDevAID", "", [](I i, A) { return Text(Core(i).GetDeviceAID()); }},
      {"GetDevSN", "", [](I i, A) { return Text(Core(i).GetDevSN()); }},
      {"GetHosIP", "", [](I i, A) { return Text(Core(i).GetHosIP()); }},
      {"GetHosMac", "", [](I i, A) { return Text(Core(i).GetHosMac()); }},
      {"SetDataByIndex", "nt",
       [](I i, A a) {
         return Number(Core(i).SetDataByIndex(a.Number(0), win32::ToWide(a.Text(1), CP_ACP)));
       }},
      {"GetDataByIndex", "n", [](I i, A a) { return Text(Core(i).GetDataByIndex(a.Number(0))); }},
      {"GetVerData", "", [](I i, A) { return Text(Core(i).GetVerData()); }},
      {"GetIdeData", "", [](I i, A) { return Text(Core(i).GetIdeData()); }},
      {"Verify", "ttt",
       [](I i, A a) {
         return Number(Core(i).Verify(a.Text(0), a.Text(1), ReadDecimal(a.Text(2))));
       }},
      {"Open", "a",
       [](I i, A) {
         OnOperationDialog(i, [](auto& dialog) {
           dialog.Close();
           dialog.Open();
         });
         return Reply::Nothing();
       }},
      {"Close", "",
       [](I i, A) {
         OnOperationDialog(i, [](auto& dialog) { dialog.Close(); });
         return Reply::Nothing();
       }},
      {"UsbKey_GetiKeyNum", "",
       [](I i, A) { return Number(Core(i).UsbKeys().UsbKey_GetiKeyNum()); }},
      {"UsbKey_OpenCard", "", [](I i, A) { return Number(Core(i).UsbKeys().UsbKey_OpenCard()); }},
      {"UsbKey_WriteStrategy", "t",
       [](I i, A a) { return Number(Core(i).UsbKeys().UsbKey_WriteStrategy(a.Text(0))); }},
      {"UsbKey_ReadStrategy", "",
       [](I i, A) { return Text(Core(i).UsbKeys().UsbKey_ReadStrategy()); }},
      {"UsbKey_GetDeviceAuthInfo", "",
       [](I i, A) { return Text(Core(i).UsbKeys().UsbKey_GetDeviceAuthInfo()); }},
      {"UsbKey_DelFPData", "tt",
       [](I i, A a) { return Number(Core(i).UsbKeys().UsbKey_DelFPData(a.Text(0), a.Text(1))); }},
      {"UsbKey_WriteFPData", "ttt",
       [](I i, A a) {
         return Number(Core(i).UsbKeys().UsbKey_WriteFPData(a.Text(0), a.Text(1), a.Text(2)));
       }},
      {"UsbKey_WriteDeviceInfo", "t",
       [](I i, A a) { return Number(Core(i).UsbKeys().UsbKey_WriteDeviceInfo(a.Text(0))); }},
      {"UsbKey_ReadDeviceInfo", "",
       [](I i, A) { return Text(Core(i).UsbKeys().UsbKey_ReadDeviceInfo()); }},
      {"UsbKey_GetPublicKey", "",
       [](I i, A) { return Text(Core(i).UsbKeys().UsbKey_GetPublicKey()); }},
  };
  return table;
}

// The plug-in's own methods: fixed answers that need no core.
MethodTable<CPluginInstance>& OwnMethods() {
  using A = const npapi::ScriptArgs&;
  using I = CPluginInstance&;
  static MethodTable<CPluginInstance> table{
      {"SetBrowserString", "t.", [](I, A) { return Reply::Nothing(); }},
      {"SetDeviceIPandPort", "ta", [](I, A) { return Reply::Nothing(); }},
      {"RegisterFingerprint", "ttt", [](I, A) { return Reply::Number(100); }},
      {"ModifyFingerprint", "", [](I, A) { return Reply::Number(101); }},
      {"VerifyFingerprint", "", [](I, A) { return Reply::Text("sVerifyFingerprint_id"); }},
      {"SyncPassword", "", [](I, A) { return Reply::Number(101); }},
      {"SetLanguage", "t", [](I, A) { return Reply::Number(105); }},
      {"AboutBox", ".",
       [](I, A) {
         MessageBoxW(nullptr, L"sAboutBox_id", L"npVQFPAPICtrl", MB_OK);
         return Reply::Nothing();
       }},
      {"foo", ".",
       [](I, A) {
         MessageBoxW(nullptr, L"call successful", L"Info", MB_OK);
         return Reply::Text("HelloWorld test");
       }},
  };
  return table;
}

}  // namespace

void BindScriptIdentifiers() {
  CoreMethods().Bind();
  OwnMethods().Bind();
  Properties().Bind();
}

ScriptablePluginObjectBase::ScriptablePluginObjectBase(NPP npp) : ScriptObject(npp) {
  if (npp && npp->pdata) link_ = static_cast<CPluginInstance*>(npp->pdata)->Link();
}

bool ScriptablePluginObjectBase::SetProperty(NPIdentifier name, const NPVariant*) {
  const int index = Properties().Find(name);
  return instance() && index >= 0 && index != kPluginType;
}

bool ConstructablePluginObject::Construct(const NPVariant*, std::uint32_t, NPVariant* result) {
  CPluginInstance* owner = instance();
  if (owner == nullptr) return false;
  ObjectRef object = CreateScriptObject<ScriptablePluginObject>(owner->npp());
  if (!object) return false;
  SetObjectResult(std::move(object), result);
  return true;
}

bool ScriptablePluginObject::HasMethod(NPIdentifier name) {
  return instance() && (CoreMethods().Has(name) || OwnMethods().Has(name));
}

bool ScriptablePluginObject::Invoke(NPIdentifier name, const NPVariant* args,
                                    std::uint32_t argCount, NPVariant* result) {
  CPluginInstance* owner = instance();
  if (owner == nullptr) return false;
  // A popup or a page handler may end the instance during the call; it lives until we return.
  CPluginInstance::Busy busy(*owner);
  if (CoreMethods().Has(name)) {
    return CoreMethods().Invoke(name, owner->core() ? owner : nullptr, args, argCount, result);
  }
  return OwnMethods().Invoke(name, owner, args, argCount, result);
}

bool ScriptablePluginObject::InvokeDefault(const NPVariant*, std::uint32_t, NPVariant* result) {
  return instance() && SetStringResult("default method return val", result);
}

bool ScriptablePluginObject::HasProperty(NPIdentifier name) {
  return instance() && Properties().Find(name) >= 0;
}

bool ScriptablePluginObject::GetProperty(NPIdentifier name, NPVariant* result) {
  CPluginInstance* owner = instance();
  const int index = Properties().Find(name);
  if (owner == nullptr || index < 0) return false;
  if (index == kBar) {
    *result = Int32Variant(g_bar);
    g_bar += 5;
    return true;
  }
  if (index == kPluginType) {
    ObjectRef object = CreateScriptObject<ConstructablePluginObject>(owner->npp());
    if (!object) return false;
    SetObjectResult(std::move(object), result);
    return true;
  }
  return true;  // the element settings read as undefined
}

}  // namespace fp::npapi_plugin
