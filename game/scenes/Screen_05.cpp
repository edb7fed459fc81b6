// Scene 05, the chicken yard: the balloon's cut-scene drops a gift with a magnet, the chicken is
// caught with net and food for the maze (05P1), and the voodoo doll teleports the player to scene 10.

#include "game/scenes/Screen_05.h"

#include "engine/kvCallback.h"
#include "engine/kvWidget.h"
#include "game/SoundEffectTable.h"
#include "game/Trailer.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/Screen_04.h"
#include "game/scenes/Screen_05P1.h"
#include "services/LocTable.h"

namespace {

constexpr const char* kLayout = "screen\\Screen_05\\layout.xml";
constexpr const char* kZoom1Layout = "screen\\Screen_05\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_05\\zoom_2\\layout.xml";
constexpr const char* kTrailer1Folder = "screen\\Trailer_05_1";

// An animation's path is also its key: the table in Describe names it, and PlaySceneAnimation and
// IsAnimationRunning ask for it by the same constant. A path changed here therefore changes in all
// those places together.
constexpr const char* kLoopAfterStart = "screen\\Screen_05\\loop_after_start.xml";
constexpr const char* kLoopAfterStart1 = "screen\\Screen_05\\loop_after_start1.xml";
constexpr const char* kChickenLoop = "screen\\Screen_05\\chicken_loop.xml";
constexpr const char* kChicken = "screen\\Screen_05\\chiken.xml";
constexpr const char* kBalloonAppear = "screen\\Screen_05\\baloon_apear.xml";
constexpr const char* kUseNet = "screen\\screen_05\\use_net.xml";
constexpr const char* kUseSeed = "screen\\screen_05\\use_seed.xml";
constexpr const char* kGameOk = "screen\\Screen_05\\game_ok.xml";
constexpr const char* kTeleport = "screen\\Screen_05\\teleport.xml";
constexpr const char* kOpenGift = "screen\\Screen_05\\zoom_1\\z1_open_gift.xml";
constexpr const char* kBalloon = "screen\\Screen_05\\balloon.xml";
constexpr const char* kMusicBox = "screen\\Screen_05\\zoom_1\\z1_music_box.xml";
constexpr const char* kMagnet = "screen\\screen_05\\zoom_1\\z1_magnet.xml";
constexpr const char* kUseMedicine = "screen\\screen_05\\zoom_2\\use_medicine.xml";
constexpr const char* kPinOut = "screen\\screen_05\\zoom_2\\pin_out.xml";

// The point left of both zoom frames a hint shows when the open close-up has nothing left.
constexpr int kOutsideHintX = 112;
// Both close-ups share this one point; MakeHint passes it to HintAtPoint.
constexpr int kOutsideHintY = 273;

using SceneFunctor = TkvFunctor<TScreen_05>;

}   // namespace

