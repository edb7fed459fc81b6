// Scene 07, the seller's stall: three cut-scenes trade a gate part, the vial and the voodoo doll
// with the seller; then the close-ups, the mask door (07P1) and, once it opens, the way to scene 12.

#include "game/scenes/Screen_07.h"

#include "engine/kvCallback.h"
#include "engine/kvWidget.h"
#include "game/Trailer.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/Screen_07P1.h"
#include "game/scenes/Screen_12.h"
#include "services/LocTable.h"

namespace {

constexpr const char* kLayout = "screen\\Screen_07\\layout.xml";
constexpr const char* kZoom1Layout = "screen\\Screen_07\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_07\\zoom_2\\layout.xml";
constexpr const char* kTrailer1Folder = "screen\\Trailer_07_1";
constexpr const char* kTrailer2Folder = "screen\\Trailer_07_2";
constexpr const char* kTrailer3Folder = "screen\\Trailer_07_3";

// Each animation path stands here once, because Describe lists it and a handler plays it through
// the same constant. The folder's spelling varies between "Screen_07" and "screen_07", so a path
// typed again by hand could differ from the listed one.
constexpr const char* kDoorOpen = "screen\\Screen_07\\door_open.xml";
constexpr const char* kGiveCarnivalgate = "screen\\Screen_07\\give_carnivalgate.xml";
constexpr const char* kGiveVial = "screen\\Screen_07\\give_vial_with_medicine.xml";
constexpr const char* kUseBlackChicken = "screen\\screen_07\\use_black_chicken.xml";
constexpr const char* kUseVoodooDoll = "screen\\screen_07\\use_voodoo_doll.xml";
constexpr const char* kSellerGone = "screen\\Screen_07\\seller_gone.xml";
constexpr const char* kSellerHandsOk = "screen\\Screen_07\\seller_hands_ok.xml";
constexpr const char* kClickPackage1 = "screen\\screen_07\\zoom_1\\click_package1.xml";
constexpr const char* kClickPackage2 = "screen\\screen_07\\zoom_1\\click_package2.xml";
constexpr const char* kUseScoop = "screen\\Screen_07\\zoom_1\\use_scoop.xml";
constexpr const char* kUseFullScoop = "screen\\Screen_07\\zoom_1\\use_full_scoop.xml";
constexpr const char* kUseBolt = "screen\\screen_07\\zoom_2\\use_bolt.xml";
constexpr const char* kClickCrossbow = "screen\\screen_07\\zoom_2\\click_crossbow.xml";
constexpr const char* kOpenChest = "screen\\screen_07\\zoom_2\\open_chest.xml";

// The point left of the zoom frame a hint shows when the open close-up has nothing left.
constexpr int kOutsideHintX = 112;
constexpr int kOutsideHintY = 273;

using SceneFunctor = TkvFunctor<TScreen_07>;

}   // namespace

