/*
 * Keeps the lists of things still to be found and mirrors them into widgets looked up by name. The
 * text list fills fixed slots from the front and writes each change straight to the label of the
 * same number, in whichever of two label sets the mode selects. The picture list is a map whose
 * entries come from InsertSavedItem, which LoadState calls; its AddItem only reveals the list and
 * fades in an entry already there. Both lists save into a child element of the scene node, and
 * both clear themselves before reading it back.
 */
#include "game/gameplay/hud/HiddenObjectsList.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvTextLabel.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/gameplay/scene/HiddenObjectGame.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/hud/HudWrites.h"
#include "platform/Clock.h"
#include "services/CodePages.h"
#include "services/LocTable.h"
#include "services/TextUtils.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// The leading byte is the alpha: a finished entry is white at 0x50 of 0xFF, about 31 percent, so
// it fades back without leaving the list.
constexpr const char* kNormalColor = "0xFFFFFFFF";
constexpr const char* kDependencyColor = "0xfff1e916";
constexpr const char* kDoneColor = "0x50FFFFFF";
constexpr const char* kCentralText = "gamemenu_centraltext";
// Frames of the picture list's appear fade are 33 ms apart.
constexpr uint32_t kFrameMs = 33;

// The text set as it is, without the label's sheet lookup (a non-zero flag skips it).
void SetVerbatimText(kvWidget* widget, const std::string& text) {
    widget->SetPropertyTextByName("Text", text, KV_PROP_FORCE_REPORT);
}

// A null widget or one that is not a text label fails the cast and is left alone. Callers set the
// text first, because the fit is made for the text the label holds.
void FitToWidth(kvWidget* widget) {
    if (kvTextLabel* label = dynamic_cast<kvTextLabel*>(widget))
        label->FitTextToWidth(1.0f);
}

// The appear fade's end callback: the fade needs nothing done when it ends.
class TAppearEnd : public TkvFunctorBase {
public:
    void Invoke(void*) override {}
};

// The animation's name is derived from the widget's, not from the display name. Starting, finding
// and removing a fade all build it here, so they meet on the same animation: "pic3" gives
// "pic3|ListAppear".
std::string AppearAnimationName(const std::string& widgetName) { return widgetName + "|ListAppear"; }

} // namespace

// ---- The text list ------------------------------------------------------------------------------

kvWidget* THiddenObjectsList::FindSlotLabel(bool big, int i) {
    // The HUD asks for every label every frame: the names are made once and the labels kept
    // while the registry is unchanged.
    static const std::vector<kvWidgetHandle> labels[2] = {[] {
        std::vector<kvWidgetHandle> all;
        for (int k = 1; k <= NORMAL_SLOTS; ++k)
            all.emplace_back("HOList_Item" + std::to_string(k));
        return all;
    }(), [] {
        std::vector<kvWidgetHandle> all;
        for (int k = 1; k <= BIG_SLOTS; ++k)
            all.emplace_back("HOList_BItem" + std::to_string(k));
        return all;
    }()};
    // Index 0 is the normal set and 1 the big one. Slots count from 1 and the vectors from 0, so
    // slot 9 sits at index 8.
    const std::vector<kvWidgetHandle>& set = labels[big ? 1 : 0];
    if (i >= 1 && size_t(i) <= set.size())
        return set[size_t(i) - 1].Get();
    // A number outside the cached range, such as slot 10 of the big set, is looked up by its
    // composed name instead.
    return FindWidget((big ? "HOList_BItem" : "HOList_Item") + std::to_string(i));
}

kvWidget* THiddenObjectsList::GetSlotWidget(int i) const { return FindSlotLabel(m_bBigMode, i); }

void THiddenObjectsList::SetStrikeCount(kvWidget* widget, int count) {
    if (kvTextLabel* label = dynamic_cast<kvTextLabel*>(widget))
        label->m_iStrikeOutLength = count;
}

