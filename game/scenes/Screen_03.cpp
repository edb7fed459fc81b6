// Scene 03, the carnival gate: the player finds the garden pruner under the leaves, empties the
// wardrobe trunk, unscrews its mirror and mends the clown's lock, which opens the way to scene 08.

#include "game/scenes/Screen_03.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvWidget.h"
#include "game/SoundEffectTable.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/Screen_02.h"
#include "game/scenes/Screen_03H1.h"
#include "game/scenes/Screen_03P1.h"
#include "game/scenes/Screen_06.h"
#include "game/scenes/Screen_08.h"
#include "services/LocTable.h"

#include <algorithm>

namespace {

constexpr const char* kLayout = "screen\\Screen_03\\layout.xml";
// The files count the close-ups from 1, but SwitchZoom, IsZoomOpen and OnZoomSwitched count them
// from 0, so zoom_1 is close-up 0 in the code below.
constexpr const char* kZoom1Layout = "screen\\Screen_03\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_03\\zoom_2\\layout.xml";
constexpr const char* kZoom3Layout = "screen\\Screen_03\\zoom_3\\layout.xml";

// These loops and the one of the first close-up are started together by StartLoops.
constexpr const char* kLoopAfterStart = "screen\\Screen_03\\loop_after_start.xml";
constexpr const char* kLoopAfterStar1 = "screen\\Screen_03\\loop_after_star1.xml";
// The star over the booth: it rests once 03H1's first list is done.
constexpr const char* kLoopAfterStar2 = "screen\\Screen_03\\loop_after_star2.xml";
constexpr const char* kGateRightOpen = "screen\\Screen_03\\gate_right_open.xml";
constexpr const char* kGateLeftOpen = "screen\\Screen_03\\gate_left_open.xml";
constexpr const char* kZ1Loop = "screen\\Screen_03\\zoom_1\\z1_loop_after_start.xml";
constexpr const char* kUsePanicle = "screen\\Screen_03\\zoom_1\\z1_use_panicle.xml";
// Its last frame frees the trunk's lid, inert until then.
constexpr const char* kUseKey = "screen\\Screen_03\\zoom_2\\z2_use_key.xml";
constexpr const char* kTrunkOpen = "screen\\Screen_03\\zoom_2\\z2_wardrobetrunk_open.xml";
constexpr const char* kUseScrewdriver = "screen\\Screen_03\\zoom_2\\z2_use_screwdriver.xml";
constexpr const char* kGateOpen = "screen\\Screen_03\\zoom_3\\z3_gate_open.xml";
// Indexed by the part's number less one: part 3 plays kGateParts[2].
constexpr const char* kGateParts[3] = {
    "screen\\Screen_03\\zoom_3\\z3_use_carnivalgate_part1.xml",
    "screen\\Screen_03\\zoom_3\\z3_use_carnivalgate_part2.xml",
    "screen\\Screen_03\\zoom_3\\z3_use_carnivalgate_part3.xml",
};
// Plays when the mirror is clicked with nothing on the cursor.
constexpr const char* kMirrorWobble = "screen\\Screen_03\\zoom_2\\z2_mirror.xml";

// The slots of the lock: the part's number follows the prefix and ends the name.
const char* const kGatePartPrefix = "z3_Target_use_carnivalgate_part";
// The item's number is the slot's number, so slot 2 takes "inventory_carnivalgate_part2" and no
// other part.
const char* const kGatePartItem = "inventory_carnivalgate_part";

// The hint's point outside the close-up's frame: the close-up holds nothing worth a hint.
constexpr int kHintOutsideX = 112;
constexpr int kHintOutsideY = 273;

}   // namespace