// Runs as an argument of the base constructor, before the scene's own members exist, which is why
// it is static. The tables therefore hold only names and pointers to members and methods, never
// values read from the scene.
TSceneDescription TScreen_07::Describe(const TSceneTableRow& row) {
    TSceneDescription description = DescribeSceneRow(row);
    description.layout = kLayout;
    // The order of these two entries sets the zoom numbers used elsewhere: 0 here is
    // SwitchZoom(0), IsZoomOpen(0) and zoom == 0 in OnZoomSwitched, and the next one is 1.
    // Swapping them would mix up the close-ups' hints and pickables.
    description.zooms.push_back({kZoom1Layout, false, 485, 283});
    description.zooms.push_back({kZoom2Layout, false, 80, 245});
    // The stall has no music of its own. The three cut-scene end handlers go back to this same
    // track after MUSIC_DIALOG2, so a change here has to be made there too.
    description.musicTrack = MUSIC_EMPTY;
    description.ambientTrack = AMB_HOUSE1;
    // The saved members, in the element's order after the zoom flags.
    description.attributes = {
        SavedAttribute("m_bTrailer1Playing", &TScreen_07::m_bTrailer1Playing),
        SavedAttribute("m_bTrailer1Played", &TScreen_07::m_bTrailer1Played),
        SavedAttribute("m_bTrailer2Playing", &TScreen_07::m_bTrailer2Playing),
        SavedAttribute("m_bTrailer2Played", &TScreen_07::m_bTrailer2Played),
        SavedAttribute("m_bTrailer3Playing", &TScreen_07::m_bTrailer3Playing),
        SavedAttribute("m_bTrailer3Played", &TScreen_07::m_bTrailer3Played),
        SavedAttribute("m_bBlackChickenUsed", &TScreen_07::m_bBlackChickenUsed),
        SavedAttribute("m_bCarnivalgatePartTaken", &TScreen_07::m_bCarnivalgatePartTaken),
        SavedAttribute("m_bVialWithMedicineTaken", &TScreen_07::m_bVialWithMedicineTaken),
        SavedAttribute("m_bPackage1Clicked", &TScreen_07::m_bPackage1Clicked),
        SavedAttribute("m_bPackage2Clicked", &TScreen_07::m_bPackage2Clicked),
        SavedAttribute("m_bCatmintTaken", &TScreen_07::m_bCatmintTaken),
        SavedAttribute("m_bJewelTaken", &TScreen_07::m_bJewelTaken),
        SavedAttribute("m_bBoltUsed", &TScreen_07::m_bBoltUsed),
        SavedAttribute("m_bCrossbowClicked", &TScreen_07::m_bCrossbowClicked),
        SavedAttribute("m_bChestClicked", &TScreen_07::m_bChestClicked),
        SavedAttribute("m_bCatmintUsed", &TScreen_07::m_bCatmintUsed),
        SavedAttribute("m_bFullScoopUsed", &TScreen_07::m_bFullScoopUsed),
        SavedAttribute("m_bCreamTaken", &TScreen_07::m_bCreamTaken),
        SavedAttribute("m_bDoorOpenPlayed", &TScreen_07::m_bDoorOpenPlayed),
        SavedAttribute("m_bVoodooDollUsed", &TScreen_07::m_bVoodooDollUsed),
    };
    // The saved animations in the element's order. The gifts' and the seller's own animations
    // show where they stood; the close-ups' steps reveal what comes next (gates); the chicken's
    // and the doll's end members start the next cut-scene, also after a load.
    description.animations = {
        SavedAnimation(kDoorOpen),
        SavedAnimation(kGiveCarnivalgate),
        SavedAnimation(kGiveVial),
        UseAnimation(kUseBlackChicken, &TScreen_07::OnBlackChickenGiven),
        UseAnimation(kUseVoodooDoll, &TScreen_07::OnVoodooDollGiven),
        SavedAnimation(kSellerGone),
        SavedAnimation(kSellerHandsOk),
        GateAnimation(kClickPackage1),
        GateAnimation(kClickPackage2),
        GateAnimation(kUseScoop),
        GateAnimation(kUseFullScoop),
        GateAnimation(kUseBolt),
        GateAnimation(kClickCrossbow),
        GateAnimation(kOpenChest),
    };
    // The clicks in walkthrough order.
    description.clicks = {
        OnClick("Target_Back", &TScreen_07::GoBackToScreen06),
        OnClick("Seller", &TScreen_07::ClickSeller),
        OnClick("door_closed", &TScreen_07::ClickDoorClosed),
        OnClick("Target_zoom_1", &TScreen_07::OpenZoom1),
        OnClick("z1_Target_catmint", &TScreen_07::ClickCatmint),
        OnClick("z1_Target_click_package1", &TScreen_07::OpenPackage1),
        OnClick("z1_Target_click_package2", &TScreen_07::OpenPackage2),
        OnClick("Target_zoom_2", &TScreen_07::OpenZoom2),
        OnClick("z2_Target_use_bolt", &TScreen_07::UseRearSight),
        OnClick("z2_Target_click_crossbow", &TScreen_07::FireCrossbow),
        OnClick("z2_Target_click_chest", &TScreen_07::OpenChest),
        OnClick("z2_Target_info_lock", &TScreen_07::ClickLock),
        OnClick("Target_Screen_07_p1", &TScreen_07::GoToMasks),
        OnClick("Target_Screen_12", &TScreen_07::GoToScreen12),
    };
    return description;
}

// Scene cut-scenes: they take no next state and play over the stall.
TScreen_07::TScreen_07(const TSceneTableRow& row)
    : TMainScene(Describe(row)),
      m_pTrailer1(new TTrailer(0, kTrailer1Number, kTrailer1Folder, false)),
      m_pTrailer2(new TTrailer(0, kTrailer2Number, kTrailer2Folder, false)),
      m_pTrailer3(new TTrailer(0, kTrailer3Number, kTrailer3Folder, false)) {}

// Defaulted here and not in the header, because the header only forward-declares TTrailer and
// unique_ptr needs the complete type to delete it.
TScreen_07::~TScreen_07() = default;

