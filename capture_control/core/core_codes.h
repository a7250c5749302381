// Result codes of the capture core; the front ends hand them to the page unchanged, some as
// their decimal text.
#pragma once

namespace fp::core {

inline constexpr short kAccepted = 1;  // InitInstance, SetOperateParam
inline constexpr short kDone = 0;      // SetAgentInfo, SetFPPackInfo, SelectFingerToReg

inline constexpr short ERR_USBKEY_ARG = -3;
inline constexpr short ERR_VERIFY_TYPE = -201;
inline constexpr short ERR_CTRL_TYPE = -302;
inline constexpr short ERR_NOT_READY = -303;
inline constexpr short ERR_NOT_INITIALIZED = -304;
inline constexpr short ERR_NOT_OPENED = -311;
inline constexpr short ERR_NO_USBKEY = -315;
inline constexpr short ERR_NO_FEATURE = -323;
inline constexpr short ERR_NO_FEATURE_OTHER_TYPE = -324;
inline constexpr short ERR_NO_FINGER_DATA = -326;
inline constexpr short ERR_VERIFY_FINGERS = -327;
inline constexpr short ERR_USER_ID_CHAR = -328;
inline constexpr short ERR_USER_ID_LENGTH = -329;
inline constexpr short ERR_VERIFY_NO_DATA = -3221;
inline constexpr short ERR_VERIFY_NO_DIALOG = -3222;

}  // namespace fp::core
