#pragma once
// The scene base of the hidden-object gameplay: the objects a scene is made of (hidden
// objects, targets, pickable, usable and task objects, stencils and hide objects), kept as
// records that name their widgets, bound to those widgets through fifteen per-instance
// callback keys, and pushed into the widgets' visibility. A scene class never derives from
// it directly: it derives from TMainScene, TPuzzleScene or THOVariantScene, the scene
// skeleton (SceneSkeleton.h), which stands on this base, TGameScreen and TInGameMenuListener,
// registers the scene's keys and hands the scene the HUD; the scene overrides its hooks.
//
// Records keep widget names, never widget pointers: a broken layout unloads every layout
// mid-scene, so each use looks the widget up again and skips it when it is gone.

#include "engine/kvCallback.h"
#include "game/gameplay/hud/HudInterfaces.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Sexy {
class Graphics;
}
class AnimationContainer;
class TiXmlElement;

// The most instances one hidden-object entry holds; the save document is held to it too.
constexpr int HO_MAX_INSTANCES = 50;

// Typed names for the add operations whose text arguments are easily swapped: a call with
// two of them in the wrong order does not compile.
struct TObjectWidget {
    explicit TObjectWidget(std::string n) : name(std::move(n)) {}
    std::string name;   // the scene widget of the object
};
struct TTargetWidget {
    explicit TTargetWidget(std::string n) : name(std::move(n)) {}
    std::string name;   // the widget a usable is used on
};
struct TItemId {
    explicit TItemId(std::string n) : name(std::move(n)) {}
    std::string name;   // an inventory item ("inventory_nail_puller")
};
struct TItemDisplayName {
    explicit TItemDisplayName(std::string n) : name(std::move(n)) {}
    std::string name;   // the item's name as the player reads it
};
struct TSparkleWidget {
    explicit TSparkleWidget(std::string n) : name(std::move(n)) {}
    std::string name;   // the particle widget that sparkles over a pickable
};

// One place where a hidden object lies.
struct HiddenObjectInstance {
    std::string widget;            // the instance widget's name
    std::string inventoryWidget;   // the item finding it gives, "" for none
    bool bAccesible = false;       // it can be found now
    bool bVisible = false;         // its widget shows while not found
    bool bFound = false;
    bool bHasDependency = false;   // it waits for something else
    bool bHandCursor = false;      // always false: nothing sets it
    AnimationContainer* flyOut = nullptr;           // the running fly-out, or null
    AnimationContainer* flyOutParticle = nullptr;   // its particle animation, or null
    int particleTail = 0;                           // the tail following the fly-out, 0 none
};

// One entry of the hidden-object list; a name beginning with "*" is optional.
struct HiddenObject {
    std::string displayName;
    int sortOrder = 0;
    std::vector<HiddenObjectInstance> instances;   // at most HO_MAX_INSTANCES
    int count() const { return int(instances.size()); }
};

struct TargetObject {
    int cursorKind = 1;   // the CursorKind shown over it
    std::string widget;
};

struct PickableObject {
    std::string widgetName, invWidgetName, invName, particleName;
    bool bVisible = false, bHidden = false;
    bool hintable = true;   // not saved
};

struct UsableObject {
    std::string widgetName, onWidgetName;
    int cursor_kind = 0;
    bool bVisible = false, bHidden = false, bTargetHidden = false;
    bool hintable = true;   // not saved
};

struct TaskObject {
    std::string widgetName, taskItemName;
    bool bVisible = false, bHidden = false;
    AnimationContainer* flyOut = nullptr;
    AnimationContainer* flyOutParticle = nullptr;
    int particleTail = 0;
};

struct StencilObject {
    std::string inventoryWidget, widget;
};

// The scene changes of one scene object: the end callbacks alive and not run yet, and the
// number of the newest, which alone may run.
struct TSceneChangeCount {
    int pending = 0;
    int newest = 0;
};

class THiddenObjectGame : public THintMakerInterface, public TInventoryListener {
public:
    // The fifteen per-instance key formats, in the order they are registered.
    static constexpr int KEY_COUNT = 15;
    static const char* const kKeyFormats[KEY_COUNT];

    THiddenObjectGame();
    ~THiddenObjectGame() override;
    THiddenObjectGame(const THiddenObjectGame&) = delete;
    THiddenObjectGame& operator=(const THiddenObjectGame&) = delete;

