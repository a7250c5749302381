// A control's view, persistence, class information, connection points, object safety and
// property pages.
#include "platform/ole/control.h"

#include "platform/com/dispatch.h"
#include "platform/ole/property_stream.h"
#include "platform/win32/structured_guard.h"

#include <olectl.h>

namespace fp::ole {
namespace {

constexpr DWORD kSafeOptions =
    INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

}  // namespace

void* ControlBase::FindControlInterface(REFIID iid) noexcept {
  if (iid == IID_IOleInPlaceObject || iid == IID_IOleWindow) {
    return static_cast<IOleInPlaceObject*>(this);
  }
  if (iid == IID_IOleInPlaceActiveObject) return static_cast<IOleInPlaceActiveObject*>(this);
  if (iid == IID_IOleControl) return static_cast<IOleControl*>(this);
  if (iid == IID_IViewObject || iid == IID_IViewObject2) return static_cast<IViewObject2*>(this);
  if (iid == IID_IPersistStreamInit) return static_cast<IPersistStreamInit*>(this);
  if (iid == IID_IPersist) return static_cast<IPersistStreamInit*>(this);
  if (iid == IID_IPersistPropertyBag) return static_cast<IPersistPropertyBag*>(this);
  if (iid == IID_IProvideClassInfo || iid == IID_IProvideClassInfo2) {
    return static_cast<IProvideClassInfo2*>(this);
  }
  if (iid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
  if (iid == IID_IObjectSafety) return static_cast<IObjectSafety*>(this);
  if (iid == IID_ISpecifyPropertyPages) return static_cast<ISpecifyPropertyPages*>(this);
  return nullptr;
}

// View

HRESULT STDMETHODCALLTYPE ControlBase::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                            LPCRECTL bounds, LPCRECTL,
                                            BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  return win32::GuardHresult([&]() -> HRESULT {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!dc) return E_INVALIDARG;
    RECT area{};
    if (bounds) {
      area = {bounds->left, bounds->top, bounds->right, bounds->bottom};
    } else if (window_) {
      ::GetClientRect(window_, &area);
    } else {
      return E_INVALIDARG;
    }
    const int saved = ::SaveDC(dc);
    OnDraw(dc, area);
    ::RestoreDC(dc, saved);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE ControlBase::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
  viewAspects_ = aspects;
  viewFlags_ = flags;
  viewSink_ = com::ComPtr<IAdviseSink>(sink);
  if (viewSink_ && (flags & ADVF_PRIMEFIRST)) SendViewChange();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  if (aspects) *aspects = viewAspects_;
  if (flags) *flags = viewFlags_;
  if (sink) *sink = com::ComPtr<IAdviseSink>(viewSink_).detach();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*,
                                                 LPSIZEL size) {
  return GetExtent(aspect, size);
}

void ControlBase::SendViewChange() {
  if (!viewSink_) return;
  const com::ComPtr<IAdviseSink> sink = viewSink_;
  sink->OnViewChange(DVASPECT_CONTENT, -1);
  if (viewFlags_ & ADVF_ONLYONCE) viewSink_.reset();
}

// Persistence

void ControlBase::ResetProperties() {
  std::vector<PropertyValue> defaults;
  defaults.reserve(class_->properties.size());
  for (const PersistedProperty& property : class_->properties) {
    defaults.push_back(DefaultValue(property));
  }
  ApplyValues(std::move(defaults));
}

void ControlBase::ApplyValues(std::vector<PropertyValue> values) {
  for (std::size_t i = 0; i < values.size() && i < class_->properties.size(); ++i) {
    class_->properties[i].set(*this, std::move(values[i]));
  }
  InvalidateControl();
}

std::vector<PropertyValue> ControlBase::CurrentValues() const {
  std::vector<PropertyValue> values;
  values.reserve(class_->properties.size());
  for (const PersistedProperty& property : class_->properties)
    values.push_back(property.get(*this));
  return values;
}

HRESULT STDMETHODCALLTYPE ControlBase::GetClassID(CLSID* clsid) { return GetUserClassID(clsid); }

HRESULT STDMETHODCALLTYPE ControlBase::InitNew() {
  return win32::GuardHresult([&]() -> HRESULT {
    ResetProperties();
    modified_ = false;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE ControlBase::Load(LPSTREAM stream) {
  return win32::GuardHresult([&]() -> HRESULT {
    if (!stream) return E_POINTER;
    std::vector<PropertyValue> values;
    const HRESULT hr = ReadProperties(*stream, class_->properties, values);
    if (FAILED(hr)) return hr;
    ApplyValues(std::move(values));
    modified_ = false;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE ControlBase::Save(LPSTREAM stream, BOOL clearDirty) {
  return win32::GuardHresult([&]() -> HRESULT {
    if (!stream) return E_POINTER;
    const HRESULT hr = WriteProperties(*stream, CurrentValues());
    if (SUCCEEDED(hr) && clearDirty) modified_ = false;
    return hr;
  });
}

HRESULT STDMETHODCALLTYPE ControlBase::GetSizeMax(ULARGE_INTEGER* size) {
  return win32::GuardHresult([&]() -> HRESULT {
    if (!size) return E_POINTER;
    size->QuadPart = StreamedSize(CurrentValues());
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE ControlBase::Load(IPropertyBag* bag, IErrorLog* log) {
  return win32::GuardHresult([&]() -> HRESULT {
    if (!bag) return E_POINTER;
    // A value that is missing or does not fit its property takes the property's default.
    std::vector<PropertyValue> values;
    values.reserve(class_->properties.size());
    for (const PersistedProperty& property : class_->properties) {
      com::UniqueVariant read;
      read.get()->vt = VariantTypeOf(property.type);
      std::optional<PropertyValue> value;
      if (SUCCEEDED(bag->Read(property.name, read.get(), log))) {
        value = CoerceProperty(property.type, read.value());
      }
      values.push_back(value ? std::move(*value) : DefaultValue(property));
    }
    ApplyValues(std::move(values));
    modified_ = false;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE ControlBase::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
  return win32::GuardHresult([&]() -> HRESULT {
    if (!bag) return E_POINTER;
    for (const PersistedProperty& property : class_->properties) {
      com::UniqueVariant value;
      HRESULT hr = ToVariant(property.get(*this), *value.get());
      if (SUCCEEDED(hr)) hr = bag->Write(property.name, value.get());
      if (FAILED(hr)) return hr;
    }
    if (clearDirty) modified_ = false;
    return S_OK;
  });
}

// Class information and events

HRESULT STDMETHODCALLTYPE ControlBase::GetClassInfo(ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  return com::LoadEmbeddedTypeInfo(module_, class_->typeLibraryResource, *class_->clsid, info);
}

HRESULT STDMETHODCALLTYPE ControlBase::GetGUID(DWORD kind, GUID* guid) {
  if (!guid) return E_POINTER;
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
    *guid = GUID_NULL;
    return E_INVALIDARG;
  }
  *guid = *class_->events;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControlBase::EnumConnectionPoints(IEnumConnectionPoints** points) {
  com::ConnectionPoint* const all[] = {&*events_};
  return com::EnumConnectionPointsOf(all, points);
}

HRESULT STDMETHODCALLTYPE ControlBase::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  com::ConnectionPoint* const points[] = {&*events_};
  return com::FindConnectionPointIn(points, iid, point);
}

// Object safety

HRESULT STDMETHODCALLTYPE ControlBase::GetInterfaceSafetyOptions(REFIID iid, DWORD* supported,
                                                                 DWORD* enabled) {
  if (!supported || !enabled) return E_POINTER;
  com::ComPtr<IUnknown> found;
  const HRESULT hr = Self()->QueryInterface(iid, found.put_void());
  // Both options are reported even for an interface the control lacks.
  *supported = kSafeOptions;
  *enabled = kSafeOptions;
  return SUCCEEDED(hr) ? S_OK : E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE ControlBase::SetInterfaceSafetyOptions(REFIID iid, DWORD mask,
                                                                 DWORD enabled) {
  com::ComPtr<IUnknown> found;
  if (FAILED(Self()->QueryInterface(iid, found.put_void()))) return E_NOINTERFACE;
  // The control cannot be made unsafe: asking to clear an option fails.
  if ((mask & ~kSafeOptions) != 0 || (mask & ~enabled) != 0) return E_FAIL;
  return S_OK;
}

// Property pages

HRESULT STDMETHODCALLTYPE ControlBase::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  pages->cElems = 0;
  pages->pElems = nullptr;
  const std::span<const CLSID> list = class_->propertyPages;
  if (list.empty()) return S_OK;
  auto* elements = static_cast<GUID*>(::CoTaskMemAlloc(sizeof(GUID) * list.size()));
  if (!elements) return E_OUTOFMEMORY;
  std::copy(list.begin(), list.end(), elements);
  pages->cElems = static_cast<ULONG>(list.size());
  pages->pElems = elements;
  return S_OK;
}

}  // namespace fp::ole
