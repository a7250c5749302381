#include "platform/ole/property_page.h"

#include "platform/win32/module.h"
#include "platform/win32/structured_guard.h"

#include <olectl.h>

#include <cerrno>
#include <cwchar>
#include <optional>
#include <string>

namespace fp::ole {
namespace {

wchar_t* CopyToTaskMemory(const std::wstring& text) {
  auto* copy = static_cast<wchar_t*>(::CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy) std::wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

std::optional<long> ParseWholeNumber(const std::wstring& text) {
  if (text.empty()) return std::nullopt;
  wchar_t* end = nullptr;
  errno = 0;
  const long value = std::wcstol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != L'\0') return std::nullopt;
  return value;
}

bool IsChangeNotification(int notification) {
  return notification == EN_CHANGE || notification == CBN_EDITCHANGE ||
         notification == CBN_SELCHANGE || notification == BN_CLICKED;
}

// The size of a child dialog template in pixels, measured on a hidden window it is made in.
SIZE MeasureTemplate(HINSTANCE resources, int templateId) {
  const HWND host = ::CreateWindowExW(0, L"STATIC", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr,
                                      nullptr, nullptr, nullptr);
  SIZE size{};
  if (!host) return size;
  ui::Dialog probe(resources, templateId);
  if (probe.Create(host)) {
    RECT bounds{};
    ::GetWindowRect(probe.hwnd(), &bounds);
    size = {bounds.right - bounds.left, bounds.bottom - bounds.top};
    probe.Destroy();
  }
  ::DestroyWindow(host);
  return size;
}

}  // namespace

HRESULT GetPropertyByName(IDispatch& object, const wchar_t* name, VARIANT& value) {
  DISPID id = DISPID_UNKNOWN;
  auto* names = const_cast<LPOLESTR>(name);
  HRESULT hr = object.GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  DISPPARAMS none{};
  return object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value,
                       nullptr, nullptr);
}

HRESULT PutPropertyByName(IDispatch& object, const wchar_t* name, const VARIANT& value) {
  DISPID id = DISPID_UNKNOWN;
  auto* names = const_cast<LPOLESTR>(name);
  HRESULT hr = object.GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  VARIANT argument = value;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&argument, &named, 1, 1};
  return object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                       nullptr, nullptr);
}

PropertyPage::PropertyPage(const PageClass& pageClass) noexcept
    : class_(pageClass),
      resources_(static_cast<HINSTANCE>(win32::ModuleOf(&pageClass))),
      dialog_(*this, resources_, pageClass.dialogTemplate) {}

PropertyPage::~PropertyPage() = default;

