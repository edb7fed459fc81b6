// Scene 02, the house with the broken rope ladder: the player trades items in four close-ups,
// mends the ladder to reach scene 04, and later frees the priest's trapeze bar.

#include "game/scenes/Screen_02.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvWidget.h"
#include "game/SoundEffectTable.h"
#include "game/Trailer.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/Screen_01.h"
#include "game/scenes/Screen_03.h"
#include "game/scenes/Screen_04.h"
#include "game/scenes/Screen_06.h"
#include "game/scenes/Screen_10P1.h"
#include "services/LocTable.h"

namespace {

// Each path is also a key: the handlers pass the constants below to PlaySceneAnimation and
// FindAnimation, and Describe lists them under the same text. Change a path here and all of those
// uses follow.
constexpr const char* kLayout = "screen\\Screen_02\\layout.xml";
constexpr const char* kZoom1Layout = "screen\\Screen_02\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_02\\zoom_2\\layout.xml";
constexpr const char* kZoom3Layout = "screen\\Screen_02\\zoom_3\\layout.xml";
constexpr const char* kZoom4Layout = "screen\\Screen_02\\zoom_4\\layout.xml";

constexpr const char* kTrailer1Folder = "screen\\Trailer_03_1";

constexpr const char* kLoopAfterStart1 = "screen\\screen_02\\loop_after_start1.xml";
constexpr const char* kWaterLoop = "screen\\screen_02\\water_loop.xml";
constexpr const char* kZ1LoopAfterStart = "screen\\screen_02\\zoom_1\\z1_loop_after_start.xml";
constexpr const char* kLoopAfterStart = "screen\\screen_02\\loop_after_start.xml";
constexpr const char* kZ3LoopAfterStart = "screen\\screen_02\\zoom_3\\z3_loop_after_start.xml";
constexpr const char* kLoopAfterStaircase = "screen\\screen_02\\loop_after_staircase.xml";
constexpr const char* kLoopAfterIvyBush = "screen\\screen_02\\loop_after_ivi_bush.xml";
constexpr const char* kLoopAfterStart2 = "screen\\screen_02\\loop_after_start2.xml";
// Its last frame also frees the priest, inert and unseen until then.
constexpr const char* kHouseEscape = "screen\\Screen_02\\house_escape.xml";
constexpr const char* kTrapezeBarAppear = "screen\\screen_02\\trapeze_bar_apear.xml";
constexpr const char* kPadreOff = "screen\\screen_02\\padre_off.xml";
constexpr const char* kUseUmbrella = "screen\\screen_02\\zoom_1\\z1_use_umbrella.xml";
constexpr const char* kDuckweed = "screen\\screen_02\\zoom_1\\z1_duckweed.xml";
constexpr const char* kUseMagnet = "screen\\screen_02\\zoom_1\\z1_use_magnet_on_line.xml";
constexpr const char* kUseBucket = "screen\\screen_02\\zoom_1\\use_bucket.xml";
constexpr const char* kUseGardenpruner = "screen\\screen_02\\zoom_2\\z2_use_gardenpruner.xml";
constexpr const char* kUseScissorsPart2 = "screen\\screen_02\\zoom_2\\z2_use_scissors_part2.xml";
constexpr const char* kUseScissors = "screen\\screen_02\\zoom_2\\z2_use_scissors.xml";
constexpr const char* kUseRopeLadder = "screen\\screen_02\\zoom_3\\z3_use_ropeladder.xml";
constexpr const char* kUseIvyBush = "screen\\screen_02\\zoom_3\\z3_use_ivy_bush.xml";
constexpr const char* kCrossbars = "screen\\screen_02\\zoom_3\\z3_crossbars.xml";
constexpr const char* kUseHandle = "screen\\screen_02\\zoom_4\\z4_use_handle.xml";
constexpr const char* kClickDoor = "screen\\screen_02\\zoom_4\\click_door.xml";
constexpr const char* kNailFail = "screen\\screen_02\\zoom_4\\nail_fail.xml";

// The hint's point when a close-up has nothing to do: outside the big frame.
constexpr int kIdleHintX = 112, kIdleHintY = 273;

// The pickables each close-up shows while it is open (zoom 2's stay as its layout has them: a
// closed close-up hides its widgets, so no hint points at them).
const char* const kZoomPickables[4][3] = {
    {"z1_i_pazzle", "z1_i_key", "z1_bucket_with_water"},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {"z4_i_ropeladder", "z4_nail_puller2", nullptr},
};

using Screen02Functor = TkvFunctor<TScreen_02>;

}   // namespace

