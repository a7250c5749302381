// FPSItfLib as servers bind to it: slot order, DISPIDs and argument types.
#include "platform/com/com_ptr.h"
#include "sensor_interface/fpsitflib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fp::sensor {
namespace {

struct Function {
  std::wstring name;
  MEMBERID id;
  short vtableOffset;
  std::vector<VARTYPE> parameters;  // VT_PTR stands for a pointer of any kind
};

std::vector<Function> Functions(ITypeInfo* info) {
  TYPEATTR* attributes = nullptr;
  EXPECT_EQ(info->GetTypeAttr(&attributes), S_OK);
  std::vector<Function> functions;
  for (UINT i = 0; i < attributes->cFuncs; ++i) {
    FUNCDESC* description = nullptr;
    EXPECT_EQ(info->GetFuncDesc(i, &description), S_OK);
    com::UniqueBstr name;
    info->GetDocumentation(description->memid, name.put(), nullptr, nullptr, nullptr);
    Function function{std::wstring(name.view()), description->memid, description->oVft, {}};
    for (SHORT p = 0; p < description->cParams; ++p) {
      function.parameters.push_back(description->lprgelemdescParam[p].tdesc.vt);
    }
    functions.push_back(function);
    info->ReleaseFuncDesc(description);
  }
  info->ReleaseTypeAttr(attributes);
  return functions;
}

class TypeLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::LoadTypeLibEx(FP_FPSITFLIB_PATH, REGKIND_NONE, library_.put()), S_OK);
  }
  com::ComPtr<ITypeLib> library_;
};

TEST_F(TypeLibraryTest, SensorInterfaceKeepsItsSlotsAndDispids) {
  TLIBATTR* libraryAttributes = nullptr;
  ASSERT_EQ(library_->GetLibAttr(&libraryAttributes), S_OK);
  EXPECT_TRUE(libraryAttributes->guid == LIBID_FPSItfLib);
  EXPECT_EQ(libraryAttributes->wMajorVerNum, 1);
  EXPECT_EQ(libraryAttributes->wMinorVerNum, 0);
  library_->ReleaseTLibAttr(libraryAttributes);

  com::ComPtr<ITypeInfo> dispatch;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(IID_IFPSensor, dispatch.put()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(dispatch->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
  EXPECT_EQ(attributes->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE),
            TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE);
  dispatch->ReleaseTypeAttr(attributes);
  // The vtable half of the dual interface.
  HREFTYPE vtableRef = 0;
  ASSERT_EQ(dispatch->GetRefTypeOfImplType(-1, &vtableRef), S_OK);
  com::ComPtr<ITypeInfo> vtable;
  ASSERT_EQ(dispatch->GetRefTypeInfo(vtableRef, vtable.put()), S_OK);
  ASSERT_EQ(vtable->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->typekind, TKIND_INTERFACE);
  EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
  vtable->ReleaseTypeAttr(attributes);

  const std::vector<Function> expected = {
      {L"EnumSensors", 1, 0, {VT_PTR}},
      {L"SetBootSensorIndex", 2, 0, {VT_I2}},
      {L"InitSensorCOM", 3, 0, {VT_PTR}},
      {L"ExitSensorCOM", 4, 0, {VT_PTR}},
      {L"OpenDevice", 5, 0, {VT_PTR}},
      {L"CloseDevice", 6, 0, {VT_PTR}},
      {L"StartGetImgs", 7, 0, {VT_PTR}},
      {L"StopGetImgs", 8, 0, {VT_PTR}},
      {L"GetDeviceCode", 9, 0, {VT_PTR}},
      {L"GetDevicePid", 10, 0, {VT_PTR}},
      {L"GetDeviceVid", 11, 0, {VT_PTR}},
      {L"GetDeviceSN", 12, 0, {VT_PTR}},
      {L"GetImgWidth", 13, 0, {VT_PTR}},
      {L"GetImgHeight", 14, 0, {VT_PTR}},
      {L"SetDevParameter", 15, 0, {VT_I4}},
      {L"GetDeviceAID", 16, 0, {VT_PTR}},
      {L"SetDataByIndex", 17, 0, {VT_I4, VT_BSTR}},
      {L"GetDataByIndex", 18, 0, {VT_I4, VT_PTR}},
  };
  const std::vector<Function> actual = Functions(vtable.get());
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(actual[i].name, expected[i].name);
    EXPECT_EQ(actual[i].id, expected[i].id);
    // After the three IUnknown and four IDispatch slots, 4 bytes a slot.
    EXPECT_EQ(actual[i].vtableOffset, static_cast<short>((7 + i) * 4));
    EXPECT_EQ(actual[i].parameters, expected[i].parameters);
  }
}

TEST_F(TypeLibraryTest, EventsCarryAByteReferenceTwoLongsAndAShort) {
  com::ComPtr<ITypeInfo> events;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(DIID__IFPSensorEvents, events.put()), S_OK);
  const std::vector<Function> actual = Functions(events.get());
  ASSERT_EQ(actual.size(), 2u);
  EXPECT_EQ(actual[0].name, L"StandardImgCallBack");
  EXPECT_EQ(actual[0].id, 1);
  EXPECT_EQ(actual[1].name, L"OriginalImgCallBack");
  EXPECT_EQ(actual[1].id, 2);
  for (const Function& event : actual) {
    EXPECT_EQ(event.parameters, (std::vector<VARTYPE>{VT_PTR, VT_I4, VT_I4, VT_I2})) << event.name;
  }
}

}  // namespace
}  // namespace fp::sensor
