// Scene 06, the landrover trunk and the magical wall: after the clown's cut-scene the player
// opens the trunk (06H1), the seller's door (07) and the chalk wall (11), and clears three zooms.

#include "game/scenes/Screen_06.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvWidget.h"
#include "game/SoundEffectTable.h"
#include "game/Trailer.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/Screen_02.h"
#include "game/scenes/Screen_06H1.h"
#include "game/scenes/Screen_07.h"
#include "game/scenes/Screen_11.h"
#include "services/LocTable.h"

namespace {

// The layouts in zoom order; Describe pushes the three zooms in this same order, so that their
// positions match kZoom1, kZoom2 and kZoom3.
constexpr const char* kLayout = "screen\\Screen_06\\layout.xml";
constexpr const char* kZoom1Layout = "screen\\Screen_06\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_06\\zoom_2\\layout.xml";
constexpr const char* kZoom3Layout = "screen\\Screen_06\\zoom_3\\layout.xml";

// An animation is known by its path: the same constant names it in Describe, when it is played and
// when IsAnimationRunning asks about it. A path spelled out a second time elsewhere could drift
// from the one in the list.
constexpr const char* kUseScissors = "screen\\screen_06\\use_scissors.xml";
constexpr const char* kUseBucket = "screen\\screen_06\\use_bucket_with_water.xml";
constexpr const char* kDoorOpen = "screen\\screen_06\\door_open.xml";
constexpr const char* kTrailerEnd = "screen\\screen_06\\trailer_end.xml";
constexpr const char* kTargetFail = "screen\\screen_06\\target_fail.xml";
constexpr const char* kUseRag = "screen\\screen_06\\zoom_1\\use_rag.xml";
constexpr const char* kUseMirror = "screen\\screen_06\\zoom_1\\use_mirror.xml";
constexpr const char* kClickHandle = "screen\\screen_06\\zoom_1\\click_handle.xml";
constexpr const char* kUseCrampon = "screen\\screen_06\\zoom_2\\use_crampon.xml";
// The stake cut by the tent peg; a load shows its end whichever item cut it.
constexpr const char* kUseStake = "screen\\screen_06\\zoom_2\\use_stake.xml";
constexpr const char* kStakeScissorsPart = "screen\\screen_06\\zoom_2\\use_scissors_part2.xml";
constexpr const char* kStakeScissors = "screen\\screen_06\\zoom_2\\use_scissors.xml";
constexpr const char* kClickLeaves = "screen\\screen_06\\zoom_3\\click_leaves.xml";
// The loops keep the folder's capital, as their rows have always spelled them.
constexpr const char* kLightLoop = "screen\\Screen_06\\light_loop.xml";
constexpr const char* kTreeLoop = "screen\\Screen_06\\tree_loop.xml";
constexpr const char* kBalloonLoop = "screen\\Screen_06\\zoom_2\\bal_loop.xml";

// Zooms are 0-based in the skeleton.
constexpr int kZoom1 = 0, kZoom2 = 1, kZoom3 = 2;

}   // namespace

