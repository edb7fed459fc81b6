/*
 * Keeps a scene's objects as lists of records and carries their state into widget properties. Each
 * new scene object registers its own callback keys; writing them into a widget makes that widget's
 * clicks, enters and leaves come back to this object's handlers. ApplyObjectState turns record
 * flags into visibility, so whoever changes a record through a Find method calls it afterwards,
 * while stencils follow the held item in UpdateObjects. The cursor kind is worked out from the
 * target, pickable and usable lists. Hidden objects must be added before StartSearch, which binds
 * their widgets and copies the entries to the HUD list.
 */
#include "game/gameplay/scene/HiddenObjectGame.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvCallback.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvParticleTails.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/GameApp.h"
#include "platform/Debug.h"
#include "platform/WidgetManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>

namespace {

// Instance numbers are never reused: keys of a destroyed scene cannot meet a new one's.
int gNextInstance = 0;

// A widget key's handler: the widget that raised the event is the event's sender.
class TObjectKey : public TkvFunctorBase {
public:
    using Method = void (THiddenObjectGame::*)(kvWidget*);
    // Keeps a bare pointer to the scene, so the key must not be invoked once that scene is
    // destroyed.
    TObjectKey(THiddenObjectGame* object, Method method) : m_pObject(object), m_pMethod(method) {}
    void Invoke(void* arg) override {
        // The cast checks nothing: a caller must pass a kvCallbackEvent or null. With null the
        // handler receives a null widget.
        kvCallbackEvent* event = static_cast<kvCallbackEvent*>(arg);
        (m_pObject->*m_pMethod)(event != nullptr ? event->sender : nullptr);
    }

private:
    THiddenObjectGame* m_pObject;
    Method m_pMethod;
};

// An empty name stands for "no widget" in the records and gives null without a lookup, as does a
// missing manager.
kvWidget* Find(const std::string& name) {
    if (name.empty() || gKvManager == nullptr)
        return nullptr;
    return FindWidget(name);
}

void SetVisible(kvWidget* widget, bool visible) {
    if (widget != nullptr)
        widget->SetPropertyTextByName("Visible", visible ? "1" : "0", 0);
}

bool AnimationRuns(const AnimationContainer* animation) { return animation != nullptr && animation->IsPlaying(); }

// Returns the first match as a pointer into the vector, so adding to or erasing from that list can
// invalidate it. It needs a record with a widgetName field; targets call theirs widget and are
// searched by their own loops.
template <class Record>
Record* FindByWidgetName(std::vector<Record>& records, const std::string& name) {
    for (Record& record : records)
        if (record.widgetName == name)
            return &record;
    return nullptr;
}

} // namespace

// The order is a contract: groups of three (click, enter, leave) starting at 0 for hidden objects,
// 3 for targets, 6 for pickables, 9 for tasks and 12 for usables. WriteKeys is called with these
// starting indexes, and the constructor's method table follows the same order.
const char* const THiddenObjectGame::kKeyFormats[KEY_COUNT] = {
    "OnClickCallback%d",
    "OnMouseEnterCallback%d",
    "OnMouseLeaveCallback%d",
    "OnTargetObjectClickCallback%d",
    "OnTargetObjectMOuseEnterCallback%d",
    "OnTargetObjectMouseLeaveCallback%d",
    "OnPickableObjectClickCallback%d",
    "OnPickableObjectMOuseEnterCallback%d",
    "OnPickableObjectMouseLeaveCallback%d",
    "OnTaskObjectClickCallback%d",
    "OnTaskObjectMOuseEnterCallback%d",
    "OnTaskObjectMouseLeaveCallback%d",
    "OnUsableObjectClickCallback%d",
    "OnUsableObjectMOuseEnterCallback%d",
    "OnUsableObjectMouseLeaveCallback%d",
};