// Builds the tables that the constructor hands to TMainScene. It is static because it runs before
// the object exists, so the tables hold pointers to members and methods instead of values.
TSceneDescription TScreen_03::Describe(const TSceneTableRow& row) {
    TSceneDescription description = DescribeSceneRow(row);
    description.layout = kLayout;
    // The order of these pushes fixes each close-up's index. Swapping two of them would make
    // OpenZoom1 and the hint rules address the wrong close-up.
    description.zooms.push_back({kZoom1Layout, false, 314, 330});
    description.zooms.push_back({kZoom2Layout, false, 886, 470});
    description.zooms.push_back({kZoom3Layout, false, 974, 143});
    description.musicTrack = MUSIC_EMPTY;
    description.ambientTrack = AMB_WOOD_123;
    // The saved members, in the element's order after the zoom flags.
    description.attributes = {
        SavedAttribute("m_bIvyBrushUsed", &TScreen_03::m_bIvyBrushUsed),
        SavedAttribute("m_bRopeLadderUsed", &TScreen_03::m_bRopeLadderUsed),
        SavedAttribute("m_bPanicleUsed", &TScreen_03::m_bPanicleUsed),
        SavedAttribute("m_bCarnivalgateUsed0", &TScreen_03::m_bCarnivalgateUsed0),
        SavedAttribute("m_bCarnivalgateUsed1", &TScreen_03::m_bCarnivalgateUsed1),
        SavedAttribute("m_bCarnivalgateUsed2", &TScreen_03::m_bCarnivalgateUsed2),
        SavedAttribute("m_bKeyUsed", &TScreen_03::m_bKeyUsed),
        SavedAttribute("m_bWardrobeTrunkClicked", &TScreen_03::m_bWardrobeTrunkClicked),
        SavedAttribute("m_bScrewdriverUsed", &TScreen_03::m_bScrewdriverUsed),
        SavedAttribute("m_bHandleTaken", &TScreen_03::m_bHandleTaken),
        SavedAttribute("m_bRagTaken", &TScreen_03::m_bRagTaken),
        SavedAttribute("m_bMirrorTaken", &TScreen_03::m_bMirrorTaken),
        SavedAttribute("m_bGardenprunerTaken", &TScreen_03::m_bGardenprunerTaken),
        SavedAttribute("m_bGameLeftOpenPlayed", &TScreen_03::m_bGameLeftOpenPlayed),
    };
    // The saved animations in the element's order, then the mirror's wobble, never saved.
    description.animations = {
        SavedLoopAnimation(kLoopAfterStart),
        SavedLoopAnimation(kLoopAfterStar1),
        SavedLoopAnimation(kLoopAfterStar2),
        SavedAnimation(kGateRightOpen),
        SavedAnimation(kGateLeftOpen),
        SavedLoopAnimation(kZ1Loop),
        SavedAnimation(kUsePanicle),
        GateAnimation(kUseKey),
        SavedAnimation(kTrunkOpen),
        SavedAnimation(kUseScrewdriver),
        SavedAnimation(kGateOpen),
        UseAnimation(kGateParts[0], &TScreen_03::OnGatePartIn),
        UseAnimation(kGateParts[1], &TScreen_03::OnGatePartIn),
        UseAnimation(kGateParts[2], &TScreen_03::OnGatePartIn),
        OnceAnimation(kMirrorWobble),
    };
    // The clicks in the order the scene compares them.
    description.clicks = {
        OnClick("Target_Back", &TScreen_03::GoBackToScreen02),
        OnClick("Target_Screen_06", &TScreen_03::GoToScreen06Exit),
        OnClick("Tagret_Screen_08", &TScreen_03::GoToScreen08Exit),
        OnClick("Target_Screen_03_h1", &TScreen_03::GoToHiddenObjects),
        OnClick("Target_Screen_03_p1", &TScreen_03::GoToSlidingTiles),
        OnClick("Target_zoom_1", &TScreen_03::OpenZoom1),
        OnClick("Target_zoom_2", &TScreen_03::OpenZoom2),
        OnClick("Target_zoom_3", &TScreen_03::OpenZoom3),
        OnClick("z1_Target_use_panicle", &TScreen_03::SweepLeaves),
        OnClickPrefix(kGatePartPrefix, &TScreen_03::PutGatePart),
        OnClick("z2_Target_use_key", &TScreen_03::UseKey),
        OnClick("z2_Target_wardrobetrunk", &TScreen_03::OpenTrunk),
        OnClick("z2_Target_use_screwdriver", &TScreen_03::UseScrewdriver),
        OnClick("z3_Target_info_gate", &TScreen_03::ClickGateInfo),
    };
    return description;
}

TScreen_03::TScreen_03(const TSceneTableRow& row)
    : TMainScene(Describe(row)),
      m_HoodStep("target_hood",
                 LOC_GET_STRING("When you click on zone where cursor changes on hand you can open or take something...")) {}