// Builds the whole static setup of the scene from its table row. It runs inside the constructor's
// initialiser list, before the object's members exist, so it works with pointers to members and
// methods only and never reads a member's value.
TSceneDescription TScreen_06::Describe(const TSceneTableRow& row) {
    TSceneDescription description = DescribeSceneRow(row);
    description.layout = kLayout;
    // The position in this list is the zoom's index: 312, 357 belongs to index 0, which is kZoom1.
    // The third zoom differs in its flag, and it is also the one whose completion CompleteZoom
    // plays on MiniZoomFrame instead of ZoomFrame.
    description.zooms.push_back({kZoom1Layout, false, 312, 357});
    description.zooms.push_back({kZoom2Layout, false, 135, 532});
    description.zooms.push_back({kZoom3Layout, true, 494, 409});
    // No music on entry: the fade-in's end chooses it.
    description.ambientTrack = AMB_TOWN;
    description.loopsBeforeLoad = true;
    // The saved members, in the element's order after the zoom flags.
    description.attributes = {
        SavedAttribute("m_bScissorsUsed", &TScreen_06::m_bScissorsUsed),
        SavedAttribute("m_bRagUsed", &TScreen_06::m_bRagUsed),
        SavedAttribute("m_bMirrorUsed", &TScreen_06::m_bMirrorUsed),
        SavedAttribute("m_bLeavesClicked", &TScreen_06::m_bLeavesClicked),
        SavedAttribute("m_bPaperPieceTaken", &TScreen_06::m_bPaperPieceTaken),
        SavedAttribute("m_bScissorsPart2Taken", &TScreen_06::m_bScissorsPart2Taken),
        SavedAttribute("m_bBucketWithWaterUsed", &TScreen_06::m_bBucketWithWaterUsed),
        SavedAttribute("m_bCramponUsed", &TScreen_06::m_bCramponUsed),
        SavedAttribute("m_bTentpegUsed", &TScreen_06::m_bTentpegUsed),
        SavedAttribute("m_bColouredStoneTaken", &TScreen_06::m_bColouredStoneTaken),
        SavedAttribute("m_bTicketTaken", &TScreen_06::m_bTicketTaken),
        SavedAttribute("m_bCarnivalgatePart3Taken", &TScreen_06::m_bCarnivalgatePart3Taken),
    };
    // "use_stake" is saved with the others; a load shows its end once the stake is cut, which
    // also stands for the two scissors' animations (they are not saved).
    TSceneAnimation stake = SavedAnimation(kUseStake);
    // C++ converts a pointer to a member of a derived class to one of its base only by an explicit
    // cast. The result may be applied only to an object that really is a TScreen_06, which holds
    // here because the description is handed to this scene's own base.
    stake.endWhenFlag = static_cast<bool TSceneSkeleton::*>(&TScreen_06::m_bTentpegUsed);
    // The saved animations in the element's order, then those that are not saved.
    description.animations = {
        UseAnimation(kUseScissors, &TScreen_06::OnScissorsUsed),
        SavedAnimation(kUseBucket),
        SavedAnimation(kDoorOpen),
        UseAnimation(kTrailerEnd, &TScreen_06::OnTrailerEndPlayed),
        // Its last frame also frees "z1_Target_use_mirror", inert until then.
        SavedAnimation(kUseRag),
        UseAnimation(kUseMirror, &TScreen_06::OnMirrorUsed),
        SavedAnimation(kUseCrampon),
        stake,
        SavedAnimation(kClickLeaves),
        OnceAnimation(kStakeScissorsPart),
        OnceAnimation(kStakeScissors),
        OnceAnimation(kClickHandle),
        OnceAnimation(kTargetFail),
        LoopAnimation(kLightLoop),
        LoopAnimation(kTreeLoop),
        LoopAnimation(kBalloonLoop),
    };
    // The clicks in walkthrough order.
    description.clicks = {
        OnClick("Target_use_scissors", &TScreen_06::UseScissors),
        OnClick("Target_Screen_06_h1", &TScreen_06::GoToScreen06H1),
        OnClick("Target_zoom_3", &TScreen_06::OpenZoom3),
        OnClick("z3_Target_click_leaves", &TScreen_06::ClickLeaves),
        OnClick("Target_zoom_2", &TScreen_06::OpenZoom2),
        OnClick("z2_Target_use_crampon", &TScreen_06::UseCrampon),
        OnClick("z2_Target_use_stake", &TScreen_06::UseStake),
        OnClick("Target_zoom_1", &TScreen_06::OpenZoom1),
        OnClick("z1_Target_click_handle", &TScreen_06::ClickHandle),
        OnClick("z1_Target_use_rag", &TScreen_06::UseRag),
        OnClick("z1_Target_use_mirror", &TScreen_06::UseMirror),
        OnClick("Target_Screen_07", &TScreen_06::GoToScreen07),
        OnClick("Target_use_bucket_with_water", &TScreen_06::UseBucketWithWater),
        OnClick("Target_Screen_11", &TScreen_06::GoToScreen11),
        OnClick("Target_Back", &TScreen_06::GoBackTo03),
    };
    return description;
}

TScreen_06::TScreen_06(const TSceneTableRow& row)
    : TMainScene(Describe(row)), m_pTrailer(new TTrailer(0, TRAILER_NUMBER, TRAILER_FOLDER, false)) {
    // The scene's update leaves the cut-scene's phrases alone: a click moves them on.
}

// Defined here, where Trailer.h is included, because deleting the trailer through m_pTrailer needs
// the complete TTrailer type.
TScreen_06::~TScreen_06() = default;

