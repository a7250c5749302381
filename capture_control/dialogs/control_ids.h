// Dialog templates and control ids of the capture dialogs, for their code and resource script.
#pragma once

#define IDD_REG_DLG 201
#define IDD_VERIFY_DLG 202
#define IDD_SHOW_FINGER 203
#define IDD_GATHER_FINGER 204
#define IDD_POPUP_DLG 205

// Finger buttons of both panels: finger code n is control 200 + n.
#define IDC_FINGER_FIRST 201
#define IDC_FINGER_LAST 210
#define IDC_RIGHT_HAND 211
#define IDC_LEFT_HAND 212

// Finger selection panel.
#define IDC_SHOW_STATUS_ICON 214
#define IDC_SHOW_STEP1 223
#define IDC_SHOW_STEP2 224
#define IDC_SHOW_SINGLE_LABEL 225
#define IDC_SHOW_STATUS 226
#define IDC_SHOW_BAND 227

// Press panel.
#define IDC_GATHER_BAND 213
#define IDC_GATHER_SLOT2 214
#define IDC_GATHER_SLOT1 215
#define IDC_GATHER_SLOT3 216
#define IDC_GATHER_ANIMATION 217
#define IDC_GATHER_RETURN 218
#define IDC_GATHER_STATUS_ICON 219
#define IDC_GATHER_STATUS 220
#define IDC_GATHER_STEP1 221
#define IDC_GATHER_STEP2 222
#define IDC_GATHER_PRESS_IMAGE 229

// Verification dialog.
#define IDC_VERIFY_STATE_TEXT 203
#define IDC_VERIFY_PICTURE 215

// Popup host.
#define IDC_POPUP_USER_LABEL 202
#define IDC_POPUP_STATUS 203