// Registers the clickable widgets with their cursors. The names must match the click table in
// Describe, and later removals by RemoveTargetObject use them too.
void TScreen_03::RegisterSceneObjects() {
    // Widget, cursor kind.
    AddTargetObject("Target_zoom_1", 13);
    AddTargetObject("Target_zoom_2", 13);
    AddTargetObject("Target_zoom_3", 13);
    AddTargetObject("Target_Back", 5);
    AddTargetObject("Target_Screen_06", 6);
    // The spelling "Tagret" is shared by the click table, the exit, the hint and the visibility
    // rule. Changing it in one place alone would cut the way to scene 08 off from the rest.
    AddTargetObject("Tagret_Screen_08", 6);
    AddTargetObject("Target_Screen_03_h1", 13);
    AddTargetObject("Target_Screen_03_p1", 13);
    AddTargetObject("z1_Target_use_panicle", 2);
    AddTargetObject("z2_Target_wardrobetrunk", 14);
    AddTargetObject("z2_Target_use_screwdriver", 2);
    AddTargetObject("z2_Target_use_key", 2);
    // These three names end in the number that PutGatePart reads back, and MakeHint rebuilds them
    // from kGatePartPrefix and the same number.
    AddTargetObject("z3_Target_use_carnivalgate_part1", 2);
    AddTargetObject("z3_Target_use_carnivalgate_part2", 2);
    AddTargetObject("z3_Target_use_carnivalgate_part3", 2);
    AddTargetObject("z3_Target_info_gate", 1);
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_panicle", "Panicle"), "inventory_panicle");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_key", "Key"), "inventory_key");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_mirror", "Mirror"), "inventory_mirror");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_screwdriver", "Screwdriver"), "inventory_screwdriver");
}

// Brings this scene up to date with what was done in 03H1 and 03P1. It reads their stages when the
// fade-in ends, so the gate moves once the player is back to see it.
void TScreen_03::OnFadeInDone(AnimationContainer* ended) {
    if (HiddenObjectsStage() >= 1)
        if (AnimationContainer* star = gAnimationManager->FindAnimation(kLoopAfterStar2))
            star->Stop();
    // The saved flag makes the left gate open a single time. At the first fade-in with stage 2 the
    // animation plays and the flag goes up; at the next one the stage still passes, but the flag
    // stops it.
    if (SlidingTilesStage() >= 2 && !m_bGameLeftOpenPlayed) {
        PlaySceneAnimation(kGateLeftOpen);
        m_bGameLeftOpenPlayed = true;
        RefreshScene();
    }
    // The base class runs last, after the star and the gate have been brought up to date.
    TMainScene::OnFadeInDone(ended);
}

// The ways out share one form: a functor, made anew for each click, tells ChangeScreen which scene
// to enter. It is handed over and not kept here.
void TScreen_03::GoBackToScreen02() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen02), "", false);
}

void TScreen_03::GoToScreen06Exit() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen06), "Target_Screen_06", false);
}

// UpdateSceneWidgets keeps this exit's widget hidden until all three gate parts are in, so the
// method makes no check of its own.
void TScreen_03::GoToScreen08Exit() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen08), "Tagret_Screen_08", false);
}

void TScreen_03::GoToHiddenObjects() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen03H1), "Target_Screen_03_h1",
                 false);
}

void TScreen_03::GoToSlidingTiles() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen03P1), "Target_Screen_03_p1",
                 false);
}

void TScreen_03::OpenZoom1() { SwitchZoom(0, true, true); }
void TScreen_03::OpenZoom2() { SwitchZoom(1, true, true); }
void TScreen_03::OpenZoom3() { SwitchZoom(2, true, true); }

// Three cases: an empty cursor gets a remark, a wrong item does nothing, and the panicle uncovers
// the pruner.
void TScreen_03::SweepLeaves() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("There is something under these dried leaves. It is necessary to remove them to see what exactly."));
        return;
    }
    // This check must come before the sound and the pickable. Without it a click with some other
    // item would still put the pruner within reach.
    if (HeldItem("inventory_panicle", ITEM_EXACT).empty())
        return;
    Sounds().PlaySound("SE_03SWEEP", false);
    // Widget, item, name, sparkle, visible, hidden.
    AddPickableObject(TObjectWidget("z1_i_gardenpruner"), TItemId("inventory_gardenpruner"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_gardenpruner", "Gardenpruner")),
                      TSparkleWidget("z1_Particle_gardenpruner"), true, false);
    // The flag's address goes along with the target, the item and the animation, and no other
    // click touches this flag. While it is false, UpdateSceneWidgets keeps the pruner and its
    // sparkle hidden.
    UseItemOnTarget("z1_Target_use_panicle", "inventory_panicle", ITEM_EXACT, &m_bPanicleUsed, kUsePanicle);
}