HRESULT STDMETHODCALLTYPE PropertyPage::SetPageSite(IPropertyPageSite* site) {
  site_ = com::ComPtr<IPropertyPageSite>(site);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PropertyPage::Activate(HWND parent, LPCRECT rect, BOOL) {
  return win32::GuardHresult([&]() -> HRESULT {
    if (dialog_.HasWindow()) return E_UNEXPECTED;
    if (!dialog_.Create(parent)) return E_FAIL;
    if (rect) Move(rect);
    LoadFields();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE PropertyPage::Deactivate() {
  dialog_.Destroy();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  return win32::GuardHresult([&]() -> HRESULT {
    if (!info) return E_POINTER;
    info->cb = sizeof *info;
    info->pszTitle = CopyToTaskMemory(Caption());
    info->size = MeasureTemplate(resources_, class_.dialogTemplate);
    info->pszDocString = nullptr;
    info->pszHelpFile = nullptr;
    info->dwHelpContext = 0;
    return info->pszTitle ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT STDMETHODCALLTYPE PropertyPage::SetObjects(ULONG count, IUnknown** objects) {
  return win32::GuardHresult([&]() -> HRESULT {
    if (count > 0 && !objects) return E_POINTER;
    std::vector<com::ComPtr<IDispatch>> dispatches;
    for (ULONG i = 0; i < count; ++i) {
      com::ComPtr<IDispatch> dispatch;
      if (objects[i] && SUCCEEDED(objects[i]->QueryInterface(IID_IDispatch, dispatch.put_void()))) {
        dispatches.push_back(std::move(dispatch));
      }
    }
    objects_ = std::move(dispatches);
    if (dialog_.HasWindow()) LoadFields();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE PropertyPage::Show(UINT command) {
  if (!dialog_.HasWindow()) return E_UNEXPECTED;
  ::ShowWindow(dialog_.hwnd(), static_cast<int>(command));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PropertyPage::Move(LPCRECT rect) {
  if (!rect) return E_POINTER;
  if (!dialog_.HasWindow()) return E_UNEXPECTED;
  ::MoveWindow(dialog_.hwnd(), rect->left, rect->top, rect->right - rect->left,
               rect->bottom - rect->top, TRUE);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PropertyPage::Apply() {
  return win32::GuardHresult([&]() -> HRESULT {
    if (!dialog_.HasWindow() || !dirty_) return S_OK;
    // Every field is checked before any property changes, so a refused page changes nothing.
    std::vector<com::UniqueVariant> values(class_.fields.size());
    for (std::size_t i = 0; i < class_.fields.size(); ++i) {
      if (!ReadField(class_.fields[i], *values[i].get())) {
        ReportInvalidField(class_.fields[i]);
        if (const HWND item = dialog_.Item(class_.fields[i].controlId)) ::SetFocus(item);
        return E_FAIL;
      }
    }
    for (const com::ComPtr<IDispatch>& object : objects_) {
      for (std::size_t i = 0; i < class_.fields.size(); ++i) {
        const HRESULT hr =
            PutPropertyByName(*object.get(), class_.fields[i].property, values[i].value());
        if (FAILED(hr)) return hr;
      }
    }
    dirty_ = false;
    if (site_) site_->OnStatusChange(PROPPAGESTATUS_VALIDATE);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE PropertyPage::TranslateAccelerator(MSG* message) {
  if (!message) return E_POINTER;
  return dialog_.HasWindow() && ::IsDialogMessageW(dialog_.hwnd(), message) ? S_OK : S_FALSE;
}

void PropertyPage::ReportInvalidField(const PageField& field) {
  const std::wstring text = L"Enter a whole number between " + std::to_wstring(field.minimum) +
                            L" and " + std::to_wstring(field.maximum) + L".";
  ::MessageBoxW(dialog_.hwnd(), text.c_str(), Caption().c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void PropertyPage::LoadFields() {
  if (objects_.empty() || !dialog_.HasWindow()) return;
  loading_ = true;
  IDispatch& object = *objects_.front().get();
  for (const PageField& field : class_.fields) {
    com::UniqueVariant value;
    if (FAILED(GetPropertyByName(object, field.property, *value.get()))) continue;
    com::UniqueVariant shown;
    if (field.kind == FieldKind::Check) {
      if (FAILED(::VariantChangeType(shown.get(), value.get(), 0, VT_BOOL))) continue;
      ::CheckDlgButton(dialog_.hwnd(), field.controlId,
                       shown.value().boolVal != VARIANT_FALSE ? BST_CHECKED : BST_UNCHECKED);
    } else {
      if (FAILED(::VariantChangeType(shown.get(), value.get(), 0, VT_BSTR))) continue;
      const BSTR text = shown.value().bstrVal;
      dialog_.SetItemText(field.controlId, text ? text : L"");
    }
  }
  loading_ = false;
  dirty_ = false;
}

bool PropertyPage::ReadField(const PageField& field, VARIANT& value) const {
  ::VariantInit(&value);
  switch (field.kind) {
    case FieldKind::Check:
      value.vt = VT_BOOL;
      value.boolVal = ::IsDlgButtonChecked(dialog_.hwnd(), field.controlId) == BST_CHECKED
                          ? VARIANT_TRUE
                          : VARIANT_FALSE;
      return true;
    case FieldKind::Integer: {
      const std::optional<long> number = ParseWholeNumber(dialog_.ItemText(field.controlId));
      if (!number || *number < field.minimum || *number > field.maximum) return false;
      value.vt = VT_I4;
      value.lVal = *number;
      return true;
    }
    case FieldKind::Text: {
      const std::wstring text = dialog_.ItemText(field.controlId);
      value.bstrVal = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      if (!value.bstrVal) return false;
      value.vt = VT_BSTR;
      return true;
    }
  }
  return false;
}

void PropertyPage::OnFieldChanged(int controlId, int notification) {
  if (loading_ || !IsChangeNotification(notification)) return;
  for (const PageField& field : class_.fields) {
    if (field.controlId != controlId) continue;
    dirty_ = true;
    if (site_) site_->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
    return;
  }
}

std::wstring PropertyPage::Caption() const {
  const wchar_t* text = nullptr;
  const int length = ::LoadStringW(resources_, static_cast<UINT>(class_.captionString),
                                   reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

BOOL PropertyPage::PageDialog::OnInitDialog() {
  for (const PageField& field : page_.class_.fields) {
    const HWND item = Item(field.controlId);
    for (const wchar_t* choice : field.choices) {
      // An upper- or lower-case combo box converts the text it is given in place, so it gets a
      // copy rather than the (read-only) table text.
      std::wstring copy = choice;
      ::SendMessageW(item, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(copy.data()));
    }
  }
  return FALSE;
}

bool PropertyPage::PageDialog::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_COMMAND) return false;
  page_.OnFieldChanged(LOWORD(wParam), HIWORD(wParam));
  result = 0;
  return false;
}

}  // namespace fp::ole