// Registers what can be clicked or taken from the start. Objects that the player has to earn are
// added later by the handler that earns them: the trunk in OnScissorsUsed, the seller's door in
// OnMirrorUsed, the ticket in UseCrampon, the gate part in CutStake and the scissors part in
// ClickLeaves.
void TScreen_06::RegisterSceneObjects() {
    // Widget, cursor kind.
    AddTargetObject("Target_zoom_1", 13);
    AddTargetObject("Target_zoom_2", 13);
    AddTargetObject("Target_zoom_3", 13);
    AddTargetObject("Target_Back", 5);
    // The way to scene 11 is clickable while the wall still stands, so that GoToScreen11 can
    // answer with its refusal. UseBucketWithWater later registers it again with cursor kind 6.
    AddTargetObject("Target_Screen_11", 1);
    AddTargetObject("Target_use_scissors", 2);
    AddTargetObject("Target_use_bucket_with_water", 2);
    AddTargetObject("z1_Target_use_rag", 2);
    AddTargetObject("z1_Target_use_mirror", 2);
    AddTargetObject("z1_Target_click_handle", 14);
    AddTargetObject("z2_Target_use_crampon", 2);
    AddTargetObject("z2_Target_use_stake", 2);
    AddTargetObject("z3_Target_click_leaves", 14);
    // Widget, item, name, sparkle, visible, hidden.
    AddPickableObject(TObjectWidget("z2_colored_stone_1"), TItemId("inventory_yellow_jewel"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_yellow_jewel", "Yellow Jewel")), TSparkleWidget(""),
                      true, false);
    // The developer's items. The clicks of this scene ask for seven of these eight; the thread is
    // not asked for by any of its handlers.
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_thread", "Thread"), "inventory_thread");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_rag", "Rag"), "inventory_rag");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_mirror", "Mirror"), "inventory_mirror");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_bucket_with_water", "Bucket with Water"),
                           "inventory_bucket_with_water");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_tentpeg", "Tentpeg"), "inventory_tentpeg");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_crampon", "Crampon"), "inventory_crampon");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_scissors_part2", "Scissors Part"), "inventory_scissors_part2");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_scissors", "Scissors"), "inventory_scissors");
}

void TScreen_06::AfterSceneLoad() {
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_scissors", "Scissors"), "inventory_scissors");
}

// State 0 means the cut-scene has not been finished: OnTrailerEnd sets it to 1. A fade-in that
// still finds 0 starts the cut-scene again, while one that finds 1 goes straight to the music that
// otherwise follows the cut-scene.
void TScreen_06::OnFadeInDone(AnimationContainer* ended) {
    if (m_iCurState == 0) {
        PlayMusic(MUSIC_DIALOG1);
        StartCutScene(m_pTrailer.get(), &m_bTrailerPlaying, new TkvFunctor<TScreen_06>(this, &TScreen_06::OnTrailerEnd));
    } else {
        PlayMusic(MUSIC_EMPTY);
    }
    // The base is called in both cases, after the music and the cut-scene have been started.
    TMainScene::OnFadeInDone(ended);
}

// The pattern of the item targets here: with an empty cursor the player hears a remark, with a
// wrong item nothing happens and it stays on the cursor, and with the right item the flag is set,
// the animation starts and the target goes, so the step cannot be done twice.
void TScreen_06::UseScissors() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("The landrover trunk is covered with tent and tied with rope. If I could only remove it I think I can find a lot of useful thangs."));
        return;
    }
    if (HeldItem("inventory_scissors", ITEM_EXACT).empty())
        return;
    m_bScissorsUsed = true;
    PlaySceneAnimation(kUseScissors);
    // The scissors serve in scene 02 as well: they go once both scenes have used them.
    const TScreen_02* house = FindScene<TScreen_02>(App());
    // This scene's own flag is already set, so only the other scene is left to ask about. If scene
    // 02 has used the scissors they are taken off the cursor and out of the inventory; if it has
    // not, or is not found, they go back to their slot.
    if (house != nullptr && house->m_bScissorsUsed) {
        Cursor().CancelRelease();
        Cursor().Detach();
        Inventory().RemoveItem("inventory_scissors");
    } else {
        ReturnHeldItem();
    }
    // The way in opens at the animation's end.
    RemoveTargetObject("Target_use_scissors");
}

// Runs at the end of the scissors' animation. Registering the target is not enough to show it: the
// refresh leads to UpdateSceneWidgets, which shows it only while the trunk scene still has work.
void TScreen_06::OnScissorsUsed(void* arg) {
    (void)arg;
    AddTargetObject("Target_Screen_06_h1", 13);
    RefreshScene();
}

void TScreen_06::GoToScreen06H1() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen06H1), "Target_Screen_06_h1",
                 false);
}

void TScreen_06::OpenZoom3() { SwitchZoom(kZoom3, true, true); }