// Static because the constructor calls it to build the argument of the base class, before any
// member of the scene exists. It can use only the row, the constants and pointers to members, not
// a value of the scene.
TSceneDescription TScreen_05::Describe(const TSceneTableRow& row) {
    TSceneDescription description = DescribeSceneRow(row);
    description.layout = kLayout;
    // The order of the two entries gives the zoom numbers: the first is 0 and the second 1 in
    // SwitchZoom, IsZoomOpen and OnZoomSwitched. Swapping them would open the wrong close-up.
    description.zooms.push_back({kZoom1Layout, false, 737, 593});
    description.zooms.push_back({kZoom2Layout, false, 344, 605});
    description.musicTrack = MUSIC_EMPTY;
    description.ambientTrack = AMB_WOOD_123;
    // The loops start and the close-ups close before the saved state comes back.
    description.loopsBeforeLoad = true;
    // The saved members, in the element's order after the zoom flags.
    description.attributes = {
        SavedAttribute("m_bGiftOpenClicked", &TScreen_05::m_bGiftOpenClicked),
        SavedAttribute("m_bUseHandleClicked", &TScreen_05::m_bUseHandleClicked),
        SavedAttribute("m_bThreadUsed", &TScreen_05::m_bThreadUsed),
        SavedAttribute("m_bMagnetOnLineTaken", &TScreen_05::m_bMagnetOnLineTaken),
        SavedAttribute("m_bChickenClicked", &TScreen_05::m_bChickenClicked),
        SavedAttribute("m_bKiteTaken", &TScreen_05::m_bKiteTaken),
        SavedAttribute("m_bScoopNetUsed", &TScreen_05::m_bScoopNetUsed),
        SavedAttribute("m_bChickenFoodUsed", &TScreen_05::m_bChickenFoodUsed),
        SavedAttribute("m_bVialWithMedicineUsed", &TScreen_05::m_bVialWithMedicineUsed),
        SavedAttribute("m_bVoodooDollTaken", &TScreen_05::m_bVoodooDollTaken),
        SavedAttribute("m_bVoodooDollClicked", &TScreen_05::m_bVoodooDollClicked),
        SavedAttribute("m_bMedicineUsedPlayed", &TScreen_05::m_bMedicineUsedPlayed),
        SavedAttribute("m_bTrailer1Finished", &TScreen_05::m_bTrailer1Finished),
    };
    // The saved animations in the element's order, then those that are not saved. Net and
    // food share one end member: the later of the two catches the chicken.
    description.animations = {
        SavedAnimation(kChicken),
        SavedAnimation(kBalloonAppear),
        UseAnimation(kUseNet, &TScreen_05::OnNetOrSeedUsed),
        UseAnimation(kUseSeed, &TScreen_05::OnNetOrSeedUsed),
        SavedAnimation(kGameOk),
        UseAnimation(kTeleport, &TScreen_05::OnTeleported),
        GateAnimation(kOpenGift),
        GateAnimation(kMusicBox),
        SavedAnimation(kMagnet),
        UseAnimation(kUseMedicine, &TScreen_05::OnMedicineUsed),
        UseAnimation(kPinOut, &TScreen_05::OnPinOut),
        OnceAnimation(kBalloon),
        LoopAnimation(kLoopAfterStart),
        LoopAnimation(kLoopAfterStart1),
        LoopAnimation(kChickenLoop),
    };
    // The clicks in walkthrough order.
    description.clicks = {
        OnClick("Target_Back", &TScreen_05::LeaveForScreen04),
        OnClick("Target_Screen_04", &TScreen_05::LeaveForScreen04),
        OnClick("chicken", &TScreen_05::ClickChicken),
        OnClick("Target_use_net_seed", &TScreen_05::UseNetOrSeed),
        OnClick("Target_Screen_05_p1", &TScreen_05::GoToMaze),
        OnClick("Target_zoom_1", &TScreen_05::OpenZoom1),
        OnClick("z1_Target_gift_open", &TScreen_05::OpenGift),
        OnClick("z1_Target_use_handle", &TScreen_05::TurnHandle),
        OnClick("z1_Target_use_thread", &TScreen_05::TieThread),
        OnClick("Target_zoom_2", &TScreen_05::OpenZoom2),
        OnClick("z2_Target_info_doll", &TScreen_05::ClickInfoDoll),
        OnClick("z2_Target_use_medicine", &TScreen_05::UseMedicine),
        OnClick("z2_vodoo_doll", &TScreen_05::PullPin),
        OnClick("Target_Screen_02", &TScreen_05::GoToScreen02Click),
    };
    return description;
}

// A scene cut-scene: it takes no next state and plays over the yard.
TScreen_05::TScreen_05(const TSceneTableRow& row)
    : TMainScene(Describe(row)), m_pTrailer1(new TTrailer(0, kTrailerNumber, kTrailer1Folder, false)) {}

// Defined here and not in the header, where TTrailer is only declared: the unique_ptr needs the
// complete type to delete it, and Trailer.h is included in this file.
TScreen_05::~TScreen_05() = default;