    // ---- Virtual operations, in slot order (MakeHint and OnHintAvailable come first) ----
    // Defaults in HiddenObjectClicks.cpp; IsWidgetOnScreen in HiddenObjectHints.cpp,
    // OnInventoryItemUsedOnItem and OnHiddenObjectToInventory in HiddenObjectGame.cpp.
    // A hidden-object instance widget was clicked, entered, left.
    virtual void OnHiddenObjectClick(kvWidget* widget);
    virtual void OnHiddenObjectMouseEnter(kvWidget* widget);
    virtual void OnHiddenObjectMouseLeave(kvWidget* widget);
    // Restores the scene from its element under the save root; stateOnly reads only its
    // progress (m_iCurState and its own attributes). Every scene gives its own.
    virtual void LoadScreenState(bool stateOnly) { (void)stateOnly; }
    virtual void OnTargetObjectMouseEnter(kvWidget* widget);
    virtual void OnTargetObjectMouseLeave(kvWidget* widget);
    virtual void OnPickableObjectMouseEnter(kvWidget* widget);
    virtual void OnPickableObjectMouseLeave(kvWidget* widget);
    virtual void RefreshMiniGame() {}
    virtual bool IsMiniGame() const { return false; }
    // A hidden object that cannot be found yet was clicked.
    virtual void OnInaccessibleObjectClick(kvWidget* widget) { (void)widget; }
    // The scene's dispatcher for clicks on its targets.
    virtual void OnTargetClick(kvWidget* widget) { (void)widget; }
    virtual void OnPickableObjectTaken(kvWidget* widget, PickableObject& object);
    virtual void OnTaskObjectTaken(kvWidget* widget, TaskObject& object);
    virtual void TakeUsableObject(kvWidget* widget);
    // The usable was brought to its target (the list's own record).
    virtual void OnUsableObjectUsed(UsableObject& object);
    virtual void OnAllHiddenObjectsFound() {}
    virtual void OnHiddenObjectClicked(const std::string& widgetName) { (void)widgetName; }
    virtual bool OnInventoryItemUsedOnItem(kvWidget* clicked, kvWidget* held);
    virtual void OnHiddenObjectFound(const std::string& widgetName) { (void)widgetName; }
    virtual void OnHiddenObjectToInventory(kvWidget* widget, const std::string& inventoryWidget);
    // Whether the widget shows on the scene now (hint targeting).
    virtual bool IsWidgetOnScreen(kvWidget* widget);
    virtual bool CanHintPickableObject(const std::string& widgetName) { (void)widgetName; return true; }
    virtual bool CanHintUsableObject(const std::string& widgetName) { (void)widgetName; return true; }
    // Whether work is left here; appends this scene's location to visited (hint targeting).
    virtual bool HasPendingWork(std::vector<int>* visited) { (void)visited; return false; }

    // An item of the inventory bar was clicked while this scene is current.
    void OnInventoryItemClick(kvWidget* item) override;

    // ---- Binding to the HUD (HiddenObjectGame.cpp) --------------------------------------
    void SetHiddenObjectsList(THiddenObjectsListInterface* list) { m_pHOList = list; }
    void SetGameCursor(TCursorInterface* cursor) { m_pCursor = cursor; }
    // Stores the inventory and becomes its listener.
    void SetInventory(TInventoryInterface* inventory);
    // Stores the hint manager and becomes its hint maker.
    void SetHintManager(THintInterface* hintManager);
    void SetFlyOutTarget(int x, int y) { flyOut_x = x; flyOut_y = y; }
    void SetInventoryFlyOutTarget(int x, int y) { inventory_flyOut_x = x; inventory_flyOut_y = y; }

