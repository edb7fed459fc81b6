#include "game/gameplay/HudStandIns.h"
#include "game/GameApp.h"
#include "engine/kvEngine.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "platform/Debug.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// Replaces the element of that name under the scene's outer element with a fresh one.
TiXmlElement* ReplaceChild(TiXmlElement* parent, const char* name) {
    if (parent == nullptr)
        return nullptr;
    XmlRemoveChild(parent, name);
    TiXmlElement* element = new TiXmlElement(name);
    element->SetAttribute("version", 1);
    parent->LinkEndChild(element);
    return element;
}

const char* WidgetNameOf(kvWidget* widget) { return widget != nullptr ? widget->GetName() : ""; }

} // namespace

// The HUD objects' own elements under the save root, in the order a save writes them; each
// stand-in writes an empty element of version 1 under the name the real object will use.
void TInventory::SaveState() { ReplaceChild(gGameApp->GetSaveRoot(), "Inventory"); }

std::vector<std::string>& HudStandInCalls() {
    static std::vector<std::string> calls;
    return calls;
}

void RecordHudCall(const std::string& call) {
    std::vector<std::string>& calls = HudStandInCalls();
    constexpr size_t kKept = 4096;
    if (calls.size() >= 2 * kKept)
        calls.erase(calls.begin(), calls.begin() + long(kKept));
    calls.push_back(call);
}

bool HudStandInCalled(const std::string& call) {
    const std::vector<std::string>& calls = HudStandInCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// ---- Inventory -----------------------------------------------------------------------------

void TInventory::OnScreenEnter() { RecordHudCall("TInventory::OnScreenEnter"); }

bool TInventory::HasItem(const std::string& widgetName) const {
    return std::find(m_Items.begin(), m_Items.end(), widgetName) != m_Items.end();
}

void TInventory::RemoveItem(const std::string& widgetName) {
    m_Items.erase(std::remove(m_Items.begin(), m_Items.end(), widgetName), m_Items.end());
}

int TInventory::CountItemsContaining(const std::string& text) const {
    return int(std::count_if(m_Items.begin(), m_Items.end(),
                             [&](const std::string& item) { return item.find(text) != std::string::npos; }));
}

void TInventory::AddItem(const std::string& displayName, const std::string& widgetName, int a, bool closeInventory,
                         int b) {
    (void)displayName;
    (void)closeInventory;
    (void)a;
    (void)b;
    RecordHudCall("TInventory::AddItem " + widgetName);
    if (!HasItem(widgetName))
        m_Items.push_back(widgetName);
}

void TInventory::SetListener(TInventoryListener* listener) {
    RecordHudCall("TInventory::SetListener");
    m_pListener = listener;
}

bool TInventory::HitTest(int x, int y, int button, int clickCount) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
    RecordHudCall("TInventory::HitTest");
    return false;
}

void TInventory::OnScreenShown() { RecordHudCall("TInventory::OnScreenShown"); }

void TInventory::FlyIntoInventory(kvWidget* sceneWidget, kvWidget* itemWidget) {
    (void)itemWidget;
    RecordHudCall(std::string("TInventory::FlyIntoInventory ") + WidgetNameOf(sceneWidget));
}

void TInventory::FlyBackToInventory(kvWidget* itemWidget) {
    RecordHudCall(std::string("TInventory::FlyBackToInventory ") + WidgetNameOf(itemWidget));
}

