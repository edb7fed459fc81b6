#pragma once
// The found-object window ("sof", scenery objects found): shown when the player completes a
// search or a puzzle that awards an item, with the item's picture and name and an OK button
// running "SOF_OK". Closing it unloads its layout, hands control back to the scene through
// the close callback the scene gave, and slides the inventory bar in.
//
// The window is modal: its layout's shade covers the whole canvas below it, so nothing but
// OK takes a click while it shows. Should its layout go all the same (every layout is
// unloaded on a scene change), the window closes as OK closes it, so the reward the close
// callback gives is never lost.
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
    // Every layout went (called after the unload): a showing window closes as OK closes it,
    // the close callback included, but leaves the bar to the next scene.
    void OnLayoutUnloaded();
    // While showing, neither the loss of focus nor the menu button opens the fast menu.
    bool IsVisible() const { return m_bVisible; }

    bool m_bVisible = false;   // the window is showing

private:
    // The window closes: the flag clears, the layout goes (when still loaded), the close
    // callback runs once and is deleted; with openBar the inventory bar slides in.
    void Close(bool openBar);

    TkvFunctorBase* m_pOnClose = nullptr;   // owned; runs once when the window closes
    kvKeyOwner m_Keys{"THOFoundWindow"};    // "SOF_OK"
};
