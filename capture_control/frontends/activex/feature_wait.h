// StartGetImg: the blocking capture of one verification feature. The calling thread waits for
// the verification dialog's feature event without dispatching messages. Window thread only.
#pragma once

namespace fp::activex {

class CVQFPAPICtrlCtrl;

// 0 once a feature arrived; ERR_GET_IMG_TIMEOUT when none came within `timeOut` milliseconds
// (-1 waits until a feature arrives or none can come: the sensor removed, failed or taken by
// another opening; 0 does not wait), the capture being stopped then; -1 outside verification,
// without an open sensor or for a `timeOut` below -1.
int StartGetImg(CVQFPAPICtrlCtrl& control, int timeOut);

}  // namespace fp::activex