// Registers only what can be used from the start. Later steps add the rest: LeaveForScreen04 the
// gift's close-up, ClickChicken the place for net and food, OnNetOrSeedUsed the maze, TieThread
// the magnet, OnMedicineUsed the doll.
void TScreen_05::RegisterSceneObjects() {
    // Widget, cursor kind.
    AddTargetObject("Target_zoom_2", 13);
    AddTargetObject("Target_Back", 5);
    AddTargetObject("Target_Screen_02", 10);
    AddTargetObject("Target_Screen_04", 9);
    AddTargetObject("chicken", 14);
    AddTargetObject("z1_Target_gift_open", 14);
    AddTargetObject("z1_Target_use_handle", 14);
    AddTargetObject("z1_Target_use_thread", 2);
    AddTargetObject("z2_Target_use_medicine", 2);
    AddTargetObject("z2_Target_info_doll", 1);
    // Widget, item, name, sparkle, visible, hidden.
    AddPickableObject(TObjectWidget("z2_i_kite"), TItemId("inventory_kite"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_kite", "Kite")), TSparkleWidget("Particle_kite"), true,
                      false);
    // These four are the items the scene asks for in the player's hand: the thread in TieThread,
    // net and food in UseNetOrSeed, the vial in UseMedicine. The ids must match the ones tested
    // there.
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_thread", "Thread"), "inventory_thread");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_scoop_net", "Scoop Net"), "inventory_scoop_net");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_chicken_food", "Chicken Food"), "inventory_chicken_food");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_vial_with_medicine", "Vial with Medicine"),
                           "inventory_vial_with_medicine");
}

// State 1 without the finished flag means that the cut-scene was started but OnTrailer1End did not
// run. Without this restart the balloon's arrival and the journal task set there would be lost.
void TScreen_05::OnFadeInDone(AnimationContainer* ended) {
    // Left or saved while it played: it plays again from its beginning.
    if (m_iCurState == 1 && !m_bTrailer1Finished)
        StartTrailer1();
    TMainScene::OnFadeInDone(ended);
}

// Both exits to scene 04 come here. In state 0 the click is spent on the cut-scene; from state 1
// on the same click changes the screen. The state is set before the cut-scene starts, so that an
// interrupted one can be recognised by OnFadeInDone.
void TScreen_05::LeaveForScreen04() {
    if (m_iCurState != 0) {
        ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen04), "", false);
        return;
    }
    // The first try to leave stays: the balloon comes, and with it the gift of zoom 1.
    m_iCurState = 1;
    // Added at the start of the cut-scene and not at its end, so a replay through OnFadeInDone
    // does not add it a second time.
    AddTargetObject("Target_zoom_1", 13);
    StartTrailer1();
}

// Runs as the end member of the cut-scene and leads back to play: the finished flag stops further
// restarts, the search music replaces the dialogue music, and the HUD returns only after the
// balloon's animation was started.
void TScreen_05::OnTrailer1End(void* arg) {
    (void)arg;
    PlayMusic(MUSIC_SEARCH4);
    EndCutScene(&m_bTrailer1Finished, false);
    AddJournalTask("task_loc_1_8");
    PlaySceneAnimation(kBalloonAppear);
    Inventory().ShowHud();
    RefreshScene();
}

// Trades one target for another on the same spot of the story: the chicken can be clicked once,
// and from then on its place accepts the net and the food.
void TScreen_05::ClickChicken() {
    Sounds().PlaySound("SE_05HEN", false);
    m_bChickenClicked = true;
    PlaySceneAnimation(kChicken);
    RemoveTargetObject("chicken");
    AddTargetObject("Target_use_net_seed", 2);
}

// One target takes two different items in either order, so the steps that TieThread leaves to
// UseItemOnTarget are done by hand here.
void TScreen_05::UseNetOrSeed() {
    // Every click here notes the task, also with an empty hand.
    AddJournalTask("task_loc_1_10");
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("The chicken is too fast. I need to attract it somehow and then catch with a sack..."));
        return;
    }
    // The flag and the animation are chosen as a pair. With the food in hand the first HeldItem
    // gives an empty string, the second gives the food's id, and the pair becomes
    // m_bChickenFoodUsed and kUseSeed. With some other item both stay null and the return below
    // leaves that item in the hand.
    bool* used = nullptr;
    const char* animation = nullptr;
    std::string item = HeldItem("inventory_scoop_net", ITEM_EXACT);
    if (!item.empty()) {
        used = &m_bScoopNetUsed;
        animation = kUseNet;
    } else if (!(item = HeldItem("inventory_chicken_food", ITEM_EXACT)).empty()) {
        used = &m_bChickenFoodUsed;
        animation = kUseSeed;
    } else {
        return;
    }
    *used = true;
    // The flag is already set at this point, because OnNetOrSeedUsed reads both flags when the
    // animation ends.
    PlaySceneAnimation(animation);
    // Used up: no flight back to the bar.
    Cursor().CancelRelease();
    // The item's id was copied into a string above, so it can still be removed from the inventory
    // after the cursor has let go of it.
    Cursor().Detach();
    Inventory().RemoveItem(item);
    // The place stays a target until both lie there.
    if (m_bScoopNetUsed && m_bChickenFoodUsed)
        RemoveTargetObject("Target_use_net_seed");
    RefreshScene();
}

