// The inventory bar: the HUD panel at the bottom of the GameMenu layout, driven every frame
// from the inventory's display list, its ten keys and the rules that slide it in and out.

#include "game/gameplay/hud/Inventory.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/GameScreen.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/hud/HiddenObjectsList.h"
#include "game/gameplay/hud/HudWrites.h"
#include "platform/Widget.h"

#include <string>
#include <vector>

namespace {

// The bottom rows of the 768-row canvas open the panel; above this row it may close.
constexpr int kOpenBelowY = 740;
// The gap between this row and kOpenBelowY gives the panel slack: a cursor resting at row 700
// neither opens a closed panel nor lets an open one close.
constexpr int kCloseAboveY = 630;
// Measured on the GetGameTime clock, from the last stamp in m_fLastActivityTime.
constexpr float kCloseDelay = 1.0f;

constexpr int kCursorArrow = 1;
constexpr int kCursorGoBack = 5;
constexpr int kCursorHand = 14;

// The cast is unchecked, so this may serve only callbacks whose argument is a kvCallbackEvent. A
// null argument gives a null sender, which the handlers treat as no item.
kvWidget* SenderOf(void* arg) { return arg != nullptr ? static_cast<kvCallbackEvent*>(arg)->sender : nullptr; }

// Null covers both an empty cursor and a missing game app; callers treat the two alike.
kvWidget* CursorAttachment() { return gGameApp != nullptr ? GetGameCursor()->GetAttachment() : nullptr; }

// "InvItem_Cnt1" and on: the counter beside a slot, from 1.
const kvWidgetHandle& Counter(int slot) {
    // The handles are built once, on the first call, and then returned by reference. The slot must
    // lie in 1..kVisibleSlots: the index is not checked, and 0 would wrap round to a huge one.
    static const std::vector<kvWidgetHandle> counters = [] {
        std::vector<kvWidgetHandle> all;
        for (int k = 1; k <= TInventory::kVisibleSlots; ++k)
            all.emplace_back("InvItem_Cnt" + std::to_string(k));
        return all;
    }();
    return counters[size_t(slot - 1)];
}

// The bar's own widgets, asked for every frame.
const kvWidgetHandle kAction("GameMenuAction");
const kvWidgetHandle kListTarget("GAMEMENU_ListTarget");
const kvWidgetHandle kTargetClose("GAMEMENU_TARGETINVCLOSE");
const kvWidgetHandle kTargetOpen("GAMEMENU_TARGETINVOPEN");
const kvWidgetHandle kItemName("GAMEMENU_itemname");
const kvWidgetHandle kLeftArrow("GAMEMENU_LArrow");
const kvWidgetHandle kRightArrow("GAMEMENU_RArrow");
const kvWidgetHandle kCoulisse("GAMEMENU_coulisse2");

void SetCursorKind(int kind) {
    if (gGameApp != nullptr)
        GetGameCursor()->SetKind(kind);
}

} // namespace

// ---- Small queries --------------------------------------------------------------------------

bool TInventory::InList(const std::vector<InventoryFlight>& list, const kvWidget* widget) {
    for (const InventoryFlight& flight : list)
        if (flight.widget == widget)
            return true;
    return false;
}

// Either list having entries is enough. While this holds the panel refuses to close, and the item
// row gives way to the list.
bool TInventory::AnyTaskList() const {
    return gGameApp != nullptr && (!GetHiddenObjectsList()->IsEmpty() || !GetHiddenObjectsListPic()->IsEmpty());
}

// A true result also guarantees that gGameApp and its current screen are not null; OnListClicked
// relies on this.
bool TInventory::CanUseHOList() const {
    if (gGameApp == nullptr || gGameApp->m_pCurScreen == nullptr || !gGameApp->m_pCurScreen->IsSubScene())
        return false;
    return AnyTaskList() || !gGameApp->m_InGameMenu.GetFinalAction().empty();
}

void TInventory::SetFirstVisible(int index) {
    // The scroll's target and value are set together, so the row jumps without sliding and the
    // slot test and pixel positions in UpdateFrame agree at once. The index is not clamped here;
    // callers must pass one in range.
    m_iFirstVisible = index;
    m_Scroll.SetTarget(float(index));
    m_Scroll.SetValue(float(index));
}