// Registers what does not depend on the trade's progress. The closed door, both zoom targets, the
// mask door, the way to scene 12 and package 2 are missing on purpose: the handlers add them when
// the story reaches them.
void TScreen_07::RegisterSceneObjects() {
    // Widget, cursor kind.
    AddTargetObject("Seller", 14);
    AddTargetObject("Target_Back", 5);
    AddTargetObject("z1_Target_click_package1", 14);
    AddTargetObject("z1_Target_catmint", 1);
    AddTargetObject("z2_Target_use_bolt", 2);
    AddTargetObject("z2_Target_click_crossbow", 14);
    AddTargetObject("z2_Target_click_chest", 14);
    AddTargetObject("z2_Target_info_lock", 1);
    // Widget, item, name, sparkle, visible, hidden.
    AddPickableObject(TObjectWidget("z1_i_jewel1"), TItemId("inventory_blue_jewel"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_blue_jewel", "Blue Jewel")), TSparkleWidget(""), true,
                      false);
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_thread", "Thread"), "inventory_thread");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_black_chicken", "Black Chicken"), "inventory_black_chicken");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_bolt", "Bolt"), "inventory_bolt");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_scissors", "Scissors"), "inventory_scissors");
    // The item id is spelled "vodoo" here and wherever this scene asks for the doll (ClickSeller,
    // MakeHint, HasPendingWork, ListContent). Correcting it in one place alone would stop the doll
    // from being recognised.
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_vodoo_doll", "Voodoo Doll"), "inventory_vodoo_doll");
}

// The masks are solved in another scene, so the result is picked up on coming back. For example,
// with the masks solved and m_bDoorOpenPlayed false, the closed door's remark goes, the opening
// plays and the flag is set; the next visit returns at the first test.
void TScreen_07::AfterSceneLoad() {
    if (!MasksSolved() || m_bDoorOpenPlayed)
        return;
    RemoveTargetObject("door_closed");
    PlaySceneAnimation(kDoorOpen);
    // Set when the opening starts, not when it ends. From here on the flag alone decides whether
    // the way to scene 12 shows and is hinted at.
    m_bDoorOpenPlayed = true;
}

// The || chain stops at the first cut-scene that resumes, so two never start together, and the
// dialogue music plays only if one did. The end handlers are passed again because the saved flags
// hold only how far the talk got, not what should follow it.
void TScreen_07::OnFadeInDone(AnimationContainer* ended) {
    // Left or saved while one played: it plays again from its beginning.
    if (ResumeCutScene(m_pTrailer1.get(), m_bTrailer1Playing, m_bTrailer1Played,
                       new SceneFunctor(this, &TScreen_07::OnTrailer1End)) ||
        ResumeCutScene(m_pTrailer2.get(), m_bTrailer2Playing, m_bTrailer2Played,
                       new SceneFunctor(this, &TScreen_07::OnTrailer2End)) ||
        ResumeCutScene(m_pTrailer3.get(), m_bTrailer3Playing, m_bTrailer3Played,
                       new SceneFunctor(this, &TScreen_07::OnTrailer3End)))
        PlayMusic(MUSIC_DIALOG2);
    TMainScene::OnFadeInDone(ended);
}

void TScreen_07::GoBackToScreen06() {
    // The GoToScreen methods belong to THiddenObjectGame, so the functor is typed on that base;
    // SceneFunctor is for this scene's own handlers.
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen06), "", false);
}