void THiddenObjectsList::AddItem(const std::string& displayName, int sortOrder, int count, bool hasDependency) {
    // The slot is checked before it is used: a full list keeps its count.
    if (m_iUsedCount >= SlotLimit())
        return;
    ++m_iUsedCount;
    // The count has already been raised, so the third entry goes to m_Slots[2] and to label 3. The
    // entry is kept even when that label is absent, and a later Refresh can still draw its state.
    Slot& slot = m_Slots[m_iUsedCount - 1];
    slot.displayName = displayName;
    slot.sortOrder = sortOrder;
    slot.count = count;
    slot.numFound = 0;
    slot.m_bHasDependency = hasDependency;
    kvWidget* widget = GetSlotWidget(m_iUsedCount);
    if (widget == nullptr)
        return;
    if (count == 1) {
        // A single item shows its bare name without a counter. A name starting with '*' leaves the
        // label blank, while the slot keeps the full name so that lookups by name still find it.
        SetVerbatimText(widget, !displayName.empty() && displayName[0] == '*' ? std::string() : displayName);
        SetStrikeCount(widget, 0);
    } else {
        SetSlotText(widget, displayName, count, 0);
    }
    widget->SetPropertyTextByName("Color", hasDependency ? kDependencyColor : kNormalColor, 0);
    FitToWidth(widget);
    // Clearing the slots empties only the text, so the colour and strike left by the label's
    // former entry have to be reset here.
    widget->SetPropertyTextByName("StrikeOut", "0", 0);
}

void THiddenObjectsList::SetFoundCount(const std::string& displayName, int numFound) {
    // Only the first slot of the name is updated. For a count of 3, a found count of 2 redraws
    // "Key" as "Key(2/3)", and 3 also strikes it out and dims it.
    for (int i = 1; i <= SlotLimit(); ++i) {
        Slot& slot = m_Slots[i - 1];
        if (slot.displayName != displayName)
            continue;
        if (kvWidget* widget = GetSlotWidget(i)) {
            if (numFound == slot.count) {
                widget->SetPropertyTextByName("StrikeOut", "1", 0);
                widget->SetPropertyTextByName("Color", kDoneColor, 0);
            }
            // A single item's text carries no counter, so its label needs no rewriting.
            if (slot.count > 1) {
                SetSlotText(widget, slot.displayName, slot.count, numFound);
                FitToWidth(widget);
            }
        }
        // Stored even when the label is absent, because SaveState and a Refresh without a game
        // read the count from the slot.
        slot.numFound = numFound;
        return;
    }
}

// The scene base's tests read the order in which a scene reaches the HUD from the shared
// call log, so the calls a scene makes are written there; the list's own inner calls are not.
void THiddenObjectsList::ClearItems() {
    RecordHudCall("THiddenObjectsList::ClearItems");
    ClearSlots();
}

void THiddenObjectsList::ClearSlots() {
    // Both sets are emptied whatever the mode, so that a later switch does not bring up names from
    // the previous list.
    for (int i = 1; i <= BIG_SLOTS; ++i)
        if (kvWidget* widget = FindSlotLabel(true, i))
            SetVerbatimText(widget, "");
    for (int i = 1; i <= NORMAL_SLOTS; ++i)
        if (kvWidget* widget = FindSlotLabel(false, i))
            SetVerbatimText(widget, "");
    // Only the name is cleared; AddItem overwrites every other field when the slot is used again.
    for (Slot& slot : m_Slots)
        slot.displayName.clear();
    m_iUsedCount = 0;
    // Besides keeping the mode, this makes its label set visible again after HideAllHOListSlots.
    ApplyMode(m_bBigMode);
}

void THiddenObjectsList::Reset() {
    RecordHudCall("THiddenObjectsList::Reset");
    ClearSlots();
}

void THiddenObjectsList::SetBigMode(bool big) {
    RecordHudCall(big ? "THiddenObjectsList::SetBigMode 1" : "THiddenObjectsList::SetBigMode 0");
    ApplyMode(big);
}

// The same m_Slots serve both modes, and a switch moves no text between the label sets.
// Single-count names are written only by AddItem, so the mode must be chosen before the list is
// filled.
void THiddenObjectsList::ApplyMode(bool big) {
    m_bBigMode = big;
    for (int i = 1; i <= NORMAL_SLOTS; ++i) {
        // One loop serves both sets: numbers 10 to 12 exist only in the normal one.
        if (i <= BIG_SLOTS)
            if (kvWidget* widget = FindSlotLabel(true, i)) {
                widget->SetPropertyTextByName("Visible", big ? "1" : "0", 0);
                widget->SetPropertyTextByName("IgnoreMouseClicks", "1", 0);
            }
        if (kvWidget* widget = FindSlotLabel(false, i)) {
            widget->SetPropertyTextByName("Visible", big ? "0" : "1", 0);
            widget->SetPropertyTextByName("IgnoreMouseClicks", "1", 0);
        }
    }
}