// Matches by widget name, not by pointer, and returns the first match. The index counts from the
// start of the display list, so callers subtract the scroll position to get a slot; -1 means null
// or not listed.
int TInventory::DisplayIndexOf(const std::vector<TInventoryItem>& list, kvWidget* widget) const {
    if (widget == nullptr)
        return -1;
    const std::string name = widget->GetName();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].inventoryWidgetName == name)
            return int(i);
    return -1;
}

// Walks m_Items rather than the display list, so an item that the display list leaves out or that
// is scrolled away is covered too.
void TInventory::SetAllItemsVisible(bool visible) {
    for (const TInventoryItem& item : m_Items)
        if (kvWidget* widget = FindWidget(item.inventoryWidgetName))
            HudWriteVisible(widget, visible);
}

// ---- Opening and closing --------------------------------------------------------------------

void TInventory::OnINVOPENMenuButtonClick() {
    // Stamped before the early return on purpose of the rule below: asking to open an already open
    // panel still restarts the close delay. UpdateFrame depends on this when it calls here frame
    // after frame.
    m_fLastActivityTime = GetGameTime();
    if (m_bHudOpen || (gGameApp != nullptr && gGameApp->m_InGameMenu.IsJournalOpen()))
        return;
    // The m_bHudOpen test above lets the slide-in start once per opening, however often the method
    // is called.
    PlayOnceIfLoaded(HUD_IN);
    m_bHudOpen = true;
    if (gKvManager != nullptr)
        SetWidgetText("GAMEMENU_hud_curtain", "MaskImage", "Screen\\GameMenu\\hud_curtain_mask");
}

void TInventory::OnINVCLOSEMenuButtonClick() {
    if (!m_bHudOpen)
        return;
    // Action text or a task list pins the panel open. The close key, the idle timeout and the
    // journal branch of UpdateFrame all pass through these same tests.
    if (gGameApp != nullptr && !gGameApp->m_InGameMenu.GetFinalAction().empty())
        return;
    if (AnyTaskList())
        return;
    PlayOnceIfLoaded(HUD_OUT);
    m_bHudOpen = false;
    if (gKvManager != nullptr)
        SetWidgetText("GAMEMENU_hud_curtain", "MaskImage", "Screen\\GameMenu\\hud_curtain");
}

void TInventory::ShowHud() {
    if (gKvManager != nullptr)
        if (kvLayoutGroup* group = GetLayoutGroup(GAMEMENU_LAYOUT))
            SetGroupProperty(group, "OffsetTop", "0");
    // The clicks come back together with the drawing offset; with the offset alone the panel would
    // be visible but deaf to the mouse.
    RestoreHudClicks();
    m_bHudHidden = false;
}

void TInventory::HideHud() {
    if (gKvManager != nullptr)
        if (kvLayoutGroup* group = GetLayoutGroup(GAMEMENU_LAYOUT)) {
            SetGroupProperty(group, "OffsetTop", "2000");
            // The offset moves only the drawing: hit tests still find each widget where it
            // stands, over whatever the scene shows in its place. A second hide keeps the
            // first one's record.
            for (kvWidget* widget : *group) {
                Sexy::Widget* sexy = widget->GetSexyWidget();
                // Keyed by name, not by pointer, so the record holds nothing that could dangle if
                // the layout changes before the restore. emplace does not overwrite an existing
                // entry, which is what protects the first record.
                m_HudClicksBeforeHide.emplace(widget->GetName(), sexy->mMouseVisible);
                sexy->mMouseVisible = false;
            }
        }
    // In UpdateFrame this flag stops only the opening by mouse position; flights, task lists and
    // action text can still switch the panel to open while it is hidden.
    m_bHudHidden = true;
}

void TInventory::RestoreHudClicks() {
    // An empty record means nothing is hidden or it was already restored, so ShowHud may be called
    // repeatedly.
    if (m_HudClicksBeforeHide.empty())
        return;
    // A widget the layout lost meanwhile is not there to restore; one it gained kept its own.
    if (gKvManager != nullptr)
        if (kvLayoutGroup* group = GetLayoutGroup(GAMEMENU_LAYOUT))
            for (kvWidget* widget : *group) {
                auto before = m_HudClicksBeforeHide.find(widget->GetName());
                if (before != m_HudClicksBeforeHide.end())
                    widget->GetSexyWidget()->mMouseVisible = before->second;
            }
    // Cleared even when the layout group is not found. Entries left behind would block emplace at
    // the next hide, and old states would then be restored.
    m_HudClicksBeforeHide.clear();
}

