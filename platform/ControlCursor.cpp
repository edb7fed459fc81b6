/*
 * Passes a cursor name on to the application object when there is one.
 */
#include "platform/ControlCursor.h"

#include "platform/SexyAppBase.h"

namespace Sexy {

void SetControlCursor(const char* name) {
    if (gSexyAppBase == nullptr || gSexyAppBase->m_bCustomCursor)
        return;
    gSexyAppBase->SelectSystemCursor(name);
}

} // namespace Sexy