    // ---- Adding and removing objects (HiddenObjectGame.cpp) -----------------------------
    // One instance more for the entry of that name (a new entry at the end keeps this
    // sortOrder; an existing one keeps its own). Sets no widget property. An entry full at
    // HO_MAX_INSTANCES rejects the add.
    void AddHiddenObject(const std::string& displayName, const std::string& widgetName, int sortOrder,
                         const std::string& inventoryWidget, bool accessible, bool visible, bool found,
                         bool hasDependency);
    // A list object as the sub-scenes list theirs: order 0, no item, accessible, visible, not
    // found, waiting for nothing. The name is looked up (LOC_GET_HOITEM).
    void AddHiddenObject(const TObjectWidget& widget, const std::string& displayName) {
        AddHiddenObject(displayName, widget.name, 0, "", true, true, false, false);
    }
    // A new target writes its keys into the widget; an existing one keeps its kind.
    void AddTargetObject(const std::string& widgetName, int cursorKind);
    // Clears the target's keys and erases it; nothing for an unknown name.
    void RemoveTargetObject(const std::string& widgetName);
    void AddPickableObject(const TObjectWidget& widget, const TItemId& item, const TItemDisplayName& itemName,
                           const TSparkleWidget& sparkle, bool visible, bool hidden);
    // First its target as a target of kind 2, then the usable unless it is registered.
    void AddUsableObject(const TObjectWidget& widget, const TTargetWidget& target, bool visible, int cursorKind,
                         bool hidden, bool targetHidden);
    // Only a usable still visible (not used yet) goes, with its target.
    void RemoveUsableObject(const std::string& widgetName);
    void AddTaskObject(const std::string& widgetName, const std::string& taskItemName, bool visible, bool hidden);
    // The widget shows only while that item is on the cursor; hidden now.
    void AddStencilObject(const std::string& inventoryWidget, const std::string& widgetName);

    // Flag setters: the first record of that widget name, then ApplyObjectState.
    void EnablePickableHint(const std::string& widgetName);
    void DisablePickableHint(const std::string& widgetName);
    void EnableUsableHint(const std::string& widgetName);
    void DisableUsableHint(const std::string& widgetName);
    void HidePickableObject(const std::string& widgetName);
    void ShowPickableObject(const std::string& widgetName);
    void HideUsableObject(const std::string& widgetName);
    void ShowUsableObject(const std::string& widgetName);
    void HideTaskObject(const std::string& widgetName);

    // ---- Clicks, fly-outs and flight ends (HiddenObjectClicks.cpp) ----------------------
    // A click that finds the instance of this widget: the found effect, the sound, the
    // shadow hidden and the flight to the list; an inaccessible one goes to the scene.
    void ClickHiddenObject(const std::string& widgetName);
    // The first pickable of this widget whose widget exists goes into the inventory.
    void TakePickableObject(const std::string& widgetName);
    // The instance pulses twice and flies to its list entry, trailed by a particle tail
    // (also used by a load that rebuilds a running flight).
    void FlyOutHiddenObject(HiddenObject& record, HiddenObjectInstance& instance);
    // The task's widget pulses and flies to the journal corner at (0, 700).
    void FlyOutTaskObject(kvWidget* widget, TaskObject& task);
    // End callbacks of a flight animation and of its particle animation.
    void OnFlyOutEnd(void* arg);
    void OnFlyOutParticleEnd(void* arg);
    // The instance's flight has ended: it counts as found, the list and the inventory hear of it.
    void SetHiddenObjectFound(const std::string& displayName, HiddenObjectInstance& instance);
    // Runs the end of the list once every required instance is found.
    void CheckAllHiddenObjectsFound();

    // ---- Hidden-object lookups (HiddenObjectGame.cpp) -----------------------------------
    // Index of the first entry with exactly this name, or -1.
    int FindHiddenObject(const std::string& displayName) const;
    // The entry name of the first instance with this widget, or "".
    std::string GetHiddenObjectNameOfWidget(const std::string& widgetName) const;
    int CountFoundSubObjects(const std::string& displayName) const;
    void SetSubObjectAccessible(const std::string& widgetName);
    // Every instance with this widget stops waiting; the list is told and refreshed.
    void ClearSubObjectDependency(const std::string& widgetName);
    // Whether a found object of this scene is still flying to the list.
    bool IsFlyOutRunning() const;

    // ---- Per frame and cursor (HiddenObjectGame.cpp) ------------------------------------
    // First in every scene's update: the hint manager, then the stencils.
    void UpdateObjects();
    // The scene cursor's kind from what lies under the mouse (target, pickable, usable).
    void UpdateCursorKind();