// With the net alone, its animation ends, only one flag is set, and nothing but the refresh
// happens. If the food follows while the net's animation still plays, the first end returns early
// and the second starts kGameOk. This relies on an animation no longer counting as running when
// its end member is called.
void TScreen_05::OnNetOrSeedUsed(void* arg) {
    (void)arg;
    // Both used in quick succession: the chicken is caught once, after the later of the two.
    if (IsAnimationRunning(kUseNet) || IsAnimationRunning(kUseSeed))
        return;
    if (m_bScoopNetUsed && m_bChickenFoodUsed) {
        PlaySceneAnimation(kGameOk);
        AddTargetObject("Target_Screen_05_p1", 13);
    }
    RefreshScene();
}

void TScreen_05::GoToMaze() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen05P1), "", false);
}

void TScreen_05::OpenZoom1() { SwitchZoom(0, true, true); }

// Opening the gift also starts the balloon's own animation. The flag moves the hint in zoom 1 on
// to the music box, and removing the target lets the gift be opened only once.
void TScreen_05::OpenGift() {
    m_bGiftOpenClicked = true;
    PlaySceneAnimation(kOpenGift);
    PlaySceneAnimation(kBalloon);
    Comment(LOC_GET_STRING("What is this?"));
    RemoveTargetObject("z1_Target_gift_open");
}

// The second step of zoom 1: once the flag is set, Zoom1Unfinished depends only on the thread and
// the magnet.
void TScreen_05::TurnHandle() {
    Sounds().PlaySound("SE_05CLOWN", false);
    m_bUseHandleClicked = true;
    PlaySceneAnimation(kMusicBox);
    Comment(LOC_GET_STRING("Oh, it's a music box."));
    RemoveTargetObject("z1_Target_use_handle");
}

void TScreen_05::TieThread() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("Magnet! If I tie something long to it, I can find out what lies at the bottom of the pond."));
        return;
    }
    // This test must come before the magnet is registered. Otherwise a click with a wrong item
    // would add the magnet as a pickable although no thread is tied to it.
    if (HeldItem("inventory_thread", ITEM_EXACT).empty())
        return;
    // Widget, item, name, sparkle, visible, hidden.
    AddPickableObject(TObjectWidget("z1_i_magnet_on_line"), TItemId("inventory_magnet_on_line"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_magnet_on_line", "Magnet on Line")),
                      TSparkleWidget("z1_Particle_use_thread"), true, false);
    // Uses the same item id and match mode as the test above, so the two must be changed together.
    // The flag passed here also lets UpdateSceneWidgets show the magnet.
    UseItemOnTarget("z1_Target_use_thread", "inventory_thread", ITEM_EXACT, &m_bThreadUsed, kMagnet);
}

void TScreen_05::OpenZoom2() { SwitchZoom(1, true, true); }

// Only a remark, with no change of state. UpdateSceneWidgets shows its target just between taking
// the kite and using the medicine.
void TScreen_05::ClickInfoDoll() {
    Comment(LOC_GET_STRING("Jose squeezed in the hands of some kind of doll. I can not get to unclench its fist..."));
}

void TScreen_05::UseMedicine() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("Jose is unconscious. I should use some medicine to wake him..."));
        return;
    }
    // The doll cannot be clicked yet: its target comes from OnMedicineUsed, the end member of this
    // animation.
    UseItemOnTarget("z2_Target_use_medicine", "inventory_vial_with_medicine", ITEM_EXACT, &m_bVialWithMedicineUsed,
                    kUseMedicine);
}

void TScreen_05::OnMedicineUsed(void* arg) {
    (void)arg;
    m_bMedicineUsedPlayed = true;
    AddTargetObject("z2_vodoo_doll", 14);
    Comment(LOC_GET_STRING("The medicine did not work... Wait a minute, what is the doll here?"));
}

