#pragma once
// The interfaces between a scene and the HUD objects the application owns for the whole
// run. A scene reaches the cursor, the hidden-object list, the hint manager and the
// inventory only through the first four; the HUD calls the scene back through the last
// three. The operations are virtual in the order given, which later HUD work keeps.

#include <string>

class kvWidget;
class TkvFunctorBase;
class THiddenObjectGame;

// ---- Called back on the scene ----------------------------------------------------------

// What the hint manager asks of the current scene.
class THintMakerInterface {
public:
    virtual ~THintMakerInterface() = default;
    // Gives a hint; true when one was given and used up (the hint button recharges).
    virtual bool MakeHint() = 0;
    // The hint has recharged.
    virtual void OnHintAvailable() = 0;
};

// What the inventory tells the current scene.
class TInventoryListener {
public:
    virtual ~TInventoryListener() = default;
    // An item of the bar was clicked (the item's widget).
    virtual void OnInventoryItemClick(kvWidget* item) = 0;
};

// What the in-game menu tells the current scene.
class TInGameMenuListener {
public:
    virtual ~TInGameMenuListener() = default;
    // The player leaves the scene for the main menu.
    virtual void OnExitToMainMenu() = 0;
};

// ---- The HUD as the scenes see it ------------------------------------------------------

// The game cursor.
class TCursorInterface {
public:
    virtual ~TCursorInterface() = default;
    // Loads the cursor layout and shows the arrow.
    virtual void Init() = 0;
    // Carries the widget (null lets go); behaviour 1 back to the inventory, 2 fly back to
    // its place; resize scales it to the cursor.
    virtual void Attach(kvWidget* widget, int behaviour, bool resize) = 0;
    // Lets the carried widget go without a flight.
    virtual void Detach() = 0;
    // Drags the widget until the release, which runs onRelease (the caller keeps it).
    virtual void DragWidget(kvWidget* widget, TkvFunctorBase* onRelease) = 0;
    // The kind shown from the next update (a CursorKind, 0 to 14).
    virtual void SetKind(int kind) = 0;
    virtual int GetKind() const = 0;
    // The carried widget, or null.
    virtual kvWidget* GetAttachment() const = 0;
    // Lets the carried widget go once a scheduled release falls due.
    virtual void UpdateRelease() = 0;
    // A press that no target took: the carried widget goes a few frames later.
    virtual void ScheduleRelease() = 0;
    // Shows the current kind at once.
    virtual void ApplyKind() = 0;
};

// The hidden-object list and the picture list.
class THiddenObjectsListInterface {
public:
    virtual ~THiddenObjectsListInterface() = default;
    // A list entry: its text, position hint, how many instances and whether it waits.
    virtual void AddItem(const std::string& displayName, int sortOrder, int count, bool hasDependency) = 0;
    virtual void SetFoundCount(const std::string& displayName, int numFound) = 0;
    virtual void ClearItems() = 0;
    virtual void Reset() = 0;
    virtual void SetBigMode(bool big) = 0;
    virtual void SetHideCounters(bool hide) = 0;
    virtual bool IsEmpty() const = 0;
    // Recounts the entries from the scene's records.
    virtual void Refresh(THiddenObjectGame* scene) = 0;
    virtual void SetDependency(const std::string& displayName, bool hasDependency) = 0;
};

// The hint and skip manager.
class THintInterface {
public:
    virtual ~THintInterface() = default;
    virtual void SetHintMaker(THintMakerInterface* maker) = 0;
    // Binds the hint button's widgets after a layout load.
    virtual void BindMessageWidgets() = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void HintAtWidgetName(const std::string& name) = 0;
    virtual void HintAtWidget(kvWidget* widget) = 0;
    virtual void HintAtPoint(int x, int y, int layer) = 0;
    virtual void SecondHintAtWidgetName(const std::string& name) = 0;
    virtual void SecondHintAtWidget(kvWidget* widget) = 0;
    virtual void SecondHintAtPoint(int x, int y, int layer) = 0;
    virtual void NicelyEffectAtWidgetName(const std::string& name) = 0;
    virtual void NicelyEffectAtWidget(kvWidget* widget) = 0;
    virtual void NicelyEffectAtPoint(int x, int y, int layer) = 0;
    virtual void FoundEffectAtPoint(int x, int y, int layer) = 0;
    // Once per update step, from the current scene's update.
    virtual void UpdateFrame() = 0;
    virtual void RestartHintRecharge() = 0;
};

// The inventory.
class TInventoryInterface {
public:
    virtual ~TInventoryInterface() = default;
    // A scene was entered: the bar is bound to the fresh layouts.
    virtual void OnScreenEnter() = 0;
    virtual void Refresh() = 0;
    // Adds the item unless one of that name is held; no animation.
    virtual void AddItem(const std::string& displayName, const std::string& widgetName, int a, bool closeInventory,
                         int b) = 0;
    virtual void RemoveItem(const std::string& widgetName) = 0;
    virtual bool HasItem(const std::string& widgetName) const = 0;
    // How many held items have the text in their name.
    virtual int CountItemsContaining(const std::string& text) const = 0;
    virtual void UpdateFrame() = 0;
    virtual void SetListener(TInventoryListener* listener) = 0;
    // A press before the widgets see it; never claims it.
    virtual bool HitTest(int x, int y, int button, int clickCount) = 0;
    // The scene's fade-in has ended.
    virtual void OnScreenShown() = 0;
};
