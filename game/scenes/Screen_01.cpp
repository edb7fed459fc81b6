// Scene 01, the swamp: the player builds a broom of twigs, scares the bird off the fish, lures
// the crocodiles in 01P1, feeds them the fish and walks over them to scene 02.

#include "game/scenes/Screen_01.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvCallback.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/MessageBoxes.h"
#include "game/SoundEffectTable.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/Screen_01P1.h"
#include "platform/Debug.h"
#include "services/LocTable.h"

#include <algorithm>

namespace {

// Each path below is both the file to load and the key the scene uses later: Describe registers
// it, and PlaySceneAnimation, IsAnimationRunning and FindAnimation are given the same constant.
constexpr const char* kLayout = "screen\\screen_01\\layout.xml";
constexpr const char* kZoom1Layout = "screen\\screen_01\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\screen_01\\zoom_2\\layout.xml";

constexpr const char* kStart = "screen\\screen_01\\start.xml";
constexpr const char* kLoopAfterStart = "screen\\screen_01\\loop_after_start.xml";
constexpr const char* kLoopAfterStart1 = "screen\\screen_01\\loop_after_start1.xml";
constexpr const char* kPelLoop = "screen\\screen_01\\zoom_2\\pel_loop.xml";
constexpr const char* kPelClick = "screen\\screen_01\\zoom_2\\pel_click.xml";
constexpr const char* kUseStone = "screen\\screen_01\\zoom_2\\use_stone.xml";
// Held by twig number minus one: "z1_u_twig3" plays kTwigs[2].
constexpr const char* kTwigs[5] = {
    "screen\\screen_01\\zoom_1\\z1_use_twig1.xml", "screen\\screen_01\\zoom_1\\z1_use_twig2.xml",
    "screen\\screen_01\\zoom_1\\z1_use_twig3.xml", "screen\\screen_01\\zoom_1\\z1_use_twig4.xml",
    "screen\\screen_01\\zoom_1\\z1_use_twig5.xml",
};
constexpr const char* kPanicle = "screen\\screen_01\\zoom_1\\z1_panicle.xml";
constexpr const char* kBroom = "screen\\screen_01\\broom.xml";
constexpr const char* kAlligator1 = "screen\\screen_01\\alligator1.xml";
constexpr const char* kAlligators = "screen\\screen_01\\alligators.xml";
// Its last frame also frees "Target_Screen_02", inert until then.
constexpr const char* kUseFish = "screen\\screen_01\\use_fish.xml";
constexpr const char* kMovingToExit = "screen\\screen_01\\moving_to_exit.xml";

// The broom grows three times as fast as it was drawn.
constexpr float kPanicleSpeed = 3.0f;

// Serves both ways: clicks on any widget starting with it go to TakeTwig, and twig n's widget name
// is made by adding the number, so 4 gives "z1_u_twig4".
const char* const kTwigPrefix = "z1_u_twig";

}   // namespace