// Starts a chain that needs no further click: the pin's animation ends in OnPinOut, which takes
// the doll; OnPickableObjectTaken then plays the teleport, and its end member OnTeleported changes
// to scene 10.
void TScreen_05::PullPin() {
    m_bVoodooDollClicked = true;
    // The widget changes its role: until now it was a click target, and OnPinOut registers the
    // same name as a pickable. The old target has to go first.
    RemoveTargetObject("z2_vodoo_doll");
    // Hidden for the length of the pin's animation. OnPinOut shows the HUD again, the taken doll
    // hides it once more, and OnTeleported shows it for good; each hiding needs its partner.
    Inventory().HideHud();
    PlayAmbience(AMB_EMPTY);
    PlaySceneAnimation(kPinOut);
    RefreshScene();
}

void TScreen_05::OnPinOut(void* arg) {
    (void)arg;
    Inventory().ShowHud();
    // Widget, item, name, sparkle, visible, hidden.
    AddPickableObject(TObjectWidget("z2_vodoo_doll"), TItemId("inventory_vodoo_doll"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_vodoo_doll", "Voodoo Doll")), TSparkleWidget(""),
                      true, false);
    // The scene takes the doll itself, which is why it must have been registered just above.
    TakePickableObject("z2_vodoo_doll");
}

void TScreen_05::OnTeleported(void* arg) {
    (void)arg;
    Inventory().ShowHud();
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen10), "", false);
}

void TScreen_05::GoToScreen02Click() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen02), "", false);
}

// Sorts the scene's three pickables by widget name. A null widget gives an empty name, which
// matches none of them, and the base class still gets the call, as it does for the three.
void TScreen_05::OnPickableObjectTaken(kvWidget* widget, PickableObject& object) {
    const std::string name = widget != nullptr ? widget->GetName() : "";
    if (name == "z1_i_magnet_on_line") {
        m_bMagnetOnLineTaken = true;
        // The magnet is the last thing in zoom 1, so the way into the close-up goes with it.
        RemoveTargetObject("Target_zoom_1");
        ZoomFrame().PlayCompletion();
        RefreshScene();
    } else if (name == "z2_i_kite") {
        AddJournalTask("task_loc_1_9");
        m_bKiteTaken = true;
        RefreshScene();
    } else if (name == "z2_vodoo_doll") {
        m_bVoodooDollTaken = true;
        // The close-up is closed before the teleport's animation starts, since that one belongs to
        // the yard and not to zoom 2.
        SwitchZoom(1, false, false);
        Inventory().HideHud();
        Sounds().PlaySound("SE_05TELEPORT", false);
        PlaySceneAnimation(kTeleport);
        RefreshScene();
    }
    TMainScene::OnPickableObjectTaken(widget, object);
}

// Opening zoom 1 asks for the magnet whether or not the thread is tied; UpdateSceneWidgets hides
// it again while m_bThreadUsed is false. A change to one of the two needs a look at the other.
void TScreen_05::OnZoomSwitched(int zoom, bool open) {
    if (zoom == 0)
        open ? ShowPickableObject("z1_i_magnet_on_line") : HidePickableObject("z1_i_magnet_on_line");
    if (zoom != 1)
        return;
    if (!open) {
        // Closing hides both without asking KiteDropped, because hiding is right in either case.
        HidePickableObject("z2_i_kite");
        HidePickableObject("z2_vodoo_doll");
        return;
    }
    // Until scene 04 pulled it down the kite is not here to be seen.
    if (KiteDropped())
        ShowPickableObject("z2_i_kite");
    ShowPickableObject("z2_vodoo_doll");
}

