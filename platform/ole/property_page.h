// The base of a control's property page: IPropertyPage over a child dialog template whose fields
// are exchanged with the control's properties of the same names through IDispatch.
#pragma once

#include "platform/com/object.h"
#include "platform/ui/dialog.h"

#include <ocidl.h>

#include <span>
#include <string>
#include <vector>

namespace fp::ole {

enum class FieldKind {
  Text,     // an edit box or combo box; its text is the property's text
  Integer,  // an edit box or combo box holding a whole number within [minimum, maximum]
  Check,    // a check box; checked is TRUE
};

// One field of a page: a control of the dialog template and the property it shows.
struct PageField {
  int controlId;
  const wchar_t* property;
  FieldKind kind;
  long minimum = 0;
  long maximum = 0;
  // Items a combo box field starts with.
  std::span<const wchar_t* const> choices = {};
};

// What a page class tells the base; the template and caption are resources of the module that
// holds this object.
struct PageClass {
  int dialogTemplate;  // a child dialog without a frame
  int captionString;   // the tab's title
  std::span<const PageField> fields;
};

class PropertyPage : public com::ComObject<IPropertyPage> {
 public:
  explicit PropertyPage(const PageClass& pageClass) noexcept;
  ~PropertyPage() override;

  HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* site) override;
  HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT rect, BOOL modal) override;
  HRESULT STDMETHODCALLTYPE Deactivate() override;
  HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override;
  HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) override;
  HRESULT STDMETHODCALLTYPE Show(UINT command) override;
  HRESULT STDMETHODCALLTYPE Move(LPCRECT rect) override;
  HRESULT STDMETHODCALLTYPE IsPageDirty() override { return dirty_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE Apply() override;
  HRESULT STDMETHODCALLTYPE Help(LPCOLESTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) override;

 protected:
  // A field whose text is no whole number in its range; the default explains the range in a
  // message box over the page. Apply then fails and the page stays as it is.
  virtual void ReportInvalidField(const PageField& field);
  HWND PageWindow() const noexcept { return dialog_.hwnd(); }

 private:
  class PageDialog : public ui::Dialog {
   public:
    PageDialog(PropertyPage& page, HINSTANCE resources, int templateId) noexcept
        : Dialog(resources, templateId), page_(page) {}

   protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

   private:
    PropertyPage& page_;
  };

  void LoadFields();
  void OnFieldChanged(int controlId, int notification);
  // The field's value as the property should receive it into `value` (empty); false when the
  // field holds no valid value.
  bool ReadField(const PageField& field, VARIANT& value) const;
  std::wstring Caption() const;

  const PageClass& class_;
  HINSTANCE resources_;
  PageDialog dialog_;
  com::ComPtr<IPropertyPageSite> site_;
  std::vector<com::ComPtr<IDispatch>> objects_;
  bool dirty_ = false;
  bool loading_ = false;
};

// A property of an object by name through its IDispatch.
HRESULT GetPropertyByName(IDispatch& object, const wchar_t* name, VARIANT& value);
HRESULT PutPropertyByName(IDispatch& object, const wchar_t* name, const VARIANT& value);

}  // namespace fp::ole