// Builds the tables the base class works from. It runs as the argument of the base constructor,
// before the scene's own members exist, so it is static and refers to them only through member
// pointers. An animation given a callback here carries the scene on when it ends, so the click
// that starts it need not wait.
TSceneDescription TScreen_01::Describe(const TSceneTableRow& row) {
    TSceneDescription description = DescribeSceneRow(row);
    description.layout = kLayout;
    // The order of these two entries fixes the zoom numbers: 0 is the broom close-up and 1 the
    // bird's. SwitchZoom, IsZoomOpen and OnZoomSwitched all use these numbers, so a new close-up
    // belongs after them.
    description.zooms.push_back({kZoom1Layout, false, 429, 567});
    description.zooms.push_back({kZoom2Layout, false, 788, 546});
    description.musicTrack = MUSIC_EMPTY;
    description.ambientTrack = AMB_WOOD_120_127;
    // The saved members, in the element's order after the zoom flags.
    description.attributes = {
        SavedAttribute("m_bFishUsed", &TScreen_01::m_bFishUsed),
        SavedAttribute("m_bStoneUsed", &TScreen_01::m_bStoneUsed),
        SavedAttribute("m_bScr102Opened", &TScreen_01::m_bScr102Opened),
        SavedAttribute("m_bStoneTaken", &TScreen_01::m_bStoneTaken),
        SavedAttribute("m_bPanicleTaken", &TScreen_01::m_bPanicleTaken),
        SavedAttribute("m_iCurrentMessage", &TScreen_01::m_iTutorialStep),
        SavedAttribute("m_bStartPlayed", &TScreen_01::m_bStartPlayed),
        SavedAttribute("m_bFishTaken", &TScreen_01::m_bFishTaken),
        SavedAttribute("m_bTwigSet0", &TScreen_01::m_bTwigSet0),
        SavedAttribute("m_bTwigSet1", &TScreen_01::m_bTwigSet1),
        SavedAttribute("m_bTwigSet2", &TScreen_01::m_bTwigSet2),
        SavedAttribute("m_bTwigSet3", &TScreen_01::m_bTwigSet3),
        SavedAttribute("m_bTwigSet4", &TScreen_01::m_bTwigSet4),
    };
    // The saved animations in the element's order, then those that are not saved.
    description.animations = {
        SavedAnimation(kBroom),
        UseAnimation(kUseFish, &TScreen_01::OnFishUsed),
        SavedAnimation(kAlligator1),
        UseAnimation(kStart, &TScreen_01::OnStartPlayed),
        SavedAnimation(kAlligators),
        UseAnimation(kMovingToExit, &TScreen_01::ShowHudGoToScreen02),
        SavedAnimation(kPanicle),
        UseAnimation(kTwigs[0], &TScreen_01::OnTwigPlaced),
        UseAnimation(kTwigs[1], &TScreen_01::OnTwigPlaced),
        UseAnimation(kTwigs[2], &TScreen_01::OnTwigPlaced),
        UseAnimation(kTwigs[3], &TScreen_01::OnTwigPlaced),
        UseAnimation(kTwigs[4], &TScreen_01::OnTwigPlaced),
        SavedLoopAnimation(kPelLoop),
        SavedAnimation(kUseStone),
        OnceAnimation(kPelClick),
        LoopAnimation(kLoopAfterStart),
        LoopAnimation(kLoopAfterStart1),
    };
    // The clicks in walkthrough order.
    description.clicks = {
        OnClick("Target_info", &TScreen_01::ClickInfo),
        OnClick("Target_zoom_1", &TScreen_01::OpenZoom1),
        OnClickPrefix(kTwigPrefix, &TScreen_01::TakeTwig),
        OnClick("z1_Target_use_twigs", &TScreen_01::UseTwigs),
        OnClick("Target_zoom_2", &TScreen_01::OpenZoom2),
        OnClick("z2_Target_use_stone", &TScreen_01::ClickBird),
        OnClick("Target_touch_alligator1", &TScreen_01::TouchAlligator),
        OnClick("Target_Screen_01_p1", &TScreen_01::GoToCrocodileSearch),
        OnClick("Target_use_fish", &TScreen_01::UseFish),
        OnClick("Target_Screen_02", &TScreen_01::WalkToScreen02),
    };
    return description;
}

// Steps are numbered from 0, and the handlers compare m_iTutorialStep with those numbers (0 in
// OpenZoom1, 1 in TakeTwig, 2 in UseTwigs). Inserting or removing an entry means changing these
// checks too.
TScreen_01::TScreen_01(const TSceneTableRow& row) : TMainScene(Describe(row)) {
    // The seven steps: an empty pair closes the window until the next step.
    m_TutorialSteps = {
        {"Target_zoom_1", LOC_GET_STRING("Your cursor will change into a magnifying glass when there's something you can zoom in on. Try to click here...")},
        {"z1_u_twig5", LOC_GET_STRING("When the cursor changes to a hand, you can take item...")},
        {"z1_Target_use_twigs", LOC_GET_STRING("And apply it on the cylindrical handle to make broom...")},
        {"", ""},
        {"z1_i_panicle", LOC_GET_STRING("When the cursor changes to a hand, you can pick up and store an object to use it later. Click on the broom to take it.")},
        {"", ""},
        {"Target_Screen_02", LOC_GET_STRING("When the cursor takes the shape of amber arrow, you can walk to another location. Just CLICK where you want to go...")},
    };
}

void TScreen_01::RegisterSceneObjects() {
    // The rest of the targets come with the end of the opening animation.
    AddTargetObject("Target_info", 2);
    // Lets a developer try the feeding of the crocodiles without first winning the fish from the
    // bird.
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_fish", "Fish"), "inventory_fish");
}

