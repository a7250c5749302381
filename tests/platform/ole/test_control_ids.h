// Resource numbers and names of the test control, shared by its module and the tests.
#pragma once

#define IDD_TEST_PAGE 200
#define IDD_TEST_ABOUT 201
#define IDS_TEST_PAGE_CAPTION 200
#define IDB_TEST_TOOLBOX 1

#define IDC_PAGE_CAPTION 225
#define IDC_PAGE_COUNT 232
#define IDC_PAGE_SOUND 230

#define TEST_CONTROL_PROGID L"OleTest.TestControl.1"
#define TEST_CONTROL_INDEPENDENT_PROGID L"OleTest.TestControl"
#define TEST_PAGE_PROGID L"OleTest.TestPage.1"
#define TEST_PAGE_INDEPENDENT_PROGID L"OleTest.TestPage"

#ifndef RC_INVOKED
#include <windows.h>

// The property page class, which the type library does not list.
inline constexpr CLSID kTestPageClsid = {
    0x9B714645, 0xB736, 0x417D, {0xAC, 0xEA, 0x69, 0x8A, 0x2D, 0x64, 0x14, 0x40}};
#endif
