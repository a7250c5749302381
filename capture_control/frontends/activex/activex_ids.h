// Identifiers of the capture control: resources, dispatch ids of its properties and events, and
// the result codes of its own methods.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "capture_control/frontends/activex/activex_resource_ids.h"

namespace fp::activex {

inline constexpr int IDR_TYPELIB = 1;

// The control's property page.
inline constexpr CLSID kPropertyPageClsid = {
    0x0ed674e1, 0x0478, 0x4855, {0x91, 0x3f, 0xca, 0x09, 0xfc, 0x3d, 0x82, 0xbf}};

// Properties of _DVQFPAPICtrl.
inline constexpr DISPID DISPID_CTRLTYPE = 2;
inline constexpr DISPID DISPID_FINGERINFO = 5;
inline constexpr DISPID DISPID_TOKEN = 6;
inline constexpr DISPID DISPID_IMGTYPE = 7;
inline constexpr DISPID DISPID_FEATURENUMTHRESHOLD = 8;
inline constexpr DISPID DISPID_CREATESPINFO = 11;
inline constexpr DISPID DISPID_AUTOOPEN = 43;
inline constexpr DISPID DISPID_ONSHOWERROR = 53;
inline constexpr DISPID DISPID_SOUNDON = 69;

// Events of _DVQFPAPICtrlEvents.
inline constexpr DISPID DISPID_GOTFEATUREEVENT = 1;
inline constexpr DISPID DISPID_GOTTEMPIMAGEEVENT = 2;
inline constexpr DISPID DISPID_ONSHOWMESSAGE = 3;
inline constexpr DISPID DISPID_JSONERROR = 4;
inline constexpr DISPID DISPID_ONSTATECHANGE = 5;

// OnStateChange states the control fires itself.
inline constexpr int STATE_AGENT_INFO = 1;
inline constexpr int STATE_DEVICE_ARRIVED = 2;
inline constexpr int STATE_OPENED = 3;
inline constexpr int STATE_CLOSED = 4;
inline constexpr int STATE_DEVICE_REMOVED = 21;

// Results of the control's own methods.
inline constexpr int ERR_NO_CORE = -1;
inline constexpr int ERR_GET_IMG_TIMEOUT = -330;

}  // namespace fp::activex