// The flag has to be set before the refresh at the end, because UpdateSceneWidgets hides the
// scissors part for as long as the leaves have not been clicked.
void TScreen_06::ClickLeaves() {
    m_bLeavesClicked = true;
    PlaySceneAnimation(kClickLeaves);
    RemoveTargetObject("z3_Target_click_leaves");
    // The part is offered as "Scissors": the inventory keeps the first name an item was given.
    AddPickableObject(TObjectWidget("z3_scissors_part_2"), TItemId("inventory_scissors_part2"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_scissors_part2", "Scissors")), TSparkleWidget(""),
                      true, false);
    // The refresh puts the new pickable on show.
    RefreshScene();
}

void TScreen_06::OpenZoom2() { SwitchZoom(kZoom2, true, true); }

// The crampon is used up, unlike the tools for the stake, which CutStake gives back. The ticket
// becomes a pickable only here, and the flag must be set before the refresh or UpdateSceneWidgets
// would hide the ticket again.
void TScreen_06::UseCrampon() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("Some piece of paper stuck behind the bumper cars. I can't reach it..."));
        return;
    }
    if (HeldItem("inventory_crampon", ITEM_EXACT).empty())
        return;
    m_bCramponUsed = true;
    PlaySceneAnimation(kUseCrampon);
    Cursor().CancelRelease();
    Cursor().Detach();
    Inventory().RemoveItem("inventory_crampon");
    RemoveTargetObject("z2_Target_use_crampon");
    AddPickableObject(TObjectWidget("z2_ticket"), TItemId("inventory_ticket"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_ticket", "Ticket")), TSparkleWidget(""), true, false);
    RefreshScene();
}

// Any of three tools cuts the stake, and they are tried in turn: tent peg, scissors part,
// scissors. They differ in the animation, and only the tent peg starts a sound here; the outcome
// is the same because all three go through CutStake. Any other item stays on the cursor.
void TScreen_06::UseStake() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("Balloon chained to the ground, as if there is something other than helium inside."));
        return;
    }
    if (!HeldItem("inventory_tentpeg", ITEM_EXACT).empty()) {
        Sounds().PlaySound("SE_06BALLOON", false);
        CutStake(kUseStake);
    } else if (!HeldItem("inventory_scissors_part2", ITEM_EXACT).empty()) {
        CutStake(kStakeScissorsPart);
    } else if (!HeldItem("inventory_scissors", ITEM_EXACT).empty()) {
        CutStake(kStakeScissors);
    }
}

void TScreen_06::OpenZoom1() { SwitchZoom(kZoom1, true, true); }

// Changes no flag and keeps its target, so the handle can be tried again and again until
// OnMirrorUsed removes it.
void TScreen_06::ClickHandle() {
    Comment(LOC_GET_STRING("Noway. The door is locked from inside..."));
    PlaySceneAnimation(kClickHandle);
}

// The first of the two steps at the window. The mirror depends on it: the target for the mirror
// becomes usable at the end of the rag's animation, and MakeHint does not suggest the mirror
// before m_bRagUsed is set.
void TScreen_06::UseRag() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("It is hard to see something through a dirty window."));
        return;
    }
    if (HeldItem("inventory_rag", ITEM_EXACT).empty())
        return;
    Sounds().PlaySound("SE_06CLEAR", false);
    m_bRagUsed = true;
    PlaySceneAnimation(kUseRag);
    Cursor().CancelRelease();
    Cursor().Detach();
    Inventory().RemoveItem("inventory_rag");
    RemoveTargetObject("z1_Target_use_rag");
    AddJournalTask("task_loc_1_12");
    AddTargetObject("z1_Target_use_mirror", 13);
    RefreshScene();
}

// Only the remark for an empty cursor is handled here; UseItemOnTarget gets the target, the item,
// the flag and the animation. The consequences wait for the end of that animation, in
// OnMirrorUsed.
void TScreen_06::UseMirror() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("Saleswoman doesn't look towards the door and listening to the music. How to get her attention?"));
        return;
    }
    UseItemOnTarget("z1_Target_use_mirror", "inventory_mirror", ITEM_EXACT, &m_bMirrorUsed, kUseMirror);
}

// Turns the finished window puzzle into an open door. Zoom 1 has nothing left to do at this point,
// so its target goes for good and the way to scene 07 takes its place. GoToScreen07 therefore
// needs no check of its own: its target is registered only here.
void TScreen_06::OnMirrorUsed(void* arg) {
    (void)arg;
    // An empty message closes the hint window.
    HintWindow().ShowMessage("");
    RemoveTargetObject("z1_Target_click_handle");
    // The completion's end runs the frame's close key: zoom 1 closes.
    ZoomFrame().PlayCompletion();
    RemoveTargetObject("Target_zoom_1");
    AddTargetObject("Target_Screen_07", 10);
    PlaySceneAnimation(kDoorOpen);
}