// Tests run from the earliest stage to the latest rule: the first talk, then an item in hand, then
// a spoken remark that fits the stage. Moving the item test to the top would let the chicken be
// traded before the first talk.
void TScreen_07::ClickSeller() {
    // The first talk starts whatever the player holds; the item goes back to the bar.
    if (!m_bTrailer1Playing) {
        // m_bTrailer1Playing means "was started", not "is running now". It has to stay set after
        // the cut-scene ends, or every later click on the seller would begin the first talk again.
        StartTrailer1();
        // She takes no clicks while she talks and holds out the gate part; OnPickableObjectTaken
        // adds her again once the part is taken.
        RemoveTargetObject("Seller");
        return;
    }
    // With something on the cursor no remark is spoken. The chicken and the doll are given; any
    // other item changes nothing here and the method just returns.
    if (Cursor().GetAttachment() != nullptr) {
        if (!HeldItem("inventory_black_chicken", ITEM_EXACT).empty()) {
            GiveToSeller("inventory_black_chicken", &m_bBlackChickenUsed, kUseBlackChicken);
        } else if (!HeldItem("inventory_vodoo_doll", ITEM_EXACT).empty()) {
            // The doll ends the trade, so the seller's target goes at once and the closed door
            // takes over with its own remark, until AfterSceneLoad removes that one in turn.
            RemoveTargetObject("Seller");
            AddTargetObject("door_closed", 1);
            GiveToSeller("inventory_vodoo_doll", &m_bVoodooDollUsed, kUseVoodooDoll);
        }
        return;
    }
    if (m_bVialWithMedicineTaken)
        return;
    if (m_bTrailer2Played) {
        // This remark depends on what the player owns, not on what is in hand, since a held item
        // was dealt with above. With the doll in the inventory she asks for it; without it she
        // explains the remedy.
        Comment(Inventory().HasItem("inventory_vodoo_doll")
                    ? LOC_GET_STRING("Oh... is it voodoo doll in your hands? Give it to me - looks like we run against "
                                     "evil magic.")
                    : LOC_GET_STRING("Drip remedy that i gaved you on your friend eyes. It should help."));
        return;
    }
    // Tests the end of the talk, not its start, so a click between the two stays without an
    // answer.
    if (m_bTrailer1Played)
        Comment(LOC_GET_STRING("Bring me a nice chicken and i will give you remedy for your friend."));
}

// Entered both after a first showing and after a resumed one, as both pass this handler. It turns
// the end of the talk into a gift: journal task, her animation, and the gate part as a pickable.
void TScreen_07::OnTrailer1End(void* arg) {
    (void)arg;
    PlayMusic(MUSIC_EMPTY);
    AddJournalTask("task_loc_1_14");
    PlaySceneAnimation(kGiveCarnivalgate);
    AddPickableObject(TObjectWidget("carnivalgate_part2"), TItemId("inventory_carnivalgate_part2"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_carnivalgate_part2", "Carnivalgate Part")),
                      TSparkleWidget(""), true, false);
    // Has to come before the refresh: UpdateSceneWidgets shows the gate part only while
    // m_bTrailer1Played is set and the part is not taken.
    EndCutScene(&m_bTrailer1Played, true);
    RefreshScene();
}

// The middle link of the second trade: GiveToSeller plays the chicken's animation, its end calls
// this method through the table in Describe, and the cut-scene's end then leads to OnTrailer2End.
void TScreen_07::OnBlackChickenGiven(void* arg) {
    (void)arg;
    StartTrailer2();
}

void TScreen_07::OnTrailer2End(void* arg) {
    (void)arg;
    PlayMusic(MUSIC_EMPTY);
    AddJournalTask("task_loc_1_15");
    PlaySceneAnimation(kGiveVial);
    AddPickableObject(TObjectWidget("vial_with_medicine"), TItemId("inventory_vial_with_medicine"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_vial_with_medicine", "Vial with Medicine")),
                      TSparkleWidget(""), true, false);
    EndCutScene(&m_bTrailer2Played, true);
    RefreshScene();
}

void TScreen_07::OnVoodooDollGiven(void* arg) {
    (void)arg;
    StartTrailer3();
}

// The turning point of the scene: the seller is gone, and the close-ups and the mask door become
// targets.
void TScreen_07::OnTrailer3End(void* arg) {
    (void)arg;
    PlayMusic(MUSIC_EMPTY);
    AddJournalTask("task_loc_1_16");
    PlaySceneAnimation(kSellerGone);
    // Stage 1 is what Zoom1Unfinished, Zoom2Unfinished, the sparkles and the walk to the masks
    // wait for. It is set before the refresh so that they already see the seller gone.
    m_iCurState = 1;
    // Widget, cursor kind.
    AddTargetObject("Target_zoom_1", 13);
    AddTargetObject("Target_zoom_2", 13);
    AddTargetObject("Target_Screen_07_p1", 13);
    // Registered together with the others, but UpdateSceneWidgets keeps its widget hidden until
    // m_bDoorOpenPlayed is set.
    AddTargetObject("Target_Screen_12", 6);
    EndCutScene(&m_bTrailer3Played, true);
    RefreshScene();
}

void TScreen_07::ClickDoorClosed() {
    Comment(LOC_GET_STRING("Seems like she locked the door behind her. But how can I open it? I wonder if these masks "
                           "have something to do with it?"));
}

void TScreen_07::OpenZoom1() { SwitchZoom(0, true, true); }

void TScreen_07::ClickCatmint() { Comment(LOC_GET_STRING("Valerian is a true treasure for cats...")); }

void TScreen_07::OpenPackage1() {
    m_bPackage1Clicked = true;
    PlaySceneAnimation(kClickPackage1);
    // The same widget changes its role here: until now a click on it gave the valerian remark,
    // from now on it is the place where the first scoop is used.
    RemoveTargetObject("z1_Target_catmint");
    // Widget, target, visible, cursor kind, hidden, target hidden.
    AddUsableObject(TObjectWidget("z1_u_scoop"), TTargetWidget("z1_Target_catmint"), true, 14, false, false);
    AddUsableObject(TObjectWidget("z1_u_scoop2"), TTargetWidget("z1_Target_use_full_scoop"), true, 14, false, false);
    // Opening a package removes its own target, so it cannot be opened twice and register its
    // objects again.
    RemoveTargetObject("z1_Target_click_package1");
    RefreshScene();
}

void TScreen_07::OpenPackage2() {
    m_bPackage2Clicked = true;
    PlaySceneAnimation(kClickPackage2);
    // The widget's name and the item's id differ: OnPickableObjectTaken recognises "z1_i_catmint",
    // while the inventory holds "inventory_dried_valerian".
    AddPickableObject(TObjectWidget("z1_i_catmint"), TItemId("inventory_dried_valerian"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_dried_valerian", "Dried Valerian")),
                      TSparkleWidget(""), true, false);
    RemoveTargetObject("z1_Target_click_package2");
    RefreshScene();
}

void TScreen_07::OpenZoom2() { SwitchZoom(1, true, true); }

void TScreen_07::UseRearSight() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("You should always be cautioun with weapons. In any case the crossbow is not charged..."));
        return;
    }
    // The item asked for is the rear sight, although the flag, the target and the animation are
    // named after a bolt. MakeHint and Zoom2Unfinished check for the same id; "inventory_bolt" has
    // no part in this step.
    UseItemOnTarget("z2_Target_use_bolt", "inventory_rear_sight", ITEM_EXACT, &m_bBoltUsed, kUseBolt);
}