// Its result is an argument of the base constructor, so it runs before any member of the scene
// exists. It may read the row and form pointers to members, as the tables below do, but must not
// read or write a member's value.
TSceneDescription TScreen_02::Describe(const TSceneTableRow& row) {
    TSceneDescription description = DescribeSceneRow(row);
    description.layout = kLayout;
    // The order of these four entries fixes the close-up numbers used elsewhere, counted from 0:
    // zoom_1 is 0 and zoom_4 is 3. SwitchZoom, IsZoomOpen, OnZoomSwitched and kZoomPickables rely
    // on it, so a new close-up belongs at the end.
    description.zooms.push_back({kZoom1Layout, false, 95, 570});
    description.zooms.push_back({kZoom2Layout, false, 100, 359});
    description.zooms.push_back({kZoom3Layout, false, 691, 301});
    description.zooms.push_back({kZoom4Layout, false, 977, 331});
    description.musicTrack = MUSIC_EMPTY;
    description.ambientTrack = AMB_WOOD_123;
    // The first loops start with the objects, before the load.
    description.loopsBeforeLoad = true;
    // The saved members, in the element's order after the zoom flags.
    description.attributes = {
        SavedAttribute("m_bIvyBrushUsed", &TScreen_02::m_bIvyBrushUsed),
        SavedAttribute("m_bRopeLadderUsed", &TScreen_02::m_bRopeLadderUsed),
        SavedAttribute("m_bPuzzleTaken", &TScreen_02::m_bPuzzleTaken),
        SavedAttribute("m_bUmbrellaUsed", &TScreen_02::m_bUmbrellaUsed),
        SavedAttribute("m_bMagnetOnLineUsed", &TScreen_02::m_bMagnetOnLineUsed),
        SavedAttribute("m_bKeyTaken", &TScreen_02::m_bKeyTaken),
        SavedAttribute("m_bGardenprunerUsed", &TScreen_02::m_bGardenprunerUsed),
        SavedAttribute("m_bIvyBushTaken", &TScreen_02::m_bIvyBushTaken),
        SavedAttribute("m_bCarnivalgatePart1Taken", &TScreen_02::m_bCarnivalgatePart1Taken),
        SavedAttribute("m_bScissorsPart2Used", &TScreen_02::m_bScissorsPart2Used),
        SavedAttribute("m_bScissorsUsed", &TScreen_02::m_bScissorsUsed),
        SavedAttribute("m_bScissorsTaken", &TScreen_02::m_bScissorsTaken),
        SavedAttribute("m_bSeineTaken", &TScreen_02::m_bSeineTaken),
        SavedAttribute("m_bRopeladderTaken", &TScreen_02::m_bRopeladderTaken),
        SavedAttribute("m_bHandleUsed", &TScreen_02::m_bHandleUsed),
        SavedAttribute("m_bNailPullerTaken", &TScreen_02::m_bNailPullerTaken),
        SavedAttribute("m_bFirstClickMagnet", &TScreen_02::m_bFirstClickMagnet),
        SavedAttribute("m_bZ3S04OnceUsed", &TScreen_02::m_bZ3S04OnceUsed),
        SavedAttribute("m_iRopeLadderClick", &TScreen_02::m_iRopeLadderClick),
        SavedAttribute("m_bBucketUsed", &TScreen_02::m_bBucketUsed),
        SavedAttribute("m_bBucketWithWaterTaken", &TScreen_02::m_bBucketWithWaterTaken),
        SavedAttribute("m_bTrapezeBarTaken", &TScreen_02::m_bTrapezeBarTaken),
        SavedAttribute("m_bTrailer1Playing", &TScreen_02::m_bTrailer1Playing),
        SavedAttribute("m_bTrailer1Played", &TScreen_02::m_bTrailer1Played),
        SavedAttribute("m_bPriestAvailable", &TScreen_02::m_bPriestAvailable),
        SavedAttribute("m_bZ4DoorClicked", &TScreen_02::m_bZ4DoorClicked),
    };
    // The priest's escape also reveals him: a gate with an end member.
    TSceneAnimation houseEscape = UseAnimation(kHouseEscape, &TScreen_02::OnHouseEscaped);
    houseEscape.gate = true;
    // The saved animations in the element's order, then those that are not saved.
    description.animations = {
        SavedLoopAnimation(kLoopAfterStaircase),
        SavedLoopAnimation(kLoopAfterStart2),
        SavedLoopAnimation(kLoopAfterIvyBush),
        houseEscape,
        SavedAnimation(kTrapezeBarAppear),
        SavedAnimation(kPadreOff),
        SavedAnimation(kUseUmbrella),
        SavedAnimation(kDuckweed),
        SavedAnimation(kUseMagnet),
        SavedAnimation(kUseBucket),
        SavedAnimation(kUseGardenpruner),
        SavedAnimation(kUseScissorsPart2),
        SavedAnimation(kUseScissors),
        UseAnimation(kUseRopeLadder, &TScreen_02::OnLadderAnimationEnd),
        UseAnimation(kUseIvyBush, &TScreen_02::OnLadderAnimationEnd),
        SavedAnimation(kCrossbars),
        SavedAnimation(kUseHandle),
        SavedAnimation(kClickDoor),
        OnceAnimation(kNailFail),
        LoopAnimation(kLoopAfterStart1),
        LoopAnimation(kWaterLoop),
        LoopAnimation(kZ1LoopAfterStart),
        LoopAnimation(kLoopAfterStart),
        LoopAnimation(kZ3LoopAfterStart),
    };
    // The clicks in walkthrough order.
    description.clicks = {
        OnClick("Target_zoom_4", &TScreen_02::OpenZoom4),
        OnClick("Target_Screen_03", &TScreen_02::GoToScreen03Click),
        OnClick("Target_zoom_1", &TScreen_02::OpenZoom1),
        OnClick("z1_Target_use_umbrella", &TScreen_02::UseUmbrella),
        OnClick("z1_Target_use_magnet_on_line", &TScreen_02::UseMagnetOnLine),
        OnClick("z1_Target_pazzle", &TScreen_02::ClickPuzzle),
        OnClick("z1_Target_use_bucket", &TScreen_02::UseBucket),
        OnClick("Target_zoom_2", &TScreen_02::OpenZoom2),
        OnClick("z2_Target_use_gardenpruner", &TScreen_02::UseGardenpruner),
        OnClick("z2_Target_use_scissors_part2", &TScreen_02::UseScissorsPart2),
        OnClick("z2_Target_use_scissors", &TScreen_02::UseScissors),
        OnClick("Target_zoom_3", &TScreen_02::OpenZoom3),
        OnClick("z3_Target_use_ropeladder", &TScreen_02::UseOnRopeLadder),
        OnClick("z3_Target_Screen_04", &TScreen_02::GoToScreen04FromZoom3),
        OnClick("Target_Screen_04", &TScreen_02::GoToScreen04Click),
        OnClick("z4_Target_use_handle", &TScreen_02::UseHandle),
        OnClick("z4_Target_click_door", &TScreen_02::ClickDoor),
        OnClick("z4_Target_info_friend", &TScreen_02::ClickFriend),
        OnClick("priest", &TScreen_02::ClickPriest),
        OnClick("Target_Back", &TScreen_02::ClickBack),
    };
    return description;
}

// The two tutorial steps are addressed by m_iTutorialStep: 0 is the diary text and 1 the empty
// one. OnJournalOpened and OnJournalClosed test these numbers, so an inserted step would shift
// them.
TScreen_02::TScreen_02(const TSceneTableRow& row)
    : TMainScene(Describe(row)), m_pTrailer1(new TTrailer(0, TRAILER1_NUMBER, kTrailer1Folder, false)) {
    // The diary step, then the empty step that closes the window once the diary is open.
    m_TutorialSteps = {
        {"GAMEMENU_book", LOC_GET_STRING("When you discover something interesting, an entry is automatically made in your diary. Check the entries if you get lost or want to remember what you've discovered so far.")},
        {"", ""},
    };
    // From here on the menu can call OnJournalOpened and OnJournalClosed on this object, which is
    // why the destructor has to take the registration back.
    InGameMenu().SetJournalObserver(this);
}

