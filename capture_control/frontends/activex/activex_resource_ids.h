// Resource numbers of the capture control, for its resource script and its code.
#pragma once

#define IDD_ABOUTBOX 1
#define IDB_TOOLBOX 1
#define IDS_CONTROL_NAME 1
#define IDS_PAGE_NAME 2
#define IDD_PROPPAGE 200
#define IDS_PAGE_CAPTION 200
#define IDC_PAGE_CTRLTYPE 225
#define IDC_PAGE_TOKEN 229
#define IDC_PAGE_AUTOOPEN 230
#define IDC_PAGE_IMGTYPE 231
#define IDC_PAGE_FEATURENUM 232
#define IDC_PAGE_ONSHOWERROR 233
#define IDC_PAGE_FINGERINFO 234
