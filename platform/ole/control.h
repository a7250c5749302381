// The base of an embeddable control: the OLE object, in-place activation with a child window in
// the container's window, view and control interfaces, class information, events, object safety,
// property pages, and persistence through a property bag and a stream.
//
// A control class derives from Control<its dispatch interface...>, gives its ControlClass and
// overrides the hooks it needs. Everything runs on the thread that created the object (the
// container's window thread).
//
//   class Gauge final : public ole::Control<com::DispatchImpl<IGauge>> {
//    public:
//     Gauge() : Control(kClass) {}            // and UseTypeInfo for the dispatch interface
//    protected:
//     bool OnCreate() override;               // build child windows in ControlWindow()
//     void OnDraw(HDC, const RECT&) override; // the design-time picture when !AmbientUserMode()
//    private:
//     static const ole::PersistedProperty kProperties[];  // MemberProperty<&Gauge::label_>(...)
//     static const ole::ControlClass kClass;
//   };
//
// The container's InitNew, Load and Save go through the property table alone; a property's
// IDispatch accessors call SetModified, and FireEvent reaches the advised sinks.
#pragma once

#include "platform/com/connection_point.h"
#include "platform/com/object.h"
#include "platform/ole/persisted_property.h"
#include "platform/ui/call_out_scope.h"

#include <ocidl.h>
#include <objsafe.h>
#include <oleidl.h>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace fp::ole {

// What a control class tells the base about itself. Its type library and resources are in the
// module that holds this object.
struct ControlClass {
  const CLSID* clsid;
  const IID* events;  // the default source dispinterface
  int typeLibraryResource;
  DWORD miscStatus;  // OLEMISC_* for the content aspect
  SIZE initialSize;  // pixels, until the container gives another
  std::span<const CLSID> propertyPages;
  std::span<const PersistedProperty> properties;
};