// m_bCrossbowClicked does two things elsewhere: it hides the padlock's remark target in
// UpdateSceneWidgets and moves the hint on to the chest.
void TScreen_07::FireCrossbow() {
    m_bCrossbowClicked = true;
    PlaySceneAnimation(kClickCrossbow);
    RemoveTargetObject("z2_Target_click_crossbow");
    RefreshScene();
}

void TScreen_07::OpenChest() {
    m_bChestClicked = true;
    PlaySceneAnimation(kOpenChest);
    // Here too the names differ: the widget "z2_cream" gives the item "inventory_booze", and
    // taking it sets m_bCreamTaken.
    AddPickableObject(TObjectWidget("z2_cream"), TItemId("inventory_booze"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_booze", "Booze")), TSparkleWidget(""), true, false);
    RemoveTargetObject("z2_Target_click_chest");
    RefreshScene();
}

void TScreen_07::ClickLock() { Comment(LOC_GET_STRING("The chest is locked with reliable padlock...")); }

void TScreen_07::GoToMasks() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen07P1), "Target_Screen_07_p1",
                 false);
}

void TScreen_07::GoToScreen12() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen12), "Target_Screen_12",
                 false);
}

// Sorts by widget name, not item id. A null widget gives an empty name, which matches no branch,
// and the base handler still runs last for every object.
void TScreen_07::OnPickableObjectTaken(kvWidget* widget, PickableObject& object) {
    const std::string name = widget != nullptr ? widget->GetName() : "";
    if (name == "carnivalgate_part2") {
        m_bCarnivalgatePartTaken = true;
        PlaySceneAnimation(kSellerHandsOk);
        // She comes back with cursor kind 2 instead of 14, the kind the jewel sockets of 07P1 use,
        // because from now on she takes items.
        AddTargetObject("Seller", 2);
        RefreshScene();
    } else if (name == "vial_with_medicine") {
        // No target is added here, unlike after the gate part: giving the chicken left the seller
        // clickable, and only the doll removes her.
        m_bVialWithMedicineTaken = true;
        PlaySceneAnimation(kSellerHandsOk);
        RefreshScene();
    } else if (name == "z1_i_catmint" || name == "z1_i_jewel1") {
        (name == "z1_i_catmint" ? m_bCatmintTaken : m_bJewelTaken) = true;
        // Both taken, in either order: the close-up is done and closes by itself.
        if (m_bCatmintTaken && m_bJewelTaken) {
            ZoomFrame().PlayCompletion();
            // Without its target the finished close-up cannot be opened again. Taking the jewel
            // alone leaves it in place; the second of the two pickups removes it.
            RemoveTargetObject("Target_zoom_1");
        }
        RefreshScene();
    } else if (name == "z2_cream") {
        // Zoom 2 never completes: it stays a target.
        m_bCreamTaken = true;
        RefreshScene();
    }
    TMainScene::OnPickableObjectTaken(widget, object);
}