void TScreen_06::GoToScreen07() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen07), "Target_Screen_07", false);
}

// Four cases, in this order: an empty cursor makes the wall flash with a remark, the empty bucket
// gets a remark of its own, another item does nothing, and the full bucket washes the chalk away.
// The empty and the full bucket are two separate inventory items, so an exact match tells them
// apart.
void TScreen_06::UseBucketWithWater() {
    if (Cursor().GetAttachment() == nullptr) {
        // One comment and one hit per flash of the wall.
        if (IsAnimationRunning(kTargetFail))
            return;
        Comment(LOC_GET_STRING("This stange chalk has created invisible wall. I need to flush it..."));
        PlaySceneAnimation(kTargetFail);
        Sounds().PlaySound("SE_06MYSTICHIT", false);
        return;
    }
    if (!HeldItem("inventory_bucket", ITEM_EXACT).empty()) {
        // Back to its slot at once: the cursor's release would cover the comment with its own.
        Comment(LOC_GET_STRING("I need to fill the bucket first..."));
        ReturnHeldItem();
        return;
    }
    if (HeldItem("inventory_bucket_with_water", ITEM_EXACT).empty())
        return;
    // From here on GoToScreen11 lets the player through, and MakeHint and HasPendingWork also look
    // at the work behind the wall.
    m_bBucketWithWaterUsed = true;
    PlaySceneAnimation(kUseBucket);
    Cursor().CancelRelease();
    Cursor().Detach();
    Inventory().RemoveItem("inventory_bucket_with_water");
    RemoveTargetObject("Target_use_bucket_with_water");
    // The way on changes its cursor from the arrow to the forward one.
    RemoveTargetObject("Target_Screen_11");
    AddTargetObject("Target_Screen_11", 6);
}

// The target exists before the wall is washed away, so the flag decides here, not the presence of
// the target.
void TScreen_06::GoToScreen11() {
    if (!m_bBucketWithWaterUsed) {
        Comment(LOC_GET_STRING("The magical wall doesn't allow me to go forward..."));
        return;
    }
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen11), "Target_Screen_11", false);
}

void TScreen_06::GoBackTo03() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen03), "", false);
}

// Called when the cut-scene is over. The dialogue music goes on while the closing animation plays,
// and OnTrailerEndPlayed changes it when that ends. Setting the state to 1 is what keeps the next
// fade-in from starting the cut-scene again.
void TScreen_06::OnTrailerEnd(void* arg) {
    (void)arg;
    AddJournalTask("task_loc_1_11");
    PlaySceneAnimation(kTrailerEnd);
    m_iCurState = 1;
    EndCutScene(&m_bTrailerEnded, true);
    m_bTrailerPlaying = false;
    RefreshScene();
}

void TScreen_06::OnTrailerEndPlayed(void* arg) {
    (void)arg;
    PlayMusic(MUSIC_EMPTY);
}

// Goes by the name of the widget, not by the item. Each branch records its object first and then
// tests whether the zoom is finished, so the objects may be taken in any order. A null widget
// gives an empty name, which matches no branch, and the base is still told.
void TScreen_06::OnPickableObjectTaken(kvWidget* widget, PickableObject& object) {
    const std::string name = widget != nullptr ? widget->GetName() : "";
    if (name == "z3_paper_piece") {
        m_bPaperPieceTaken = true;
        if (m_bScissorsPart2Taken)
            CompleteZoom(kZoom3);
        RefreshScene();
    } else if (name == "z3_scissors_part_2") {
        m_bScissorsPart2Taken = true;
        if (m_bPaperPieceTaken)
            CompleteZoom(kZoom3);
        RefreshScene();
    } else if (name == "z2_colored_stone_1" || name == "z2_ticket" || name == "z2_carnivalgate_part3") {
        // The reference picks the one flag to set. The last alternative needs no test, since the
        // condition above lets only these three names in.
        bool& taken = name == "z2_colored_stone_1" ? m_bColouredStoneTaken
                      : name == "z2_ticket"        ? m_bTicketTaken
                                                   : m_bCarnivalgatePart3Taken;
        taken = true;
        // Example: with the stone and the ticket already taken, the gate part sets the third flag
        // and zoom 2 completes. The ticket needs the crampon and the gate part needs the cut
        // stake, so by then no step is left in this zoom.
        if (m_bColouredStoneTaken && m_bTicketTaken && m_bCarnivalgatePart3Taken)
            CompleteZoom(kZoom2);
        RefreshScene();
    }
    TMainScene::OnPickableObjectTaken(widget, object);
}