class ControlBase : public IOleObject,
                    public IOleInPlaceObject,
                    public IOleInPlaceActiveObject,
                    public IOleControl,
                    public IViewObject2,
                    public IPersistStreamInit,
                    public IPersistPropertyBag,
                    public IProvideClassInfo2,
                    public IConnectionPointContainer,
                    public IObjectSafety,
                    public ISpecifyPropertyPages {
 public:
  // What com::ComObject answers for this base directly; the other interfaces come from
  // FindControlInterface.
  using Interface = IOleObject;

  ControlBase(const ControlBase&) = delete;
  ControlBase& operator=(const ControlBase&) = delete;

  // Every persisted property back to its default.
  void ResetProperties();

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** data) override;
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG message, IOleClientSite* activeSite, LONG index,
                                   HWND parent, LPCRECT position) override;
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override;
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* name) override;
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* connection) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD connection) override;
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advises) override;
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow, shared by IOleInPlaceObject and IOleInPlaceActiveObject
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE UIDeactivate() override;
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT clip) override;
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }
  // IOleInPlaceActiveObject
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

  // IOleControl
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override;
  HRESULT STDMETHODCALLTYPE OnMnemonic(MSG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID id) override;
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL freeze) override;

  // IViewObject2
  HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG index, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                 LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                 ULONG_PTR) override;
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC,
                                        LOGPALETTE**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) override;

  // IPersist, IPersistStreamInit and IPersistPropertyBag
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override { return modified_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM stream) override;
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM stream, BOOL clearDirty) override;
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
  HRESULT STDMETHODCALLTYPE InitNew() override;
  HRESULT STDMETHODCALLTYPE Load(IPropertyBag* bag, IErrorLog* log) override;
  HRESULT STDMETHODCALLTYPE Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;

  // IProvideClassInfo2
  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override;

  // IConnectionPointContainer
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  // IObjectSafety: the control is safe for untrusted callers and data on every interface it
  // has, whatever it is told; nothing is stored.
  HRESULT STDMETHODCALLTYPE GetInterfaceSafetyOptions(REFIID iid, DWORD* supported,
                                                      DWORD* enabled) override;
  HRESULT STDMETHODCALLTYPE SetInterfaceSafetyOptions(REFIID iid, DWORD mask,
                                                      DWORD enabled) override;

  // ISpecifyPropertyPages
  HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) override;

 protected:
  ControlBase() noexcept = default;
  // Called once by Control's constructor, before any other use.
  void Initialize(const ControlClass& controlClass) noexcept;
  // Destroys the window without calling back into the derived class, which is gone by now.
  virtual ~ControlBase();

  // Hooks, all on the window thread.
  // The control's window exists (WM_CREATE); false fails its creation.
  virtual bool OnCreate() { return true; }
  // The window is about to go.
  virtual void OnDestroy() {}
  // Draws the control into `bounds` for its window and for the container's IViewObject::Draw.
  virtual void OnDraw(HDC, const RECT&) {}
  // Any other message of the control's window; true when handled, with `result` set.
  virtual bool OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
  // The container reports a changed ambient property (DISPID_UNKNOWN: any of them).
  virtual void OnAmbientChanged(DISPID) {}
  // Sees a keyboard message while the control is UI-active; true when it used it. By default a
  // message for a window inside the control goes to the dialogs' PreTranslateMessage and then to
  // the dialog manager of the child panel that holds it.
  virtual bool OnTranslateAccelerator(MSG& message);

  // The control's window; null while it is not in-place active.
  HWND ControlWindow() const noexcept { return window_; }
  HMODULE Module() const noexcept { return module_; }
  // An ambient property of the container; fails when there is no site or it does not answer.
  HRESULT GetAmbientProperty(DISPID id, VARIANT& value) const;
  // The container's UserMode: false in a design tool. A container that does not answer counts
  // as user mode.
  bool AmbientUserMode() const;
  // Fires an event of the default source dispinterface with its arguments in declaration order;
  // dropped while the container has frozen events.
  HRESULT FireEvent(DISPID id, std::span<const VARIANT> arguments = {});
  void SetModified() noexcept { modified_ = true; }
  // Redraws the window and tells the container's view sink.
  void InvalidateControl();
  // Asks the container for a new size (pixels), keeping the position, and takes it at once.
  void RequestControlSize(SIZE size);
  // A window for modal dialogs of the control; the container's modeless windows are disabled
  // while the returned scope lives, which is a call-out scope too.
  class ModalScope {
   public:
    explicit ModalScope(ControlBase& control) noexcept;
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    ~ModalScope();
    HWND owner() const noexcept { return owner_; }

   private:
    ui::CallOutScope scope_;
    com::ComPtr<IOleInPlaceFrame> frame_;
    HWND owner_;
  };

  // The about box (a dialog template of Module()) over the container, for DISPID_ABOUTBOX.
  void ShowAboutBox(int templateId);

  // For the derived Control template: the interfaces of this base other than IOleObject, and
  // the teardown of the last release.
  void* FindControlInterface(REFIID iid) noexcept;
  void DestroyWindowOnRelease() noexcept;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  IUnknown* Self() noexcept { return static_cast<IOleObject*>(this); }
  HRESULT InPlaceActivate(LONG verb, LPCRECT position);
  HRESULT UIActivate();
  bool CreateControlWindow(HWND parent, const RECT& position);
  void DestroyControlWindow() noexcept;
  void ApplyValues(std::vector<PropertyValue> values);
  std::vector<PropertyValue> CurrentValues() const;
  void SendViewChange();

  const ControlClass* class_ = nullptr;
  HMODULE module_ = nullptr;
  std::optional<com::ConnectionPoint> events_;
  com::ComPtr<IOleClientSite> clientSite_;
  com::ComPtr<IOleInPlaceSite> inPlaceSite_;
  com::ComPtr<IOleInPlaceFrame> frame_;
  com::ComPtr<IOleInPlaceUIWindow> document_;
  com::ComPtr<IOleAdviseHolder> adviseHolder_;
  com::ComPtr<IAdviseSink> viewSink_;
  DWORD viewAspects_ = 0;
  DWORD viewFlags_ = 0;
  HWND window_ = nullptr;
  bool uiActive_ = false;
  bool modified_ = false;
  int frozenEvents_ = 0;
  SIZEL extent_{};  // HIMETRIC
};

// The control object: IUnknown from its first interface (the dispatch interface the control
// implements), then the base's interfaces.
template <typename... Interfaces>
class Control : public com::ComObject<Interfaces..., ControlBase> {
 protected:
  explicit Control(const ControlClass& controlClass) noexcept { this->Initialize(controlClass); }

  // A control with more interfaces, such as its dispinterface's own id, answers them and then
  // calls this.
  void* FindOtherInterface(REFIID iid) noexcept override { return this->FindControlInterface(iid); }
  // The last release may come from a page's handler inside a call of the control's own: the
  // control goes once the outermost call-out scope of the thread has closed. A container that
  // releases the control without closing it: the window goes while the derived class can still
  // handle its last messages.
  void FinalRelease() noexcept override {
    ui::DeleteAfterCallOuts(std::function<void()>([this] {
      this->DestroyWindowOnRelease();
      delete this;
    }));
  }
};

}  // namespace fp::ole
