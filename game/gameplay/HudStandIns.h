#pragma once
// Stand-ins for the HUD objects of the hidden-object gameplay that the application object
// owns: the lists, the inventory, the hint button, the effects, the in-game
// menu, the hint window, the found-object and tutorial windows, the map and the zoom
// frames. Each implements its interface (game/gameplay/HudInterfaces.h) and the operations
// the scenes call, does the least that keeps those calls meaningful, and writes every call
// into one shared log ("TGameCursor::Init" ...) so that tests can read the order in which a
// scene reached the HUD. Each is removed by the work that builds the real part.
//
// No stand-in keeps a widget pointer: a broken layout unloads every layout mid-scene, so a
// widget is kept by name and looked up again.

#include "game/gameplay/HiddenObjectsList.h"
#include "game/gameplay/HudInterfaces.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Sexy {
class Graphics;
}
class kvWidget;
class TkvFunctorBase;
class THiddenObjectGame;
class TiXmlElement;

// The calls of every HUD stand-in, oldest first, as "Class::Operation". It keeps the last
// few thousand: a long run must not grow it without end.
std::vector<std::string>& HudStandInCalls();
// Appends one call to the log.
void RecordHudCall(const std::string& call);
// Whether the log holds the call.
bool HudStandInCalled(const std::string& call);

// Stand-in inventory: a list of held widget names, nothing shown.
class TInventory : public TInventoryInterface {
public:
    void OnScreenEnter() override;
    void Refresh() override {}
    void AddItem(const std::string& displayName, const std::string& widgetName, int a, bool closeInventory,
                 int b) override;
    void RemoveItem(const std::string& widgetName) override;
    bool HasItem(const std::string& widgetName) const override;
    int CountItemsContaining(const std::string& text) const override;
    void UpdateFrame() override {}
    void SetListener(TInventoryListener* listener) override;
    bool HitTest(int x, int y, int button, int clickCount) override;
    void OnScreenShown() override;

    // The fly-in of a newly added item; the stand-in flies nothing.
    void FlyIntoInventory(kvWidget* sceneWidget, kvWidget* itemWidget);
    bool IsWidgetFlying(kvWidget* widget) const { (void)widget; return false; }
    bool IsFlyInRunning() const { return m_bFlyInRunning; }
    void FlyBackToInventory(kvWidget* itemWidget);
    // Makes the item's widget from the inventory template when it does not exist; the
    // stand-in has no template.
    void EnsureItemWidget(const std::string& widgetName) {
        RecordHudCall("TInventory::EnsureItemWidget " + widgetName);
    }
    void ShowHud() { m_bHudHidden = false; }
    void HideHud() { m_bHudHidden = true; }
    bool IsHudHidden() const { return m_bHudHidden; }
    void OnINVOPENMenuButtonClick() { RecordHudCall("TInventory::OnINVOPENMenuButtonClick"); }
    void OnINVCLOSEMenuButtonClick() { RecordHudCall("TInventory::OnINVCLOSEMenuButtonClick"); }
    TInventoryListener* GetListener() const { return m_pListener; }
    // Replaces "Inventory" under the save root (the stand-in holds nothing worth saving).
    void SaveState();
    void LoadState() {}
    void RemoveAllItems() { m_Items.clear(); }
    void ClearAll() { m_Items.clear(); }
    void ClearFlyLists() { ++m_iFlyListClears; }

    std::vector<std::string> m_Items;   // widget names in the order added
    bool m_bFlyInRunning = false;
    bool m_bHudHidden = false;
    int m_iFlyListClears = 0;

private:
    TInventoryListener* m_pListener = nullptr;
};

// The cursor is real now.
#include "game/gameplay/GameCursor.h"

// The hint and skip manager is real now.
#include "game/gameplay/HintManager.h"

#include "game/gameplay/EffectsManager.h"

#include "game/gameplay/InGameMenu.h"

#include "game/gameplay/HintWindow.h"
#include "game/gameplay/HOFoundWindow.h"

#include "game/gameplay/TutorialWindow.h"
#include "game/gameplay/Map.h"
#include "game/gameplay/ZoomScreenFrame.h"

// DrawObjectDebugOverlay, the developer overlay, is the scene base's own now.
#include "game/gameplay/HiddenObjectGame.h"