// ---- The frame ------------------------------------------------------------------------------

void TInventory::UpdateFrame() {
    // The frame ends in one of four ways: the journal covers the bar, the bar has no items, a list
    // or action text takes the panel, or the item row is laid out. Each way writes the visibility
    // of the shared widgets itself, so a widget added to one must be considered in the others.
    if (gKvManager == nullptr || gGameApp == nullptr || IsEditorMode())
        return;
    std::vector<TInventoryItem>& display = m_Display;
    BuildDisplayList(&display);
    HideStackedDuplicates();

    const float now = GetGameTime();
    // Runs on each frame the cursor stays below the row, so it also keeps restarting the close
    // delay.
    if (!m_bHudHidden && GetMouseY() > kOpenBelowY)
        OnINVOPENMenuButtonClick();

    // The counters start each frame hidden, the journal's frames too: a counter shows only
    // beside an item shown in its slot (below).
    for (int k = 1; k <= kVisibleSlots; ++k) {
        kvWidget* counter = Counter(k).Get();
        HudWriteVisible(counter, false);
        // Slots start at 202 and are 80 apart, so the counter sits 80 to the right of its slot's
        // left edge: counter 1 at 282, counter 3 at 442.
        HudWriteLeft(counter, 282 + 80 * (k - 1));
    }

    TInGameMenu& menu = gGameApp->m_InGameMenu;
    THiddenObjectsList* list = GetHiddenObjectsList();
    kvWidget* action = kAction.Get();
    if (action != nullptr) {
        if (menu.IsJournalOpen()) {
            // Repeated on each journal frame without harm: once the panel is closed the call
            // returns at once.
            OnINVCLOSEMenuButtonClick();
            HudWriteVisible(action, false);
            HudWriteVisible(kListTarget.Get(), false);
            list->HideAllHOListSlots();
            SetAllItemsVisible(false);
            return;
        }
        HudWriteVisible(action, true);
    }

    // True only when the panel is open and its slide-in has finished. Items, arrows and text wait
    // for it, so they do not appear over a panel still moving.
    bool settled = false;
    if (m_bHudOpen)
        settled = !IsAnimationPlaying(HUD_IN);
    else if (gAnimationManager != nullptr)
        gAnimationManager->GetAnimation(HUD_OUT);

    // A stamp of 0 means no activity yet. With a stamp of 10.0, the test first passes just after
    // 11.0; a cursor at row 700, an item on the cursor or a flight then restarts the delay, while
    // a free cursor at row 500 closes the panel.
    if (m_fLastActivityTime != 0 && now > m_fLastActivityTime + kCloseDelay && m_bHudOpen) {
        if (GetMouseY() >= kCloseAboveY || CursorAttachment() != nullptr || AnyFlight())
            m_fLastActivityTime = now;
        else
            OnINVCLOSEMenuButtonClick();
    }

    // Written after the timeout, so a close made above shows at once. An open made further down is
    // picked up by these two on the next frame.
    HudWriteVisible(kTargetClose.Get(), m_bHudOpen);
    HudWriteVisible(kTargetOpen.Get(), !m_bHudOpen);

    float dt = now - m_fLastStepTime;
    m_fLastStepTime = now;
    // Journal frames return before the step time is stored, so the first frame after them can see
    // a long gap. The cap makes a gap of 3.0 count as 0.1.
    if (dt > 0.1f)
        dt = 0.1f;
    m_Scroll.Step(dt);

    // A flight needs the panel as its landing place, so it opens the panel and holds it open until
    // it ends.
    if (AnyFlight())
        OnINVOPENMenuButtonClick();

    const std::string& actionText = menu.GetFinalAction();
    const bool taskLists = AnyTaskList();
    if (display.empty()) {
        HudWriteVisible(kItemName.Get(), false);
        HudWriteVisible(kLeftArrow.Get(), false);
        HudWriteVisible(kRightArrow.Get(), false);
        HudWriteVisible(kCoulisse.Get(), false);
        if (taskLists)
            OnINVOPENMenuButtonClick();
        HudWriteVisible(kListTarget.Get(), settled);
        if (settled)
            list->ShowSlots();
        else
            list->HideAllHOListSlots();
        if (action != nullptr) {
            // Here a task list suppresses the action text. When the bar has items, the branch
            // further down sets the text even beside a task list.
            if (!taskLists && !actionText.empty()) {
                action->SetPropertyTextByName("Text", settled ? actionText : std::string(), 1);
                OnINVOPENMenuButtonClick();
            } else {
                action->SetPropertyTextByName("Text", "", 0);
            }
        }
        return;
    }

    if (action != nullptr) {
        if (!actionText.empty()) {
            // The text stays empty until the slide-in is over; the open call below is what gets a
            // closed panel moving towards that.
            action->SetPropertyTextByName("Text", settled ? actionText : std::string(), 1);
            OnINVOPENMenuButtonClick();
        } else {
            action->SetPropertyTextByName("Text", "", 0);
        }
    }

    if (taskLists || !actionText.empty()) {
        // A sub-scene's task list or the action text takes the panel.
        OnINVOPENMenuButtonClick();
        // Asked afresh rather than through settled, which was worked out before the call above
        // could start the slide-in.
        if (!IsAnimationPlaying(HUD_IN))
            list->ShowSlots();
        else
            list->HideAllHOListSlots();
        HudWriteVisible(kItemName.Get(), false);
        HudWriteVisible(kListTarget.Get(), true);
        HudWriteVisible(kLeftArrow.Get(), false);
        HudWriteVisible(kRightArrow.Get(), false);
        HudWriteVisible(kCoulisse.Get(), false);
        SetAllItemsVisible(false);
        return;
    }

    list->HideAllHOListSlots();
    // When everything fits, the row is pinned to the start, so losing items cannot leave it
    // scrolled past its end.
    if (display.size() <= size_t(kVisibleSlots))
        SetFirstVisible(0);
    // The arrows do not depend on which end the row is at; a click at either end is simply ignored
    // by its handler.
    const bool arrows = settled && (display.size() > size_t(kVisibleSlots) || m_Scroll.GetValue() > 0.01f);
    HudWriteVisible(kLeftArrow.Get(), arrows);
    HudWriteVisible(kRightArrow.Get(), arrows);
    HudWriteVisible(kListTarget.Get(), false);
    HudWriteVisible(kCoulisse.Get(), settled);

    // The whole-number target decides which items own a slot, while the possibly fractional value
    // places them in pixels.
    const int target = int(m_Scroll.m_fTarget);
    const double value = m_Scroll.GetValue();
    kvWidget* held = CursorAttachment();
    for (size_t i = 0; i < display.size(); ++i) {
        const TInventoryItem& entry = display[i];
        kvWidget* widget = FindWidget(entry.inventoryWidgetName);
        if (widget == nullptr)
            continue;
        // Written on each frame that gets here, so a callback name blanked elsewhere, as the
        // flights do with OnClickCallback, is set again.
        widget->SetPropertyTextByName("OnClickCallback", "INVItemClicked", 0);
        widget->SetPropertyTextByName("OnMouseEnterCallback", "INVItemEnter", 0);
        widget->SetPropertyTextByName("OnMouseLeaveCallback", "INVItemLeave", 0);
        widget->SetPropertyTextByName("Layer", "12", 0);
        // With target 2, item 5 gets slot 3, and item 1 gets slot -1 and is hidden.
        const int slot = int(i) - target;
        if (slot < 0 || slot >= kVisibleSlots) {
            HudWriteVisible(widget, false);
            continue;
        }
        const bool flying = IsWidgetFlying(widget);
        // The counter shows and hides with its item: not over the slid-out panel, and not over
        // an empty slot while the item rides on the cursor.
        if (entry.stackCount > 1) {
            if (kvWidget* counter = Counter(slot + 1).Get()) {
                // A number, set as it is: no sheet holds it.
                counter->SetPropertyTextByName("Text", CountToString(entry.stackCount), KV_PROP_FORCE_REPORT);
                counter->SetPropertyTextByName("Visible", widget != held && (settled || flying) ? "1" : "0", 0);
            }
        }
        // While an item is held, its visibility and scale are left alone, as the cursor carries
        // it.
        if (widget != held) {
            HudWriteVisible(widget, settled || flying);
            widget->SetPropertyTextByName("Scale", "0.7", 0);
        }
        // A fly-in keys size and position itself; writing either here would fight its animation.
        if (InList(m_FlyInList, widget))
            continue;
        widget->SetPropertyTextByName("Width", "78.4", 0);
        widget->SetPropertyTextByName("Height", "73.5", 0);
        // A held or returning item takes the slot's size but not its place: the cursor or the
        // fly-back's Left and Top keys decide where it is.
        if (widget == held || InList(m_FlyBackList, widget))
            continue;
        widget->SetPropertyTextByName("Top", "687", 0);
        // Item 3 stands at 362 when the scroll value is 1 and at 322 when it is 1.5.
        widget->SetPropertyTextByName("Left", DoubleToString((double(i) - value) * 80 + 202), 0);
        widget->SetPropertyTextByName("zOrder", "133", 0);
    }
}