// Serves all three slots of the lock from one prefix entry in the click table, taking the slot's
// number from the end of the widget's name.
void TScreen_03::PutGatePart(const std::string& name) {
    // Only the lock's three slots; another number is no slot, with an item or without.
    const int n = IndexAfter(name, kGatePartPrefix, 1, 3);
    // The guard protects what follows: a number outside 1 to 3 would read past kGateParts, and
    // GatePartFlag would answer with the first part's flag.
    if (n < 0)
        return;
    if (Cursor().GetAttachment() == nullptr) {
        if (n == 1)
            Comment(LOC_GET_STRING("It seems the clown is missing a headwear..."));
        else if (n == 2)
            Comment(LOC_GET_STRING("I can't imagine a clown to be without red nose..."));
        else
            Comment(LOC_GET_STRING("Collar will ideally fit this place..."));
        return;
    }
    // For "z3_Target_use_carnivalgate_part2" n is 2: the item is "inventory_carnivalgate_part2",
    // the flag is m_bCarnivalgateUsed1 and the animation is kGateParts[1]. Flags and animations
    // count from 0, items and slots from 1.
    UseItemOnTarget(name, kGatePartItem + std::to_string(n), ITEM_EXACT, &GatePartFlag(n), kGateParts[n - 1]);
}

// The end callback of all three part animations, set in Describe. The parts may go in by any
// order: with parts 1 and 3 in, the end of part 2's animation is the one that opens the gate.
void TScreen_03::OnGatePartIn(void* arg) {
    (void)arg;
    // The gate opens once: a part put in while another's animation still played ends a second
    // time with the lock already whole.
    if (!AllGatePartsIn() || !HasTarget("Target_zoom_3"))
        return;
    // Two animations show the same event, one in the close-up and one on the gate in the main
    // view.
    PlaySceneAnimation(kGateOpen);
    PlaySceneAnimation(kGateRightOpen);
    ZoomFrame().PlayCompletion();
    // This is what makes the method run once: HasTarget looks for this very target, so a later
    // animation end finds it gone and returns.
    RemoveTargetObject("Target_zoom_3");
    RefreshScene();
}

void TScreen_03::UseKey() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("It's locked. I have to find the key to open it."));
        return;
    }
    // No pickables are added here. The key leads to the lid, and the contents come with the click
    // in OpenTrunk.
    UseItemOnTarget("z2_Target_use_key", "inventory_key", ITEM_EXACT, &m_bKeyUsed, kUseKey);
}

void TScreen_03::OpenTrunk() {
    // The lid takes clicks only once the key has freed it.
    Sounds().PlaySound("SE_03UNLOCK", false);
    // Set before the refresh, because this flag decides whether the trunk's contents may be seen,
    // both in the close-up and in the main view.
    m_bWardrobeTrunkClicked = true;
    // The handle and the rag become pickable here. The mirror does not, since it has to be
    // unscrewed first and is added by UseScrewdriver.
    AddPickableObject(TObjectWidget("z2_i_handle"), TItemId("inventory_handle"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_handle", "Handle")),
                      TSparkleWidget("z2_Particle_handle"), true, false);
    AddPickableObject(TObjectWidget("z2_i_rag"), TItemId("inventory_rag"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_rag", "Rag")), TSparkleWidget("z2_Particle_rag"),
                      true, false);
    PlaySceneAnimation(kTrunkOpen);
    // The lid opens once. With the target left in place, a second click would add the handle and
    // the rag again.
    RemoveTargetObject("z2_Target_wardrobetrunk");
    RefreshScene();
}

// The mirror is independent of the trunk's lock: nothing here asks for the key or the open lid, so
// the player may unscrew it before or after opening the trunk.
void TScreen_03::UseScrewdriver() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("Not so easy to take off. I need to find something to unscrew this mirror."));
        PlaySceneAnimation(kMirrorWobble);
        return;
    }
    // A wrong item leaves the mirror as it is, without a remark or a wobble.
    if (HeldItem("inventory_screwdriver", ITEM_EXACT).empty())
        return;
    Sounds().PlaySound("SE_03UNSCREW", false);
    // The flag, the animation, the cursor and the target are handled one by one here, where the
    // other uses pass them to UseItemOnTarget.
    m_bScrewdriverUsed = true;
    PlaySceneAnimation(kUseScrewdriver);
    // The screwdriver stays in the inventory: off the cursor into its slot, with no flight.
    Cursor().CancelRelease();
    Cursor().Detach();
    RemoveTargetObject("z2_Target_use_screwdriver");
    // Added after its flag is set: while m_bScrewdriverUsed is false, UpdateSceneWidgets hides the
    // mirror and its sparkle.
    AddPickableObject(TObjectWidget("z2_i_mirror"), TItemId("inventory_mirror"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_mirror", "Mirror")),
                      TSparkleWidget("z2_Particle_mirror"), true, false);
    RefreshScene();
}