THiddenObjectGame::THiddenObjectGame() : m_iInstance(gNextInstance++) {
    // Must match kKeyFormats index by index, or an event reaches the wrong handler. A pointer to a
    // virtual member still dispatches at the call, so a scene's override is the one that runs.
    static const TObjectKey::Method kMethods[KEY_COUNT] = {
        &THiddenObjectGame::OnHiddenObjectClick,      &THiddenObjectGame::OnHiddenObjectMouseEnter,
        &THiddenObjectGame::OnHiddenObjectMouseLeave, &THiddenObjectGame::OnTargetObjectClick,
        &THiddenObjectGame::OnTargetObjectMouseEnter, &THiddenObjectGame::OnTargetObjectMouseLeave,
        &THiddenObjectGame::OnPickableObjectClick,    &THiddenObjectGame::OnPickableObjectMouseEnter,
        &THiddenObjectGame::OnPickableObjectMouseLeave, &THiddenObjectGame::OnTaskObjectClick,
        &THiddenObjectGame::OnTaskObjectMouseEnter,   &THiddenObjectGame::OnTaskObjectMouseLeave,
        &THiddenObjectGame::OnUsableObjectClick,      &THiddenObjectGame::OnUsableObjectMouseEnter,
        &THiddenObjectGame::OnUsableObjectMouseLeave,
    };
    const std::string number = std::to_string(m_iInstance);
    for (int i = 0; i < KEY_COUNT; ++i) {
        std::string name = kKeyFormats[i];
        // Every format must contain "%d": without it find returns npos and replace throws. For
        // instance 7, "OnClickCallback%d" becomes "OnClickCallback7".
        name.replace(name.find("%d"), 2, number);
        m_KeyNames[size_t(i)] = name;
        m_Keys.Register(name, new TObjectKey(this, kMethods[i]));
    }
}

THiddenObjectGame::~THiddenObjectGame() = default;

// ---- Helpers -------------------------------------------------------------------------------

kvWidget* THiddenObjectGame::FindObjectWidget(const std::string& name, const char* what) {
    kvWidget* widget = Find(name);
    // insert reports true only the first time a name goes into the set, which keeps a widget
    // looked up again and again from flooding the log. An empty name is reported once too.
    if (widget == nullptr && m_ReportedMissing.insert(name).second)
        Sexy::OutputDebugFormat("THiddenObjectGame: %s widget \"%s\" is missing; the record is kept\n", what,
                                name.c_str());
    return widget;
}

void THiddenObjectGame::SetCursorKind(int kind) {
    if (m_pCursor != nullptr)
        m_pCursor->SetKind(kind);
}

// firstKey is the index of a group's click key; the enter and leave keys are taken from the two
// places after it. When the widget is missing nothing is written, but the caller's record stays in
// its list.
void THiddenObjectGame::WriteKeys(const std::string& widgetName, int firstKey, const char* what) {
    kvWidget* widget = FindObjectWidget(widgetName, what);
    if (widget == nullptr)
        return;
    widget->SetPropertyTextByName("OnClickCallback", m_KeyNames[size_t(firstKey)], 0);
    widget->SetPropertyTextByName("OnMouseEnterCallback", m_KeyNames[size_t(firstKey + 1)], 0);
    widget->SetPropertyTextByName("OnMouseLeaveCallback", m_KeyNames[size_t(firstKey + 2)], 0);
}

void THiddenObjectGame::ClearKeys(const std::string& widgetName) {
    // Uses the plain Find, so a widget that has already gone is skipped without a log line.
    if (kvWidget* widget = Find(widgetName)) {
        widget->SetPropertyTextByName("OnClickCallback", "", 0);
        widget->SetPropertyTextByName("OnMouseEnterCallback", "", 0);
        widget->SetPropertyTextByName("OnMouseLeaveCallback", "", 0);
    }
}

// ---- Default operations (the click flows and flight ends: HiddenObjectClicks.cpp) -----------

bool THiddenObjectGame::OnInventoryItemUsedOnItem(kvWidget* clicked, kvWidget* held) {
    (void)clicked;
    (void)held;
    return false;
}

void THiddenObjectGame::OnHiddenObjectToInventory(kvWidget* widget, const std::string& inventoryWidget) {
    (void)widget;
    (void)inventoryWidget;
}