// Ends the registration made in the constructor, so the menu is not left with an observer that no
// longer exists.
TScreen_02::~TScreen_02() { InGameMenu().ClearJournalObserver(this); }

// Registers what can be clicked or taken from the start. What comes later is registered by the
// handler that brings it in: the key in UseUmbrella, the priest in OnHouseEscaped, the way to
// scene 04 inside the third close-up in CheckLadder.
void TScreen_02::RegisterSceneObjects() {
    // Widget, cursor kind.
    AddTargetObject("Target_zoom_1", 13);
    AddTargetObject("Target_zoom_2", 13);
    AddTargetObject("Target_zoom_3", 13);
    AddTargetObject("Target_zoom_4", 13);
    AddTargetObject("Target_Back", 5);
    AddTargetObject("Target_Screen_03", 6);
    AddTargetObject("Target_Screen_04", 9);
    AddTargetObject("z1_Target_use_umbrella", 2);
    AddTargetObject("z1_Target_use_magnet_on_line", 2);
    // Registered from the start, yet UpdateSceneWidgets shows it only while the first close-up is
    // open and the key has been taken, so the bucket cannot be used before the umbrella has done
    // its work.
    AddTargetObject("z1_Target_use_bucket", 2);
    AddTargetObject("z2_Target_use_gardenpruner", 2);
    AddTargetObject("z2_Target_use_scissors_part2", 2);
    AddTargetObject("z2_Target_use_scissors", 2);
    AddTargetObject("z3_Target_use_ropeladder", 2);
    AddTargetObject("z4_Target_use_handle", 2);
    // Widget, item, name, sparkle, visible, hidden.
    AddPickableObject(TObjectWidget("z4_i_ropeladder"), TItemId("inventory_ropeladder"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_ropeladder", "Ropeladder")), TSparkleWidget(""),
                      true, false);
    AddTargetObject("z4_Target_info_friend", 1);
    AddTargetObject("z4_Target_click_door", 14);
    // The ivy bush and the rope ladder, which this scene also needs, are handed out in
    // AfterSceneLoad instead.
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_umbrella", "Umbrella"), "inventory_umbrella");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_magnet_on_line", "Magnet on Line"), "inventory_magnet_on_line");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_gardenpruner", "Gardenpruner"), "inventory_gardenpruner");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_scissors_part2", "Scissors Fragment"), "inventory_scissors_part2");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_scissors", "Scissors"), "inventory_scissors");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_handle", "Handle"), "inventory_handle");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_bucket", "Bucket"), "inventory_bucket");
    // The trapeze bar waits, hidden, for the end of the priest's cut-scene.
    AddPickableObject(TObjectWidget("trapeze_bar"), TItemId("inventory_trapeze_bar"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_trapeze_bar", "Trapeze Bar")), TSparkleWidget(""),
                      true, false);
    HidePickableObject("trapeze_bar");
}

// Starts the priest's escape on the first arrival after scene 10P1 has reached state 1 or more.
// With that scene at 0, or not found, nothing starts and the next arrival tests again. The base
// class gets the event last, after the cut-scene has been dealt with.
void TScreen_02::OnFadeInDone(AnimationContainer* ended) {
    const TScreen_10P1* kites = FindScene<TScreen_10P1>(App());
    // m_iCurState doubles as the lock: it goes from 0 to 1 together with the start of the
    // animation, so a later fade-in finds 1 and does not play the escape a second time.
    if (m_iCurState == 0 && kites != nullptr && kites->m_iCurState >= 1) {
        PlaySceneAnimation(kHouseEscape);
        m_iCurState = 1;
    }
    // Both trailer flags are saved, so a cut-scene under way can be told from one not begun or
    // already over. The end handler is the one ClickPriest gives, so the trapeze bar appears by
    // either route.
    ResumeCutScene(m_pTrailer1.get(), m_bTrailer1Playing, m_bTrailer1Played,
                   new Screen02Functor(this, &TScreen_02::OnTrailer1End));
    TMainScene::OnFadeInDone(ended);
}

// The close-up number is one less than the number in the names: zoom 4 is index 3.
void TScreen_02::OpenZoom4() { SwitchZoom(3, true, true); }

void TScreen_02::GoToScreen03Click() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen03), "", false);
}

void TScreen_02::OpenZoom1() { SwitchZoom(0, true, true); }

// Shows the pattern of the item handlers: an empty cursor gets a spoken remark, a wrong item gets
// no reaction, and the right item plays its animation and brings in what it uncovers. The held
// item is tested before the sound, because otherwise a wrong item would make the umbrella's noise
// too.
void TScreen_02::UseUmbrella() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("It's too far, can't reach. Must be something to pull closer."));
        return;
    }
    if (HeldItem("inventory_umbrella", ITEM_EXACT).empty())
        return;
    Sounds().PlaySound("SE_02UMBLRELLA", false);
    // The address of m_bUmbrellaUsed goes along so that the use is recorded in the saved member.
    // UpdateSceneWidgets, MakeHint and Zoom1HasWork all read the progress from there.
    UseItemOnTarget("z1_Target_use_umbrella", "inventory_umbrella", ITEM_EXACT, &m_bUmbrellaUsed, kUseUmbrella);
    AddPickableObject(TObjectWidget("z1_i_key"), TItemId("inventory_key"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_key", "Key")), TSparkleWidget("z1_Particle_key"),
                      true, false);
    RefreshScene();
}