// Nothing is redrawn here; the flag takes effect when SetSlotText next runs for a slot.
void THiddenObjectsList::SetHideCounters(bool hide) { m_bHideCounters = hide; }

void THiddenObjectsList::Refresh(THiddenObjectGame* game) {
    for (int i = 1; i <= SlotLimit(); ++i) {
        kvWidget* widget = GetSlotWidget(i);
        if (widget == nullptr)
            continue;
        Slot& slot = m_Slots[i - 1];
        // Without a game the stored counts stand, and the call only redraws them.
        if (game != nullptr)
            slot.numFound = game->CountFoundSubObjects(slot.displayName);
        // The loop also passes unused slots. One never filled has count 0, so with a null game it
        // takes the second branch; its label is empty, so no strike shows, and AddItem resets both
        // properties.
        if (slot.numFound < slot.count) {
            widget->SetPropertyTextByName("Color", slot.m_bHasDependency ? kDependencyColor : kNormalColor, 0);
        } else {
            widget->SetPropertyTextByName("StrikeOut", "1", 0);
            widget->SetPropertyTextByName("Color", kDoneColor, 0);
        }
        if (slot.count > 1) {
            SetSlotText(widget, slot.displayName, slot.count, slot.numFound);
            FitToWidth(widget);
        }
    }
}

// Unlike SetFoundCount, this does not stop at the first match.
void THiddenObjectsList::SetDependency(const std::string& displayName, bool hasDependency) {
    for (int i = 1; i <= SlotLimit(); ++i)
        if (m_Slots[i - 1].displayName == displayName)
            m_Slots[i - 1].m_bHasDependency = hasDependency;
}

void THiddenObjectsList::SetSlotText(kvWidget* widget, const std::string& displayName, int count, int found) {
    if (widget == nullptr)
        return;
    std::string text;
    // "Key" with 1 of 3 found becomes "Key(1/3)". An empty name gives an empty text, which keeps
    // unused slots blank instead of showing a bare counter.
    if (!displayName.empty())
        text = displayName + "(" + std::to_string(found) + "/" + std::to_string(count) + ")";
    if (m_bHideCounters)
        text = displayName;
    // This entry is not shown in its slot: the label is emptied and the remainder goes to the
    // central text. With 5 to find and 2 found the message is built for 3; once none are left it
    // is cleared.
    if (displayName == "#difference") {
        text.clear();
        if (kvWidget* central = FindWidget(kCentralText)) {
            const int left = count - found;
            const std::string shown =
                left < 1 ? std::string() : SubstituteCount(Loc.GetC("Find %d differences in the pictures"), left);
            SetVerbatimText(central, shown);
        }
    } else if (displayName == "6") {
        // The label reads "666" whatever the count, and progress shows as the strike's length: 2
        // found strikes two of the three characters.
        text = "666";
        SetStrikeCount(widget, found);
        // An extent of 0 means the whole text, so the strike is switched on only once something
        // has been found; otherwise all three characters would be crossed out at the start.
        if (found > 0) {
            widget->SetPropertyTextByName("StrikeOut", "1", 0);
            widget->SetPropertyTextByName("Color", kDoneColor, 0);
        }
    } else {
        // Other entries are struck over their whole text. This also removes a partial extent that
        // an earlier "6" entry may have left on the label.
        SetStrikeCount(widget, 0);
    }
    SetVerbatimText(widget, text);
}

void THiddenObjectsList::GetItemCenter(const std::string& displayName, int* x, int* y) const {
    *x = 0;
    *y = 0;
    // A matching slot without a label is passed over and the search goes on. Integer halves are
    // used: Left 100 and Width 81 give x = 140.
    for (int i = 1; i <= SlotLimit(); ++i) {
        kvWidget* widget = GetSlotWidget(i);
        if (widget == nullptr || m_Slots[i - 1].displayName != displayName)
            continue;
        *x = widget->GetPropertyIntByName("Width") / 2 + widget->GetPropertyIntByName("Left");
        *y = widget->GetPropertyIntByName("Height") / 2 + widget->GetPropertyIntByName("Top");
        return;
    }
}