// ---- Binding -------------------------------------------------------------------------------

void THiddenObjectGame::SetInventory(TInventoryInterface* inventory) {
    m_pInventory = inventory;
    // Binding works both ways: the inventory will call OnInventoryItemClick on this scene. A null
    // inventory is just stored.
    if (inventory != nullptr)
        inventory->SetListener(this);
}

void THiddenObjectGame::SetHintManager(THintInterface* hintManager) {
    m_pHintManager = hintManager;
    if (hintManager != nullptr)
        hintManager->SetHintMaker(this);
}

// ---- Adding and removing -------------------------------------------------------------------

void THiddenObjectGame::AddHiddenObject(const std::string& displayName, const std::string& widgetName, int sortOrder,
                                        const std::string& inventoryWidget, bool accessible, bool visible, bool found,
                                        bool hasDependency) {
    const int index = FindHiddenObject(displayName);
    HiddenObject* record = index >= 0 ? &m_HiddenObjects[size_t(index)] : nullptr;
    // The limit counts the instances of one display name: with 50 held, the next add is logged and
    // dropped, and the entry stays as it was.
    if (record != nullptr && record->count() >= HO_MAX_INSTANCES) {
        Sexy::OutputDebugFormat("THiddenObjectGame: \"%s\" holds %d instances; \"%s\" is not added\n",
                                displayName.c_str(), HO_MAX_INSTANCES, widgetName.c_str());
        return;
    }
    if (record == nullptr) {
        m_HiddenObjects.push_back(HiddenObject());
        // Taken after push_back, because growing the vector may move the entries already in it.
        record = &m_HiddenObjects.back();
        record->displayName = displayName;
        record->sortOrder = sortOrder;
    }
    // Called only for its log of a missing widget; the result is not needed, since
    // ApplyObjectState writes the keys later.
    FindObjectWidget(widgetName, "hidden-object");
    HiddenObjectInstance instance;
    instance.widget = widgetName;
    instance.inventoryWidget = inventoryWidget;
    instance.bAccesible = accessible;
    instance.bVisible = visible;
    instance.bFound = found;
    instance.bHasDependency = hasDependency;
    record->instances.push_back(instance);
}

void THiddenObjectGame::AddTargetObject(const std::string& widgetName, int cursorKind) {
    // The widget name identifies a target, so a second add with another cursor kind changes
    // nothing.
    for (const TargetObject& target : m_Targets)
        if (target.widget == widgetName)
            return;
    m_Targets.push_back({cursorKind, widgetName});
    WriteKeys(widgetName, 3, "target");
    // The mouse may already rest on the new target, so the kind is worked out now instead of
    // waiting for an enter event.
    UpdateCursorKind();
}

void THiddenObjectGame::RemoveTargetObject(const std::string& widgetName) {
    auto it = std::find_if(m_Targets.begin(), m_Targets.end(),
                           [&](const TargetObject& target) { return target.widget == widgetName; });
    if (it == m_Targets.end())
        return;
    // The name is used before the erase because a caller may pass a reference into the very record
    // that is about to go.
    ClearKeys(widgetName);
    m_Targets.erase(it);
    UpdateCursorKind();
}

void THiddenObjectGame::AddPickableObject(const TObjectWidget& widget, const TItemId& item,
                                          const TItemDisplayName& itemName, const TSparkleWidget& sparkle,
                                          bool visible, bool hidden) {
    // A second pickable on the same widget is ignored, even if it names another item.
    if (FindByWidgetName(m_Pickables, widget.name) != nullptr)
        return;
    PickableObject record;
    record.widgetName = widget.name;
    record.invWidgetName = item.name;
    record.invName = itemName.name;
    record.particleName = sparkle.name;
    record.bVisible = visible;
    record.bHidden = hidden;
    m_Pickables.push_back(record);
    WriteKeys(widget.name, 6, "pickable");
    UpdateCursorKind();
}