// Bare-handed clicks come in two stages: the first plays the duckweed animation and remembers it
// in m_bFirstClickMagnet, the later ones only bring another remark. The flag is saved, so the
// duckweed does not part again after a load. The magnet works whether or not that first click was
// made.
void TScreen_02::UseMagnetOnLine() {
    if (Cursor().GetAttachment() == nullptr) {
        if (!m_bFirstClickMagnet) {
            m_bFirstClickMagnet = true;
            Comment(LOC_GET_STRING("There is something in there. It seems something metallic."));
            PlaySceneAnimation(kDuckweed);
        } else {
            Comment(LOC_GET_STRING("It's very deep. Can't get it with my bare hands."));
        }
        return;
    }
    if (HeldItem("inventory_magnet_on_line", ITEM_EXACT).empty())
        return;
    Sounds().PlaySound("SE_02MAGNET", false);
    UseItemOnTarget("z1_Target_use_magnet_on_line", "inventory_magnet_on_line", ITEM_EXACT, &m_bMagnetOnLineUsed,
                    kUseMagnet);
    // The puzzle piece is not registered as a pickable yet. It gets a click zone first, and
    // ClickPuzzle turns that click into the taking of the piece.
    AddTargetObject("z1_Target_pazzle", 14);
    RefreshScene();
}

// Registers the piece, drops the click zone and takes the piece, all in one click. The order
// matters: TakePickableObject looks for the widget by name, so the pickable has to be registered
// before it. The taking ends in OnPickableObjectTaken, which sets m_bPuzzleTaken.
void TScreen_02::ClickPuzzle() {
    AddPickableObject(TObjectWidget("z1_i_pazzle"), TItemId("inventory_pazzle"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_pazzle", "Puzzle")), TSparkleWidget(""), true,
                      false);
    RemoveTargetObject("z1_Target_pazzle");
    RefreshScene();
    TakePickableObject("z1_i_pazzle");
}

// Has no sound of its own to hold back, so it can leave the test of the held item to
// UseItemOnTarget and stop when that returns false. Without this stop a wrong item would still
// bring in the full bucket.
void TScreen_02::UseBucket() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("Looks like a good place to get a clean water..."));
        return;
    }
    if (!UseItemOnTarget("z1_Target_use_bucket", "inventory_bucket", ITEM_EXACT, &m_bBucketUsed, kUseBucket))
        return;
    AddPickableObject(TObjectWidget("z1_bucket_with_water"), TItemId("inventory_bucket_with_water"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_bucket_with_water", "Bucket with Water")),
                      TSparkleWidget(""), true, false);
    RefreshScene();
}

void TScreen_02::OpenZoom2() { SwitchZoom(1, true, true); }

// One use uncovers two items. The ivy bush is needed again on the rope ladder in the third
// close-up, and the second close-up is not complete until both of these, the scissors and the
// seine are taken.
void TScreen_02::UseGardenpruner() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("There's something inside... But the entrance is completely overgrown with ivy."));
        return;
    }
    if (HeldItem("inventory_gardenpruner", ITEM_EXACT).empty())
        return;
    Sounds().PlaySound("SE_02PRUNERS", false);
    UseItemOnTarget("z2_Target_use_gardenpruner", "inventory_gardenpruner", ITEM_EXACT, &m_bGardenprunerUsed,
                    kUseGardenpruner);
    AddPickableObject(TObjectWidget("z2_i_ivy_bush"), TItemId("inventory_ivy_bush"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_ivy_bush", "Ivy Bush")), TSparkleWidget(""), true,
                      false);
    AddPickableObject(TObjectWidget("z2_i_carnivalgate_part1"), TItemId("inventory_carnivalgate_part1"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_carnivalgate_part1", "Carnivalgate Fragment")),
                      TSparkleWidget(""), true, false);
    RefreshScene();
}

// Joins the held half with the one lying here: the half is used and the whole scissors appear as a
// pickable. They must be picked up before UseScissors can find them on the cursor.
void TScreen_02::UseScissorsPart2() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("The half of scissors is useless by itself. I need to find the other half."));
        return;
    }
    if (!UseItemOnTarget("z2_Target_use_scissors_part2", "inventory_scissors_part2", ITEM_EXACT,
                         &m_bScissorsPart2Used, kUseScissorsPart2))
        return;
    AddPickableObject(TObjectWidget("z2_i_scissors"), TItemId("inventory_scissors"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_scissors", "Scissors")), TSparkleWidget(""), true,
                      false);
    RefreshScene();
}

// Does by hand what the other handlers leave to UseItemOnTarget, because the scissors may have to
// stay in the inventory: it sets the flag, plays the animation, settles the held item and removes
// the zone.
void TScreen_02::UseScissors() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("Can't take it out - this table is too heavy. But I can just cut off a suitable size piece of this seine."));
        return;
    }
    if (HeldItem("inventory_scissors", ITEM_EXACT).empty())
        return;
    Sounds().PlaySound("SE_02SCISSORS", false);
    m_bScissorsUsed = true;
    PlaySceneAnimation(kUseScissors);
    // The scissors serve twice, here and in scene 06: the second use takes them.
    const TScreen_06* trunk = FindScene<TScreen_06>(App());
    // If they are used here first, scene 06 still has its flag at false and the scissors are only
    // taken off the cursor. If scene 06 came first, its flag is true and they leave the inventory
    // here. A scene 06 that is not found counts as not yet done, so the scissors are kept.
    if (trunk != nullptr && trunk->m_bScissorsUsed)
        UseUpHeldItem("inventory_scissors");
    else
        KeepHeldItem();
    RemoveTargetObject("z2_Target_use_scissors");
    AddPickableObject(TObjectWidget("z2_i_seine"), TItemId("inventory_seine"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_seine", "Seine")), TSparkleWidget(""), true, false);
    RefreshScene();
}

void TScreen_02::OpenZoom3() { SwitchZoom(2, true, true); }

// Takes the rope ladder and the ivy bush in either order on the same zone. For ladder then bush,
// the background loop goes from kLoopAfterStart1 to kLoopAfterStaircase, then to
// kLoopAfterIvyBush, and CheckLadder at once replaces that with kLoopAfterStart2.
void TScreen_02::UseOnRopeLadder() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("Rope ladder to the second floor is broken..."));
        return;
    }
    if (!HeldItem("inventory_ropeladder", ITEM_EXACT).empty()) {
        m_bRopeLadderUsed = true;
        PlaySceneAnimation(kUseRopeLadder);
        UseUpHeldItem("inventory_ropeladder");
        // The loop to stop depends on what was put on before: with the bush already there its own
        // loop is running, otherwise the starting one is. An animation that is not found is passed
        // over.
        if (AnimationContainer* loop = gAnimationManager->FindAnimation(m_bIvyBrushUsed ? kLoopAfterIvyBush
                                                                                         : kLoopAfterStart1))
            loop->Stop();
        PlaySceneAnimation(kLoopAfterStaircase);
    } else if (!HeldItem("inventory_ivy_bush", ITEM_EXACT).empty()) {
        m_bIvyBrushUsed = true;
        PlaySceneAnimation(kUseIvyBush);
        UseUpHeldItem("inventory_ivy_bush");
        // The mirror of the ladder's case: the loop to end is the ladder's if that is already up,
        // else the starting one.
        if (AnimationContainer* loop = gAnimationManager->FindAnimation(m_bRopeLadderUsed ? kLoopAfterStaircase
                                                                                           : kLoopAfterStart1))
            loop->Stop();
        PlaySceneAnimation(kLoopAfterIvyBush);
    } else {
        // Any other item leaves everything as it was, so neither the ladder check nor the refresh
        // is needed.
        return;
    }
    // Has to come after the flag of this use is set: after the first item CheckLadder sees one
    // flag and returns, after the second it sees both and opens the way up.
    CheckLadder();
    RefreshScene();
}