// Both names must match, so a scoop counts only on its own place. The steps form a chain: the
// first scoop on the catmint, the full scoop emptied, then package 2.
void TScreen_07::OnUsableObjectUsed(UsableObject& object) {
    if (object.widgetName == "z1_u_scoop" && object.onWidgetName == "z1_Target_catmint") {
        m_bCatmintUsed = true;
        PlaySceneAnimation(kUseScoop);
        RefreshScene();
    } else if (object.widgetName == "z1_u_scoop2" && object.onWidgetName == "z1_Target_use_full_scoop") {
        m_bFullScoopUsed = true;
        PlaySceneAnimation(kUseFullScoop);
        // The only place that makes package 2 clickable, so it cannot be opened before the full
        // scoop has been emptied.
        AddTargetObject("z1_Target_click_package2", 14);
        RefreshScene();
    }
    TMainScene::OnUsableObjectUsed(object);
}

// The lists also name pickables that may not be registered yet: "z1_i_catmint" comes with
// OpenPackage2 and "z2_cream" with OpenChest. Any zoom number other than 0 is treated as zoom 2,
// so a third close-up would need its own list.
void TScreen_07::OnZoomSwitched(int zoom, bool open) {
    const std::vector<const char*> pickables =
        zoom == 0 ? std::vector<const char*>{"z1_i_jewel1", "z1_i_catmint"} : std::vector<const char*>{"z2_cream"};
    for (const char* name : pickables)
        open ? ShowPickableObject(name) : HidePickableObject(name);
}

// Returning true spends the hint, false keeps it charged. Pickables and usables are tried first,
// so the steps below point only at clicks; where the next step is a pickup or a scoop, they return
// false without pointing.
bool TScreen_07::MakeHint() {
    if (HintPickableObject() || HintUsableObject())
        return true;
    THintManager& hints = Hints();
    if (IsZoomOpen(0)) {
        if (!m_bPackage1Clicked) {
            hints.HintAtWidgetName("z1_Target_click_package1");
            return true;
        }
        // What is left here is taking the jewel or using a scoop, which the two calls at the top
        // look after. For example, with package 1 open and the jewel not taken, no click target
        // would help, so the hint is kept.
        if ((m_bPackage1Clicked && !m_bJewelTaken) || (m_bJewelTaken && !m_bCatmintUsed) ||
            (m_bCatmintUsed && !m_bFullScoopUsed))
            return false;
        if (m_bFullScoopUsed && !m_bPackage2Clicked) {
            hints.HintAtWidgetName("z1_Target_click_package2");
            return true;
        }
        if (!(m_bPackage2Clicked && !m_bCatmintTaken))
            hints.HintAtPoint(kOutsideHintX, kOutsideHintY, 0);
        return false;
    }
    if (IsZoomOpen(1)) {
        // The first condition that holds wins. Without the rear sight in the inventory and with
        // nothing done yet, all three fail and next stays null, so the hint points out of the
        // close-up: the missing item has to be found elsewhere.
        const char* next = (!m_bBoltUsed && Inventory().HasItem("inventory_rear_sight")) ? "z2_Target_use_bolt"
                           : (m_bBoltUsed && !m_bCrossbowClicked)                        ? "z2_Target_click_crossbow"
                           : (m_bCrossbowClicked && !m_bChestClicked)                    ? "z2_Target_click_chest"
                                                                                         : nullptr;
        if (next != nullptr) {
            hints.HintAtWidgetName(next);
            return true;
        }
        if (!(m_bChestClicked && !m_bCreamTaken))
            hints.HintAtPoint(kOutsideHintX, kOutsideHintY, 0);
        return false;
    }
    // The first talk spends the hint; the trades point at the seller and keep it charged.
    if (!m_bTrailer1Played) {
        hints.HintAtWidgetName("Seller");
        return true;
    }
    if (!m_bCarnivalgatePartTaken)
        return false;
    // Needs the chicken in the inventory. Without it the code falls through: at stage 0 both
    // close-ups count as finished and neither way on is open, so the hint reports that there is
    // nothing to do.
    if (!m_bBlackChickenUsed && Inventory().HasItem("inventory_black_chicken")) {
        hints.HintAtWidgetName("Seller");
        return false;
    }
    if (m_bTrailer2Played && !m_bVialWithMedicineTaken)
        return false;
    if (m_bVialWithMedicineTaken && !m_bVoodooDollUsed && Inventory().HasItem("inventory_vodoo_doll")) {
        hints.HintAtWidgetName("Seller");
        return false;
    }
    // Uses the same two rules as HasPendingWork, so that a hint from another scene which leads the
    // player here finds something to show.
    if (Zoom1Unfinished())
        hints.HintAtWidgetName("Target_zoom_1");
    else if (Zoom2Unfinished())
        hints.HintAtWidgetName("Target_zoom_2");
    else if (m_iCurState >= 1 && SceneHasPendingWork(GetLocationId(), FindScene<TScreen_07P1>(App())))
        hints.HintAtWidgetName("Target_Screen_07_p1");
    else if (m_bDoorOpenPlayed && SceneHasPendingWork(GetLocationId(), FindScene<TScreen_12>(App())))
        hints.HintAtWidgetName("Target_Screen_12");
    else
        hints.ShowNothingToDo();
    return false;
}