void TScreen_03::ClickGateInfo() {
    Comment(LOC_GET_STRING("The lock on the gates look like clown head with some details missing..."));
}

void TScreen_03::OnPickableObjectTaken(kvWidget* widget, PickableObject& object) {
    // A null widget gives an empty name, which matches none of the branches, so just the base
    // class handles it.
    const std::string name = widget != nullptr ? widget->GetName() : "";
    if (name == "z1_i_gardenpruner") {
        m_bGardenprunerTaken = true;
        // The pruner is all there is to take in this close-up, so taking it finishes the close-up
        // and removes the way in.
        ZoomFrame().PlayCompletion();
        RemoveTargetObject("Target_zoom_1");
        RefreshScene();
    } else if (name == "z2_i_handle" || name == "z2_i_rag" || name == "z2_i_mirror") {
        bool* const taken = name == "z2_i_handle" ? &m_bHandleTaken
                            : name == "z2_i_rag"  ? &m_bRagTaken
                                                  : &m_bMirrorTaken;
        *taken = true;
        // The close-up is done with the last of the three, whichever it is.
        if (m_bHandleTaken && m_bRagTaken && m_bMirrorTaken) {
            // The order of taking does not matter. With the rag and the mirror gone, taking the
            // handle makes all three flags true and the close-up ends; before that its target
            // stays, so the player can return for the rest.
            ZoomFrame().PlayCompletion();
            RemoveTargetObject("Target_zoom_2");
        }
        RefreshScene();
    }
    // Called after the scene's own flags are set, and for items that no branch above knows as
    // well.
    TMainScene::OnPickableObjectTaken(widget, object);
}

// Keeps the pickables in step with their close-up, shown when it opens and hidden when it closes.
// The names are passed whether or not the item has been added or already taken.
void TScreen_03::OnZoomSwitched(int zoom, bool open) {
    const char* const zoom1[] = {"z1_i_gardenpruner"};
    const char* const zoom2[] = {"z2_i_handle", "z2_i_rag", "z2_i_mirror"};
    if (zoom == 0)
        for (const char* name : zoom1)
            open ? ShowPickableObject(name) : HidePickableObject(name);
    if (zoom == 1)
        for (const char* name : zoom2)
            open ? ShowPickableObject(name) : HidePickableObject(name);
    // Runs at each opening of the lock's close-up; this scene keeps no flag for it. The page's
    // name must also stand in ListContent.
    if (zoom == 2 && open)
        AddJournalTask("task_loc_1_5");
}