void THiddenObjectsList::SaveState(TiXmlElement* sceneElement) {
    RecordHudCall("THiddenObjectsList::SaveState");
    if (sceneElement == nullptr)
        return;
    // The element of an earlier save goes first. LoadState reads the first child of this name, so
    // a leftover would hide the new one.
    XmlRemoveChild(sceneElement, "HiddenObjectsList");
    TiXmlElement* element = new TiXmlElement("HiddenObjectsList");
    element->SetAttribute("version", 1);
    element->SetAttribute("usedCount", m_iUsedCount);
    // Only used slots are written. The mode and the hidden-counter flag are not part of the save.
    for (int i = 0; i < m_iUsedCount; ++i) {
        const Slot& slot = m_Slots[i];
        TiXmlElement* item = new TiXmlElement("Item");
        // Names are held in the ANSI code page in memory and written as UTF-8; LoadState converts
        // them back.
        item->SetAttribute("displayName", AnsiToUtf8(slot.displayName));
        item->SetAttribute("sortOrder", slot.sortOrder);
        item->SetAttribute("count", slot.count);
        item->SetAttribute("numFound", slot.numFound);
        item->SetAttribute("m_bHasDependency", slot.m_bHasDependency ? "1" : "0");
        // LinkEndChild hands the node to its parent, which deletes it, so nothing is freed here.
        element->LinkEndChild(item);
    }
    sceneElement->LinkEndChild(element);
}

void THiddenObjectsList::LoadState(TiXmlElement* sceneElement) {
    RecordHudCall("THiddenObjectsList::LoadState");
    // Cleared before the element is looked for, so a scene without a saved list starts with an
    // empty one.
    ClearSlots();
    TiXmlElement* element = sceneElement != nullptr ? sceneElement->FirstChildElement("HiddenObjectsList") : nullptr;
    if (element == nullptr)
        return;
    int usedCount = 0;
    XmlGetIntAttribute(element, "usedCount", &usedCount);
    TiXmlElement* item = element->FirstChildElement("Item");
    // Reading stops at whichever runs out first, the saved count or the items.
    for (int i = 0; i < usedCount && item != nullptr; ++i, item = item->NextSiblingElement("Item")) {
        std::string name;
        int sortOrder = 0, count = 0, numFound = 0, dependency = 0;
        XmlGetStringAttribute(item, &name, "displayName");
        XmlGetIntAttribute(item, "sortOrder", &sortOrder);
        XmlGetIntAttribute(item, "count", &count);
        XmlGetIntAttribute(item, "numFound", &numFound);
        XmlGetIntAttribute(item, "m_bHasDependency", &dependency);
        // Converted before use, because slots are matched by their ANSI names.
        name = Utf8ToAnsi(name);
        // AddItem starts the entry at 0 found, so the saved progress has to be applied after it.
        // It also keeps to the current mode's limit: in big mode a save of 12 entries fills 9
        // slots.
        AddItem(name, sortOrder, count, dependency != 0);
        if (numFound > 0)
            SetFoundCount(name, numFound);
    }
}

// Entries and mode are untouched, so ShowSlots can bring the same list back.
void THiddenObjectsList::HideAllHOListSlots() {
    for (int i = 1; i <= NORMAL_SLOTS; ++i) {
        if (i <= BIG_SLOTS)
            HudWriteVisible(FindSlotLabel(true, i), false);
        HudWriteVisible(FindSlotLabel(false, i), false);
    }
}

void THiddenObjectsList::ShowSlots() {
    for (int i = 1; i <= NORMAL_SLOTS; ++i) {
        if (i <= BIG_SLOTS)
            HudWriteVisible(FindSlotLabel(true, i), m_bBigMode);
        HudWriteVisible(FindSlotLabel(false, i), !m_bBigMode);
    }
}

// ---- The picture list ---------------------------------------------------------------------------

THiddenObjectsListPic::THiddenObjectsListPic() : m_iAnimationEndTime(Sexy::GetTickCount()) {}

void THiddenObjectsListPic::AddItem(const std::string& displayName, int, int, bool) {
    m_bListVisible = true;
    Refresh(nullptr);
    // A name without an entry only reveals the list. The frames left of the running fade become
    // the new one's lead, so fades follow each other: the first has lead 0 and lasts 5 frames, 165
    // ms, and one added in the same tick gets lead 5 and ends at 330 ms.
    if (m_Entries.count(displayName) != 0)
        StartAppearAnimation(displayName, GetFramesLeft(), true);
}

void THiddenObjectsListPic::SetFoundCount(const std::string& displayName, int numFound) {
    auto it = m_Entries.find(displayName);
    if (it != m_Entries.end())
        it->second.numFound = numFound;
    Refresh(nullptr);
}