void THiddenObjectGame::AddUsableObject(const TObjectWidget& widget, const TTargetWidget& target, bool visible,
                                        int cursorKind, bool hidden, bool targetHidden) {
    // Runs before the duplicate test, so adding a known usable again puts back a target that had
    // been removed. Two usables can name one target: the second call finds it registered. The
    // target gets kind 2, while cursorKind is kept in the usable's record.
    AddTargetObject(target.name, 2);
    if (FindByWidgetName(m_Usables, widget.name) != nullptr)
        return;
    UsableObject record;
    record.widgetName = widget.name;
    record.onWidgetName = target.name;
    record.cursor_kind = cursorKind;
    record.bVisible = visible;
    record.bHidden = hidden;
    record.bTargetHidden = targetHidden;
    m_Usables.push_back(record);
    // The last group of keys, 12 to 14.
    WriteKeys(widget.name, 12, "usable");
    UpdateCursorKind();
}

void THiddenObjectGame::RemoveUsableObject(const std::string& widgetName) {
    auto it = std::find_if(m_Usables.begin(), m_Usables.end(),
                           [&](const UsableObject& usable) { return usable.widgetName == widgetName; });
    // bVisible false means the usable has been used, and its record then stays. bHidden plays no
    // part, so a usable that is merely hidden can be removed.
    if (it == m_Usables.end() || !it->bVisible)
        return;
    // UpdateCursorKind returns early without the game or the widget manager; the cursor then stays
    // at this plain kind 1.
    SetCursorKind(1);
    const std::string target = it->onWidgetName;
    RemoveTargetObject(target);
    ClearKeys(widgetName);
    // RemoveTargetObject does not touch the usables, so the iterator still holds.
    m_Usables.erase(it);
    // Needed although RemoveTargetObject may have updated the cursor: at that time the usable was
    // still listed, and a mouse over it would have given kind 14.
    UpdateCursorKind();
}

void THiddenObjectGame::AddTaskObject(const std::string& widgetName, const std::string& taskItemName, bool visible,
                                      bool hidden) {
    if (FindByWidgetName(m_Tasks, widgetName) != nullptr)
        return;
    TaskObject record;
    record.widgetName = widgetName;
    record.taskItemName = taskItemName;
    record.bVisible = visible;
    record.bHidden = hidden;
    m_Tasks.push_back(record);
    // Keys 9 to 11. UpdateCursorKind does not look at tasks, so being one gives a widget no cursor
    // kind there.
    WriteKeys(widgetName, 9, "task");
    UpdateCursorKind();
}

void THiddenObjectGame::AddStencilObject(const std::string& inventoryWidget, const std::string& widgetName) {
    // There is no duplicate test: one item may reveal several widgets. The stencil starts hidden,
    // and UpdateObjects shows it once its item is held.
    m_Stencils.push_back({inventoryWidget, widgetName});
    SetVisible(FindObjectWidget(widgetName, "stencil"), false);
}

// ---- Flag setters --------------------------------------------------------------------------

#define VF_FLAG_SETTER(Operation, list, field, value)                                                                \
    void THiddenObjectGame::Operation(const std::string& widgetName) {                                               \
        if (auto* record = FindByWidgetName(list, widgetName)) {                                                     \
            record->field = value;                                                                                   \
            ApplyObjectState();                                                                                      \
        }                                                                                                            \
    }

// Each line defines one setter. An unknown name does nothing, not even the ApplyObjectState call.
// The hint flags do not enter into visibility, so for them that call merely pushes the same state
// again.
VF_FLAG_SETTER(EnablePickableHint, m_Pickables, hintable, true)
VF_FLAG_SETTER(DisablePickableHint, m_Pickables, hintable, false)
VF_FLAG_SETTER(EnableUsableHint, m_Usables, hintable, true)
VF_FLAG_SETTER(DisableUsableHint, m_Usables, hintable, false)
VF_FLAG_SETTER(HidePickableObject, m_Pickables, bHidden, true)
VF_FLAG_SETTER(ShowPickableObject, m_Pickables, bHidden, false)
VF_FLAG_SETTER(HideUsableObject, m_Usables, bHidden, true)
VF_FLAG_SETTER(ShowUsableObject, m_Usables, bHidden, false)
VF_FLAG_SETTER(HideTaskObject, m_Tasks, bHidden, true)