// Looks for the nearest useful step and stops at the first one found. It returns true when the
// hint points at something to do on the spot, and false when it only shows a way onward or
// nothing.
bool TScreen_05::MakeHint() {
    if (HintPickableObject())
        return true;
    THintManager& hints = Hints();
    // A step that needs an item is hinted only while the player owns the item. With the gift open,
    // the handle turned and no thread in the inventory, zoom 1 has no next step and the hint
    // points outside the frame.
    const bool hasThread = Inventory().HasItem("inventory_thread");
    const bool hasVial = Inventory().HasItem("inventory_vial_with_medicine");
    if (IsZoomOpen(0)) {
        const char* next = !m_bGiftOpenClicked             ? "z1_Target_gift_open"
                           : !m_bUseHandleClicked          ? "z1_Target_use_handle"
                           : (!m_bThreadUsed && hasThread) ? "z1_Target_use_thread"
                                                           : nullptr;
        if (next != nullptr) {
            hints.HintAtWidgetName(next);
            return true;
        }
        // A tied but untaken magnet means the close-up is not finished, so the player is not sent
        // out of it.
        if (!(m_bThreadUsed && !m_bMagnetOnLineTaken))
            hints.HintAtPoint(kOutsideHintX, kOutsideHintY, 0);
        return false;
    }
    if (IsZoomOpen(1)) {
        if (!m_bKiteTaken)
            return false;
        const char* next = (!m_bVialWithMedicineUsed && hasVial)                  ? "z2_Target_use_medicine"
                           : (m_bVialWithMedicineUsed && !m_bVoodooDollClicked) ? "z2_vodoo_doll"
                                                                                : nullptr;
        if (next != nullptr) {
            hints.HintAtWidgetName(next);
            return true;
        }
        hints.HintAtPoint(kOutsideHintX, kOutsideHintY, 0);
        return false;
    }
    if (!m_bChickenClicked) {
        hints.HintAtWidgetName("chicken");
        return true;
    }
    if (NetOrSeedToUse()) {
        hints.HintAtWidgetName("Target_use_net_seed");
        return true;
    }
    // The cut-scene waits at the way back; after it, the close-ups, the maze, the way back.
    const char* way = "Target_Screen_04";
    // State 0 has to be tested before Zoom1Unfinished: the gift is still closed then, so that rule
    // would be true and the hint would point at Target_zoom_1, which is not a target yet.
    if (m_iCurState == 0)
        way = "Target_Screen_04";
    else if (Zoom1Unfinished())
        way = "Target_zoom_1";
    else if (!m_bKiteTaken || (!m_bVialWithMedicineUsed && hasVial) || (m_bVialWithMedicineUsed && !m_bVoodooDollClicked))
        way = "Target_zoom_2";
    else if (m_bScoopNetUsed && m_bChickenFoodUsed &&
             SceneHasPendingWork(GetLocationId(), FindScene<TScreen_05P1>(App())))
        way = "Target_Screen_05_p1";
    hints.HintAtWidgetName(way);
    return false;
}

// Answers whether anything is left to do here or in the scenes reached from here. A location
// already in the visited list answers false, which ends the walk when scenes ask each other in a
// circle.
bool TScreen_05::HasPendingWork(std::vector<int>* visited) {
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    const bool hasVial = Inventory().HasItem("inventory_vial_with_medicine");
    // Waits for the doll to be taken, where MakeHint stops at the pulled pin. While the pin's
    // animation plays there is nothing to click, yet the scene is not finished.
    if (!m_bChickenClicked || NetOrSeedToUse() || m_iCurState == 0 || Zoom1Unfinished() || !m_bKiteTaken ||
        (!m_bVialWithMedicineUsed && hasVial) || (m_bVialWithMedicineUsed && !m_bVoodooDollTaken))
        return true;
    // The maze counts only after net and food are both used, as its entrance does not open
    // earlier.
    if (m_bScoopNetUsed && m_bChickenFoodUsed)
        if (TScreen_05P1* maze = FindScene<TScreen_05P1>(App()); maze != nullptr && maze->HasPendingWork(visited))
            return true;
    TScreen_04* stairway = FindScene<TScreen_04>(App());
    return stairway != nullptr && stairway->HasPendingWork(visited);
}

