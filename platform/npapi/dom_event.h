// Raising a DOM event on the plug-in's own element, so the page's listeners hear it.
#pragma once

#include "platform/npapi/plugin_types.h"

namespace fp::npapi {

// Makes an "HTMLEvents" event through the page's document, sets it up with `type` as bubbling
// and not cancelable, and dispatches it on the element of `instance`. Stops at the first step
// the browser refuses and gives back everything it took; true when the event was dispatched.
bool DispatchDomEvent(NPP instance, const char* type) noexcept;

}  // namespace fp::npapi