void TScreen_01::EnterScreen() {
    TMainScene::EnterScreen();
    // State 0 means the opening animation has not been started yet. The check comes after the base
    // call, so the HUD is off during the fade-in as well, not just from OnFadeInDone on.
    if (m_iCurState == 0)
        Inventory().HideHud();
}

void TScreen_01::OnFadeInDone(AnimationContainer* ended) {
    AddJournalTask("task_loc_1_1");
    // The state leaves 0 as soon as the animation starts, so a later fade-in does not start it
    // again. That it has ended is recorded apart from this, in m_bStartPlayed.
    if (m_iCurState == 0) {
        Inventory().HideHud();
        PlaySceneAnimation(kStart);
        m_iCurState = 1;
    }
    // The player solves 01P1 in another scene, so the result is picked up here on the way back in.
    // The flag is saved, which keeps the crocodiles' arrival to a single showing.
    if (!m_bScr102Opened && CrocodilesFound()) {
        PlaySceneAnimation(kAlligators);
        m_bScr102Opened = true;
    }
    TMainScene::OnFadeInDone(ended);
}

// Runs when the opening animation ends. Until then only "Target_info" is registered, so the player
// cannot open a close-up or leave during the animation.
void TScreen_01::OnStartPlayed(void* arg) {
    (void)arg;
    Inventory().ShowHud();
    m_bStartPlayed = true;
    // Widget, cursor kind.
    AddTargetObject("Target_zoom_1", 13);
    AddTargetObject("Target_zoom_2", 13);
    AddTargetObject("Target_Screen_01_p1", 13);
    AddTargetObject("Target_Screen_02", 6);
    AddTargetObject("Target_use_fish", 2);
    AddTargetObject("Target_touch_alligator1", 14);
    AddTargetObject("z1_Target_use_twigs", 2);
    AddTargetObject("z1_u_twig1", 14);
    AddTargetObject("z1_u_twig2", 14);
    AddTargetObject("z1_u_twig3", 14);
    AddTargetObject("z1_u_twig4", 14);
    AddTargetObject("z1_u_twig5", 14);
    AddTargetObject("z2_Target_use_stone", 2);
    // Only difficulty 1 asks about the tutorial. The others take the same path as a refusal, and
    // so get the welcome comment at once; the handler does not read its argument, so null will do.
    if (Difficulty() != 1) {
        OnTutorialDeclined(nullptr);
        return;
    }
    YesNoBox().Show(YN_TUTORIAL, LOC_GET_STRING(""), new TkvFunctor<TScreen_01>(this, &TScreen_01::OnTutorialAccepted),
                    new TkvFunctor<TScreen_01>(this, &TScreen_01::OnTutorialDeclined));
}

// The flag has to be set before NextTutorialStep, which returns without doing anything while it is
// false.
void TScreen_01::OnTutorialAccepted(void* arg) {
    (void)arg;
    Tutorial().SetEnabled(true);
    m_bTutorialAccepted = true;
    NextTutorialStep();
    Inventory().OnINVOPENMenuButtonClick();
}

// Leaves m_bTutorialAccepted alone. While that is false NextTutorialStep does nothing, so the
// click handlers can call it without asking first whether the tutorial runs.
void TScreen_01::OnTutorialDeclined(void* arg) {
    (void)arg;
    Comment(LOC_GET_STRING("Where am I? This is a swamp near the city. But how did I... Wait a second! A clown! What did he do with my friends? I must find them. As soon as it possible."));
    Tutorial().SetEnabled(false);
    RefreshScene();
}

void TScreen_01::UpdateScreen() {
    TMainScene::UpdateScreen();
    if (!Tutorial().IsEnabled())
        return;
    // Polled on each update because a twig can leave the cursor without any click handler of this
    // scene being called. Only twig 5 is looked for, as it is the one the window of step 1 points
    // at.
    kvWidget* held = Cursor().GetAttachment();
    if (held != nullptr && std::string(held->GetName()) == "z1_u_twig5") {
        // When TakeTwig has already moved the tutorial on, the step is 2 by now and this does not
        // count the same twig twice.
        if (m_iTutorialStep == 1) {
            Tutorial().Close();
            NextTutorialStep();
        }
        return;
    }
    // The twig was dropped elsewhere: step 1 again, closed and shown in the same frame.
    if (held == nullptr && m_iTutorialStep == 2 && !Inventory().IsWidgetFlying(FindWidget("z1_u_twig5"))) {
        // Set directly because NextTutorialStep only counts up. The step goes from 2 to 1, and the
        // next twig taken raises it to 2 again.
        m_iTutorialStep = 1;
        Tutorial().Close();
        ShowTutorialStep();
    }
}