// A location already in the visited list answers false, which keeps scenes that ask each other
// from going round in circles.
bool TScreen_07::HasPendingWork(std::vector<int>* visited) {
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    // A trade counts as pending only while its item is in the inventory; otherwise the player must
    // first look elsewhere. Solved masks with the door still shut count as well, since the door
    // opens only on a visit here.
    if (!m_bTrailer1Played || !m_bCarnivalgatePartTaken ||
        (!m_bBlackChickenUsed && Inventory().HasItem("inventory_black_chicken")) ||
        (m_bTrailer2Played && !m_bVialWithMedicineTaken) ||
        (m_bVialWithMedicineTaken && !m_bVoodooDollUsed && Inventory().HasItem("inventory_vodoo_doll")) ||
        (MasksSolved() && !m_bDoorOpenPlayed) || Zoom1Unfinished() || Zoom2Unfinished())
        return true;
    // The same visited list is passed on, so the neighbours skip places already asked. A scene
    // that is not found is left out and counts as having no work.
    if (m_iCurState >= 1)
        if (TScreen_07P1* masks = FindScene<TScreen_07P1>(App()); masks != nullptr && masks->HasPendingWork(visited))
            return true;
    if (m_bDoorOpenPlayed)
        if (TScreen_12* next = FindScene<TScreen_12>(App()); next != nullptr && next->HasPendingWork(visited))
            return true;
    return false;
}

// Works out visibility afresh from the flags and keeps nothing of its own, so it gives the same
// picture after a click as after a load. A new step must therefore change a flag, not just a
// widget.
void TScreen_07::UpdateSceneWidgets() {
    const bool hints = Difficulty() == 1;
    const bool sellerGone = m_iCurState >= 1;
    SetWidgetVisible("Particle_Screen_07_p1",
                     hints && sellerGone && SceneHasPendingWork(GetLocationId(), FindScene<TScreen_07P1>(App())));
    SetWidgetVisible("Particle_zoom_1", hints && sellerGone && !(m_bCatmintTaken && m_bJewelTaken));
    // Zoom 2 has no end state, so its sparkle stays on after the booze is taken, whereas that of
    // zoom 1 stops when both its pickups are done.
    SetWidgetVisible("Particle_zoom_2", hints && sellerGone);
    SetWidgetVisible("Target_Screen_07_p1", !MasksSolved());
    SetWidgetVisible("Target_Screen_12", m_bDoorOpenPlayed);
    // What the seller holds out shows from her handing it over until it is taken.
    SetWidgetVisible("carnivalgate_part2", m_bTrailer1Played && !m_bCarnivalgatePartTaken);
    SetWidgetVisible("vial_with_medicine", m_bTrailer2Played && !m_bVialWithMedicineTaken);
    // The crossbow's bolt broke the padlock.
    if (m_bCrossbowClicked)
        SetWidgetVisible("z2_Target_info_lock", false);
}