    // ---- Object state (HiddenObjectGame.cpp) --------------------------------------------
    // Pushes the records into the widgets' visibility and rebinds the hidden objects' keys.
    void ApplyObjectState();
    void ReleaseObjectWidgets(bool targets, bool hideObjects);
    void ResetScene(bool targets, bool hideObjects, bool stencils, bool releaseWidgets);
    // Fills the HUD list from the hidden-object entries.
    void StartSearch();
    // Every hidden-object widget becomes a hide object.
    void HideAllHiddenObjects();
    // ---- Saving and restoring (HiddenObjectSave.cpp) -------------------------------------
    // Keeps n hidden-object entries, dropping random ones (the shared generator); the
    // dropped entries' widgets lose their click key and keep their visibility.
    void LimitHiddenObjects(int n);
    // Appends the "HiddenObjectGame" element with every record to parent (the scene's inner
    // element); running flights go with their instance as "Animation" and "PAnimation".
    void SaveObjects(TiXmlElement* parent);
    // Reads the element back: stateOnly reads "m_iCurState" alone; otherwise every list is
    // replaced by the saved one (emptied when parent lacks the element; a null parent
    // changes nothing) and the running flights are kept for ResumeSavedFlights. Damaged
    // data reads as far as it makes sense and never leaves more than HO_MAX_INSTANCES
    // instances in an entry.
    void LoadObjects(TiXmlElement* parent, bool stateOnly);
    // Rebuilds the flights the last full LoadObjects read and restores their frames. Called
    // once the HUD list is loaded too: a flight aims at its entry's slot in the list as it
    // was saved, not in the one the scene's defaults drew on entry.
    void ResumeSavedFlights();
    // The scene was left and its animations deleted: every flight pointer of the records
    // (hidden objects and tasks) is cleared and the particle tails forgotten, so that no
    // later reset or refresh touches a freed animation.
    void ForgetFlights();

    // ---- Scene change (HiddenObjectSceneChange.cpp) and developer tools (HiddenObjectDebug.cpp)
    // Plays the change sound, then (unless a change already runs and force is false, which
    // deletes goToScene unrun) shows the loading layout, fades out and zooms the layer
    // "Screen" toward the named widget; the fade's end runs goToScene (owned from here on).
    // A missing fade-out still ends, on the next update step.
    void ChangeScreen(TkvFunctorBase* goToScene, const std::string& zoomWidgetName, bool force);
    // Whether a scene change of this object waits for its fade-out to end.
    bool IsScreenChangePending() const;
    // The name of this object's zoom animation: "HOZOOMANIM" + instance number.
    std::string GetZoomAnimationName() const;
    // True when the current player is the second developer profile (never for an empty name).
    static bool IsDebugProfile();
    // Gives the developer profile an item at once; nothing for anyone else.
    void DebugGiveInventoryItem(const std::string& displayName, const std::string& inventoryWidget);

    // The scene-change members: each is an end callback that enters its state (not forced);
    // GoToScreenNN enters STATE_SCREEN_NN, the list names the numbers alone.
    // 42 and 45 are settled by GameApp::SetState (the player stays in the scene that led
    // there); no member leads to 37 or 46.
#define VF_SCENE_CHANGE_MEMBERS(X)                                                                                     \
    X(01) X(01P1) X(02) X(03) X(03H1) X(03P1) X(04) X(05) X(05P1) X(06) X(06H1) X(07) X(07P1) X(08) X(09)              \
    X(09H1) X(10) X(10P1) X(11) X(11P1) X(12) X(12P1) X(13) X(13P1) X(14) X(15) X(16) X(17) X(18) X(19) X(20)          \
    X(20P1) X(21) X(21P1) X(22) X(23) X(23P1) X(24) X(24H1) X(25) X(25P1) X(26) X(27)
#define VF_DECLARE_GOTO(number) void GoToScreen##number(void* arg);
    VF_SCENE_CHANGE_MEMBERS(VF_DECLARE_GOTO)
#undef VF_DECLARE_GOTO

    // ---- Hint targeting (the flights of the hint manager, HiddenObjectHints.cpp) ---------
    // A flight to the first hidden object worth a hint; false when there is none.
    bool HintHiddenObject();
    // A flight to the first pickable worth a hint; false when there is none.
    bool HintPickableObject();
    // Flights to the first usable worth a hint and to its target; false when there is none.
    bool HintUsableObject();
    // The first hidden-object instance left to find (optional entries never), with a drawn
    // point on it in scene pixels; null when none.
    kvWidget* FindHintableHiddenObject(int* x, int* y);
    // The first pickable worth a hint and a drawn point on it; null when none.
    kvWidget* FindHintablePickableObject(int* x, int* y);
    // The first usable worth a hint: points on it and on its target; the target widget, or null.
    kvWidget* FindHintableUsableObject(int* x, int* y, int* targetX, int* targetY);

    // ---- The misclick rule (HiddenObjectGame.cpp) ---------------------------------------
    // The misclick rule for a press at scene x (wide-screen offset removed), y: true when the
    // busy cursor takes the press; more than five wild presses in 2 s spin the cursor.
    bool MisclickLockout(int x, int y);
    // Drops the newest press of the recent list (a press that found something is no misclick).
    void ForgetLastClick();
    // The presses the misclick rule counts, oldest first.
    const std::vector<double>& GetRecentClicks() const { return m_RecentClicks; }

