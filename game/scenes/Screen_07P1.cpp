// Scene 07P1, the masks: at the seller's locked door the player sets four jewels into their
// sockets, then drags the five masks into the order that opens it, and goes back to scene 07.

#include "game/scenes/Screen_07P1.h"

#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "services/LocTable.h"

#include <tinyxml.h>

#include <string>

namespace {

constexpr const char* kLayout = "screen\\Screen_07_p1\\layout.xml";
constexpr const char* kUseBlue = "screen\\screen_07_P1\\use_blue_jewel.xml";
constexpr const char* kUseGreen = "screen\\screen_07_P1\\use_green_jewel.xml";
constexpr const char* kUseRed = "screen\\screen_07_P1\\use_red_jewel.xml";
constexpr const char* kUseYellow = "screen\\screen_07_P1\\use_yellow_jewel.xml";
constexpr const char* kGameStart = "screen\\Screen_07_p1\\game_start.xml";
constexpr const char* kMaskPrefix = "maska";

// The sockets and their jewels, in the order the hints and the pending work ask for them.
struct TJewel {
    const char* target;
    const char* item;
    bool TScreen_07P1::*used;
};
const TJewel kJewels[] = {
    {"Target_use_blue_jewel", "inventory_blue_jewel", &TScreen_07P1::m_bBlueJewelUsed},
    {"Target_use_green_jewel", "inventory_green_jewel", &TScreen_07P1::m_bGreenJewelUsed},
    {"Target_use_red_jewel", "inventory_red_jewel", &TScreen_07P1::m_bRedJewelUsed},
    {"Target_use_yellow_jewel", "inventory_yellow_jewel", &TScreen_07P1::m_bYellowJewelUsed},
};
const char* const kJewelAnimations[] = {kUseBlue, kUseGreen, kUseRed, kUseYellow};

// The save attribute of slot k.
std::string PosAttribute(int k) { return "m_Pos" + std::to_string(k); }

} // namespace

// ---- The scene on its row ------------------------------------------------------------------

TSceneDescription TScreen_07P1::Describe(const TSceneTableRow& row) {
    TSceneDescription d = DescribeSceneRow(row);
    d.layout = kLayout;
    d.musicTrack = MUSIC_AMERICA;
    d.ambientTrack = AMB_EMPTY;
    d.puzzlePlayingState = STATE_MASKS;
    d.skipTimeWriter = ATTR_FLOAT_CUT;

    // The slots' places follow them (SaveSceneState).
    d.attributes = {
        SavedAttribute("m_bBlueJewelUsed", &TScreen_07P1::m_bBlueJewelUsed, ATTR_TEXT01),
        SavedAttribute("m_bGreenJewelUsed", &TScreen_07P1::m_bGreenJewelUsed, ATTR_TEXT01),
        SavedAttribute("m_bRedJewelUsed", &TScreen_07P1::m_bRedJewelUsed, ATTR_TEXT01),
        SavedAttribute("m_bYellowJewelUsed", &TScreen_07P1::m_bYellowJewelUsed, ATTR_TEXT01),
    };
    d.animations = {
        UseAnimation(kUseBlue, &TScreen_07P1::OnJewelAnimationEnd),
        UseAnimation(kUseGreen, &TScreen_07P1::OnJewelAnimationEnd),
        UseAnimation(kUseRed, &TScreen_07P1::OnJewelAnimationEnd),
        UseAnimation(kUseYellow, &TScreen_07P1::OnJewelAnimationEnd),
        SavedLoopAnimation(kGameStart),
    };
    d.clicks = {
        OnClick("Target_Back", &TScreen_07P1::OnBack),
        OnClick("Target_use_blue_jewel", &TScreen_07P1::OnBlueSocket),
        OnClick("Target_use_green_jewel", &TScreen_07P1::OnGreenSocket),
        OnClick("Target_use_red_jewel", &TScreen_07P1::OnRedSocket),
        OnClick("Target_use_yellow_jewel", &TScreen_07P1::OnYellowSocket),
        OnClickPrefix(kMaskPrefix, &TScreen_07P1::OnMaskPress),
    };
    return d;
}

TScreen_07P1::TScreen_07P1(const TSceneTableRow& row) : TPuzzleScene(Describe(row)) {}

