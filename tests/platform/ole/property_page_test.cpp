// The test control's property page, driven as a property frame drives it.
#include <olectl.h>

#include <gtest/gtest.h>

#include "tests/platform/ole/ole_test_control.h"
#include "tests/platform/ole/test_container.h"
#include "tests/platform/ole/test_control_ids.h"

namespace fp::ole::testing {
namespace {

// Drives the test control's property page through IPropertyPage in the order a property frame
// uses: site, objects, Activate, Show. The Page fixture makes a control with default values and a
// page showing it inside a HostWindow, and PageSite records the page's status reports. Tests edit
// the page's real dialog fields with window messages, call Apply, and read the outcome from the
// control through IDispatch.
class PageSite final : public com::ComObject<IPropertyPageSite> {
 public:
  std::vector<DWORD> changes;

  HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD flags) override {
    changes.push_back(flags);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* locale) override {
    *locale = LOCALE_USER_DEFAULT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** container) override {
    *container = nullptr;
    return E_NOTIMPL;
  }
  // S_FALSE tells the page that the site did not use the key.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }
};

class Page : public ::testing::Test {
 protected:
  void SetUp() override {
    control_ = CreateFromModule(CLSID_TestControl);
    ASSERT_TRUE(control_);
    ASSERT_EQ(control_.As(dispatch_), S_OK);
    com::ComPtr<IPersistStreamInit> persist;
    control_.As(persist);
    persist->InitNew();

    com::ComPtr<ISpecifyPropertyPages> specify;
    ASSERT_EQ(control_.As(specify), S_OK);
    CAUUID pages{};
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 1u);
    // The array comes from the task allocator and is the caller's to free, so the class id is
    // copied out first.
    const CLSID pageClass = pages.pElems[0];
    ::CoTaskMemFree(pages.pElems);
    EXPECT_EQ(pageClass, kTestPageClsid);
    CreateFromModule(pageClass).As(page_);
    ASSERT_TRUE(page_);
    site_ = com::MakeObject<PageSite>();
    // Site and objects come before Activate: the page needs the site to report changes to, and the
    // objects to fill its fields from.
    ASSERT_EQ(page_->SetPageSite(site_.get()), S_OK);
    IUnknown* objects[] = {control_.get()};
    ASSERT_EQ(page_->SetObjects(1, objects), S_OK);
    const RECT area{0, 0, 360, 200};
    ASSERT_EQ(page_->Activate(host_.get(), &area, FALSE), S_OK);
    ASSERT_EQ(page_->Show(SW_SHOW), S_OK);
    // IPropertyPage has no method that returns its window, so the page is found as the host
    // window's child.
    page_window_ = ::GetWindow(host_.get(), GW_CHILD);
    ASSERT_TRUE(::IsWindow(page_window_));
  }
  // Undoes SetUp in reverse and lets go of the control and the site. After
  // DeactivationRemovesThePage this is a second Deactivate, so its result is not checked.
  void TearDown() override {
    if (page_) {
      page_->Deactivate();
      page_->SetObjects(0, nullptr);
      page_->SetPageSite(nullptr);
    }
  }

  // A user's edit of a field: its text, then the notification the control sends.
  void Type(int id, const wchar_t* text, WORD notification = EN_CHANGE) {
    ::SetDlgItemTextW(page_window_, id, text);
    ::SendMessageW(page_window_, WM_COMMAND, MAKEWPARAM(id, notification),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page_window_, id)));
  }
  std::wstring FieldText(int id) {
    wchar_t text[64] = {};
    ::GetDlgItemTextW(page_window_, id, text, 64);
    return text;
  }

  HostWindow host_;
  com::ComPtr<IUnknown> control_;
  com::ComPtr<IDispatch> dispatch_;
  com::ComPtr<IPropertyPage> page_;
  com::ComPtr<PageSite> site_;
  HWND page_window_ = nullptr;
};

TEST_F(Page, DescribesItselfAndShowsTheControlsValues) {
  PROPPAGEINFO info{};
  ASSERT_EQ(page_->GetPageInfo(&info), S_OK);
  EXPECT_STREQ(info.pszTitle, L"General");
  EXPECT_GT(info.size.cx, 200);  // 200 dialog units are wider than 200 pixels
  EXPECT_GT(info.size.cy, 80);
  ::CoTaskMemFree(info.pszTitle);

  EXPECT_EQ(FieldText(IDC_PAGE_CAPTION), L"VERIFY");
  EXPECT_EQ(FieldText(IDC_PAGE_COUNT), L"7");
  EXPECT_EQ(::IsDlgButtonChecked(page_window_, IDC_PAGE_SOUND), BST_CHECKED);
  EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
  EXPECT_TRUE(site_->changes.empty());  // loading the fields is no change
}

