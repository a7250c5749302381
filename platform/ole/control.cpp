// The OLE object and in-place activation of a control.
#include "platform/ole/control.h"

#include "platform/ole/about_box.h"
#include "platform/ui/call_out_scope.h"
#include "platform/ui/dialog.h"
#include "platform/win32/module.h"
#include "platform/win32/structured_guard.h"

#include <olectl.h>

#include <string>
#include <utility>

namespace fp::ole {
namespace {

constexpr wchar_t kWindowClass[] = L"fp.ole.control";

// HIMETRIC (0.01 mm) from screen pixels.
int ScreenPixelsPerInch(bool horizontal) {
  const HDC screen = ::GetDC(nullptr);
  const int perInch = ::GetDeviceCaps(screen, horizontal ? LOGPIXELSX : LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return perInch > 0 ? perInch : 96;
}
SIZEL PixelsToHimetric(SIZE pixels) {
  return {::MulDiv(pixels.cx, 2540, ScreenPixelsPerInch(true)),
          ::MulDiv(pixels.cy, 2540, ScreenPixelsPerInch(false))};
}

// Registers the window class of this module's controls. A class left behind by an earlier load
// of the module at another address is replaced, since its procedure would no longer exist.
bool RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (::GetClassInfoExW(instance, kWindowClass, &existing)) {
    if (existing.lpfnWndProc == procedure) return true;
    ::UnregisterClassW(kWindowClass, instance);
  }
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // What the control does not draw itself stays plain, as a page around it would be.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kWindowClass;
  return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

void ControlBase::Initialize(const ControlClass& controlClass) noexcept {
  class_ = &controlClass;
  module_ = win32::ModuleOf(&controlClass);
  events_.emplace(*this, *controlClass.events);
  extent_ = PixelsToHimetric(controlClass.initialSize);
}

void ControlBase::DestroyWindowOnRelease() noexcept {
  win32::GuardCode(0, [this] {
    DestroyControlWindow();
    return 0;
  });
}

ControlBase::~ControlBase() {
  if (events_) events_->Clear();
  if (const HWND window = std::exchange(window_, nullptr)) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    ::DestroyWindow(window);
  }
}

HRESULT STDMETHODCALLTYPE ControlBase::SetClientSite(IOleClientSite* site) {
  if (!site) {
    InPlaceDeactivate();
    clientSite_.reset();
    return S_OK;
  }
  clientSite_ = com::ComPtr<IOleClientSite>(site);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = com::ComPtr<IOleClientSite>(clientSite_).detach();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::Close(DWORD saveOption) {
  // The container may drop its last reference from a notification below.
  const ui::CallOutScope scope;
  InPlaceDeactivate();
  if (saveOption == OLECLOSE_SAVEIFDIRTY && modified_ && clientSite_) clientSite_->SaveObject();
  if (adviseHolder_) adviseHolder_->SendOnClose();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (!moniker) return E_POINTER;
  *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE ControlBase::GetClipboardData(DWORD, IDataObject** data) {
  if (!data) return E_POINTER;
  *data = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE ControlBase::DoVerb(LONG verb, LPMSG, IOleClientSite* activeSite, LONG,
                                              HWND, LPCRECT position) {
  return win32::GuardHresult([&]() -> HRESULT {
    // A verb can run a modal frame, during which the container may drop the control.
    const ui::CallOutScope scope;
    if (!clientSite_ && activeSite) clientSite_ = com::ComPtr<IOleClientSite>(activeSite);
    switch (verb) {
      case OLEIVERB_PRIMARY:
      case OLEIVERB_SHOW:
      case OLEIVERB_UIACTIVATE:
      case OLEIVERB_INPLACEACTIVATE:
        return InPlaceActivate(verb, position);
      case OLEIVERB_HIDE:
        UIDeactivate();
        if (window_) ::ShowWindow(window_, SW_HIDE);
        return S_OK;
      case OLEIVERB_PROPERTIES: {
        if (class_->propertyPages.empty()) return OLEOBJ_S_CANNOT_DOVERB_NOW;
        ModalScope modal(*this);
        IUnknown* object = Self();
        // The frame's title names the object by its registered short name.
        LPOLESTR name = nullptr;
        GetUserType(USERCLASSTYPE_SHORT, &name);
        const std::wstring caption = name ? name : L"";
        ::CoTaskMemFree(name);
        return ::OleCreatePropertyFrame(modal.owner(), 0, 0, caption.c_str(), 1, &object,
                                        static_cast<ULONG>(class_->propertyPages.size()),
                                        const_cast<CLSID*>(class_->propertyPages.data()),
                                        LOCALE_USER_DEFAULT, 0, nullptr);
      }
      case OLEIVERB_DISCARDUNDOSTATE:
        return S_OK;
      default:
        return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
    }
  });
}

HRESULT STDMETHODCALLTYPE ControlBase::EnumVerbs(IEnumOLEVERB** verbs) {
  return ::OleRegEnumVerbs(*class_->clsid, verbs);
}

HRESULT STDMETHODCALLTYPE ControlBase::GetUserClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = *class_->clsid;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::GetUserType(DWORD form, LPOLESTR* name) {
  return ::OleRegGetUserType(*class_->clsid, form, name);
}

HRESULT STDMETHODCALLTYPE ControlBase::SetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!size) return E_POINTER;
  extent_ = *size;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::GetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!size) return E_POINTER;
  *size = extent_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::Advise(IAdviseSink* sink, DWORD* connection) {
  if (!adviseHolder_) {
    const HRESULT hr = ::CreateOleAdviseHolder(adviseHolder_.put());
    if (FAILED(hr)) return hr;
  }
  return adviseHolder_->Advise(sink, connection);
}

HRESULT STDMETHODCALLTYPE ControlBase::Unadvise(DWORD connection) {
  return adviseHolder_ ? adviseHolder_->Unadvise(connection) : OLE_E_NOCONNECTION;
}

HRESULT STDMETHODCALLTYPE ControlBase::EnumAdvise(IEnumSTATDATA** advises) {
  if (!advises) return E_POINTER;
  *advises = nullptr;
  return adviseHolder_ ? adviseHolder_->EnumAdvise(advises) : E_FAIL;
}

HRESULT STDMETHODCALLTYPE ControlBase::GetMiscStatus(DWORD aspect, DWORD* status) {
  if (!status) return E_POINTER;
  *status = aspect == DVASPECT_CONTENT ? class_->miscStatus : 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_;
  return window_ ? S_OK : E_FAIL;
}

HRESULT ControlBase::InPlaceActivate(LONG verb, LPCRECT position) {
  if (!clientSite_) return E_UNEXPECTED;
  const ui::CallOutScope scope;
  if (!inPlaceSite_) {
    com::ComPtr<IOleInPlaceSite> site;
    if (FAILED(clientSite_.As(site)) || !site) return OLEOBJ_S_CANNOT_DOVERB_NOW;
    if (site->CanInPlaceActivate() != S_OK) return E_FAIL;
    const HRESULT activated = site->OnInPlaceActivate();
    if (FAILED(activated)) return activated;
    inPlaceSite_ = site;
  }
  HWND parent = nullptr;
  if (FAILED(inPlaceSite_->GetWindow(&parent)) || !parent) {
    InPlaceDeactivate();
    return E_FAIL;
  }
  RECT sitePosition{};
  RECT clip{};
  OLEINPLACEFRAMEINFO frameInfo{};
  frameInfo.cb = sizeof frameInfo;
  frame_.reset();
  document_.reset();
  inPlaceSite_->GetWindowContext(frame_.put(), document_.put(), &sitePosition, &clip, &frameInfo);
  const RECT& bounds = position ? *position : sitePosition;
  if (!window_) {
    if (!CreateControlWindow(parent, bounds)) {
      InPlaceDeactivate();
      return E_FAIL;
    }
    extent_ = PixelsToHimetric({bounds.right - bounds.left, bounds.bottom - bounds.top});
  } else {
    if (::GetParent(window_) != parent) ::SetParent(window_, parent);
    SetObjectRects(&bounds, &clip);
  }
  ::ShowWindow(window_, SW_SHOWNA);
  if (verb == OLEIVERB_INPLACEACTIVATE) return S_OK;
  return UIActivate();
}

HRESULT ControlBase::UIActivate() {
  if (uiActive_ || !inPlaceSite_) return S_OK;
  uiActive_ = true;
  inPlaceSite_->OnUIActivate();
  if (window_ && !::IsChild(window_, ::GetFocus())) ::SetFocus(window_);
  auto* active = static_cast<IOleInPlaceActiveObject*>(this);
  if (frame_) {
    frame_->SetActiveObject(active, nullptr);
    frame_->SetBorderSpace(nullptr);
  }
  if (document_) {
    document_->SetActiveObject(active, nullptr);
    document_->SetBorderSpace(nullptr);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::UIDeactivate() {
  if (!uiActive_) return S_OK;
  uiActive_ = false;
  if (document_) document_->SetActiveObject(nullptr, nullptr);
  if (frame_) frame_->SetActiveObject(nullptr, nullptr);
  if (inPlaceSite_) inPlaceSite_->OnUIDeactivate(FALSE);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::InPlaceDeactivate() {
  if (!inPlaceSite_) return S_OK;
  const ui::CallOutScope scope;
  UIDeactivate();
  DestroyControlWindow();
  const com::ComPtr<IOleInPlaceSite> site = std::exchange(inPlaceSite_, nullptr);
  frame_.reset();
  document_.reset();
  site->OnInPlaceDeactivate();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::SetObjectRects(LPCRECT position, LPCRECT) {
  if (!position) return E_POINTER;
  const SIZE size{position->right - position->left, position->bottom - position->top};
  extent_ = PixelsToHimetric(size);
  if (window_) {
    ::MoveWindow(window_, position->left, position->top, size.cx, size.cy, TRUE);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::TranslateAccelerator(LPMSG message) {
  return win32::GuardHresult([&]() -> HRESULT {
    if (!message) return E_POINTER;
    const ui::CallOutScope scope;
    return OnTranslateAccelerator(*message) ? S_OK : S_FALSE;
  });
}

bool ControlBase::OnTranslateAccelerator(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  if (!window_ || !::IsChild(window_, message.hwnd)) return false;
  if (ui::PreTranslateDialogMessage(message)) return true;
  // Tab, arrows and the default button work in the panel under the control that has the focus.
  HWND panel = message.hwnd;
  while (panel && ::GetParent(panel) != window_) panel = ::GetParent(panel);
  return panel && ::IsDialogMessageW(panel, &message);
}

HRESULT STDMETHODCALLTYPE ControlBase::GetControlInfo(CONTROLINFO* info) {
  if (!info) return E_POINTER;
  // No mnemonics.
  info->hAccel = nullptr;
  info->cAccel = 0;
  info->dwFlags = 0;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE ControlBase::OnAmbientPropertyChange(DISPID id) {
  return win32::GuardHresult([&]() -> HRESULT {
    const ui::CallOutScope scope;
    if (id == DISPID_AMBIENT_USERMODE || id == DISPID_UNKNOWN) InvalidateControl();
    OnAmbientChanged(id);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE ControlBase::FreezeEvents(BOOL freeze) {
  if (freeze) {
    ++frozenEvents_;
  } else if (frozenEvents_ > 0) {
    --frozenEvents_;
  }
  return S_OK;
}

HRESULT ControlBase::GetAmbientProperty(DISPID id, VARIANT& value) const {
  if (!clientSite_) return E_UNEXPECTED;
  com::ComPtr<IDispatch> ambient;
  const HRESULT hr = clientSite_.As(ambient);
  if (FAILED(hr) || !ambient) return FAILED(hr) ? hr : E_NOINTERFACE;
  DISPPARAMS none{};
  return ambient->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value,
                         nullptr, nullptr);
}

bool ControlBase::AmbientUserMode() const {
  com::UniqueVariant value;
  if (FAILED(GetAmbientProperty(DISPID_AMBIENT_USERMODE, *value.get()))) return true;
  com::UniqueVariant flag;
  if (FAILED(::VariantChangeType(flag.get(), value.get(), 0, VT_BOOL))) return true;
  return flag.value().boolVal != VARIANT_FALSE;
}

HRESULT ControlBase::FireEvent(DISPID id, std::span<const VARIANT> arguments) {
  if (frozenEvents_ > 0) return S_FALSE;
  const ui::CallOutScope scope;
  return events_->Fire(id, arguments);
}

void ControlBase::InvalidateControl() {
  if (window_) ::InvalidateRect(window_, nullptr, TRUE);
  SendViewChange();
}

void ControlBase::RequestControlSize(SIZE size) {
  extent_ = PixelsToHimetric(size);
  if (!window_) return;
  RECT position{};
  ::GetWindowRect(window_, &position);
  ::MapWindowPoints(nullptr, ::GetParent(window_), reinterpret_cast<POINT*>(&position), 2);
  position.right = position.left + size.cx;
  position.bottom = position.top + size.cy;
  // Taken at once; a container that agrees answers with SetObjectRects to the same place.
  ::MoveWindow(window_, position.left, position.top, size.cx, size.cy, TRUE);
  if (inPlaceSite_) inPlaceSite_->OnPosRectChange(&position);
  SendViewChange();
}

ControlBase::ModalScope::ModalScope(ControlBase& control) noexcept
    : frame_(control.frame_), owner_(nullptr) {
  if (control.window_) owner_ = ::GetAncestor(control.window_, GA_ROOT);
  if (!owner_ && control.inPlaceSite_) control.inPlaceSite_->GetWindow(&owner_);
  if (frame_) frame_->EnableModeless(FALSE);
}

ControlBase::ModalScope::~ModalScope() {
  if (frame_) frame_->EnableModeless(TRUE);
}

void ControlBase::ShowAboutBox(int templateId) {
  const ui::CallOutScope scope;
  const ModalScope modal(*this);
  ole::ShowAboutBox(static_cast<HINSTANCE>(module_), templateId, modal.owner());
}

bool ControlBase::CreateControlWindow(HWND parent, const RECT& position) {
  const auto instance = static_cast<HINSTANCE>(win32::ModuleOf(&kWindowClass));
  if (!RegisterWindowClass(instance, &ControlBase::WindowProcedure)) return false;
  const HWND created =
      ::CreateWindowExW(0, kWindowClass, nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                        position.left, position.top, position.right - position.left,
                        position.bottom - position.top, parent, nullptr, instance, this);
  return created != nullptr && window_ == created;
}

void ControlBase::DestroyControlWindow() noexcept {
  const HWND window = window_;
  if (!window) return;
  window_ = nullptr;
  ::DestroyWindow(window);
}

LRESULT CALLBACK ControlBase::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  // A failure inside a handler fails a window creation and answers 0 otherwise.
  return win32::GuardCode<LRESULT>(message == WM_CREATE ? -1 : 0, [&]() -> LRESULT {
    auto* control = reinterpret_cast<ControlBase*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
      control = static_cast<ControlBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
      control->window_ = window;
    }
    if (!control) return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      if (control->window_ == window) control->window_ = nullptr;
      return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return control->HandleMessage(window, message, wParam, lParam);
  });
}

LRESULT ControlBase::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A handler may fire an event whose script releases the control; it lives until the
  // message is done.
  const ui::CallOutScope scope;
  switch (message) {
    case WM_CREATE:
      return OnCreate() ? 0 : -1;
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      const HDC dc = ::BeginPaint(window, &paint);
      RECT client{};
      ::GetClientRect(window, &client);
      OnDraw(dc, client);
      ::EndPaint(window, &paint);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // A click in the control makes it the container's active object.
      if (!uiActive_) UIActivate();
      break;
    default:
      break;
  }
  LRESULT result = 0;
  if (OnMessage(message, wParam, lParam, result)) return result;
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace fp::ole
