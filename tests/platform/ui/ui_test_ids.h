// Resource ids of the platform user-interface tests.
#pragma once

#define IDD_TEST_FRAME 101
#define IDC_TEST_BUTTON 1001
#define IDC_TEST_PICTURE 1002