#undef VF_FLAG_SETTER

// ---- Lookups -------------------------------------------------------------------------------

int THiddenObjectGame::FindHiddenObject(const std::string& displayName) const {
    // The comparison is exact, case included, and the index holds until the list is cleared or
    // reloaded.
    for (size_t i = 0; i < m_HiddenObjects.size(); ++i)
        if (m_HiddenObjects[i].displayName == displayName)
            return int(i);
    return -1;
}

std::string THiddenObjectGame::GetHiddenObjectNameOfWidget(const std::string& widgetName) const {
    for (const HiddenObject& record : m_HiddenObjects)
        for (const HiddenObjectInstance& instance : record.instances)
            if (instance.widget == widgetName)
                return record.displayName;
    return "";
}

// An unknown name gives 0, the same answer as an entry with nothing found. An instance still in
// flight counts only once its bFound is set.
int THiddenObjectGame::CountFoundSubObjects(const std::string& displayName) const {
    const int index = FindHiddenObject(displayName);
    if (index < 0)
        return 0;
    const std::vector<HiddenObjectInstance>& instances = m_HiddenObjects[size_t(index)].instances;
    return int(std::count_if(instances.begin(), instances.end(),
                             [](const HiddenObjectInstance& instance) { return instance.bFound; }));
}

void THiddenObjectGame::SetSubObjectAccessible(const std::string& widgetName) {
    for (HiddenObject& record : m_HiddenObjects)
        for (HiddenObjectInstance& instance : record.instances)
            if (instance.widget == widgetName) {
                // Stops at the first match, unlike ClearSubObjectDependency. No ApplyObjectState
                // follows, because accessibility does not decide whether a widget shows.
                instance.bAccesible = true;
                return;
            }
}

void THiddenObjectGame::ClearSubObjectDependency(const std::string& widgetName) {
    for (HiddenObject& record : m_HiddenObjects)
        for (HiddenObjectInstance& instance : record.instances)
            if (instance.widget == widgetName)
                instance.bHasDependency = false;
    // The list knows entries, not widgets, so the widget is translated to the display name of the
    // first entry that holds it. For an unknown widget that name is "".
    if (m_pHOList != nullptr)
        m_pHOList->SetDependency(GetHiddenObjectNameOfWidget(widgetName), false);
    ApplyObjectState();
    if (m_pHOList != nullptr)
        m_pHOList->Refresh(this);
}

// The pointer leads into an entry's instance vector: adding another instance or resetting the
// scene can invalidate it, so it should not be kept.
HiddenObjectInstance* THiddenObjectGame::FindInstance(const std::string& widgetName) {
    for (HiddenObject& record : m_HiddenObjects)
        for (HiddenObjectInstance& instance : record.instances)
            if (instance.widget == widgetName)
                return &instance;
    return nullptr;
}

PickableObject* THiddenObjectGame::FindPickable(const std::string& widgetName) {
    return FindByWidgetName(m_Pickables, widgetName);
}

UsableObject* THiddenObjectGame::FindUsable(const std::string& widgetName) {
    return FindByWidgetName(m_Usables, widgetName);
}

TaskObject* THiddenObjectGame::FindTask(const std::string& widgetName) { return FindByWidgetName(m_Tasks, widgetName); }

// Looks at flyOut alone: a particle animation that outlasts its flight does not count, nor does
// the flight of a task object.
bool THiddenObjectGame::IsFlyOutRunning() const {
    for (const HiddenObject& record : m_HiddenObjects)
        for (const HiddenObjectInstance& instance : record.instances)
            if (instance.flyOut != nullptr)
                return true;
    return false;
}

// ---- Per frame and cursor ------------------------------------------------------------------

