#pragma once
// The inventory: the items the player carries from scene to scene, the HUD bar at the
// bottom of the screen that shows them, and the two flights that bring item widgets into
// the bar (the fly-in of a taken item, the fly-back of one released over nothing).
//
// Items are kept by their item name, which is also the name of their widget in the HUD
// ("inventory_mirror"). Item widgets are made one at a time from the template
// "screen\inventory\layout.xml" and join no layout group; every scene change unloads them
// and TInventory::OnScreenEnter makes them again. Names that carry "_cnt" at the same place
// after the same text form a stack: the bar shows the stack in one slot with a counter.
//
// The bar is drawn by setting properties of the GameMenu layout's widgets every frame; a
// widget it looks up and does not find is skipped. Main thread only.

#include "engine/kvCallback.h"
#include "engine/kvMath.h"
#include "game/gameplay/hud/HudInterfaces.h"

#include <tinyxml.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

class AnimationContainer;

// One carried item, or (in a display list) one bar entry standing for a whole stack.
struct TInventoryItem {
    std::string displayName;           // already localised when added
    std::string inventoryWidgetName;   // the item name; unique in the inventory
    bool bCloseInventory = false;      // stored and saved; nothing here depends on it
    uint16_t stackCount = 1;           // 1 in a stored record; the members of a display entry
};

// One running flight of an item widget.
struct InventoryFlight {
    AnimationContainer* animation = nullptr;   // run-time, owned by the animation manager
    kvWidget* widget = nullptr;                // the item widget
};

// Whether two item names share a stack: both hold "_cnt", first at the same place, after
// the same text. A name without "_cnt" is in no group, not even with itself.
bool IsSameStackGroup(const TInventoryItem& a, const TInventoryItem& b);
// The decimal text of a stack count.
std::string CountToString(uint16_t count);
// A number as a standard stream writes it by default (6 significant digits: 202.0 is "202").
std::string DoubleToString(double value);

class TInventory : public TInventoryInterface {
public:
    // The bar's slots, their geometry and the auto-close rule.
    static constexpr int kVisibleSlots = 7;
    static constexpr const char* TEMPLATE_PATH = "screen\\inventory\\layout.xml";
    static constexpr const char* HUD_IN = "screen\\GameMenu\\animations\\hud_in.xml";
    static constexpr const char* HUD_OUT = "screen\\GameMenu\\animations\\hud_out.xml";
    static constexpr const char* LIGHTS_LOOP = "screen\\GameMenu\\lights_loop.xml";
    static constexpr const char* GAMEMENU_LAYOUT = "screen\\GameMenu\\layout.xml";

    // Registers the bar's ten keys, empties the inventory and parses the template.
    TInventory();
    // Unregisters the keys this object registered and frees their functors.
    ~TInventory() override;
    TInventory(const TInventory&) = delete;
    TInventory& operator=(const TInventory&) = delete;

    // ---- Items (Inventory.cpp) ------------------------------------------------------------
    // Appends the item unless one of that name is held; makes its widget. The two integers
    // are accepted and ignored. No flight: FlyIntoInventory starts one.
    void AddItem(const std::string& displayName, const std::string& widgetName, int a, bool closeInventory,
                 int b) override;
    // Forgets the first item of that name and hides its widget (click key cleared).
    void RemoveItem(const std::string& widgetName) override;
    // Whether an item of exactly that name is held.
    bool HasItem(const std::string& widgetName) const override;
    // How many held items have the text anywhere in their name.
    int CountItemsContaining(const std::string& text) const override;
    // Forgets the listener and every item (a reset save document).
    void RemoveAllItems();
    // Forgets every item (a new game).
    void ClearAll();
    // The scene that gets the next item click (not owned; null for none).
    void SetListener(TInventoryListener* listener) override;
    TInventoryListener* GetListener() const { return m_pListener; }
    // Makes the item's widget from the template unless it exists, on layer 12.
    void EnsureItemWidget(const std::string& widgetName);
    // Whether the item template defines a widget of that name. A save may name only such
    // items (for the inventory and for the item on the cursor): any other name could take a
    // widget of the HUD or the scene into the bar.
    bool IsItemName(const std::string& widgetName) const;
    // The held items in the order added.
    const std::vector<TInventoryItem>& GetItems() const { return m_Items; }

    // ---- Scene binding (Inventory.cpp) ----------------------------------------------------
    // A scene was entered after the GameMenu layout: the item widgets are made again, the
    // lights loop and the bar starts slid out.
    void OnScreenEnter() override;
    // Nothing to refresh: the bar is redrawn every frame.
    void Refresh() override {}
    // The scene's fade-in has ended; nothing to do.
    void OnScreenShown() override;
    // Never claims a press.
    bool HitTest(int x, int y, int button, int clickCount) override;

    // ---- Display list (Inventory.cpp) -----------------------------------------------------
    // The bar's entries: one per lone item, one per stack at its first member's place
    // counting its settled members; an item still flying in has an entry of its own.
    void BuildDisplayList(std::vector<TInventoryItem>* out) const;
    // Hides every stack member but the first (except while it flies in).
    void HideStackedDuplicates();
    // The display index of the entry of the item's stack when that stack shows two or more
    // settled members, else -1.
    int GetStackDisplayIndex(const std::string& widgetName) const;