// Serves as the end handler of both the ladder's and the bush's animation. The flags are set when
// the item is used, not when its animation ends, so with one item on nothing follows, and with
// both on the crossbars play after the item's own animation instead of over it.
void TScreen_02::OnLadderAnimationEnd(void* arg) {
    (void)arg;
    if (m_bIvyBrushUsed && m_bRopeLadderUsed)
        PlaySceneAnimation(kCrossbars);
}

// The first climb goes through the close-up. The flag set here makes UpdateSceneWidgets swap the
// zone of the third close-up for the direct exit Target_Screen_04, so later climbs skip the
// close-up. The close-up is closed before the change, so it is not left open behind the player.
void TScreen_02::GoToScreen04FromZoom3() {
    m_bZ3S04OnceUsed = true;
    SwitchZoom(2, false, false);
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen04), "", false);
}

// Tests nothing itself: its zone becomes visible only after the first climb through the third
// close-up, and that needs both the ladder and the bush.
void TScreen_02::GoToScreen04Click() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen04), "", false);
}

// A bare-handed click plays the failed attempt every time, as no flag limits it, unlike the
// duckweed or the door. Only the right item goes on to bring in the nail puller, which is
// registered here and was kept unseen by UpdateSceneWidgets until m_bHandleUsed is set.
void TScreen_02::UseHandle() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("Someone broked the handle... Can't remove it without new handle."));
        PlaySceneAnimation(kNailFail);
        return;
    }
    if (!UseItemOnTarget("z4_Target_use_handle", "inventory_handle", ITEM_EXACT, &m_bHandleUsed, kUseHandle))
        return;
    AddPickableObject(TObjectWidget("z4_nail_puller2"), TItemId("inventory_nail_puller"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_nail_puller", "Nail Puller")), TSparkleWidget(""),
                      true, false);
    RefreshScene();
}

// The first click shows the door's animation without a word, and every later click gives the
// remark without the animation. The flag is saved, so the order survives a load.
void TScreen_02::ClickDoor() {
    if (!m_bZ4DoorClicked) {
        PlaySceneAnimation(kClickDoor);
        m_bZ4DoorClicked = true;
        return;
    }
    Comment(LOC_GET_STRING("Passage is blocked. We must find another way inside..."));
}

void TScreen_02::ClickFriend() {
    Comment(LOC_GET_STRING("It's Jose! What happened to him? Does he need medical attention? I need to find a way to reach him..."));
    AddJournalTask("task_loc_1_3");
}

// Any earlier run of the trailer is stopped before it is started again. The priest's zone is
// removed afterwards, so a second click cannot start the cut-scene anew.
void TScreen_02::ClickPriest() {
    m_pTrailer1->Stop();
    StartCutScene(m_pTrailer1.get(), &m_bTrailer1Playing, new Screen02Functor(this, &TScreen_02::OnTrailer1End));
    RemoveTargetObject("priest");
}

// Runs at the end of the cut-scene, whether ClickPriest started it or OnFadeInDone resumed it.
// From here the trapeze bar is the open task: until it is taken, HasPendingWork answers true
// because m_bTrailer1Played is set and m_bTrapezeBarTaken is not.
void TScreen_02::OnTrailer1End(void* arg) {
    (void)arg;
    AddJournalTask("task_loc_1_23");
    EndCutScene(&m_bTrailer1Played, true);
    PlaySceneAnimation(kTrapezeBarAppear);
    ShowPickableObject("trapeze_bar");
    RefreshScene();
}

// The priest becomes clickable only now, at the end of the escape. The saved m_bPriestAvailable
// also tells MakeHint to point at him until his trailer has been played.
void TScreen_02::OnHouseEscaped(void* arg) {
    (void)arg;
    m_bPriestAvailable = true;
    AddTargetObject("priest", 1);
    RefreshScene();
}

void TScreen_02::ClickBack() {
    Comment(LOC_GET_STRING("No way. I'm not going to come back to alligators. I think I should search for my missing friends instead."));
}