void TScreen_01::ClickInfo() {
    Comment(LOC_GET_STRING("This swamp is full of crocodiles! I'll bet they see me as a tasty little snack. I have to find a way to get past them if I want to reach the town."));
}

void TScreen_01::OpenZoom1() {
    // The step moves on even while the frame is still moving and the zoom does not open.
    if (m_iTutorialStep == 0)
        NextTutorialStep();
    SwitchZoom(0, true, true);
}

// The twig goes onto the cursor and not into the inventory; UseTwigs later tells which one it is
// from the widget's name.
void TScreen_01::TakeTwig(const std::string& name) {
    // Only the five twigs there are; another number is no twig.
    if (IndexAfter(name, kTwigPrefix, 1, 5) < 0)
        return;
    Cursor().Attach(FindWidget(name), 2, false);
    if (m_iTutorialStep == 1)
        NextTutorialStep();
}

// Three cases: an empty cursor gets a comment, something other than a twig is ignored and stays on
// the cursor, and a twig is put on the handle. The twigs may come in any order.
void TScreen_01::UseTwigs() {
    kvWidget* held = Cursor().GetAttachment();
    if (held == nullptr) {
        Comment(LOC_GET_STRING("Once it was a broom."));
        return;
    }
    const int n = IndexAfter(held->GetName(), kTwigPrefix, 1, 5);
    if (n < 0)
        return;
    // Only the first twig placed moves the tutorial, from 2 to the empty step 3. Without this
    // UpdateScreen would find an empty cursor at step 2 and go back to step 1.
    if (m_iTutorialStep == 2)
        NextTutorialStep();
    // Set before the animation starts, so that OnTwigPlaced already counts this twig when it ends.
    // For n = 3 this sets m_bTwigSet2 and plays kTwigs[2].
    TwigFlag(n) = true;
    PlaySceneAnimation(kTwigs[n - 1]);
    // The twig stays on the handle: no flight back.
    Cursor().CancelRelease();
    Cursor().Detach();
    RefreshScene();
}

