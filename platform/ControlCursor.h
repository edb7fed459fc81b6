#pragma once
// The pointer cursor of the stock controls: a check box, a list line or a slider shows the
// hand, an edit field the text beam, and leaving one brings the arrow back. A game that draws
// its own cursor (SexyAppBase::m_bCustomCursor) keeps the system cursor hidden, so then
// nothing changes.

namespace Sexy {

// Shows the named system cursor ("hand", "ibeam", "arrow") unless the game draws its own.
void SetControlCursor(const char* name);

} // namespace Sexy