// Turns the taken widget's name into the matching saved flag and closes the books on a close-up
// when its last item goes. A null widget gives an empty name, which matches nothing, so only the
// base class handles it. The third close-up has no items and so is absent here.
void TScreen_02::OnPickableObjectTaken(kvWidget* widget, PickableObject& object) {
    const std::string name = widget != nullptr ? widget->GetName() : "";
    // The close-up is done with the last of its items: its zone goes and the frame plays out.
    const auto complete = [this](const char* zoomTarget) {
        RemoveTargetObject(zoomTarget);
        ZoomFrame().PlayCompletion();
    };
    bool named = true;
    // The conditional expression below yields the member itself, not a copy, so the assignment
    // sets the chosen flag. The last branch stands for the remaining name, so a name added to this
    // test needs a branch of its own or it would set the wrong flag.
    if (name == "z1_i_pazzle" || name == "z1_i_key" || name == "z1_bucket_with_water") {
        (name == "z1_i_pazzle" ? m_bPuzzleTaken : name == "z1_i_key" ? m_bKeyTaken : m_bBucketWithWaterTaken) = true;
        // Tested after the flag is set, so the items may be taken in any order. With the puzzle
        // and the key gone, taking the bucket makes all three true and completes the close-up at
        // that moment.
        if (m_bPuzzleTaken && m_bKeyTaken && m_bBucketWithWaterTaken)
            complete("Target_zoom_1");
    } else if (name == "z2_i_ivy_bush" || name == "z2_i_carnivalgate_part1" || name == "z2_i_scissors" ||
               name == "z2_i_seine") {
        (name == "z2_i_ivy_bush"             ? m_bIvyBushTaken
         : name == "z2_i_carnivalgate_part1" ? m_bCarnivalgatePart1Taken
         : name == "z2_i_scissors"           ? m_bScissorsTaken
                                             : m_bSeineTaken) = true;
        if (m_bIvyBushTaken && m_bCarnivalgatePart1Taken && m_bScissorsTaken && m_bSeineTaken)
            complete("Target_zoom_2");
    } else if (name == "z4_i_ropeladder" || name == "z4_nail_puller2") {
        (name == "z4_i_ropeladder" ? m_bRopeladderTaken : m_bNailPullerTaken) = true;
        if (m_bRopeladderTaken && m_bNailPullerTaken)
            complete("Target_zoom_4");
    } else if (name == "trapeze_bar") {
        PlaySceneAnimation(kPadreOff);
        m_bTrapezeBarTaken = true;
    } else {
        named = false;
    }
    // Names not known here change no flag of this scene, so they need no refresh. The base class
    // is told in every case.
    if (named)
        RefreshScene();
    TMainScene::OnPickableObjectTaken(widget, object);
}

// Called with open true and false alike, it shows or hides the pickables listed for that close-up.
// The range test must come first because the number indexes kZoomPickables directly. Showing
// covers items not yet uncovered as well; UpdateSceneWidgets hides those again by their flags.
void TScreen_02::OnZoomSwitched(int zoom, bool open) {
    if (zoom < 0 || zoom > 3)
        return;
    for (const char* name : kZoomPickables[zoom])
        if (name != nullptr)
            open ? ShowPickableObject(name) : HidePickableObject(name);
    if (zoom == 2 && open) {
        AddJournalTask("task_loc_1_4");
        // A step below 0 means that the diary tutorial has not begun. Once it has, reopening the
        // close-up does not restart it. If NextTutorialStep declines, the step stays below 0 and
        // the next opening tries again.
        if (m_iTutorialStep < 0)
            NextTutorialStep();
    }
}

// Moves on only from the diary step, so opening the journal at any other time leaves the tutorial
// alone. Step 0 becomes 1, the empty text.
void TScreen_02::OnJournalOpened() {
    if (m_iTutorialStep == 0)
        NextTutorialStep();
}

// Closing the journal counts only after it was opened during the tutorial: step 1 becomes 2. None
// of the three callers advances from 2, so the tutorial ends there.
void TScreen_02::OnJournalClosed() {
    if (m_iTutorialStep == 1)
        NextTutorialStep();
}

// Advances only if scene 01 exists and the player accepted the tutorial there. Otherwise the step
// is not touched, so the tests in the callers give the same answer next time.
void TScreen_02::NextTutorialStep() {
    const TScreen_01* swamp = FindScene<TScreen_01>(App());
    if (swamp == nullptr || !swamp->m_bTutorialAccepted)
        return;
    ++m_iTutorialStep;
    ShowTutorialStep();
}

// Takes the first match from top to bottom: a pickable, then the open close-up, then the main
// view. True means the hint found something to do right here. False goes with a mere pointer, such
// as the idle point or a zone to go to, or with no hint at all.
bool TScreen_02::MakeHint() {
    if (HintPickableObject())
        return true;
    THintManager& hints = Hints();
    const auto idle = [&hints] {
        hints.HintAtPoint(kIdleHintX, kIdleHintY, 0);
        return false;
    };
    const auto at = [&hints](const char* widget) {
        hints.HintAtWidgetName(widget);
        return true;
    };
    // Each branch for an open close-up ends in a return, so zones of the main view are not hinted
    // at while one is open. The conditions follow Zoom1HasWork, and the two must be changed
    // together or the main view would send the player into a close-up that then has nothing to
    // offer.
    if (IsZoomOpen(0)) {
        if (!m_bUmbrellaUsed && Has("inventory_umbrella"))
            return at("z1_Target_use_umbrella");
        // Something uncovered but not taken is left to HintPickableObject above. If that found
        // nothing, the hint waits rather than skipping ahead: with the umbrella used and the key
        // still there, a held magnet is not suggested yet.
        if (m_bUmbrellaUsed && !m_bKeyTaken)
            return false;
        if (!m_bMagnetOnLineUsed && Has("inventory_magnet_on_line"))
            return at("z1_Target_use_magnet_on_line");
        if (m_bMagnetOnLineUsed && !m_bPuzzleTaken)
            return false;
        // The key is part of the condition because the bucket's zone is not visible before the key
        // is taken.
        if (m_bKeyTaken && !m_bBucketUsed && Has("inventory_bucket"))
            return at("z1_Target_use_bucket");
        if (m_bBucketUsed && !m_bBucketWithWaterTaken)
            return false;
        return idle();
    }
    // The steps here form a chain: pruner, the bush and the gate fragment, the scissors half, the
    // whole scissors, the seine. Each condition asks for the result of the step before, so owning
    // a later item early brings no hint for it.
    if (IsZoomOpen(1)) {
        if (!m_bGardenprunerUsed && Has("inventory_gardenpruner"))
            return at("z2_Target_use_gardenpruner");
        if (m_bGardenprunerUsed && (!m_bIvyBushTaken || !m_bCarnivalgatePart1Taken))
            return false;
        if (m_bGardenprunerUsed && !m_bScissorsPart2Used && Has("inventory_scissors_part2"))
            return at("z2_Target_use_scissors_part2");
        if (m_bScissorsPart2Used && !m_bScissorsTaken)
            return false;
        if (m_bScissorsTaken && !m_bScissorsUsed && Has("inventory_scissors"))
            return at("z2_Target_use_scissors");
        if (m_bScissorsUsed && !m_bSeineTaken)
            return false;
        return idle();
    }
    if (IsZoomOpen(2)) {
        // One zone takes both the ladder and the bush, so it does not matter which of them the
        // player has. The exit is suggested only after both are on.
        if (Zoom3HasWork())
            return at("z3_Target_use_ropeladder");
        if (m_bRopeLadderUsed && m_bIvyBrushUsed)
            return at("z3_Target_Screen_04");
        return idle();
    }
    if (IsZoomOpen(3)) {
        // The rope ladder lies in this close-up from the start and is a pickable, so until it is
        // taken the hint does not go on to the handle.
        if (!m_bRopeladderTaken)
            return false;
        if (!m_bHandleUsed && Has("inventory_handle"))
            return at("z4_Target_use_handle");
        if (m_bHandleUsed && !m_bNailPullerTaken)
            return false;
        return idle();
    }
    if (m_bPriestAvailable && !m_bTrailer1Played)
        return at("priest");
    if (m_bTrailer1Played && !m_bTrapezeBarTaken)
        return false;
    // The close-ups and the exits with work: the hint flies there and stays charged.
    const char* zone = Zoom1HasWork()   ? "Target_zoom_1"
                       : Zoom2HasWork() ? "Target_zoom_2"
                       : Zoom3HasWork() ? "Target_zoom_3"
                       : Zoom4HasWork() ? "Target_zoom_4"
                                        : nullptr;
    // Neighbouring scenes are asked only if no close-up here has work, and scene 03 before scene
    // 04. Scene 04 counts only with the ladder mended, the same condition as in HasPendingWork.
    if (zone == nullptr && SceneHasPendingWork(GetLocationId(), FindScene<TScreen_03>(App())))
        zone = "Target_Screen_03";
    if (zone == nullptr && m_bIvyBrushUsed && m_bRopeLadderUsed &&
        SceneHasPendingWork(GetLocationId(), FindScene<TScreen_04>(App())))
        zone = "Target_Screen_04";
    if (zone != nullptr)
        hints.HintAtWidgetName(zone);
    return false;
}