// Looks for the nearest useful thing: a pickable, then work in the open close-up, then a place to
// go. It returns true when the hint shows a pickable or a target in the open close-up, and false
// when it points to an exit, points outside the frame or finds nothing.
bool TScreen_03::MakeHint() {
    if (HintPickableObject())
        return true;
    THintManager& hints = Hints();
    if (IsZoomOpen(0)) {
        if (!m_bPanicleUsed && HasItem("inventory_panicle")) {
            hints.HintAtWidgetName("z1_Target_use_panicle");
            return true;
        }
        // Points outside unless the pruner lies uncovered and untaken. With m_bPanicleUsed true
        // and m_bGardenprunerTaken false the condition is false, so the hint does not send the
        // player away from an item still to be taken.
        if (!(m_bPanicleUsed && !m_bGardenprunerTaken))
            hints.HintAtPoint(kHintOutsideX, kHintOutsideY, 0);
        return false;
    }
    if (IsZoomOpen(1)) {
        if (!m_bScrewdriverUsed && HasItem("inventory_screwdriver")) {
            hints.HintAtWidgetName("z2_Target_use_screwdriver");
            return true;
        }
        // An unscrewed mirror holds the hint. Even with the key in the inventory, the lock is not
        // pointed at until the mirror is taken.
        if (m_bScrewdriverUsed && !m_bMirrorTaken)
            return false;
        if (!m_bKeyUsed && HasItem("inventory_key")) {
            hints.HintAtWidgetName("z2_Target_use_key");
            return true;
        }
        // Between the key and the lid there is a click to make, so the used key alone does not
        // count as an open trunk.
        if (m_bKeyUsed && !m_bWardrobeTrunkClicked) {
            hints.HintAtWidgetName("z2_Target_wardrobetrunk");
            return true;
        }
        // Reached when neither tool nor lid gives work. The handle or the rag still lying in the
        // trunk keeps the hint from pointing outside.
        if (!TrunkContentsLeft())
            hints.HintAtPoint(kHintOutsideX, kHintOutsideY, 0);
        return false;
    }
    if (IsZoomOpen(2)) {
        // The lowest waiting number wins: holding parts 2 and 3 with neither in, the hint goes to
        // slot 2.
        for (int n = 1; n <= 3; ++n)
            if (GatePartWaiting(n)) {
                hints.HintAtWidgetName(kGatePartPrefix + std::to_string(n));
                return true;
            }
        hints.HintAtPoint(kHintOutsideX, kHintOutsideY, 0);
        return false;
    }
    const int id = GetLocationId();
    // The first match wins, so work in this scene's own close-ups comes before the scenes it leads
    // to. It stays null when no rule matches.
    const char* exit = nullptr;
    if (Zoom1HasWork())
        exit = "Target_zoom_1";
    else if (Zoom2HasWork())
        exit = "Target_zoom_2";
    else if (GatePartWaiting(1) || GatePartWaiting(2) || GatePartWaiting(3))
        exit = "Target_zoom_3";
    else if (SceneHasPendingWork(id, FindScene<TScreen_03H1>(App())))
        exit = "Target_Screen_03_h1";
    else if (SceneHasPendingWork(id, FindScene<TScreen_03P1>(App())))
        exit = "Target_Screen_03_p1";
    else if (SlidingTilesStage() >= 2 && SceneHasPendingWork(id, FindScene<TScreen_06>(App())))
        exit = "Target_Screen_06";
    else if (AllGatePartsIn() && SceneHasPendingWork(id, FindScene<TScreen_08>(App())))
        exit = "Tagret_Screen_08";
    if (exit != nullptr)
        hints.HintAtWidgetName(exit);
    else
        hints.ShowNothingToDo();
    return false;
}

// Answers whether anything can be done here or in the scenes reached from here. The visited list
// is shared by the whole walk, and a location already in it answers false. Scenes 02 and 03 ask
// each other, so without this the walk would not end.
bool TScreen_03::HasPendingWork(std::vector<int>* visited) {
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    // The scene's own work is tested first, which spares the walk through the other scenes when
    // there is some.
    if (Zoom1HasWork() || Zoom2HasWork())
        return true;
    for (int n = 1; n <= 3; ++n)
        if (GatePartWaiting(n))
            return true;
    if (PendingIn(FindScene<TScreen_03H1>(App()), visited) || PendingIn(FindScene<TScreen_03P1>(App()), visited))
        return true;
    // Scene 06 counts from stage 2 of 03P1 and scene 08 with a whole lock, as in MakeHint. Work
    // behind a closed way is not reported as work the player can do.
    if (SlidingTilesStage() >= 2 && PendingIn(FindScene<TScreen_06>(App()), visited))
        return true;
    if (AllGatePartsIn() && PendingIn(FindScene<TScreen_08>(App()), visited))
        return true;
    return PendingIn(FindScene<TScreen_02>(App()), visited);
}

void TScreen_03::LoadSceneState(TiXmlElement* inner, bool stateOnly) {
    (void)inner;
    // A load of the state alone starts no animations and leaves m_bLoopsLoaded as it was.
    if (stateOnly)
        return;
    StartLoops();
    // Tells AfterSceneLoad that the loops are already running, so that they are not started twice.
    m_bLoopsLoaded = true;
}