// The entries stay, so a later AddItem can show them again; RemoveAll is the call that erases
// them.
void THiddenObjectsListPic::Reset() {
    m_bListVisible = false;
    Refresh(nullptr);
}

void THiddenObjectsListPic::Refresh(THiddenObjectGame*) {
    // A complete entry's picture is hidden rather than dimmed as in the text list, and its entry
    // stays in the map.
    for (const auto& [name, entry] : m_Entries)
        if (kvWidget* widget = FindWidget(entry.widgetName))
            widget->SetPropertyTextByName("Visible", m_bListVisible && entry.numFound != entry.count ? "1" : "0", 0);
}

void THiddenObjectsListPic::RemoveAll() {
    RecordHudCall("THiddenObjectsListPic::RemoveAll");
    m_bListVisible = false;
    m_Entries.clear();
}

void THiddenObjectsListPic::GetItemCenter(const std::string& displayName, int* x, int* y) const {
    *x = 0;
    *y = 0;
    auto it = m_Entries.find(displayName);
    if (it == m_Entries.end())
        return;
    if (kvWidget* widget = FindWidget(it->second.widgetName)) {
        *x = widget->GetPropertyIntByName("Width") / 2 + widget->GetPropertyIntByName("Left");
        *y = widget->GetPropertyIntByName("Height") / 2 + widget->GetPropertyIntByName("Top");
    }
}

int THiddenObjectsListPic::GetFramesLeft() const {
    // The difference is read as signed so that a tick counter passing zero still counts.
    const int32_t left = int32_t(m_iAnimationEndTime - Sexy::GetTickCount());
    // Only whole frames count. With the end at 90 and the counter at 0xFFFFFFF6, ten ticks before
    // zero, 100 ms remain and the result is 3.
    return left > 0 ? int(uint32_t(left) / kFrameMs) : 0;
}

void THiddenObjectsListPic::StartAppearAnimation(const std::string& displayName, int lead, bool withCallback) {
    auto it = m_Entries.find(displayName);
    if (it == m_Entries.end())
        return;
    // Kept for the save: LoadState passes it back in to rebuild the keys at the same frames.
    it->second.LeadingFramesCount = lead;
    // Set before the manager is checked, so the timing of successive fades holds even when there
    // is nothing to animate.
    m_iAnimationEndTime = Sexy::GetTickCount() + uint32_t(lead + 5) * kFrameMs;
    if (gAnimationManager == nullptr)
        return;
    const std::string name = AppearAnimationName(it->second.widgetName);
    AnimationContainer* animation = gAnimationManager->FindAnimation(name);
    const bool existed = animation != nullptr;
    if (existed)
        animation->ClearTracks();   // its keys sit at the frames of its former lead
    else
        animation = gAnimationManager->CreateAnimation(name);
    // Transparent through the lead, then up to full colour over five frames.
    const char* widget = it->second.widgetName.c_str();
    // For lead 5 the keys fall at frames 0, 5 and 10. For lead 0 the middle key would coincide
    // with this one, so it is left out.
    animation->SetKey(widget, "Color", 2, ANIMCTRL_LINEAR, 0, "0x00ffffff");
    if (lead > 0)
        animation->SetKey(widget, "Color", 2, ANIMCTRL_LINEAR, lead, "0x00ffffff");
    animation->SetKey(widget, "Color", 2, ANIMCTRL_LINEAR, lead + 5, "0xffffffff");
    // A newly made animation without the callback gets its keys but is not started, which leaves
    // its playback to LoadState.
    if (withCallback || existed)
        animation->PlayRange(0, lead + 5, false, withCallback ? new TAppearEnd() : nullptr);
}

AnimationContainer* THiddenObjectsListPic::GetAppearAnimation(const std::string& displayName) const {
    auto it = m_Entries.find(displayName);
    if (it == m_Entries.end() || gAnimationManager == nullptr)
        return nullptr;
    return gAnimationManager->FindAnimation(AppearAnimationName(it->second.widgetName));
}

void THiddenObjectsListPic::InsertSavedItem(const std::string& displayName, int count, const std::string& widgetName) {
    Entry entry;
    entry.count = count;
    entry.widgetName = widgetName;
    // Replaces an existing entry of the same name. Its found count and lead start at 0 until the
    // caller sets them.
    m_Entries[displayName] = entry;
}