// Scenes ask their neighbours in turn, so the list of visited locations is what ends the search: a
// call that comes back to this scene answers false instead of going round in circles. The scene's
// own work is tested first, then scene 03, then scene 04 if the ladder is mended. A neighbour that
// is not found counts as having no work.
bool TScreen_02::HasPendingWork(std::vector<int>* visited) {
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    if ((m_bPriestAvailable && !m_bTrailer1Played) || (m_bTrailer1Played && !m_bTrapezeBarTaken))
        return true;
    if (Zoom1HasWork() || Zoom2HasWork() || Zoom3HasWork() || Zoom4HasWork())
        return true;
    if (TScreen_03* gate = FindScene<TScreen_03>(App()); gate != nullptr && gate->HasPendingWork(visited))
        return true;
    TScreen_04* stairway = FindScene<TScreen_04>(App());
    return m_bIvyBrushUsed && m_bRopeLadderUsed && stairway != nullptr && stairway->HasPendingWork(visited);
}

void TScreen_02::AfterSceneLoad() {
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_ivy_bush", "Ivy Bush"), "inventory_ivy_bush");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_ropeladder", "Ropeladder"), "inventory_ropeladder");
    // In a debug profile the tutorial counts as accepted, so NextTutorialStep runs here even if
    // scene 01 was never played through.
    if (IsDebugProfile())
        if (TScreen_01* swamp = FindScene<TScreen_01>(App()))
            swamp->m_bTutorialAccepted = true;
    // The first loop starts on every entry; once the ladder or the bush is on, theirs run instead.
    if (m_bRopeLadderUsed || m_bIvyBrushUsed)
        if (AnimationContainer* loop = gAnimationManager->FindAnimation(kLoopAfterStart1))
            loop->Stop();
}

// Works out what is visible from the saved flags and the open close-up alone, not from what was
// visible before. It can therefore be called any number of times and gives the same picture after
// a load as after the play that led there.
void TScreen_02::UpdateSceneWidgets() {
    SetWidgetVisible("Particle_zoom_1", false);
    SetWidgetVisible("Particle_zoom_2", false);
    SetWidgetVisible("Particle_zoom_3", Difficulty() == 1 && !m_bZ3S04OnceUsed);
    SetWidgetVisible("z1_Target_use_bucket", m_bKeyTaken && IsZoomOpen(0));
    // These two exclude each other: before the first climb the zone of the close-up is shown,
    // after it the direct exit.
    SetWidgetVisible("Target_zoom_3", !m_bZ3S04OnceUsed);
    SetWidgetVisible("Target_Screen_04", m_bZ3S04OnceUsed);
    // The ladder as the house shows it: broken, hung, and the bush on it.
    SetWidgetVisible("s02_ladder_broken", !m_bRopeLadderUsed);
    SetWidgetVisible("s02_ladder_rope", m_bRopeLadderUsed);
    SetWidgetVisible("s02_ivy_on_ladder", m_bIvyBrushUsed);
    // Opening a close-up shows its whole layout: what is not there yet stays unseen.
    const bool ladderMended = m_bRopeLadderUsed && m_bIvyBrushUsed;
    // These zones also need their close-up to be open. With the ladder mended and the third
    // close-up open, the exit shows and the item zone does not; with only one item on it is the
    // reverse; with the close-up closed both are hidden.
    SetWidgetVisible("z1_Target_pazzle", m_bMagnetOnLineUsed && !m_bPuzzleTaken && IsZoomOpen(0));
    SetWidgetVisible("z3_Target_use_ropeladder", !ladderMended && IsZoomOpen(2));
    SetWidgetVisible("z3_Target_Screen_04", ladderMended && IsZoomOpen(2));
    // Each row pairs a widget with the condition for its being there. The key's particles also
    // need the key to be untaken, since they are a separate widget that would otherwise go on
    // sparkling over an empty spot. The rope ladder of the fourth close-up has no row because it
    // is there from the start.
    const struct {
        bool there;
        const char* widget;
    } waiting[] = {
        {m_bUmbrellaUsed, "z1_i_key"},
        {m_bUmbrellaUsed && !m_bKeyTaken, "z1_Particle_key"},
        {m_bMagnetOnLineUsed, "z1_i_pazzle"},
        {m_bBucketUsed, "z1_bucket_with_water"},
        {m_bGardenprunerUsed, "z2_i_ivy_bush"},
        {m_bGardenprunerUsed, "z2_i_carnivalgate_part1"},
        {m_bScissorsPart2Used, "z2_i_scissors"},
        {m_bScissorsUsed, "z2_i_seine"},
        {m_bHandleUsed, "z4_nail_puller2"},
    };
    // The table only hides. A true condition leaves the widget alone, since it may already be
    // taken or its close-up closed, and showing it here would bring it back. With m_bHandleUsed
    // false the nail puller is hidden; with it true its visibility stays as it was.
    for (const auto& w : waiting)
        if (!w.there)
            SetWidgetVisible(w.widget, false);
}