void TScreen_07P1::RegisterSceneObjects() {
    // After "Target_Back": widget, cursor kind (the action cursor over a socket).
    AddTargetObject("Target_use_blue_jewel", 2);
    AddTargetObject("Target_use_green_jewel", 2);
    AddTargetObject("Target_use_red_jewel", 2);
    AddTargetObject("Target_use_yellow_jewel", 2);
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_blue_jewel", "Blue Jewel"), "inventory_blue_jewel");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_green_jewel", "Green Jewel"), "inventory_green_jewel");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_red_jewel", "Red Jewel"), "inventory_red_jewel");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_yellow_jewel", "Yellow Jewel"), "inventory_yellow_jewel");

    // A slot's own place is where the layout hangs its start-order mask, whichever mask the
    // slot holds now: the layout always puts the masks back at their start places, while the
    // slots keep their masks for as long as the scene lives. Measured from the mask the slot
    // names now, a slot swapped before would take another slot's place on the next visit, and
    // a drop would pick the wrong slot.
    std::array<float, TMaskRow::SLOTS> homeX{};
    for (int k = 0; k < TMaskRow::SLOTS; ++k) {
        kvWidget* mask = gKvManager != nullptr ? FindWidget(TMaskRow::kStartOrder[size_t(k)]) : nullptr;
        homeX[size_t(k)] = mask != nullptr ? mask->GetLeft() + mask->GetWidth() * 0.5f : TMaskRow::kSkipTargets[size_t(k)];
    }
    m_Row.PlaceSlots(homeX);
    // A drag never outlives the visit it began in.
    m_Row.StartDrag(0);
}

// ---- The clicks ----------------------------------------------------------------------------

void TScreen_07P1::OnBack() { BackByTarget(); }

void TScreen_07P1::OnBlueSocket() { OnSocket("Target_use_blue_jewel", "inventory_blue_jewel", &m_bBlueJewelUsed, kUseBlue); }

void TScreen_07P1::OnGreenSocket() {
    OnSocket("Target_use_green_jewel", "inventory_green_jewel", &m_bGreenJewelUsed, kUseGreen);
}

void TScreen_07P1::OnRedSocket() { OnSocket("Target_use_red_jewel", "inventory_red_jewel", &m_bRedJewelUsed, kUseRed); }

void TScreen_07P1::OnYellowSocket() {
    OnSocket("Target_use_yellow_jewel", "inventory_yellow_jewel", &m_bYellowJewelUsed, kUseYellow);
}

void TScreen_07P1::OnSocket(const char* target, const char* item, bool* used, const char* animation) {
    if (Cursor().GetAttachment() == nullptr) {
        // An empty message closes the hint window.
        HintWindow().ShowMessage("");
        return;
    }
    // Another jewel changes nothing here: the cursor's release takes it back.
    UseItemOnTarget(target, item, ITEM_EXACT, used, animation);
}

void TScreen_07P1::OnJewelAnimationEnd(void* arg) {
    (void)arg;
    if (m_iCurState != STATE_JEWELS)
        return;
    for (const TJewel& jewel : kJewels)
        if (!(this->*jewel.used))
            return;
    // The phase changes once, at the end of the last jewel to go in, whatever their order.
    for (const char* path : kJewelAnimations)
        if (IsAnimationRunning(path))
            return;
    StartMaskPhase();
}

void TScreen_07P1::StartMaskPhase() {
    m_iCurState = STATE_MASKS;
    PlaySceneAnimation(kGameStart);
    for (int mask = 1; mask <= TMaskRow::SLOTS; ++mask)
        AddTargetObject(TMaskRow::MaskName(mask), 14);
    Hints().StartSkipMode("s_07P1_skip", m_fSkipPassedTime);
    InGameMenu().SetFinalAction(LOC_GET_STRING("Set the masks in correct order..."),
                                LOC_GET_STRING("Clutching a mask or totem, drag it to the desired position. The game is passed when they're all on their positions."));
}

void TScreen_07P1::OnMaskPress(const std::string& name) {
    const int mask = IndexAfter(name, kMaskPrefix, 1, TMaskRow::SLOTS);
    if (mask > 0 && m_iCurState == STATE_MASKS)
        m_Row.StartDrag(mask);
}

bool TScreen_07P1::OnMouseUp(int x, int y, int button, int clickCount) {
    (void)y;
    (void)button;
    (void)clickCount;
    if (!m_Row.IsDragging())
        return false;
    // The release comes in canvas coordinates; the row lies in the scene's.
    const float sceneX = float(x - (gKvManager != nullptr ? gKvManager->GetWidescreenOffset() : 0));
    m_Row.Drop(sceneX);
    if (m_Row.IsSolved())
        FinishPuzzle();
    return false;
}

void TScreen_07P1::FinishPuzzle() {
    for (int mask = 1; mask <= TMaskRow::SLOTS; ++mask)
        RemoveTargetObject(TMaskRow::MaskName(mask));
    PuzzleSuccess("", STATE_SOLVED);
}