// These names are kept by hand and not drawn from the handlers, so a widget, journal task or item
// newly used in the code must be added here too.
void TScreen_07::ListContent(TSceneContentRefs* refs) const {
    TMainScene::ListContent(refs);
    for (const char* folder : {kTrailer1Folder, kTrailer2Folder, kTrailer3Folder})
        refs->trailerFolders.push_back(folder);
    const char* const widgets[] = {"Seller",           "door_closed",          "carnivalgate_part2",
                                   "vial_with_medicine", "Particle_Screen_07_p1", "Particle_zoom_1",
                                   "Particle_zoom_2",  "z1_u_scoop",           "z1_u_scoop2",
                                   "z1_Target_use_full_scoop", "z1_i_catmint", "z2_cream"};
    for (const char* name : widgets)
        refs->widgets.push_back({name, ""});
    for (const char* task : {"task_loc_1_14", "task_loc_1_15", "task_loc_1_16"})
        refs->journalPages.push_back(task);
    for (const char* item : {"inventory_blue_jewel", "inventory_carnivalgate_part2", "inventory_vial_with_medicine",
                             "inventory_dried_valerian", "inventory_booze", "inventory_rear_sight",
                             "inventory_black_chicken", "inventory_vodoo_doll", "inventory_thread", "inventory_bolt",
                             "inventory_scissors"})
        refs->inventoryItems.push_back(item);
}

// Started sets the Playing flag, ended sets the Played flag; the span between them is what
// OnFadeInDone takes as cut off. The two later starters follow the same pattern with their own
// flags and end handlers.
void TScreen_07::StartTrailer1() {
    PlayMusic(MUSIC_DIALOG2);
    StartCutScene(m_pTrailer1.get(), &m_bTrailer1Playing, new SceneFunctor(this, &TScreen_07::OnTrailer1End));
}

void TScreen_07::StartTrailer2() {
    PlayMusic(MUSIC_DIALOG2);
    StartCutScene(m_pTrailer2.get(), &m_bTrailer2Playing, new SceneFunctor(this, &TScreen_07::OnTrailer2End));
}

void TScreen_07::StartTrailer3() {
    PlayMusic(MUSIC_DIALOG2);
    StartCutScene(m_pTrailer3.get(), &m_bTrailer3Playing, new SceneFunctor(this, &TScreen_07::OnTrailer3End));
}

// The caller passes the address of the matching flag, which is set before the animation runs, so
// hints stop asking for the item at once. The item must leave both the cursor and the inventory;
// the cut-scene starts later, from the animation's end handler.
void TScreen_07::GiveToSeller(const std::string& item, bool* used, const char* animation) {
    *used = true;
    PlaySceneAnimation(animation);
    // Used up: no flight back to the bar.
    Cursor().CancelRelease();
    Cursor().Detach();
    Inventory().RemoveItem(item);
    RefreshScene();
}

// Asks the mask scene each time instead of keeping a copy that could go stale. If that scene is
// not found, the masks count as unsolved and the door stays shut.
bool TScreen_07::MasksSolved() const {
    const TScreen_07P1* masks = FindScene<TScreen_07P1>(App());
    return masks != nullptr && masks->m_iCurState >= 2;
}

// Each clause reads "one step done, the next one not". At stage 1 with nothing opened the first
// holds; with the jewel taken and the first scoop unused, the third does; once the catmint is
// taken after all other steps, none does. At stage 0 with no flag set it is false.
bool TScreen_07::Zoom1Unfinished() const {
    return (m_iCurState >= 1 && !m_bPackage1Clicked) || (m_bPackage1Clicked && !m_bJewelTaken) ||
           (m_bJewelTaken && !m_bCatmintUsed) || (m_bCatmintUsed && !m_bFullScoopUsed) ||
           (m_bFullScoopUsed && !m_bPackage2Clicked) || (m_bPackage2Clicked && !m_bCatmintTaken);
}

// A crossbow without its rear sight does not count as unfinished, because nothing can be done
// there yet. Once the sight is in the inventory the first clause holds, and the later ones lead
// through firing, the chest and the booze.
bool TScreen_07::Zoom2Unfinished() const {
    return (m_iCurState >= 1 && !m_bBoltUsed && Inventory().HasItem("inventory_rear_sight")) ||
           (m_bBoltUsed && !m_bCrossbowClicked) || (m_bCrossbowClicked && !m_bChestClicked) ||
           (m_bChestClicked && !m_bCreamTaken);
}

void TScreen_07::Comment(const std::string& text) { HintWindow().ShowMessage(text); }