// ---- Keys -----------------------------------------------------------------------------------

void TInventory::OnItemClicked(void* arg) {
    kvWidget* widget = SenderOf(arg);
    std::vector<TInventoryItem> list;
    BuildDisplayList(&list);
    const int index = DisplayIndexOf(list, widget);
    if (index < 0)
        return;
    // The click counts only for an item within the visible window. What it does is up to the
    // listener; the bar changes nothing itself.
    const int slot = index - int(m_Scroll.m_fTarget);
    if (slot < 0 || slot >= kVisibleSlots || m_pListener == nullptr)
        return;
    m_pListener->OnInventoryItemClick(widget);
}

void TInventory::OnItemEnter(void* arg) {
    kvWidget* widget = SenderOf(arg);
    // An item in flight gets no label, since it would be passing under the cursor rather than
    // being pointed at.
    if (widget == nullptr || IsWidgetFlying(widget))
        return;
    kvWidget* label = FindWidget("GAMEMENU_itemname");
    if (label == nullptr)
        return;
    std::vector<TInventoryItem> list;
    BuildDisplayList(&list);
    const int index = DisplayIndexOf(list, widget);
    if (index < 0)
        return;
    const int slot = index - int(m_Scroll.m_fTarget);
    if (slot >= 0 && slot < kVisibleSlots) {
        // The label is placed once, on entry, and does not follow the mouse: entering at 300, 700
        // puts it at 350, 710.
        label->SetPropertyTextByName("Left", std::to_string(GetMouseX() + 50), 0);
        label->SetPropertyTextByName("Top", std::to_string(GetMouseY() + 10), 0);
        label->SetPropertyTextByName("Text", list[size_t(index)].displayName, KV_PROP_FORCE_REPORT);   // translated
        label->SetPropertyTextByName("Visible", "1", 0);
        SetCursorKind(kCursorHand);
    } else {
        label->SetPropertyTextByName("Visible", "0", 0);
        SetCursorKind(kCursorArrow);
    }
}