bool TScreen_07P1::HasPendingWork(std::vector<int>* visited) {
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    for (const TJewel& jewel : kJewels)
        if (!(this->*jewel.used) && Inventory().HasItem(jewel.item))
            return true;
    return m_iCurState == STATE_MASKS;
}

// ---- The hints -----------------------------------------------------------------------------

bool TScreen_07P1::MakeHint() {
    if (HintPickableObject())
        return true;
    for (const TJewel& jewel : kJewels) {
        if (this->*jewel.used || !Inventory().HasItem(jewel.item))
            continue;
        const std::string target = jewel.target;
        if (target == "Target_use_blue_jewel")
            HintWindow().ShowMessage(LOC_GET_STRING("The blue jewel should be used here..."));
        else if (target == "Target_use_green_jewel")
            HintWindow().ShowMessage(LOC_GET_STRING("The green jewel should be used here..."));
        else if (target == "Target_use_red_jewel")
            HintWindow().ShowMessage(LOC_GET_STRING("The red jewel should be used here..."));
        else
            HintWindow().ShowMessage(LOC_GET_STRING("The yellow jewel should be used here..."));
        Hints().HintAtWidget(gKvManager != nullptr ? FindWidget(jewel.target) : nullptr);
        return true;
    }
    Hints().ShowNothingToDo();
    return false;
}

std::string TScreen_07P1::GetPuzzleInstructions() {
    // The text of another puzzle, kept as its lookup key: the workbook's row is this one.
    return LOC_GET_STRING("Click on puzzle pieces and rotate them. After pressing the red button the puzzles will move in the arrow direction. Turn and direct them so that all the puzzles are gone through the 4 slots on the corners.");
}

void TScreen_07P1::OnSkip() {
    if (m_iCurState == STATE_MASKS) {
        m_Row.StartDrag(0);
        m_Row.Solve();
        FinishPuzzle();
    }
    Hints().StopSkipMode();
}

// ---- The saved state the tables cannot say -------------------------------------------------

void TScreen_07P1::SaveSceneState(TiXmlElement* inner) {
    // The slots' masks are not saved: a new run hangs them in the start order again, at the
    // places saved here.
    for (int k = 0; k < TMaskRow::SLOTS; ++k)
        WriteSavedSeconds(inner, PosAttribute(k).c_str(), m_Row.Slot(k).spring.m_fTarget, ATTR_FLOAT_CUT);
}

void TScreen_07P1::LoadSceneState(TiXmlElement* inner, bool stateOnly) {
    (void)stateOnly;
    for (int k = 0; k < TMaskRow::SLOTS; ++k) {
        float x = 0;
        if (!ReadSavedSeconds(inner, PosAttribute(k).c_str(), &x, ATTR_FLOAT_CUT))
            continue;
        m_Row.Slot(k).spring.SetTarget(x);
        m_Row.Slot(k).spring.SetValue(x);
    }
}

// ---- The scene's own helpers ---------------------------------------------------------------

void TScreen_07P1::UpdateScreen() {
    TPuzzleScene::UpdateScreen();
    const float now = GetGameTime();
    float dt = now - m_fLastUpdateTime;
    m_fLastUpdateTime = now;
    // A long frame (or the first step after entering) moves the springs by 0.1 s at most.
    if (dt > 0.1f)
        dt = 0.1f;
    m_Row.Step(dt);
    PlaceMasks();
}

void TScreen_07P1::PlaceMasks() {
    if (gKvManager == nullptr)
        return;
    if (m_Row.IsDragging()) {
        // Only the held mask moves; the others stand where their springs stopped.
        if (kvWidget* held = FindWidget(TMaskRow::MaskName(m_Row.DraggedMask()).c_str()))
            held->SetPropertyFloatByName("Left", float(GetMouseX()) - held->GetWidth() * 0.5f, 0);
        return;
    }
    for (int k = 0; k < TMaskRow::SLOTS; ++k) {
        const TMaskSlot& slot = m_Row.Slot(k);
        if (kvWidget* mask = FindWidget(slot.widget.c_str()))
            mask->SetPropertyFloatByName("Left", slot.spring.GetValue() - mask->GetWidth() * 0.5f, 0);
    }
}

void TScreen_07P1::ListContent(TSceneContentRefs* refs) const {
    TPuzzleScene::ListContent(refs);
    refs->widgets.push_back({"Target_Back", kLayout});
    for (const TJewel& jewel : kJewels) {
        refs->widgets.push_back({jewel.target, kLayout});
        refs->inventoryItems.push_back(jewel.item);
    }
    for (int mask = 1; mask <= TMaskRow::SLOTS; ++mask)
        refs->widgets.push_back({TMaskRow::MaskName(mask), kLayout});
}