// Pickables of a close-up are shown and hidden together with it. The names are passed whether or
// not the object has been earned yet; UpdateSceneWidgets keeps the unearned ones out of sight.
void TScreen_06::OnZoomSwitched(int zoom, bool open) {
    if (zoom == kZoom2) {
        for (const char* name : {"z2_colored_stone_1", "z2_ticket", "z2_carnivalgate_part3"})
            open ? ShowPickableObject(name) : HidePickableObject(name);
        if (open)
            AddJournalTask("task_loc_1_13");
    }
    if (zoom == kZoom3)
        open ? ShowPickableObject("z3_scissors_part_2") : HidePickableObject("z3_scissors_part_2");
}

// Zoom 1 may not be switched while the mirror's animation runs, because OnMirrorUsed then plays
// the completion on ZoomFrame, expecting zoom 1 to be the one on show. Zoom 2 completes on that
// same frame.
bool TScreen_06::MaySwitchZoom(int zoom) const { return zoom != kZoom1 || !IsAnimationRunning(kUseMirror); }

// Returns true when the hint leads to something to do on the spot, a pickable or a target that
// takes a click or an item. It returns false when it only points the way to a zoom or another
// scene, or names nothing. Pickables come first, then the open zoom, then the scene itself, and
// the first match ends the search.
bool TScreen_06::MakeHint() {
    if (HintPickableObject())
        return true;
    THintManager& hints = Hints();
    const bool stakeCutGatePartLeft = m_bTentpegUsed && !m_bCarnivalgatePart3Taken;
    // While a zoom is open only its own steps are considered, and each zoom branch returns, so the
    // tests further down can rely on no zoom being open. When the zoom has nothing to offer, the
    // hint goes to the same fixed point in all three.
    if (IsZoomOpen(kZoom1)) {
        if (!m_bRagUsed && Has("inventory_rag")) {
            hints.HintAtWidgetName("z1_Target_use_rag");
            return true;
        }
        // The mirror counts only once the window is clean. Example: with the mirror in the
        // inventory but neither the rag used nor in the inventory, both tests fail and the hint
        // goes to the fixed point.
        if (m_bRagUsed && !m_bMirrorUsed && Has("inventory_mirror")) {
            hints.HintAtWidgetName("z1_Target_use_mirror");
            return true;
        }
        hints.HintAtPoint(112, 273, 0);
        return false;
    }
    if (IsZoomOpen(kZoom2)) {
        // The pickables had their turn at the top, so an object still to be taken ends the hint
        // here without a new one. It also holds back later steps: with the stone not taken, a
        // crampon in the inventory is not suggested.
        if (!m_bColouredStoneTaken)
            return false;
        if (!m_bCramponUsed && Has("inventory_crampon")) {
            hints.HintAtWidgetName("z2_Target_use_crampon");
            return true;
        }
        if (m_bCramponUsed && !m_bTicketTaken)
            return false;
        // Only the tent peg leads to this hint, although UseStake accepts the two kinds of
        // scissors as well. The tests for the closed zoom and in HasPendingWork are the same.
        if (!m_bTentpegUsed && Has("inventory_tentpeg")) {
            hints.HintAtWidgetName("z2_Target_use_stake");
            return true;
        }
        if (stakeCutGatePartLeft)
            return false;
        hints.HintAtPoint(112, 273, 0);
        return false;
    }
    if (IsZoomOpen(kZoom3)) {
        if (!m_bPaperPieceTaken)
            return false;
        if (!m_bLeavesClicked) {
            hints.HintAtWidgetName("z3_Target_click_leaves");
            return true;
        }
        if (!m_bScissorsPart2Taken)
            return false;
        hints.HintAtPoint(112, 273, 0);
        return false;
    }
    // With no zoom open the order is the priority: the wall, the trunk, zoom 1, zoom 2, zoom 3,
    // and then the neighbouring scenes. A step that needs an item is suggested only when the
    // player has it.
    if (!m_bBucketWithWaterUsed && Has("inventory_bucket_with_water")) {
        hints.HintAtWidgetName("Target_use_bucket_with_water");
        return true;
    }
    if (!m_bScissorsUsed && Has("inventory_scissors")) {
        hints.HintAtWidgetName("Target_use_scissors");
        return true;
    }
    if ((!m_bRagUsed && Has("inventory_rag")) || (m_bRagUsed && !m_bMirrorUsed && Has("inventory_mirror"))) {
        hints.HintAtWidgetName("Target_zoom_1");
        return false;
    }
    // The stone needs no item, so zoom 2 is suggested until it is taken. The next test covers what
    // is left there afterwards; for example, crampon used and ticket not taken leads to zoom 2
    // again.
    if (!m_bColouredStoneTaken) {
        hints.HintAtWidgetName("Target_zoom_2");
        return false;
    }
    if ((!m_bCramponUsed && Has("inventory_crampon")) || (m_bCramponUsed && !m_bTicketTaken) ||
        (!m_bTentpegUsed && Has("inventory_tentpeg")) || stakeCutGatePartLeft) {
        hints.HintAtWidgetName("Target_zoom_2");
        return false;
    }
    if (!m_bPaperPieceTaken || !m_bLeavesClicked || !m_bScissorsPart2Taken) {
        hints.HintAtWidgetName("Target_zoom_3");
        return false;
    }
    // A neighbouring scene is suggested only if its way has been opened and it has work left; the
    // flag is tested first, which spares the search behind a closed way.
    if (m_bScissorsUsed && HasWorkIn(FindScene<TScreen_06H1>(App()))) {
        hints.HintAtWidgetName("Target_Screen_06_h1");
        return false;
    }
    if (m_bBucketWithWaterUsed && HasWorkIn(FindScene<TScreen_11>(App()))) {
        hints.HintAtWidgetName("Target_Screen_11");
        return false;
    }
    if (m_bMirrorUsed && HasWorkIn(FindScene<TScreen_07>(App()))) {
        hints.HintAtWidgetName("Target_Screen_07");
        return false;
    }
    hints.ShowNothingToDo();
    return false;
}

