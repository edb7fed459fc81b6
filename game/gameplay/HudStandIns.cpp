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
void THintManager::SaveState() { ReplaceChild(gGameApp->GetSaveRoot(), "HintManager"); }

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

// ---- Hints ---------------------------------------------------------------------------------

THintManager::~THintManager() {
    // The registry keeps a key's first functor: a later application object in this process
    // must not find this one's.
    if (m_pHintKey != nullptr) {
        kvRegisterCallback::Unregister("OnGameMenuGetHint");
        delete m_pHintKey;
    }
    m_pHintMaker = nullptr;
}

void THintManager::RegisterCallbacks() {
    if (m_pHintKey == nullptr) {
        m_pHintKey = new TkvFunctor<THintManager>(this, &THintManager::OnGameMenuGetHint);
        if (!kvRegisterCallback::Register("OnGameMenuGetHint", m_pHintKey)) {
            Sexy::OutputDebugFormat("THintManager: key OnGameMenuGetHint is taken; not registered\n");
            delete m_pHintKey;
            m_pHintKey = nullptr;
        }
    }
    m_bCallbacksRegistered = m_pHintKey != nullptr;
}

void THintManager::OnGameMenuGetHint(void* arg) {
    (void)arg;
    ++m_iHintClicks;
    RecordHudCall("THintManager::OnGameMenuGetHint");
    if (m_pHintMaker != nullptr)
        m_pHintMaker->MakeHint();
}

void THintManager::SetHintMaker(THintMakerInterface* maker) {
    RecordHudCall("THintManager::SetHintMaker");
    m_pHintMaker = maker;
}

void THintManager::BindMessageWidgets() { RecordHudCall("THintManager::BindMessageWidgets"); }
void THintManager::ShowMessage(const std::string& text) { RecordHudCall("THintManager::ShowMessage " + text); }
void THintManager::HintAtWidgetName(const std::string& name) { m_Hints.push_back("widget " + name); }
void THintManager::HintAtWidget(kvWidget* widget) { m_Hints.push_back(std::string("widget ") + WidgetNameOf(widget)); }
void THintManager::HintAtPoint(int x, int y, int layer) {
    (void)layer;
    m_Hints.push_back("point " + std::to_string(x) + "," + std::to_string(y));
}
void THintManager::SecondHintAtWidgetName(const std::string& name) { m_Hints.push_back("second widget " + name); }
void THintManager::SecondHintAtWidget(kvWidget* widget) {
    m_Hints.push_back(std::string("second widget ") + WidgetNameOf(widget));
}
void THintManager::SecondHintAtPoint(int x, int y, int layer) {
    (void)layer;
    m_Hints.push_back("second point " + std::to_string(x) + "," + std::to_string(y));
}
void THintManager::NicelyEffectAtWidgetName(const std::string& name) {
    RecordHudCall("THintManager::NicelyEffectAtWidgetName " + name);
}
void THintManager::NicelyEffectAtWidget(kvWidget* widget) {
    RecordHudCall(std::string("THintManager::NicelyEffectAtWidget ") + WidgetNameOf(widget));
}
void THintManager::NicelyEffectAtPoint(int, int, int) { RecordHudCall("THintManager::NicelyEffectAtPoint"); }
void THintManager::FoundEffectAtPoint(int, int, int) { RecordHudCall("THintManager::FoundEffectAtPoint"); }

void THintManager::StartSkipMode(const std::string& skipKey, float elapsed) {
    RecordHudCall("THintManager::StartSkipMode " + skipKey);
    m_bSkipMode = true;
    m_strSkipKey = skipKey;
    m_fSkipElapsed = elapsed;
}

void THintManager::StopSkipMode() {
    ++m_iSkipModeStops;
    m_bSkipMode = false;
}