    // ---- Reading the records (HiddenObjectGame.cpp) -------------------------------------
    int GetInstanceNumber() const { return m_iInstance; }
    const std::string& GetKeyName(int index) const { return m_KeyNames[size_t(index)]; }
    const std::vector<HiddenObject>& GetHiddenObjects() const { return m_HiddenObjects; }
    const std::vector<TargetObject>& GetTargets() const { return m_Targets; }
    const std::vector<StencilObject>& GetStencils() const { return m_Stencils; }
    const std::vector<std::string>& GetHideObjects() const { return m_HideObjects; }
    const std::vector<PickableObject>& GetPickables() const { return m_Pickables; }
    const std::vector<TaskObject>& GetTasks() const { return m_Tasks; }
    const std::vector<UsableObject>& GetUsables() const { return m_Usables; }
    // The records of a widget, to change in place (then ApplyObjectState); null for none.
    HiddenObjectInstance* FindInstance(const std::string& widgetName);
    PickableObject* FindPickable(const std::string& widgetName);
    UsableObject* FindUsable(const std::string& widgetName);
    TaskObject* FindTask(const std::string& widgetName);

    int m_iCurState = 0;
    bool m_bListBigMode = false;
    bool m_bListHideCounters = false;
    int flyOut_x = 0, flyOut_y = 0;
    std::vector<double> m_RecentClicks;   // precise-clock times, oldest first
    int inventory_flyOut_x = 0, inventory_flyOut_y = 0;
    bool bGameEndCalled = false;

protected:
    THiddenObjectsListInterface* m_pHOList = nullptr;
    TInventoryInterface* m_pInventory = nullptr;
    TCursorInterface* m_pCursor = nullptr;
    THintInterface* m_pHintManager = nullptr;

    // The widget, or null; a missing one is logged once per name for this scene.
    kvWidget* FindObjectWidget(const std::string& name, const char* what);
    // The scene cursor's kind, when there is a cursor.
    void SetCursorKind(int kind);

private:
    // The key handlers that are not virtual.
    void OnTargetObjectClick(kvWidget* widget);
    void OnPickableObjectClick(kvWidget* widget);
    void OnTaskObjectClick(kvWidget* widget);
    void OnTaskObjectMouseEnter(kvWidget* widget);
    void OnTaskObjectMouseLeave(kvWidget* widget);
    void OnUsableObjectClick(kvWidget* widget);
    void OnUsableObjectMouseEnter(kvWidget* widget);
    void OnUsableObjectMouseLeave(kvWidget* widget);
    // Writes the three keys starting at firstKey into the widget's callback properties.
    void WriteKeys(const std::string& widgetName, int firstKey, const char* what);
    void ClearKeys(const std::string& widgetName);
    // A new run-time animation under the name; an existing entry is removed first and every
    // record pointing at it forgets it.
    AnimationContainer* CreateFlightAnimation(const std::string& name);

    // The flights LoadObjects read: the instance's widget and its "SubObject" element as
    // XML text, until ResumeSavedFlights rebuilds them.
    std::vector<std::pair<std::string, std::string>> m_SavedFlights;
    int m_iInstance;
    std::array<std::string, KEY_COUNT> m_KeyNames;   // the instance's fifteen keys, registered or not
    kvKeyOwner m_Keys{"THiddenObjectGame"};          // those of them this instance holds

    std::vector<HiddenObject> m_HiddenObjects;
    std::vector<TargetObject> m_Targets;
    std::vector<StencilObject> m_Stencils;
    std::vector<std::string> m_HideObjects;
    std::vector<PickableObject> m_Pickables;
    std::vector<TaskObject> m_Tasks;
    std::vector<UsableObject> m_Usables;

    std::set<std::string> m_ReportedMissing;
    // The scene changes under way, shared with their end callbacks (HiddenObjectSceneChange.cpp).
    std::shared_ptr<TSceneChangeCount> m_pSceneChanges = std::make_shared<TSceneChangeCount>();
};

// Developer overlay: red outlines (and names, with "fonts\DaisyRegular12.txt") over every
// visible, clickable object widget of the scene.
void DrawObjectDebugOverlay(Sexy::Graphics* g, THiddenObjectGame* scene);