// Answers whether the player can do anything here or further on. The list of visited locations is
// handed from scene to scene, and a location that VisitLocation turns down answers false, which
// keeps scenes that lead to one another from calling each other endlessly.
bool TScreen_06::HasPendingWork(std::vector<int>* visited) {
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    // The same conditions as in MakeHint, gathered in one test; a step changed there has to be
    // changed here too. The stone, the paper and the leaves need no item, so a new game has work
    // here at once. A missing item, such as the mirror, does not count as work.
    if ((!m_bBucketWithWaterUsed && Has("inventory_bucket_with_water")) ||
        (!m_bScissorsUsed && Has("inventory_scissors")) || (!m_bRagUsed && Has("inventory_rag")) ||
        (m_bRagUsed && !m_bMirrorUsed && Has("inventory_mirror")) || !m_bColouredStoneTaken ||
        (!m_bCramponUsed && Has("inventory_crampon")) || (m_bCramponUsed && !m_bTicketTaken) ||
        (!m_bTentpegUsed && Has("inventory_tentpeg")) || (m_bTentpegUsed && !m_bCarnivalgatePart3Taken) ||
        !m_bPaperPieceTaken || !m_bLeavesClicked || (m_bLeavesClicked && !m_bScissorsPart2Taken))
        return true;
    // The same walk goes on behind the ways that have opened.
    TScreen_06H1* trunk = FindScene<TScreen_06H1>(App());
    if (m_bScissorsUsed && trunk != nullptr && trunk->HasPendingWork(visited))
        return true;
    TScreen_11* wall = FindScene<TScreen_11>(App());
    if (m_bBucketWithWaterUsed && wall != nullptr && wall->HasPendingWork(visited))
        return true;
    TScreen_07* seller = FindScene<TScreen_07>(App());
    return m_bMirrorUsed && seller != nullptr && seller->HasPendingWork(visited);
}