void THiddenObjectGame::UpdateObjects() {
    // Stands before the early return so that a scene without stencils still drives its hint
    // manager.
    if (m_pHintManager != nullptr)
        m_pHintManager->UpdateFrame();
    if (m_Stencils.empty())
        return;
    kvWidget* held = m_pCursor != nullptr ? m_pCursor->GetAttachment() : nullptr;
    const std::string heldName = held != nullptr ? held->GetName() : "";
    // The null test matters beside the name test: with nothing held heldName is "", which would
    // match a stencil whose item name is empty.
    for (const StencilObject& stencil : m_Stencils)
        SetWidgetVisible(stencil.widget, held != nullptr && heldName == stencil.inventoryWidget);
}

// Takes the first match in the order targets, pickables, usables, so a widget that is both target
// and pickable shows its target kind. No match gives kind 1.
void THiddenObjectGame::UpdateCursorKind() {
    if (m_pCursor == nullptr || gGameApp == nullptr || gKvManager == nullptr)
        return;
    Sexy::WidgetManager* manager = gGameApp->GetWidgetManager();
    // A disabled widget under the mouse counts as none (it still covers what lies below).
    Sexy::Widget* under = manager != nullptr ? manager->FindEnabledWidgetAt(manager->mLastMouseX, manager->mLastMouseY)
                                             : nullptr;
    // Compares the one topmost enabled widget with the record's widget, so an object lying under
    // another enabled widget does not match.
    auto isUnder = [&](const std::string& name) {
        if (under == nullptr)
            return false;
        kvWidget* widget = Find(name);
        return widget != nullptr && widget->GetSexyWidget() == under;
    };
    int kind = 1;
    bool matched = false;
    for (const TargetObject& target : m_Targets)
        if (isUnder(target.widget)) {
            kind = target.cursorKind;
            // A flag is needed because a target's own kind may be 1, which the default value could
            // not be told from.
            matched = true;
            break;
        }
    if (!matched)
        for (const PickableObject& pickable : m_Pickables)
            if (isUnder(pickable.widgetName)) {
                kind = 14;
                matched = true;
                break;
            }
    if (!matched)
        for (const UsableObject& usable : m_Usables) {
            if (isUnder(usable.widgetName)) {
                kind = 14;
                break;
            }
            // A usable's target is normally caught by the first loop; this finds it when its
            // target record has been removed while the usable is still listed.
            if (isUnder(usable.onWidgetName)) {
                kind = 2;
                break;
            }
        }
    m_pCursor->SetKind(kind);
}

// ---- Object state --------------------------------------------------------------------------

