/*
 * Drives a modal reward popup that can be opened from one place and closed by two. Show stores the
 * caller's callback, loads the layout and fills its picture and text. OnOkClick and
 * OnLayoutUnloaded both end in Close, which runs the callback once; they differ only in whether
 * the inventory bar opens afterwards. m_bVisible and m_pOnClose carry the state between these
 * calls.
 */
#include "game/gameplay/hud/HOFoundWindow.h"

#include "engine/kvCallback.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "platform/Debug.h"

THOFoundWindow::THOFoundWindow() { m_Keys.Add("SOF_OK", this, &THOFoundWindow::OnOkClick); }

THOFoundWindow::~THOFoundWindow() {
    m_Keys.Clear();
    delete m_pOnClose;
}

void THOFoundWindow::Show(TkvFunctorBase* onClose, const std::vector<std::pair<std::string, std::string>>& items) {
    Sexy::OutputDebugFormat("THOFoundWindow: shown for %s\n", items.empty() ? "nothing" : items.front().first.c_str());
    // A repeated Show with the same pointer must not delete it, since that object is about to be
    // stored again.
    if (m_pOnClose != nullptr && m_pOnClose != onClose) {
        Sexy::OutputDebugFormat("THOFoundWindow: shown again while up; the earlier close callback is dropped\n");
        delete m_pOnClose;
    }
    m_pOnClose = onClose;
    if (gKvManager != nullptr) {
        if (!LoadLayout(LAYOUT, false))
            Sexy::OutputDebugFormat("THOFoundWindow: layout %s is missing\n", LAYOUT);
        else if (kvLayoutGroup* group = GetLayoutGroup(LAYOUT))
            SetGroupProperty(group, "Layer", "12");
        if (!items.empty()) {
            const std::string& itemName = items.front().first;
            // The picture is copied from the item's own widget, so that widget is made on demand
            // and then looked up again.
            if (FindWidget(itemName) == nullptr && gGameApp != nullptr)
                gGameApp->m_Inventory.EnsureItemWidget(itemName);
            if (kvWidget* item = FindWidget(itemName)) {
                SetWidgetText("sof_item1", "Image", item->GetPropertyTextByName("Image"), 0);
                SetWidgetText("sof_item1", "Visible", "1", 0);
            } else {
                Sexy::OutputDebugFormat("THOFoundWindow: no widget %s; the picture slot stays as it is\n",
                                        itemName.c_str());
            }
            // The scene passes the name already localised.
            SetWidgetText("sof_item_text", "Text", items.front().second, 1);
        } else {
            SetWidgetText("sof_item1", "Visible", "0", 0);
        }
    }
    m_bVisible = true;
}

void THOFoundWindow::OnOkClick(void* arg) {
    (void)arg;
    Close(true);
}

void THOFoundWindow::OnLayoutUnloaded() {
    if (!m_bVisible)
        return;
    Sexy::OutputDebugFormat("THOFoundWindow: its layout went while it showed; closed as by OK\n");
    Close(false);
}

void THOFoundWindow::Close(bool openBar) {
    // Cleared before the callback runs: a Show made from inside it sets the flag again, and
    // clearing it later would undo that.
    m_bVisible = false;
    if (gKvManager != nullptr)
        UnloadLayout(LAYOUT);
    // Forgotten before it runs: the callback may show the window again with a new one.
    TkvFunctorBase* onClose = m_pOnClose;
    m_pOnClose = nullptr;
    if (onClose != nullptr) {
        onClose->Invoke(nullptr);
        delete onClose;
    }
    if (openBar && gGameApp != nullptr)
        gGameApp->m_Inventory.OnINVOPENMenuButtonClick();
}
