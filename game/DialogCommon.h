#pragma once
// What the menu dialogs share: loading a dialog layout on the top layer, reaching the
// framework control under a kv widget, and a label's hover look. The by-name helpers they
// use (SetWidgetText, SetWidgetVisible, IsLayoutLoaded) are the engine's (engine/kvManager.h),
// and so is the owner of the callback keys a dialog registers (kvKeyOwner, engine/kvCallback.h).

#include "engine/kvCallback.h"
#include "engine/kvManager.h"

#include <string>

namespace Sexy {
class Widget;
}

// The layer every menu dialog is shown on (above the menu and the scenes).
constexpr const char* DIALOG_LAYER = "12";

// The zOrder from which the screen's own overlays lie: the hint window's message line, the
// found-object window and the cursor stay above every dialog.
constexpr int DIALOG_Z_CEILING = 199;

// Loads the layout (applying all properties), puts its group on the dialog layer and lifts
// it wholly above everything on screen below DIALOG_Z_CEILING, open dialogs included; takes
// the keyboard focus from any widget outside it. Every dialog layout holds a full-canvas
// shade at its bottom, so a dialog below (and the screen under it) takes no click while it
// is covered. False when it cannot be loaded.
bool LoadDialogLayout(const char* path);
// Whether any layout loaded by LoadDialogLayout is still loaded.
bool IsAnyDialogOpen();
// The framework widget under a kv widget, or null.
Sexy::Widget* FindFrameworkWidget(const char* widget);
template <class T>
T* FindControl(const char* widget) {
    return dynamic_cast<T*>(FindFrameworkWidget(widget));
}
// Lights or darkens a text label's hover look, when the label exists.
void SetLabelHover(const char* widget, bool hover);