    // ---- Saving (Inventory.cpp) -----------------------------------------------------------
    // Replaces "Inventory" under the save root.
    void SaveState();
    // Reads "Inventory" back: every item widget is hidden first, then the saved items added.
    void LoadState();

    // ---- The bar (InventoryBar.cpp) -------------------------------------------------------
    // The bar's work of one update step (nothing in editor mode).
    void UpdateFrame() override;
    // Slides the panel in (refused while the journal is open); restarts the close timer.
    void OnINVOPENMenuButtonClick();
    // Slides the panel out unless an action text or a task list holds it open.
    void OnINVCLOSEMenuButtonClick();
    // The whole GameMenu layout comes back on screen / leaves it. Hidden, it is only drawn
    // off screen, so its widgets are made inert as well (a cut-scene's buttons lie under
    // them); shown again, each takes clicks exactly as it did before.
    void ShowHud();
    void HideHud();
    bool IsHudHidden() const { return m_bHudHidden; }
    bool IsHudOpen() const { return m_bHudOpen; }
    // Index of the first display entry shown in the bar.
    int GetFirstVisible() const { return m_iFirstVisible; }

    // ---- Flights (InventoryFlights.cpp) ---------------------------------------------------
    // The taken scene object S pulses and flies into the item's slot as the item widget I.
    void FlyIntoInventory(kvWidget* sceneWidget, kvWidget* itemWidget);
    // The released item widget flies back to its slot.
    void FlyBackToInventory(kvWidget* itemWidget);
    // Whether the widget is in either flight list.
    bool IsWidgetFlying(kvWidget* widget) const;
    // Whether a fly-in runs.
    bool IsFlyInRunning() const { return !m_FlyInList.empty(); }
    // Forgets both lists (the animations go with the scene change's clean-up).
    void ClearFlyLists();
    // End callbacks of the two flights (argument: the animation that ended).
    void OnFlyInEnd(void* arg);
    void OnFlyBackEnd(void* arg);
    const std::vector<InventoryFlight>& GetFlyInList() const { return m_FlyInList; }
    const std::vector<InventoryFlight>& GetFlyBackList() const { return m_FlyBackList; }

private:
    // The ten keys of the bar.
    void OnItemClicked(void* arg);
    void OnItemEnter(void* arg);
    void OnItemLeave(void* arg);
    void OnListClicked(void* arg);
    void OnListEnter(void* arg);
    void OnListLeave(void* arg);
    void OnLeftArrow(void* arg);
    void OnRightArrow(void* arg);
    void OnOpenKey(void* arg);
    void OnCloseKey(void* arg);

    // Whether a sub-scene's task list or action text may take the list area's clicks.
    bool CanUseHOList() const;
    // Whether either flight list has an entry.
    bool AnyFlight() const { return !m_FlyInList.empty() || !m_FlyBackList.empty(); }
    // Whether a task list has entries.
    bool AnyTaskList() const;
    // The bar's scroll position and spring, moved together.
    void SetFirstVisible(int index);
    // The display index of the entry whose item name is the widget's, or -1.
    int DisplayIndexOf(const std::vector<TInventoryItem>& list, kvWidget* widget) const;
    // Whether the widget is the slot of an entry of that list.
    static bool InList(const std::vector<InventoryFlight>& list, const kvWidget* widget);
    static bool InListByName(const std::vector<InventoryFlight>& list, const std::string& name);
    // A fresh run-time animation of that name: an older one of the same name is removed
    // first and every flight pointing at it forgotten.
    AnimationContainer* CreateFlightAnimation(const std::string& name);
    // Removes the list entry of the ended animation (the last entry takes its place).
    void EndFlight(std::vector<InventoryFlight>* list, void* arg);
    // Every item widget's "Visible".
    void SetAllItemsVisible(bool visible);
    // The hidden HUD's widgets take clicks again as they did before it was hidden.
    void RestoreHudClicks();
    // Whether a saved item of that name is taken back: an item of the template; with no
    // template read, any name that is no widget's (such an item stays only recorded).
    bool MayLoadItem(const std::string& widgetName) const;

    TiXmlDocument m_TemplateDoc;
    std::unordered_set<std::string> m_TemplateNames;   // the widget names the template defines
    std::vector<InventoryFlight> m_FlyBackList;
    std::vector<InventoryFlight> m_FlyInList;
    int m_iFirstVisible = 0;
    DampedSpring m_Scroll;
    float m_fLastStepTime = 0;
    std::vector<TInventoryItem> m_Items;
    TInventoryListener* m_pListener = nullptr;
    bool m_bHudOpen = false;
    float m_fLastActivityTime = 0;
    bool m_bHudHidden = false;
    // While the HUD is hidden: whether each of its widgets took clicks before, by name.
    std::map<std::string, bool> m_HudClicksBeforeHide;

    kvKeyOwner m_Keys{"TInventory"};                    // the bar's ten keys
    std::vector<TInventoryItem> m_Display;              // the frame's display list, reused
};