// The shared end of the five twig animations. While a twig is still missing it does nothing; once
// all are set it turns the handle into the finished broom and puts out the two things to take.
void TScreen_01::OnTwigPlaced(void* arg) {
    (void)arg;
    if (!AllTwigsSet())
        return;
    // From the empty step 3 to step 4, which points at the broom.
    NextTutorialStep();
    // Widget, item, name, sparkle, visible, hidden.
    AddPickableObject(TObjectWidget("z1_i_stone"), TItemId("inventory_horn"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_horn", "Horn")), TSparkleWidget("z1_Particle_stone"),
                      true, false);
    AddPickableObject(TObjectWidget("z1_i_panicle"), TItemId("inventory_panicle"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_panicle", "Panicle")),
                      TSparkleWidget("z1_Particle_panicle"), true, false);
    // Placed after the close-up closed, they wait for it to open again.
    if (!IsZoomOpen(0)) {
        HidePickableObject("z1_i_stone");
        HidePickableObject("z1_i_panicle");
    }
    if (AnimationContainer* panicle = PlaySceneAnimation(kPanicle))
        panicle->SetSpeed(kPanicleSpeed);
    PlaySceneAnimation(kBroom);
    // The handle takes no more twigs, so its click target goes.
    RemoveTargetObject("z1_Target_use_twigs");
    RefreshScene();
}

void TScreen_01::OpenZoom2() { SwitchZoom(1, true, true); }

// An empty cursor only annoys the bird, an item other than the horn does nothing, and the horn
// drives it off and leaves the fish to be taken.
void TScreen_01::ClickBird() {
    kvWidget* held = Cursor().GetAttachment();
    if (held == nullptr) {
        // One comment and one cry per flap of the wings.
        if (IsAnimationRunning(kPelClick))
            return;
        Comment(LOC_GET_STRING("Oh, what a spiteful one. He has to get rid of something."));
        PlaySceneAnimation(kPelClick);
        Sounds().PlaySound("SE_01DUCK", false);
        return;
    }
    // Checked before anything is changed: with the wrong item the fish must not be added nor the
    // bird's loop stopped.
    if (HeldItem("inventory_horn", ITEM_EXACT).empty())
        return;
    // Added already here, while the bird is still leaving, so the fish can be picked up in this
    // close-up afterwards. Until m_bStoneUsed is set, UpdateSceneWidgets keeps it out of sight.
    AddPickableObject(TObjectWidget("z2_i_fish"), TItemId("inventory_fish"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_fish", "Fish")), TSparkleWidget(""), true, false);
    // The idle loop must end before the bird's departure plays, or both would run at once.
    // AfterSceneLoad does not bring it back once m_bStoneUsed is set.
    if (AnimationContainer* loop = gAnimationManager->FindAnimation(kPelLoop))
        loop->Stop();
    UseItemOnTarget("z2_Target_use_stone", "inventory_horn", ITEM_EXACT, &m_bStoneUsed, kUseStone);
    Sounds().PlaySound("SE_01DUCKAWAY", false);
}

void TScreen_01::TouchAlligator() {
    PlaySceneAnimation(kAlligator1);
    // The quote of "I'll" below is the byte 0x92, the right single quotation mark of code page 1252,
    // written as the byte itself: the export reads the text byte for byte, as the game compares it.
    Comment(LOC_GET_STRING("An alligator! It's not the only one here, I bet. If I find and lure the others, then I’ll have the chance to get out of the swamp."));
}

void TScreen_01::GoToCrocodileSearch() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen01P1), "Target_Screen_01_p1",
                 false);
}

void TScreen_01::UseFish() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("I know they like to eat fish. But tourists, of course, too..."));
        return;
    }
    // Takes the exact item name. What follows the feeding is in OnFishUsed, the callback
    // registered for kUseFish in Describe.
    UseItemOnTarget("Target_use_fish", "inventory_fish", ITEM_EXACT, &m_bFishUsed, kUseFish);
}

void TScreen_01::OnFishUsed(void* arg) {
    (void)arg;
    Comment(LOC_GET_STRING("What luck! They lined the track. Now I can go through it to the other side. The main thing is to do it quickly."));
    // From the empty step 5 to step 6, the arrow to scene 02, which the animation has only now
    // made usable.
    NextTutorialStep();
}

// Starts the walk but does not change the scene. That is left to ShowHudGoToScreen02 at the end of
// kMovingToExit, which also brings back the HUD hidden here.
void TScreen_01::WalkToScreen02() {
    NextTutorialStep();
    Inventory().HideHud();
    Comment(LOC_GET_STRING("Hup... Hup... Hup... Hup... Rah!.. Whee!"));
    Sounds().PlaySound("SE_01JUMPOUT", false);
    PlaySceneAnimation(kMovingToExit);
    // Gone before the walk ends: a second click cannot start it again.
    RemoveTargetObject("Target_Screen_02");
}

void TScreen_01::ShowHudGoToScreen02(void* arg) {
    Inventory().ShowHud();
    GoToScreen02(arg);
}

void TScreen_01::OnPickableObjectTaken(kvWidget* widget, PickableObject& object) {
    // A null widget gives an empty name, matches none of the cases and goes straight to the base
    // class.
    const std::string name = widget != nullptr ? widget->GetName() : "";
    if (name == "z1_i_stone" || name == "z1_i_panicle") {
        // Read before the flags change, so the completion plays just on the take that makes the
        // pair whole. With the horn taken first, nothing closes; the broom then finds bothBefore
        // false and both flags true.
        const bool bothBefore = m_bStoneTaken && m_bPanicleTaken;
        if (name == "z1_i_stone") {
            m_bStoneTaken = true;
        } else {
            m_bPanicleTaken = true;
            // Tied to the broom alone, because step 4 asks for it; taking the horn leaves the
            // tutorial where it is.
            NextTutorialStep();
        }
        // The close-up is done with the second of the two.
        if (!bothBefore && m_bStoneTaken && m_bPanicleTaken) {
            RemoveTargetObject("Target_zoom_1");
            ZoomFrame().PlayCompletion();
        }
    } else if (name == "z2_i_fish") {
        m_bFishTaken = true;
        RemoveTargetObject("Target_zoom_2");
        ZoomFrame().PlayCompletion();
        RefreshScene();
    }
    TMainScene::OnPickableObjectTaken(widget, object);
}

