#pragma once
// The found-object window ("sof", scenery objects found): shown when the player completes a
// search or a puzzle that awards an item, with the item's picture and name and an OK button
// running "SOF_OK". Closing it unloads its layout, hands control back to the scene through
// the close callback the scene gave, and slides the inventory bar in.
//
// The window owns the close callback from Show on: it is deleted after it has run, and a
// Show while the window is up deletes the earlier one unrun (the earlier scene state it
// would have finished is gone).
//
// Main thread only.

#include "engine/kvCallback.h"

#include <string>
#include <utility>
#include <vector>

class THOFoundWindow {
public:
    static constexpr const char* LAYOUT = "screen\\SceneryObjectsFound\\layout.xml";

    // Not showing; registers "SOF_OK".
    THOFoundWindow();
    // Unregisters "SOF_OK" and deletes a close callback that never ran.
    ~THOFoundWindow();
    THOFoundWindow(const THOFoundWindow&) = delete;
    THOFoundWindow& operator=(const THOFoundWindow&) = delete;

    // Shows the window for the first (item widget name, display text) pair, taking over
    // onClose; without pairs the picture slot stays empty.
    void Show(TkvFunctorBase* onClose, const std::vector<std::pair<std::string, std::string>>& items);
    // The OK button: the window closes, the close callback runs once, the inventory bar opens.
    void OnOkClick(void* arg);
    // While showing, neither the loss of focus nor the menu button opens the fast menu.
    bool IsVisible() const { return m_bVisible; }

    bool m_bVisible = false;   // the window is showing

private:
    TkvFunctorBase* m_pOnClose = nullptr;   // owned; runs once when the window closes
    kvKeyOwner m_Keys{"THOFoundWindow"};    // "SOF_OK"
};