void TScreen_03::AfterSceneLoad() {
    // Nothing was loaded: the loops of a first visit.
    if (!m_bLoopsLoaded)
        StartLoops();
    // Cleared after use, so the next load decides afresh.
    m_bLoopsLoaded = false;
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_ivy_bush", "Ivy Bush"), "inventory_ivy_bush");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_ropeladder", "Ropeladder"), "inventory_ropeladder");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_carnivalgate_part1", "Carnivalgate"),
                           "inventory_carnivalgate_part1");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_carnivalgate_part2", "Carnivalgate"),
                           "inventory_carnivalgate_part2");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_carnivalgate_part3", "Carnivalgate"),
                           "inventory_carnivalgate_part3");
}

// Works out what is seen from the saved flags and the other scenes' progress, and changes no flag
// itself. It can therefore run after a load as well as after a click.
void TScreen_03::UpdateSceneWidgets() {
    // Difficulties 2 and 3 show none of the main view's sparkles, whatever work is left.
    const bool sparkles = Difficulty() != 2 && Difficulty() != 3;
    const bool gateOpen = AllGatePartsIn();
    const bool hiddenObjectsLeft = SceneHasPendingWork(GetLocationId(), FindScene<TScreen_03H1>(App()));
    SetWidgetVisible("Particle_zoom_1", sparkles && !m_bGardenprunerTaken);
    SetWidgetVisible("Particle_zoom_2", sparkles && !(m_bHandleTaken && m_bRagTaken && m_bMirrorTaken));
    SetWidgetVisible("Particle_zoom_3", sparkles && !gateOpen);
    SetWidgetVisible("Particle_Screen_03_h1", sparkles && hiddenObjectsLeft);
    SetWidgetVisible("Particle_03_p1",
                     sparkles && SceneHasPendingWork(GetLocationId(), FindScene<TScreen_03P1>(App())));
    // The close-up of the lock and the exit to scene 08 take turns: exactly one of the two is
    // visible, depending on whether the lock is whole.
    SetWidgetVisible("Target_zoom_3", !gateOpen);
    SetWidgetVisible("Tagret_Screen_08", gateOpen);
    // The main view mirrors the open trunk. With the lid open and the handle taken, the rag and
    // the mirror still show; a mirror taken before the lid opens does not show at all.
    SetWidgetVisible("handle", m_bWardrobeTrunkClicked && !m_bHandleTaken);
    SetWidgetVisible("rag", m_bWardrobeTrunkClicked && !m_bRagTaken);
    SetWidgetVisible("mirror", m_bWardrobeTrunkClicked && !m_bMirrorTaken);
    // Follows the animation's flag and not the stage of 03P1, so the target stays until the
    // fade-in that opens the left gate.
    SetWidgetVisible("Target_Screen_03_p1", !m_bGameLeftOpenPlayed);
    SetWidgetVisible("Target_Screen_03_h1", hiddenObjectsLeft);
    // Opening a close-up shows its whole layout: the pickables not added yet stay unseen.
    if (!m_bPanicleUsed)
        for (const char* name : {"z1_i_gardenpruner", "z1_Particle_gardenpruner"})
            SetWidgetVisible(name, false);
    // These lines hide and never show; a widget whose flag is set is left as it is. The mirror has
    // its own test below, because it waits for the screwdriver and not for the lid.
    if (!m_bWardrobeTrunkClicked)
        for (const char* name : {"z2_i_handle", "z2_i_rag", "z2_Particle_handle", "z2_Particle_rag"})
            SetWidgetVisible(name, false);
    if (!m_bScrewdriverUsed)
        for (const char* name : {"z2_i_mirror", "z2_Particle_mirror"})
            SetWidgetVisible(name, false);
}

// Adds the names this scene uses in its own code to those the base class lists. A new widget,
// journal page or item used above belongs here too, including those whose names are joined from a
// prefix and a number.
void TScreen_03::ListContent(TSceneContentRefs* refs) const {
    TMainScene::ListContent(refs);
    const char* const widgets[] = {
        "Particle_zoom_1", "Particle_zoom_2",   "Particle_zoom_3",       "Particle_Screen_03_h1",
        "Particle_03_p1",  "handle",            "rag",                   "mirror",
        "z1_i_gardenpruner", "z1_Particle_gardenpruner", "z2_i_handle", "z2_i_rag",
        "z2_i_mirror",     "z2_Particle_handle", "z2_Particle_rag",      "z2_Particle_mirror",
        "z3_Target_use_carnivalgate_part1", "z3_Target_use_carnivalgate_part2", "z3_Target_use_carnivalgate_part3",
    };
    for (const char* name : widgets)
        refs->widgets.push_back({name, ""});
    refs->journalPages.push_back("task_loc_1_5");
    for (const char* item : {"inventory_panicle", "inventory_key", "inventory_gardenpruner", "inventory_handle",
                             "inventory_rag", "inventory_mirror", "inventory_screwdriver",
                             "inventory_carnivalgate_part1", "inventory_carnivalgate_part2",
                             "inventory_carnivalgate_part3"})
        refs->inventoryItems.push_back(item);
}