void THiddenObjectGame::ApplyObjectState() {
    for (const HiddenObject& record : m_HiddenObjects)
        for (const HiddenObjectInstance& instance : record.instances) {
            kvWidget* widget = Find(instance.widget);
            if (widget == nullptr)
                continue;
            // Written on each pass because AddHiddenObject sets no property and
            // ReleaseObjectWidgets clears the click key.
            widget->SetPropertyTextByName("OnClickCallback", m_KeyNames[0], 0);
            widget->SetPropertyTextByName("OnMouseEnterCallback", m_KeyNames[1], 0);
            widget->SetPropertyTextByName("OnMouseLeaveCallback", m_KeyNames[2], 0);
            const bool shown = !instance.bFound && instance.bVisible;
            SetVisible(widget, shown);
            // The shadow goes as soon as a flight starts, while the widget itself stays until
            // bFound is set: with flyOut set, bVisible true and bFound false, the widget shows and
            // its shadow does not.
            SetWidgetVisible(instance.widget + "_sh", instance.flyOut == nullptr && shown);
        }
    // Comes after the hidden objects so that the hide list wins over an instance that was just
    // shown.
    for (const std::string& hidden : m_HideObjects) {
        SetWidgetVisible(hidden, false);
        SetWidgetVisible(hidden + "_sh", false);
    }
    // Without the game the difficulty counts as 1, which leaves the sparkles on.
    const int difficulty = gGameApp != nullptr ? GetDifficulty() : 1;
    for (const PickableObject& pickable : m_Pickables) {
        const bool shown = pickable.bVisible && !pickable.bHidden;
        if (kvWidget* widget = Find(pickable.widgetName)) {
            if (shown) {
                SetVisible(widget, true);
            } else {
                SetVisible(widget, false);
                // Hiding takes the shadow along; the showing branch leaves the shadow as it is.
                SetWidgetVisible(pickable.widgetName + "_sh", false);
            }
        }
        // Sparkles need a shown pickable and a difficulty other than 2 or 3.
        SetWidgetVisible(pickable.particleName, shown && difficulty != 2 && difficulty != 3);
    }
    for (const TaskObject& task : m_Tasks) {
        // A task whose particle animation is playing is left alone, so that a state change does
        // not blank it in mid-flight. For the others this loop only hides and never shows.
        if (AnimationRuns(task.flyOutParticle))
            continue;
        if (!task.bVisible || task.bHidden)
            SetWidgetVisible(task.widgetName, false);
    }
    for (const UsableObject& usable : m_Usables) {
        const bool shown = usable.bVisible && !usable.bHidden;
        SetWidgetVisible(usable.widgetName, shown);
        SetWidgetVisible(usable.widgetName + "_sh", shown);
        // The target widget follows its usable: it shows only while the usable does, and
        // bTargetHidden can hold it back even then. A usable with bVisible false therefore hides
        // its target as well.
        SetWidgetVisible(usable.onWidgetName, shown && !usable.bTargetHidden);
    }
}

// Hidden objects lose their click key alone, whereas targets lose all three. Pickables, usables
// and tasks are not touched. With hideObjects the hidden widgets are shown again, whatever their
// records say.
void THiddenObjectGame::ReleaseObjectWidgets(bool targets, bool hideObjects) {
    for (const HiddenObject& record : m_HiddenObjects)
        for (const HiddenObjectInstance& instance : record.instances)
            if (kvWidget* widget = Find(instance.widget))
                widget->SetPropertyTextByName("OnClickCallback", "", 0);
    if (targets)
        for (const TargetObject& target : m_Targets)
            ClearKeys(target.widget);
    if (hideObjects)
        for (const std::string& hidden : m_HideObjects)
            SetWidgetVisible(hidden, true);
}

void THiddenObjectGame::ResetScene(bool targets, bool hideObjects, bool stencils, bool releaseWidgets) {
    // ChangeScreen zooms this layer, so the scale is put back to 1 for the next view.
    if (kvWidget* screen = Find("Screen"))
        screen->SetPropertyFloatByName("Scale", 1.0f, 0);
    // Must run before the lists are cleared below, since it walks them to find the widgets.
    if (releaseWidgets)
        ReleaseObjectWidgets(targets, hideObjects);
    for (HiddenObject& record : m_HiddenObjects)
        for (HiddenObjectInstance& instance : record.instances) {
            // The manager ignores an animation it no longer holds (one deleted when the
            // scene was left).
            if (gAnimationManager != nullptr) {
                if (instance.flyOut != nullptr)
                    gAnimationManager->RemoveAnimation(instance.flyOut);
                if (instance.flyOutParticle != nullptr)
                    gAnimationManager->RemoveAnimation(instance.flyOutParticle);
            }
            // Cleared even without an animation manager, so no record keeps a pointer to an
            // animation that may be gone.
            instance.flyOut = nullptr;
            instance.flyOutParticle = nullptr;
            if (gKvManager != nullptr)
                DestroyParticleTail(instance.particleTail);
            instance.particleTail = 0;
        }
    // Hidden objects always go, the next three lists only on request. Pickables, tasks and usables
    // survive a reset.
    m_HiddenObjects.clear();
    if (targets)
        m_Targets.clear();
    if (hideObjects)
        m_HideObjects.clear();
    if (stencils)
        m_Stencils.clear();
    if (m_pHOList != nullptr) {
        m_pHOList->Reset();
        // Set after Reset, so the scene's two list options hold whatever Reset does to them.
        m_pHOList->SetBigMode(m_bListBigMode);
        m_pHOList->SetHideCounters(m_bListHideCounters);
    }
    bGameEndCalled = false;
}