// The names must match those given to AddPickableObject in OnTwigPlaced and ClickBird. One missing
// here would not follow its close-up when that opens or closes.
void TScreen_01::OnZoomSwitched(int zoom, bool open) {
    const char* const zoom1[] = {"z1_i_stone", "z1_i_panicle"};
    const char* const zoom2[] = {"z2_i_fish"};
    if (zoom == 0)
        for (const char* name : zoom1)
            open ? ShowPickableObject(name) : HidePickableObject(name);
    if (zoom == 1)
        for (const char* name : zoom2)
            open ? ShowPickableObject(name) : HidePickableObject(name);
}

// Goes from the nearest thing to do to the farthest: something to pick up, then the open close-up,
// then the swamp itself. It returns true when the hint shows an actual move, such as a twig or the
// use of an item, and false when it only shows a way elsewhere or nothing.
bool TScreen_01::MakeHint() {
    if (HintPickableObject())
        return true;
    THintManager& hints = Hints();
    if (IsZoomOpen(0)) {
        // The lowest twig not yet placed is shown together with the handle it goes to. With twigs
        // 1 and 3 placed, the hint is twig 2.
        for (int n = 1; n <= 5; ++n)
            if (!TwigFlag(n)) {
                hints.HintAtWidgetName(kTwigPrefix + std::to_string(n));
                hints.SecondHintAtWidgetName("z1_Target_use_twigs");
                return true;
            }
        if (m_bStoneTaken && m_bPanicleTaken)
            hints.HintAtPoint(112, 273, 0);
        return false;
    }
    const bool hasHorn = Inventory().HasItem("inventory_horn");
    if (IsZoomOpen(1)) {
        if (!m_bStoneUsed && hasHorn) {
            hints.HintAtWidgetName("z2_Target_use_stone");
            return true;
        }
        // Two cases reach the point: the fish is already taken, or the bird is still there and the
        // player has no horn. With the bird gone and the fish still lying there, no point is
        // shown.
        if (!(m_bStoneUsed && !m_bFishTaken))
            hints.HintAtPoint(112, 273, 0);
        return false;
    }
    // Comes before the close-ups, since with the crocodiles up and the fish in hand the player can
    // go straight on.
    if (CrocodilesFound() && !m_bFishUsed && Inventory().HasItem("inventory_fish")) {
        hints.HintAtWidgetName("Target_use_fish");
        return true;
    }
    // The horn comes out of this close-up, so it is finished before the bird's is suggested.
    if (!AllTwigsSet() || !m_bStoneTaken || !m_bPanicleTaken) {
        hints.HintAtWidgetName("Target_zoom_1");
        return false;
    }
    if ((!m_bStoneUsed && hasHorn) || (m_bStoneUsed && !m_bFishTaken)) {
        hints.HintAtWidgetName("Target_zoom_2");
        return false;
    }
    // The search counts as pending while it is in its playing state, so the hint leads to 01P1
    // until it is solved and to scene 02 after that.
    hints.HintAtWidgetName(SceneHasPendingWork(GetLocationId(), FindScene<TScreen_01P1>(App())) ? "Target_Screen_01_p1"
                                                                                                 : "Target_Screen_02");
    return false;
}

bool TScreen_01::HasPendingWork(std::vector<int>* visited) {
    // The list may be null when the caller does not track the walk, and the id is added only if it
    // is not there yet.
    if (visited != nullptr && std::find(visited->begin(), visited->end(), GetLocationId()) == visited->end())
        visited->push_back(GetLocationId());
    return false;
}

void TScreen_01::AfterSceneLoad() {
    // The bird sits on until the horn scares it off; a load resumed its loop where it stood.
    if (!m_bStoneUsed && !IsAnimationRunning(kPelLoop))
        PlaySceneAnimation(kPelLoop);
    // OnTwigPlaced sets the speed when it starts the broom, but a load that resumes the broom
    // halfway does not pass through there.
    if (IsAnimationRunning(kPanicle))
        if (AnimationContainer* panicle = gAnimationManager->FindAnimation(kPanicle))
            panicle->SetSpeed(kPanicleSpeed);
}