// Turns the part's number, counted from 1, into its flag: 3 gives flags[2], which is
// m_bCarnivalgateUsed2. A number out of range gives the first flag, so the reference is valid in
// every case.
bool& TScreen_03::GatePartFlag(int n) {
    bool* const flags[] = {&m_bCarnivalgateUsed0, &m_bCarnivalgateUsed1, &m_bCarnivalgateUsed2};
    return *flags[n >= 1 && n <= 3 ? n - 1 : 0];
}

bool TScreen_03::AllGatePartsIn() const {
    return m_bCarnivalgateUsed0 && m_bCarnivalgateUsed1 && m_bCarnivalgateUsed2;
}

// True for a part that is in the inventory and not yet in the lock. The range is tested before the
// array is read, so a wrong number gives false.
bool TScreen_03::GatePartWaiting(int n) const {
    const bool in[] = {m_bCarnivalgateUsed0, m_bCarnivalgateUsed1, m_bCarnivalgateUsed2};
    return n >= 1 && n <= 3 && !in[n - 1] && HasItem(kGatePartItem + std::to_string(n));
}

// Work is either leaves to sweep with the panicle in hand or a pruner still lying there. Without
// the panicle, an unswept heap is not work.
bool TScreen_03::Zoom1HasWork() const {
    return (!m_bPanicleUsed && HasItem("inventory_panicle")) || (m_bPanicleUsed && !m_bGardenprunerTaken);
}

// Repeats the conditions of the close-up's branch in MakeHint, and the two must change together.
// Otherwise an exit hint could lead into a close-up where the next hint points straight back out.
bool TScreen_03::Zoom2HasWork() const {
    return (!m_bScrewdriverUsed && HasItem("inventory_screwdriver")) || (m_bScrewdriverUsed && !m_bMirrorTaken) ||
           (!m_bKeyUsed && HasItem("inventory_key")) || (m_bKeyUsed && !m_bWardrobeTrunkClicked) ||
           TrunkContentsLeft();
}

// Leaves the mirror out, as it depends on the screwdriver; its callers test it separately.
bool TScreen_03::TrunkContentsLeft() const { return m_bWardrobeTrunkClicked && (!m_bRagTaken || !m_bHandleTaken); }

// Searches the targets registered at this moment, so a target that has been removed counts as
// absent.
bool TScreen_03::HasTarget(const std::string& name) const {
    const std::vector<TargetObject>& targets = GetTargets();
    return std::any_of(targets.begin(), targets.end(), [&](const TargetObject& t) { return t.widget == name; });
}

bool TScreen_03::HasItem(const std::string& item) const { return Inventory().HasItem(item); }

// A scene that is not found counts as stage 0, so the tests for stage 1 or 2 fail and nothing
// opens or stops because of it.
int TScreen_03::HiddenObjectsStage() const {
    const TScreen_03H1* scene = FindScene<TScreen_03H1>(App());
    return scene != nullptr ? scene->m_iCurState : 0;
}

int TScreen_03::SlidingTilesStage() const {
    const TScreen_03P1* scene = FindScene<TScreen_03P1>(App());
    return scene != nullptr ? scene->m_iCurState : 0;
}

// A scene that is not found has no work. Otherwise the same visited list is passed on, which keeps
// the walk from entering a location twice.
bool TScreen_03::PendingIn(THiddenObjectGame* scene, std::vector<int>* visited) const {
    return scene != nullptr && scene->HasPendingWork(visited);
}

// Shared by a load and a first visit. It also starts the star that 03H1 puts to rest, which is why
// OnFadeInDone stops that one at each fade-in and not just once.
void TScreen_03::StartLoops() {
    for (const char* loop : {kZ1Loop, kLoopAfterStart, kLoopAfterStar1, kLoopAfterStar2})
        PlaySceneAnimation(loop);
}

void TScreen_03::Comment(const std::string& text) { HintWindow().ShowMessage(text); }