void THiddenObjectsListPic::SaveState(TiXmlElement* sceneElement) {
    RecordHudCall("THiddenObjectsListPic::SaveState");
    if (sceneElement == nullptr)
        return;
    XmlRemoveChild(sceneElement, "HiddenObjectsListPic");
    TiXmlElement* element = new TiXmlElement("HiddenObjectsListPic");
    element->SetAttribute("version", 1);
    element->SetAttribute("bListVisible", m_bListVisible ? "1" : "0");
    // Milliseconds still to run, so that a save outlives the tick counter of its session.
    const int32_t left = int32_t(m_iAnimationEndTime - Sexy::GetTickCount());
    // A fade that has already ended is written as 0, never as a negative remainder.
    element->SetAttribute("AnimationEndTime", left > 0 ? int(left) : 0);
    for (const auto& [name, entry] : m_Entries) {
        TiXmlElement* item = new TiXmlElement("Item");
        item->SetAttribute("displayName", AnsiToUtf8(name));
        item->SetAttribute("count", entry.count);
        item->SetAttribute("numFound", entry.numFound);
        item->SetAttribute("LeadingFramesCount", entry.LeadingFramesCount);
        TiXmlElement* widget = new TiXmlElement("Widget");
        widget->SetAttribute("name", entry.widgetName);
        item->LinkEndChild(widget);
        // The animation may be gone by now; the item is then saved without one, and its lead is
        // still recorded.
        if (const AnimationContainer* appear = GetAppearAnimation(name))
            appear->SaveState(item, "AppearAnimation");
        element->LinkEndChild(item);
    }
    sceneElement->LinkEndChild(element);
}

void THiddenObjectsListPic::LoadState(TiXmlElement* sceneElement) {
    RecordHudCall("THiddenObjectsListPic::LoadState");
    // Must come before RemoveAll, since the animation names are derived from the entries it
    // erases. With the old animations removed, StartAppearAnimation below creates new ones and
    // does not play them.
    if (gAnimationManager != nullptr)
        for (const auto& entry : m_Entries)
            gAnimationManager->RemoveAnimationByName(AppearAnimationName(entry.second.widgetName));
    RemoveAll();
    TiXmlElement* element =
        sceneElement != nullptr ? sceneElement->FirstChildElement("HiddenObjectsListPic") : nullptr;
    if (element == nullptr)
        return;
    int visible = 0, left = 0;
    XmlGetIntAttribute(element, "bListVisible", &visible);
    XmlGetIntAttribute(element, "AnimationEndTime", &left);
    m_bListVisible = visible != 0;
    m_iAnimationEndTime = Sexy::GetTickCount() + uint32_t(left > 0 ? left : 0);
    for (TiXmlElement* item = element->FirstChildElement("Item"); item != nullptr;
         item = item->NextSiblingElement("Item")) {
        std::string name, widgetName;
        int count = 0, numFound = 0, lead = 0;
        XmlGetStringAttribute(item, &name, "displayName");
        XmlGetIntAttribute(item, "count", &count);
        XmlGetIntAttribute(item, "numFound", &numFound);
        XmlGetIntAttribute(item, "LeadingFramesCount", &lead);
        if (TiXmlElement* widget = item->FirstChildElement("Widget"))
            XmlGetStringAttribute(widget, &widgetName, "name");
        name = Utf8ToAnsi(name);
        InsertSavedItem(name, count, widgetName);
        // Follows InsertSavedItem, which puts a fresh entry with 0 found in the map.
        m_Entries[name].numFound = numFound;
        // Full colour first, so that a widget left transparent by an interrupted fade does not
        // stay invisible when no saved playback takes over.
        if (kvWidget* widget = FindWidget(widgetName))
            widget->SetPropertyTextByName("Color", "0xffffffff", 0);
        // Rebuilds the keys from the saved lead. The animation has to exist before its saved state
        // can be read into it in the next step.
        StartAppearAnimation(name, lead, false);
        if (AnimationContainer* appear = GetAppearAnimation(name))
            appear->LoadState("AppearAnimation", item, nullptr);
    }
    // Restarting each entry's fade moved the end time; the saved time still to run holds.
    m_iAnimationEndTime = Sexy::GetTickCount() + uint32_t(left > 0 ? left : 0);
    // Left to the end because visibility depends on the list's flag and on every entry's counts.
    Refresh(nullptr);
}