void THiddenObjectGame::StartSearch() {
    ApplyObjectState();
    // Emptying the list first keeps a second StartSearch from adding the entries twice.
    if (m_pHOList != nullptr)
        m_pHOList->Reset();
    if (kvWidget* text = Find("gamemenu_centraltext"))
        text->SetPropertyTextByName("Text", "", 0);
    if (m_pHOList != nullptr)
        for (const HiddenObject& record : m_HiddenObjects)
            m_pHOList->AddItem(record.displayName, record.sortOrder, record.count(),
                               !record.instances.empty() && record.instances.front().bHasDependency);
    bGameEndCalled = false;
}

void THiddenObjectGame::HideAllHiddenObjects() {
    // The records keep their flags; the hide list alone covers the widgets. Names are copied, so
    // they stay hidden even after a ResetScene that clears the entries but keeps the hide list.
    for (const HiddenObject& record : m_HiddenObjects)
        for (const HiddenObjectInstance& instance : record.instances)
            m_HideObjects.push_back(instance.widget);
    ApplyObjectState();
}

// SaveObjects, LoadObjects and LimitHiddenObjects: HiddenObjectSave.cpp.
// ChangeScreen and the scene-change members: HiddenObjectSceneChange.cpp; the developer tools: HiddenObjectDebug.cpp.

// ---- The misclick rule ---------------------------------------------------------------------

bool THiddenObjectGame::MisclickLockout(int x, int y) {
    if (gGameApp == nullptr)
        return false;
    // Only during a search, and only with the arrow: targets, items and exits never count.
    if (gGameApp->m_HOList.IsEmpty() && gGameApp->m_HOListPic.IsEmpty())
        return false;
    TGameCursor& cursor = gGameApp->m_Cursor;
    if (cursor.GetKind() != 1)
        return false;
    // The press comes in scene coordinates; the widget lookup works in window coordinates.
    if (Sexy::WidgetManager* manager = gGameApp->GetWidgetManager()) {
        // A scene x of 300 with an offset of 50 is looked up at 350; y needs no change.
        if (Sexy::Widget* top = manager->FindWidgetAt(x + GetWidescreenOffset(), y)) {
            const std::string name = top->GetWidgetName();
            // Presses on the game menu or a trailer layout leave before the press is recorded, so
            // they never add to the count. The layout path is lowercased first, since its case may
            // vary.
            if (name.find("GAMEMENU_") != std::string::npos)
                return false;
            std::string layout = FindWidgetLayout(name.c_str());
            std::transform(layout.begin(), layout.end(), layout.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            if (layout.find("screen\\trailer") != std::string::npos)
                return false;
        }
    }
    const double now = GetPreciseTime();
    // Recorded before the busy test, so presses made while the cursor spins count too. Old ones
    // are dropped at the next press that finds it free.
    m_RecentClicks.push_back(now);
    if (cursor.IsBusy())
        return true;
    // Keeps the last 2 seconds; a press exactly 2.0 s old still counts.
    m_RecentClicks.erase(std::remove_if(m_RecentClicks.begin(), m_RecentClicks.end(),
                                        [now](double at) { return now - at > 2.0; }),
                         m_RecentClicks.end());
    // Presses at 0.0, 0.3, 0.6, 0.9, 1.2 and 1.5 s make six, so the sixth starts the spin. That
    // press itself still returns false; those after it are taken while the cursor is busy.
    // Difficulty 1 never spins.
    if (m_RecentClicks.size() > 5 && GetDifficulty() != 1)
        cursor.StartBusy();
    return false;
}

// The newest press is at the back, where MisclickLockout puts it. The test is needed because
// pop_back on an empty vector is undefined.
void THiddenObjectGame::ForgetLastClick() {
    if (!m_RecentClicks.empty())
        m_RecentClicks.pop_back();
}