// Adds to the base class's list the names that this scene's code uses by hand. Nothing ties these
// lists to the handlers, so a widget, journal page or item added there has to be entered here too.
void TScreen_02::ListContent(TSceneContentRefs* refs) const {
    TMainScene::ListContent(refs);
    const char* const widgets[] = {"Particle_zoom_1", "Particle_zoom_2", "Particle_zoom_3", "z1_Particle_key",
                                   "z4_i_ropeladder", "trapeze_bar",     "z1_i_key",        "z1_i_pazzle",
                                   "z1_bucket_with_water", "z2_i_ivy_bush", "z2_i_carnivalgate_part1",
                                   "z2_i_scissors",   "z2_i_seine",      "z4_nail_puller2", "s02_ladder_broken",
                                   "s02_ladder_rope", "s02_ivy_on_ladder"};
    for (const char* name : widgets)
        refs->widgets.push_back({name, ""});
    refs->trailerFolders.push_back(kTrailer1Folder);
    for (const char* page : {"task_loc_1_3", "task_loc_1_4", "task_loc_1_23"})
        refs->journalPages.push_back(page);
    for (const char* item : {"inventory_ropeladder", "inventory_trapeze_bar", "inventory_key", "inventory_ivy_bush",
                             "inventory_carnivalgate_part1", "inventory_scissors", "inventory_seine",
                             "inventory_nail_puller", "inventory_pazzle", "inventory_bucket_with_water",
                             "inventory_umbrella", "inventory_magnet_on_line", "inventory_gardenpruner",
                             "inventory_scissors_part2", "inventory_handle", "inventory_bucket"})
        refs->inventoryItems.push_back(item);
}

// Two things count as work: an item in the inventory whose use is still open, and something
// uncovered but not yet taken. With the umbrella neither used nor owned, the key does not count,
// because the player can do nothing about it yet.
bool TScreen_02::Zoom1HasWork() const {
    return (!m_bUmbrellaUsed && Has("inventory_umbrella")) || (m_bUmbrellaUsed && !m_bKeyTaken) ||
           (!m_bMagnetOnLineUsed && Has("inventory_magnet_on_line")) || (m_bMagnetOnLineUsed && !m_bPuzzleTaken) ||
           (m_bKeyTaken && !m_bBucketUsed && Has("inventory_bucket")) || (m_bBucketUsed && !m_bBucketWithWaterTaken);
}

// The scissors half counts only after the pruner has opened the place, even if the player already
// carries it. After that each uncovered item counts until it is taken.
bool TScreen_02::Zoom2HasWork() const {
    return (!m_bGardenprunerUsed && Has("inventory_gardenpruner")) ||
           (m_bGardenprunerUsed && (!m_bIvyBushTaken || !m_bCarnivalgatePart1Taken)) ||
           (m_bGardenprunerUsed && !m_bScissorsPart2Used && Has("inventory_scissors_part2")) ||
           (m_bScissorsPart2Used && !m_bScissorsTaken) ||
           (m_bScissorsTaken && !m_bScissorsUsed && Has("inventory_scissors")) || (m_bScissorsUsed && !m_bSeineTaken);
}

// The two items are independent, so either alone is enough. With both on there is no work left
// here; the way to scene 04 is judged separately by the callers.
bool TScreen_02::Zoom3HasWork() const {
    return (!m_bRopeLadderUsed && Has("inventory_ropeladder")) || (!m_bIvyBrushUsed && Has("inventory_ivy_bush"));
}

// True from the very beginning, as the rope ladder can be taken without any item. Afterwards the
// close-up has work only when the handle is owned or the nail puller is waiting.
bool TScreen_02::Zoom4HasWork() const {
    return !m_bRopeladderTaken || (!m_bHandleUsed && Has("inventory_handle")) || (m_bHandleUsed && !m_bNailPullerTaken);
}

bool TScreen_02::Has(const char* item) const { return Inventory().HasItem(item); }

// Completes the ladder once both parts are on and does nothing before that. It stops both
// intermediate loops, including the one UseOnRopeLadder has just started, which would otherwise
// run on beside kLoopAfterStart2. The zone for items then gives way to the one that leads to scene
// 04.
void TScreen_02::CheckLadder() {
    if (!m_bRopeLadderUsed || !m_bIvyBrushUsed)
        return;
    for (const char* path : {kLoopAfterIvyBush, kLoopAfterStaircase})
        if (AnimationContainer* loop = gAnimationManager->FindAnimation(path))
            loop->Stop();
    PlaySceneAnimation(kLoopAfterStart2);
    RemoveTargetObject("z3_Target_use_ropeladder");
    AddTargetObject("z3_Target_Screen_04", 6);
}

// Frees the cursor without touching the inventory, so the item can be used again. UseScissors
// calls it directly while the scissors still have a second use ahead.
void TScreen_02::KeepHeldItem() {
    Cursor().CancelRelease();
    Cursor().Detach();
}

// Frees the cursor before the item leaves the inventory, so the cursor is not left holding
// something the player no longer owns.
void TScreen_02::UseUpHeldItem(const std::string& item) {
    KeepHeldItem();
    Inventory().RemoveItem(item);
}

void TScreen_02::Comment(const std::string& text) { HintWindow().ShowMessage(text); }