TEST_F(Page, AppliesEditedFieldsToTheControl) {
  const HWND combo = ::GetDlgItem(page_window_, IDC_PAGE_CAPTION);
  // Starting at -1 searches the whole list, and the search ignores case, so the lower-case text
  // still finds its entry. A selection made by message sends no CBN_SELCHANGE, which is why the
  // test sends it itself.
  ASSERT_NE(::SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(L"register")),
            CB_ERR);
  ::SendMessageW(page_window_, WM_COMMAND, MAKEWPARAM(IDC_PAGE_CAPTION, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
  // 500 is the highest count the page accepts; 501 is refused in the range test below.
  Type(IDC_PAGE_COUNT, L"500");
  ::CheckDlgButton(page_window_, IDC_PAGE_SOUND, BST_UNCHECKED);
  EXPECT_EQ(page_->IsPageDirty(), S_OK);
  ASSERT_FALSE(site_->changes.empty());
  EXPECT_TRUE(site_->changes.back() & PROPPAGESTATUS_DIRTY);

  ASSERT_EQ(page_->Apply(), S_OK);
  EXPECT_EQ(GetText(*dispatch_.get(), L"Caption"), L"REGISTER");  // the box is upper case
  EXPECT_EQ(GetNumber(*dispatch_.get(), L"Count"), 500);
  EXPECT_EQ(GetNumber(*dispatch_.get(), L"Sound"), 0);
  EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
}

TEST_F(Page, ShowsTheFirstObjectAndAppliesToEveryObject) {
  const com::ComPtr<IUnknown> other = CreateFromModule(CLSID_TestControl);
  com::ComPtr<IDispatch> otherDispatch;
  ASSERT_EQ(other.As(otherDispatch), S_OK);
  PutNumber(*otherDispatch.get(), L"Count", 99);
  IUnknown* objects[] = {control_.get(), other.get()};
  // Replaces the objects while the page is showing, so the fields must be filled again. They show
  // 7 from the first object and not 99 from the second, yet one Apply writes 42 to both.
  ASSERT_EQ(page_->SetObjects(2, objects), S_OK);
  EXPECT_EQ(FieldText(IDC_PAGE_COUNT), L"7");
  Type(IDC_PAGE_COUNT, L"42");
  ASSERT_EQ(page_->Apply(), S_OK);
  EXPECT_EQ(GetNumber(*dispatch_.get(), L"Count"), 42);
  EXPECT_EQ(GetNumber(*otherDispatch.get(), L"Count"), 42);
}

TEST_F(Page, RefusesANumberOutsideItsRangeAndChangesNothing) {
  // One above the range, one below it, a number with a letter behind it, and no text at all. The
  // range is the page's own rule: the stream test in container_test.cpp sets Count to -3 directly.
  for (const wchar_t* bad : {L"501", L"-1", L"12x", L""}) {
    // The caption is edited too and would be valid on its own. That it stays VERIFY shows that the
    // number is checked before anything is written.
    Type(IDC_PAGE_CAPTION, L"OTHER", CBN_EDITCHANGE);
    Type(IDC_PAGE_COUNT, bad);
    // Apply reports the bad number in a modal box titled like the page and waits for it, so the
    // closer must be there first.
    ModalCloser closer;
    EXPECT_EQ(page_->Apply(), E_FAIL) << ::testing::PrintToString(bad);
    EXPECT_EQ(closer.closed(), std::vector<std::wstring>{L"General"});
    EXPECT_EQ(GetNumber(*dispatch_.get(), L"Count"), 7);
    EXPECT_EQ(GetText(*dispatch_.get(), L"Caption"), L"VERIFY");
    EXPECT_EQ(page_->IsPageDirty(), S_OK);  // the page stays open with the user's values
  }
}

TEST_F(Page, DeactivationRemovesThePage) {
  ASSERT_EQ(page_->Deactivate(), S_OK);
  EXPECT_FALSE(::IsWindow(page_window_));
}

}  // namespace
}  // namespace fp::ole::testing