// Works out visibility afresh from the flags and from scenes 04 and 05P1 and stores nothing.
// Handlers that change one of these flags therefore call RefreshScene when the picture has to
// follow.
void TScreen_05::UpdateSceneWidgets() {
    const bool hints = Difficulty() == 1;
    SetWidgetVisible("Particle_Screen_05_p1", hints && !MazeSolved());
    SetWidgetVisible("Particle_zoom_1", hints && !m_bMagnetOnLineTaken);
    SetWidgetVisible("Particle_zoom_2", false);
    SetWidgetVisible("z2_Target_info_doll", IsZoomOpen(1) && m_bKiteTaken && !m_bVialWithMedicineUsed);
    SetWidgetVisible("Target_Screen_05_p1", !MazeSolved());
    // This is the kite as seen in the yard; the one to pick up is z2_i_kite in the close-up. Both
    // depend on KiteDropped.
    SetWidgetVisible("i_kite", !m_bKiteTaken && KiteDropped());
    if (MazeSolved())
        SetWidgetVisible("cock", false);
    // The magnet hangs on its line once the thread is tied: the pickable shows it.
    SetWidgetVisible("z1_Target_use_thread", !m_bThreadUsed && IsZoomOpen(0));
    // Opening a close-up shows its whole layout: what has not come yet stays unseen.
    if (!m_bThreadUsed)
        for (const char* name : {"z1_i_magnet_on_line", "z1_Particle_use_thread"})
            SetWidgetVisible(name, false);
    if (!KiteDropped())
        for (const char* name : {"z2_i_kite", "Particle_kite"})
            SetWidgetVisible(name, false);
}

// Repeats by hand the names that the methods above use as plain strings. A widget, task or item
// newly named in a handler belongs in these lists as well.
void TScreen_05::ListContent(TSceneContentRefs* refs) const {
    TMainScene::ListContent(refs);
    refs->trailerFolders.push_back(kTrailer1Folder);
    const char* const widgets[] = {"Particle_Screen_05_p1", "Particle_zoom_1", "Particle_zoom_2", "Particle_kite",
                                   "z2_Target_info_doll",   "i_kite",          "cock",            "z2_i_kite",
                                   "z1_i_magnet_on_line",   "z1_Particle_use_thread"};
    for (const char* name : widgets)
        refs->widgets.push_back({name, ""});
    for (const char* task : {"task_loc_1_8", "task_loc_1_9", "task_loc_1_10"})
        refs->journalPages.push_back(task);
    for (const char* item : {"inventory_kite", "inventory_magnet_on_line", "inventory_vodoo_doll", "inventory_thread",
                             "inventory_scoop_net", "inventory_chicken_food", "inventory_vial_with_medicine"})
        refs->inventoryItems.push_back(item);
}

// Shared by the first try to leave and by the restart after a fade-in. The local flag is dropped
// because m_iCurState already records the start, and the scene keeps ownership of the trailer.
void TScreen_05::StartTrailer1() {
    PlayMusic(MUSIC_DIALOG1);
    bool started = false;
    StartCutScene(m_pTrailer1.get(), &started, new SceneFunctor(this, &TScreen_05::OnTrailer1End));
}

// Scene 05P1 is looked up at each call, so its current state counts. If it is not found, the maze
// is taken as unsolved and its entrance stays visible.
bool TScreen_05::MazeSolved() const {
    const TScreen_05P1* maze = FindScene<TScreen_05P1>(App());
    return maze != nullptr && maze->m_iCurState >= 2;
}

// Without scene 04 the answer is no, which keeps the kite hidden.
bool TScreen_05::KiteDropped() const {
    const TScreen_04* stairway = FindScene<TScreen_04>(App());
    return stairway != nullptr && stairway->m_bKiteClicked;
}

// An item not yet found does not count. With the net used and no food in the inventory this is
// false, and it turns true as soon as the food is picked up.
bool TScreen_05::NetOrSeedToUse() const {
    return (!m_bScoopNetUsed && Inventory().HasItem("inventory_scoop_net")) ||
           (!m_bChickenFoodUsed && Inventory().HasItem("inventory_chicken_food"));
}

// The answer can go back to true. After gift and handle it is false without the thread, true once
// the thread is in the inventory, still true while the tied magnet hangs there, and false when the
// magnet is taken.
bool TScreen_05::Zoom1Unfinished() const {
    return !m_bGiftOpenClicked || !m_bUseHandleClicked || (!m_bThreadUsed && Inventory().HasItem("inventory_thread")) ||
           (m_bThreadUsed && !m_bMagnetOnLineTaken);
}

void TScreen_05::Comment(const std::string& text) { HintWindow().ShowMessage(text); }