// Works everything out afresh from the flags, the difficulty and the open close-up, and keeps
// nothing of its own. It can therefore run any number of times, and a handler that changes a flag
// calls RefreshScene instead of setting widgets itself.
void TScreen_01::UpdateSceneWidgets() {
    const bool hints = Difficulty() == 1;
    // This sparkle stays until both the horn and the broom are taken, as one of them alone leaves
    // something to do in the close-up.
    SetWidgetVisible("Particle_zoom_1", hints && !(m_bStoneTaken && m_bPanicleTaken));
    SetWidgetVisible("Particle_zoom_2", hints && !m_bFishTaken);
    SetWidgetVisible("Particle_01_p1", hints && !CrocodilesFound());
    SetWidgetVisible("Particle_use_fish", hints && !m_bFishUsed);
    for (int n = 1; n <= 5; ++n)
        SetWidgetVisible(kTwigPrefix + std::to_string(n), !TwigFlag(n) && IsZoomOpen(0));
    // The close-ups' pictures show only in their open close-up.
    SetWidgetVisible("panicle2", !m_bPanicleTaken && IsZoomOpen(0));
    SetWidgetVisible("stone", !m_bStoneTaken && IsZoomOpen(0));
    SetWidgetVisible("fish", !m_bFishTaken && IsZoomOpen(1));
    // Closes the way into the search once it is solved.
    SetWidgetVisible("Target_Screen_01_p1", !CrocodilesFound());
    // Opening a close-up shows its whole layout: the pickables not added yet stay unseen.
    if (!AllTwigsSet())
        for (const char* name : {"z1_i_stone", "z1_i_panicle", "z1_Particle_stone", "z1_Particle_panicle"})
            SetWidgetVisible(name, false);
    if (!m_bStoneUsed)
        SetWidgetVisible("z2_i_fish", false);
}

// Kept by hand: a widget newly shown or hidden by name, or a new pickable, needs its entry here
// for the check to cover it.
void TScreen_01::ListContent(TSceneContentRefs* refs) const {
    TMainScene::ListContent(refs);
    const char* const widgets[] = {"Particle_zoom_1", "Particle_zoom_2", "Particle_01_p1", "Particle_use_fish",
                                   "z1_i_stone",      "z1_i_panicle",    "z2_i_fish",      "z1_Particle_stone",
                                   "z1_Particle_panicle", "panicle2",   "stone",          "fish"};
    for (const char* name : widgets)
        refs->widgets.push_back({name, ""});
    refs->journalPages.push_back("task_loc_1_1");
    // This second page is added by 01P1, not by this scene.
    refs->journalPages.push_back("task_loc_1_2");
    for (const char* item : {"inventory_horn", "inventory_panicle", "inventory_fish"})
        refs->inventoryItems.push_back(item);
}

// Twigs count from 1 and the members from 0, so twig 5 is m_bTwigSet4. A number outside 1 to 5
// lands on twig 1's flag, and since the reference can be written through, callers check the range
// first, as UseTwigs does.
bool& TScreen_01::TwigFlag(int n) {
    bool* const flags[] = {&m_bTwigSet0, &m_bTwigSet1, &m_bTwigSet2, &m_bTwigSet3, &m_bTwigSet4};
    return *flags[n >= 1 && n <= 5 ? n - 1 : 0];
}

bool TScreen_01::AllTwigsSet() const {
    return m_bTwigSet0 && m_bTwigSet1 && m_bTwigSet2 && m_bTwigSet3 && m_bTwigSet4;
}

// Asks the search scene itself each time and keeps no copy, so the two cannot disagree. If that
// scene is not found, the crocodiles count as not found.
bool TScreen_01::CrocodilesFound() const {
    const TScreen_01P1* search = FindScene<TScreen_01P1>(App());
    return search != nullptr && search->m_iCurState >= 2;
}

void TScreen_01::Comment(const std::string& text) { HintWindow().ShowMessage(text); }

// The one place that counts the step up. A full run goes 0 zoom, 1 twig, 2 handle, 3 closed, 4
// broom, 5 closed, 6 exit. The counter is saved but the acceptance is not, so in a run without an
// acceptance the number stays as it was loaded.
void TScreen_01::NextTutorialStep() {
    if (!m_bTutorialAccepted)
        return;
    ++m_iTutorialStep;
    ShowTutorialStep();
}