// Derives visibility from the saved flags alone, so a handler changes its flag first and then
// refreshes. The particles are shown only at difficulty 1.
void TScreen_06::UpdateSceneWidgets() {
    const bool hints = Difficulty() == 1;
    const bool trunkWork = m_bScissorsUsed && HasWorkIn(FindScene<TScreen_06H1>(App()));
    SetWidgetVisible("Particle_Screen_06_h1", hints && trunkWork);
    SetWidgetVisible("Particle_UseScissors", hints && !m_bScissorsUsed);
    SetWidgetVisible("Particle_zoom_1", hints && !m_bMirrorUsed);
    SetWidgetVisible("Particle_zoom_2", hints && !(m_bColouredStoneTaken && m_bTicketTaken && m_bCarnivalgatePart3Taken));
    SetWidgetVisible("Particle_zoom_3", hints && !(m_bPaperPieceTaken && m_bScissorsPart2Taken));
    // One flag drives both lines in opposite ways, so the window's zoom and the open door are not
    // shown together.
    SetWidgetVisible("Target_zoom_1", !m_bMirrorUsed);
    SetWidgetVisible("Target_Screen_07", m_bMirrorUsed);
    SetWidgetVisible("Target_use_scissors", !m_bScissorsUsed);
    // Besides the cut rope this needs work left in the trunk, so the way in disappears again once
    // scene 06H1 has nothing more to do.
    SetWidgetVisible("Target_Screen_06_h1", trunkWork);
    // Opening a close-up shows its whole layout: the pickables not added yet stay unseen.
    if (!m_bCramponUsed)
        SetWidgetVisible("z2_ticket", false);
    // These tests only ever hide. Showing is left to the pickable objects themselves, so a refresh
    // does not bring back one that has already been taken.
    if (!m_bTentpegUsed)
        SetWidgetVisible("z2_carnivalgate_part3", false);
    if (!m_bLeavesClicked)
        SetWidgetVisible("z3_scissors_part_2", false);
}

// Adds the names that the code uses directly to those the base lists. A widget, journal page or
// item newly named in a handler has to be entered here by hand.
void TScreen_06::ListContent(TSceneContentRefs* refs) const {
    TMainScene::ListContent(refs);
    refs->trailerFolders.push_back(TRAILER_FOLDER);
    const char* const widgets[] = {"Particle_Screen_06_h1", "Particle_UseScissors", "Particle_zoom_1",
                                   "Particle_zoom_2",       "Particle_zoom_3",      "z2_colored_stone_1",
                                   "z2_ticket",             "z2_carnivalgate_part3", "z3_scissors_part_2"};
    for (const char* name : widgets)
        refs->widgets.push_back({name, ""});
    for (const char* page : {"task_loc_1_11", "task_loc_1_12", "task_loc_1_13"})
        refs->journalPages.push_back(page);
    // The empty bucket is listed although this scene neither gives nor takes it, because
    // UseBucketWithWater recognises it on the cursor.
    for (const char* item : {"inventory_thread", "inventory_rag", "inventory_mirror", "inventory_bucket_with_water",
                             "inventory_tentpeg", "inventory_crampon", "inventory_scissors_part2",
                             "inventory_scissors", "inventory_yellow_jewel", "inventory_ticket",
                             "inventory_carnivalgate_part3", "inventory_bucket"})
        refs->inventoryItems.push_back(item);
}

// The common end of the three ways to cut the stake. m_bTentpegUsed is set whichever tool was used
// and means that the stake is cut. The tool goes back to the inventory, and the flag comes before
// the refresh, which would otherwise hide the gate part.
void TScreen_06::CutStake(const std::string& animation) {
    m_bTentpegUsed = true;
    PlaySceneAnimation(animation);
    ReturnHeldItem();
    RemoveTargetObject("z2_Target_use_stake");
    AddPickableObject(TObjectWidget("z2_carnivalgate_part3"), TItemId("inventory_carnivalgate_part3"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_carnivalgate_part3", "Carnivalgate Part")),
                      TSparkleWidget(""), true, false);
    RefreshScene();
}

// For an item that is kept: the pending release is cancelled first, then the cursor is emptied.
// Items that are used up take the other route, with Detach followed by RemoveItem.
void TScreen_06::ReturnHeldItem() {
    Cursor().CancelRelease();
    Cursor().Attach(nullptr, 0, true);
}

// Meant for zooms 2 and 3 only: any index other than kZoom3 is treated as zoom 2, so passing
// kZoom1 would remove the target of the wrong zoom. Zoom 1 is completed in OnMirrorUsed.
void TScreen_06::CompleteZoom(int zoom) {
    (zoom == kZoom3 ? MiniZoomFrame() : ZoomFrame()).PlayCompletion();
    RemoveTargetObject(zoom == kZoom3 ? "Target_zoom_3" : "Target_zoom_2");
}

// Starts a search of its own from this location, for the hints and the refresh, which have no list
// of visited scenes. HasPendingWork calls the scenes directly instead, so that it can hand its
// list on.
bool TScreen_06::HasWorkIn(THiddenObjectGame* scene) const {
    return SceneHasPendingWork(GetLocationId(), scene);
}

bool TScreen_06::Has(const char* item) const { return Inventory().HasItem(item); }

void TScreen_06::Comment(const std::string& text) { HintWindow().ShowMessage(text); }