void TInventory::OnItemLeave(void* arg) {
    (void)arg;
    SetCursorKind(kCursorArrow);
    HudWriteVisible("GAMEMENU_itemname", false);
}

void TInventory::OnListClicked(void* arg) {
    (void)arg;
    if (CanUseHOList())
        gGameApp->m_pCurScreen->GoBack();
}

void TInventory::OnListEnter(void* arg) {
    (void)arg;
    // The go-back cursor appears under the same condition that makes a click act.
    if (CanUseHOList())
        SetCursorKind(kCursorGoBack);
}

void TInventory::OnListLeave(void* arg) {
    (void)arg;
    SetCursorKind(kCursorArrow);
}

void TInventory::OnLeftArrow(void* arg) {
    (void)arg;
    // A flight's landing place is fixed when it starts, so moving the row meanwhile would land the
    // item away from its slot.
    if (AnyFlight())
        return;
    if (m_iFirstVisible > 0)
        SetFirstVisible(m_iFirstVisible - 1);
}

void TInventory::OnRightArrow(void* arg) {
    (void)arg;
    if (AnyFlight())
        return;
    std::vector<TInventoryItem> list;
    BuildDisplayList(&list);
    // Moves only if an item lies beyond the last visible slot, which keeps the window full.
    if (list.size() > size_t(m_iFirstVisible + kVisibleSlots))
        SetFirstVisible(m_iFirstVisible + 1);
}

void TInventory::OnOpenKey(void* arg) {
    (void)arg;
    OnINVOPENMenuButtonClick();
}

void TInventory::OnCloseKey(void* arg) {
    (void)arg;
    // The key has no privilege over the timeout: a task list or action text keeps the panel open
    // here too.
    OnINVCLOSEMenuButtonClick();
}
