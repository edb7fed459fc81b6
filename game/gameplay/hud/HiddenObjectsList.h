#pragma once
// The hidden-object lists the application object owns for the whole run: the text list at
// the bottom of the screen that every scene installs, the picture list every scene empties
// and saves, and a list that does nothing. The slot labels belong to the in-game menu's
// layout; the lists find them by name, and keep them only while the registry is unchanged,
// since a layout reload replaces them.

#include "game/gameplay/hud/HudInterfaces.h"

#include <cstdint>
#include <map>
#include <string>

class AnimationContainer;
class kvWidget;
class THiddenObjectGame;
class TiXmlElement;

class THiddenObjectsList : public THiddenObjectsListInterface {
public:
    static constexpr int NORMAL_SLOTS = 12;   // "HOList_Item1".."HOList_Item12"
    static constexpr int BIG_SLOTS = 9;       // "HOList_BItem1".."HOList_BItem9"

    // Fills the next slot of the current mode; a full list refuses the entry (count unchanged).
    void AddItem(const std::string& displayName, int sortOrder, int count, bool hasDependency) override;
    // The first slot of that name records the count, shows it and is struck out when complete.
    void SetFoundCount(const std::string& displayName, int numFound) override;
    // Empties all 21 labels and every slot, then reapplies the mode.
    void ClearItems() override;
    // The same as ClearItems.
    void Reset() override;
    // Shows the big or the normal label set; all 21 ignore the mouse.
    void SetBigMode(bool big) override;
    // Multi-count slots show the bare name while on.
    void SetHideCounters(bool hide) override;
    // Whether no slot is in use.
    bool IsEmpty() const override { return m_iUsedCount == 0; }
    // Recounts each shown slot from the scene's records and redraws it.
    void Refresh(THiddenObjectGame* game) override;
    // Marks every slot of that name; the colour follows at the next Refresh.
    void SetDependency(const std::string& displayName, bool hasDependency) override;

    // The label of slot i (from 1) in the current mode, null when absent.
    kvWidget* GetSlotWidget(int i) const;
    // Writes the slot text of an entry into its label.
    void SetSlotText(kvWidget* widget, const std::string& displayName, int count, int found);
    // The centre of the first shown slot of that name; (0, 0) when none.
    void GetItemCenter(const std::string& displayName, int* x, int* y) const;
    // The "HiddenObjectsList" element: written as a new child of the scene node, read back.
    void SaveState(TiXmlElement* sceneElement);
    void LoadState(TiXmlElement* sceneElement);
    // "Visible" 0 on all 21 labels.
    void HideAllHOListSlots();
    // "Visible" 1 on the current mode's set, 0 on the other.
    void ShowSlots();

    // One slot's entry.
    struct Slot {
        std::string displayName;
        int sortOrder = 0;
        int count = 0;
        int numFound = 0;
        bool m_bHasDependency = false;
    };
    // The entry of slot i (from 1); slots beyond the used count are empty.
    const Slot& GetSlot(int i) const { return m_Slots[i - 1]; }
    int GetUsedCount() const { return m_iUsedCount; }
    bool IsBigMode() const { return m_bBigMode; }
    // The slots the current mode shows.
    int SlotLimit() const { return m_bBigMode ? BIG_SLOTS : NORMAL_SLOTS; }

private:
    // The label of slot i in the given mode, null when absent.
    static kvWidget* FindSlotLabel(bool big, int i);
    // ClearItems without the call log entry.
    void ClearSlots();
    // SetBigMode without the call log entry.
    void ApplyMode(bool big);
    // The slot's strike extent in characters (0: the whole text).
    static void SetStrikeCount(kvWidget* widget, int count);

    Slot m_Slots[NORMAL_SLOTS];
    int m_iUsedCount = 0;
    bool m_bBigMode = true;
    bool m_bHideCounters = false;
};

class THiddenObjectsListPic : public THiddenObjectsListInterface {
public:
    THiddenObjectsListPic();
    // Makes the list visible and restarts the entry's appear animation.
    void AddItem(const std::string& displayName, int sortOrder, int count, bool hasDependency) override;
    void SetFoundCount(const std::string& displayName, int numFound) override;
    void ClearItems() override {}
    // Hides the list.
    void Reset() override;
    void SetBigMode(bool) override {}
    void SetHideCounters(bool) override {}
    bool IsEmpty() const override { return !m_bListVisible; }
    // Every entry's widget shows while the list is visible and the entry is not complete.
    void Refresh(THiddenObjectGame* game) override;
    void SetDependency(const std::string&, bool) override {}

    // Hides the list and erases every entry (first thing in every scene's set-up).
    void RemoveAll();
    // The centre of the entry's widget; (0, 0) when none.
    void GetItemCenter(const std::string& displayName, int* x, int* y) const;
    // The 33 ms frames still left of the running appear animation, 0 when done.
    int GetFramesLeft() const;
    // The entry's widget fades in over lead + 5 frames of 33 ms through the animation
    // "<widget>|ListAppear" (restarted when it exists); with the callback it plays at once,
    // without it a load restores its saved playback.
    void StartAppearAnimation(const std::string& displayName, int lead, bool withCallback);
    // The entry's appear animation, or null. Looked up by name each time: the animation
    // manager deletes run-time animations whenever a scene is left.
    AnimationContainer* GetAppearAnimation(const std::string& displayName) const;
    // Adds an entry read from a save.
    void InsertSavedItem(const std::string& displayName, int count, const std::string& widgetName);
    // The "HiddenObjectsListPic" element: a new child of the scene node, read back.
    void SaveState(TiXmlElement* sceneElement);
    void LoadState(TiXmlElement* sceneElement);

    struct Entry {
        int count = 0;
        int numFound = 0;
        std::string widgetName;
        int LeadingFramesCount = 0;
    };
    const std::map<std::string, Entry>& GetEntries() const { return m_Entries; }

private:
    bool m_bListVisible = false;
    uint32_t m_iAnimationEndTime = 0;   // tick of the steady clock
    std::map<std::string, Entry> m_Entries;
};

class THiddenObjectsListDummy : public THiddenObjectsListInterface {
public:
    void AddItem(const std::string&, int, int, bool) override {}
    void SetFoundCount(const std::string&, int) override {}
    void ClearItems() override {}
    void Reset() override {}
    void SetBigMode(bool) override {}
    void SetHideCounters(bool) override {}
    bool IsEmpty() const override { return true; }
    void Refresh(THiddenObjectGame*) override {}
    void SetDependency(const std::string&, bool) override {}
};
