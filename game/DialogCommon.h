#pragma once
// What the menu dialogs share: loading a dialog layout on the top layer, setting widget
// properties by name when the widget exists, reaching the framework control under a kv
// widget, and the callback keys a dialog registers for its lifetime.

#include "engine/kvCallback.h"

#include <string>
#include <utility>
#include <vector>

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
// Whether a layout of this path is loaded.
bool IsLayoutLoaded(const char* path);
// Sets a property of the named widget; nothing when the widget is missing.
void SetWidgetText(const char* widget, const char* property, const std::string& value, int flags = 0);
// "Visible" "1" or "0" on the named widget, when it exists.
void SetWidgetVisible(const char* widget, bool visible);
// The framework widget under a kv widget, or null.
Sexy::Widget* FindFrameworkWidget(const char* widget);
template <class T>
T* FindControl(const char* widget) {
    return dynamic_cast<T*>(FindFrameworkWidget(widget));
}
// Lights or darkens a text label's hover look, when the label exists.
void SetLabelHover(const char* widget, bool hover);

// The keys one object registered; Clear (and the destructor) unregisters them and frees
// their functors. A key that another object holds already is logged and skipped.
class TDialogKeys {
public:
    TDialogKeys() = default;
    ~TDialogKeys() { Clear(); }
    TDialogKeys(const TDialogKeys&) = delete;
    TDialogKeys& operator=(const TDialogKeys&) = delete;

    // Registers a member function of object under key.
    template <class T>
    void Add(const char* key, T* object, void (T::*method)(void*)) {
        AddFunctor(key, new TkvFunctor<T>(object, method));
    }
    void AddFunctor(const char* key, TkvFunctorBase* functor);
    void Clear();

private:
    std::vector<std::pair<std::string, TkvFunctorBase*>> m_Keys;
};
