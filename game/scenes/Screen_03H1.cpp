//#*#Screen_03_H1
// Scene 03H1, behind the carnival gate: the player finds the first list for the umbrella, comes
// back after scene 07's first cut-scene for the second list and the tent peg, and returns to 03.

#include "game/scenes/Screen_03H1.h"

#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/Screen_01.h"
#include "game/scenes/Screen_07.h"
#include "services/LocTable.h"

#include <string>

namespace {

// Runs two lists of twelve hidden objects, one after the other, from a stage counter and a set of
// saved flags. Describe gives the skeleton the saved members, animations and click handlers,
// RegisterSceneObjects fills the first list and StartSecondList the second. A click or a use sets
// its flag, plays an animation and frees a waiting list object, and when a list is done
// OnAllHiddenObjectsFound picks the reward by stage. Two conditions live in other scenes and are
// read afresh when needed: the tutorial's acceptance in TScreen_01 and the cut-scene flag in
// TScreen_07. The tutorial is a step number that clicks, uses and the bow in the player's hand
// move.
constexpr const char* kLayout = "screen\\Screen_03_H1\\layout.xml";
// The tutorial's first step points at the HUD's list panel.
constexpr const char* kListAnchor = "GAMEMENU_ListTarget";

// Each animation path is used twice, to register the animation in Describe and to start it with
// PlaySceneAnimation, so both places must go through the same constant.
constexpr const char* kToothbrush = "screen\\Screen_03_h1\\toothbrush.xml";
constexpr const char* kClownTalk = "screen\\Screen_03_h1\\clown_talk.xml";
constexpr const char* kHatWithBow = "screen\\Screen_03_h1\\hat_with_bow.xml";
constexpr const char* kMetalButterfly = "screen\\Screen_03_h1\\metalbutterfly.xml";
constexpr const char* kPhoneToy = "screen\\Screen_03_h1\\phone_toy.xml";
constexpr const char* kToyHorse = "screen\\Screen_03_h1\\toy_horse.xml";
constexpr const char* kBoatWithSail = "screen\\Screen_03_h1\\boat_with_sail.xml";

// The tutorial steps that the bow moves on: "take bow", then "use them on hat".
constexpr int kStepTakeBow = 3;
// These numbers count the entries of m_TutorialSteps from 0: the list panel is 0, the cover 1, the
// toothbrush 2, the bow 3 and the hat 4. A step inserted before the bow shifts both.
constexpr int kStepUseOnHat = 4;

// Each usable of the scene: its target, the flag its use sets, its animation and the list
// object it frees.
struct TUsableRow {
    const char* usable;
    const char* target;
    // A pointer to a member, so that one loop in OnUsableObjectUsed can set a different flag for
    // each row.
    bool TScreen_03H1::*used;
    const char* animation;
    // Must name an object added with AddHiddenObjectWaiting, since the use is what releases it.
    const char* freed;
};
// Holds the usables of both lists: the first two rows are registered in RegisterSceneObjects, the
// last three in StartSecondList. Each pair of names must equal the pair registered there, or the
// use finds no row and its list object is not freed.
const TUsableRow kUsables[] = {
    {"u_bow", "hat", &TScreen_03H1::m_bBowUsed, kHatWithBow, "i_hat_with_bow"},
    {"u_metalbutterfly_left", "Target_use_metalbutterfly_right", &TScreen_03H1::m_bMetalButterflyLeftUsed,
     kMetalButterfly, "i_metalbutterfly"},
    {"u_paper_cup", "paper_cup", &TScreen_03H1::m_bPaperCupUsed, kPhoneToy, "i_phone_toy"},
    {"u_horse", "horse1", &TScreen_03H1::m_bHorseUsed, kToyHorse, "i_toy_horse"},
    {"u_sail", "boat", &TScreen_03H1::m_bSailUsed, kBoatWithSail, "i_boat_with_sail"},
};

// The widgets the lists find, in list order.
const char* const kFirstListWidgets[] = {
    "i_ball", "i_yo-yo", "i_cogwheel", "i_curtain_truss", "i_two", "i_shell", "i_clown", "i_chess_queen",
    "i_umbrella", "i_hat_with_bow", "i_toothbrush", "i_metalbutterfly",
};
// Like the first list's table, this one feeds only ListContent. The search itself is filled by
// name in StartSecondList, so an object that is swapped has to be changed in both places.
const char* const kSecondListWidgets[] = {
    "i_butterfly", "i_chicken_feet", "i_mouse", "i_sundial", "i_flag", "i_moon", "i_rose", "i_chestnut",
    "i_tentpeg", "i_phone_toy", "i_toy_horse", "i_boat_with_sail",
};
// The second list's targets, which show only while it runs.
const char* const kSecondListTargets[] = {"paper_cup", "horse1", "boat", "Target_use_phone_toy"};

} // namespace

// ---- The scene on its row ------------------------------------------------------------------

TSceneDescription TScreen_03H1::Describe(const TSceneTableRow& row) {
    // Starts from the table row's description; the assignments below then set what is particular
    // to this scene.
    TSceneDescription d = DescribeSceneRow(row);
    d.layout = kLayout;
    d.musicTrack = MUSIC_DIALOG2;
    d.ambientTrack = AMB_WOOD_123;

    // The saved members, in the element's order after "version".
    d.attributes = {
        SavedAttribute("m_iCurrentMessage", &TScreen_03H1::m_iTutorialStep),
        SavedAttribute("m_bCoverClicked", &TScreen_03H1::m_bCoverClicked, ATTR_TEXT01),
        SavedAttribute("m_bBowUsed", &TScreen_03H1::m_bBowUsed, ATTR_TEXT01),
        SavedAttribute("m_bMetalButterflyLeftUsed", &TScreen_03H1::m_bMetalButterflyLeftUsed, ATTR_TEXT01),
        SavedAttribute("m_bPaperCupUsed", &TScreen_03H1::m_bPaperCupUsed, ATTR_TEXT01),
        SavedAttribute("m_bHorseUsed", &TScreen_03H1::m_bHorseUsed, ATTR_TEXT01),
        SavedAttribute("m_bSailUsed", &TScreen_03H1::m_bSailUsed, ATTR_TEXT01),
        SavedAttribute("m_bPhoneToyClicked", &TScreen_03H1::m_bPhoneToyClicked, ATTR_TEXT01),
    };
    // The seven animations, saved in this order under their file names.
    d.animations = {
        SavedAnimation(kToothbrush),
        UseAnimation(kClownTalk, &TScreen_03H1::OnClownTalkEnd),
        SavedAnimation(kHatWithBow),
        SavedAnimation(kMetalButterfly),
        SavedAnimation(kPhoneToy),
        SavedAnimation(kToyHorse),
        SavedAnimation(kBoatWithSail),
    };
    // The clicks in walkthrough order (the usables' uses come through OnUsableObjectUsed).
    d.clicks = {
        OnClick("u_cover2", &TScreen_03H1::OnCoverClick),
        OnClick("hat", &TScreen_03H1::OnHatClick),
        OnClick("Target_use_metalbutterfly_right", &TScreen_03H1::OnButterflyHalfClick),
        OnClick("Target_use_phone_toy", &TScreen_03H1::OnPhoneToyClick),
        OnClick("Target_Back", &TScreen_03H1::OnBack),
    };
    return d;
}

// Describe runs before the base and the members are constructed. It is therefore static and hands
// over pointers to members instead of reading any values.
TScreen_03H1::TScreen_03H1(const TSceneTableRow& row) : THOVariantScene(Describe(row)) {
    // The order matters: OnMouseDown and UpdateScreen compare the step number with fixed positions
    // in this list.
    m_TutorialSteps = {
        {kListAnchor, LOC_GET_STRING("You have to find all the items on your list to receive a special tool from it to help you with your investigation.")},
        {"u_cover2", LOC_GET_STRING("There are several interactive objects in such scenes. They are indicated with color on your list. To open a cover CLICK on it and take tweezers.")},
        {"i_toothbrush", LOC_GET_STRING("You can take toothbrush now...")},
        {"u_bow", LOC_GET_STRING("Some interactions are more complex. To attach bow to hat take bow...")},
        {"hat", LOC_GET_STRING("And use them on hat...")},
    };
}

// Builds the first list as eight plain objects, the umbrella and three waiting ones, 8 + 1 + 3 =
// 12. The second list's objects stay out until StartSecondList adds them.
void TScreen_03H1::RegisterSceneObjects() {
    // The hat comes before the bow's usable, so it keeps the arrow (kind 1).
    AddTargetObject("u_cover2", 14);
    AddTargetObject("hat", 1);
    // Widget, target, visible, cursor kind, hidden, target hidden.
    AddUsableObject(TObjectWidget("u_bow"), TTargetWidget("hat"), true, 14, false, false);
    AddUsableObject(TObjectWidget("u_metalbutterfly_left"), TTargetWidget("Target_use_metalbutterfly_right"), true,
                    14, false, false);
    AddHiddenObject(TObjectWidget("i_ball"), LOC_GET_HOITEM("Ball"));
    AddHiddenObject(TObjectWidget("i_yo-yo"), LOC_GET_HOITEM("Yo Yo"));
    AddHiddenObject(TObjectWidget("i_cogwheel"), LOC_GET_HOITEM("Cog Wheel"));
    AddHiddenObject(TObjectWidget("i_curtain_truss"), LOC_GET_HOITEM("Curtain Truss"));
    AddHiddenObject(TObjectWidget("i_two"), LOC_GET_HOITEM("Two"));
    AddHiddenObject(TObjectWidget("i_shell"), LOC_GET_HOITEM("Shell"));
    AddHiddenObject(TObjectWidget("i_clown"), LOC_GET_HOITEM("Clown"));
    AddHiddenObject(TObjectWidget("i_chess_queen"), LOC_GET_HOITEM("Chess Queen"));
    // Stands between the eight plain objects and the remaining four; StartSecondList makes the
    // same call at the same place.
    LimitHiddenObjects(8);
    AddHiddenObject(TObjectWidget("i_umbrella"), LOC_GET_HOITEM("Umbrella"));
    // The three waiting objects are freed by different routes: the toothbrush by OnCoverClick, the
    // hat and the butterfly through their rows in kUsables.
    AddHiddenObjectWaiting(TObjectWidget("i_hat_with_bow"), LOC_GET_HOITEM("Hat with Bow"));
    AddHiddenObjectWaiting(TObjectWidget("i_toothbrush"), LOC_GET_HOITEM("Toothbrush"));
    AddHiddenObjectWaiting(TObjectWidget("i_metalbutterfly"), LOC_GET_HOITEM("Metal Butterfly"));
}

void TScreen_03H1::AfterSceneLoad() { UpdateScreen(); }

// Only stage 1 leads into the second list. StartSecondList sets stage 2, so a later entry does not
// pass this test and start the list over.
void TScreen_03H1::StartHiddenObjectLists() {
    if (m_iCurState == STAGE_FIRST_DONE && SecondListOpen())
        StartSecondList();
}

void TScreen_03H1::EnterScreen() {
    // Set before anything below asks TutorialAccepted; otherwise NextTutorialStep would return
    // without showing the first step.
    if (IsDebugProfile())
        if (TScreen_01* swamp = FindScene<TScreen_01>(App()))
            swamp->m_bTutorialAccepted = true;
    THOVariantScene::EnterScreen();
    // A negative number means that no step was shown yet, and the call raises -1 to 0. A step
    // already reached is kept when the player comes back.
    if (m_iTutorialStep < 0)
        NextTutorialStep();
}

void TScreen_03H1::UpdateScreen() {
    // The developer profile takes the umbrella and searches on at once: the way back the OK
    // set up is replaced by the second list.
    if (m_iCurState == STAGE_FIRST_DONE && m_fLeaveTime != 0 && IsDebugProfile()) {
        // Cleared before the base update, so that the pending way back is gone when that update
        // runs. StartSecondList then sets stage 2, which keeps this block from running again on
        // the next frame.
        m_fLeaveTime = 0;
        StartSecondList();
    }
    THOVariantScene::UpdateScreen();
    if (!Tutorial().IsEnabled())
        return;
    // May be null when the cursor holds nothing, so it is tested before its name is read.
    kvWidget* held = Cursor().GetAttachment();
    if (held != nullptr && std::string(held->GetName()) == "u_bow") {
        // Moves on only from step 3, so holding the bow over many frames advances the tutorial
        // once, from 3 to 4.
        if (m_iTutorialStep == kStepTakeBow) {
            Tutorial().Close();
            NextTutorialStep();
        }
        // While the bow is held the check for a dropped bow below must not run.
        return;
    }
    // The bow was let go: "take bow" again, closed and shown in the same frame.
    if (held == nullptr && m_iTutorialStep == kStepUseOnHat && !Inventory().IsWidgetFlying(FindWidget("u_bow"))) {
        // Reached only when the bow is neither held nor flying, so the step does not fall back
        // while the widget is still on its way. A drop takes 4 back to 3; a successful use raises
        // 4 to 5 in OnUsableObjectUsed, and then this test no longer matches.
        m_iTutorialStep = kStepTakeBow;
        Tutorial().Close();
        ShowTutorialStep();
    }
}

bool TScreen_03H1::OnMouseDown(int x, int y, int button, int clickCount) {
    // Step 0 only points at the list panel and has no object to click, so any press serves to move
    // on to the cover step.
    if (m_iTutorialStep == 0) {
        NextTutorialStep();
        ApplyObjectState();
        return false;
    }
    return THOVariantScene::OnMouseDown(x, y, button, clickCount);
}

// ---- The clicks ----------------------------------------------------------------------------

void TScreen_03H1::OnCoverClick() {
    // MakeHint reads this flag and stops pointing at the cover once it is set.
    m_bCoverClicked = true;
    PlaySceneAnimation(kToothbrush);
    FreeHiddenObject("i_toothbrush");
    // With the target gone the cover cannot be clicked again, so the animation and the tutorial
    // step happen once.
    RemoveTargetObject("u_cover2");
    NextTutorialStep();
    RefreshScene();
}

void TScreen_03H1::OnHiddenObjectClick(kvWidget* widget) {
    // The name is read below, so a null widget has to leave here.
    if (widget == nullptr)
        return;
    const std::string name = widget->GetName();
    // Finding the toothbrush at step 2 leads to step 3, which asks for the bow. Other list objects
    // leave the tutorial alone.
    if (name == "i_toothbrush" || name == "i_hat_with_bow")
        NextTutorialStep();
    THOVariantScene::OnHiddenObjectClick(widget);
}

void TScreen_03H1::OnHatClick() { Comment(LOC_GET_STRING("Something is missing here.")); }

// Looks for the row that matches both the usable and its target and applies that row's flag,
// animation and freed object. A pair without a row gets only the default handling.
void TScreen_03H1::OnUsableObjectUsed(UsableObject& object) {
    for (const TUsableRow& row : kUsables) {
        if (object.widgetName != row.usable || object.onWidgetName != row.target)
            continue;
        this->*row.used = true;
        PlaySceneAnimation(row.animation);
        FreeHiddenObject(row.freed);
        // The bow is the only usable that the tutorial speaks of; its use ends step 4.
        if (object.widgetName == "u_bow")
            NextTutorialStep();
        break;
    }
    // Runs after the row's effect, so the flag is set and the list object freed before the default
    // handling starts.
    THOVariantScene::OnUsableObjectUsed(object);
    RefreshScene();
}

void TScreen_03H1::OnButterflyHalfClick() { Comment(LOC_GET_STRING("There is only a half of it.")); }

// This click does not free the list object i_phone_toy; that takes the paper cup's use. It starts
// the clown's animation, whose end calls OnClownTalkEnd for the second message.
void TScreen_03H1::OnPhoneToyClick() {
    m_bPhoneToyClicked = true;
    Comment(LOC_GET_STRING("Don't touch this!"));
    PlaySceneAnimation(kClownTalk);
    // Removed after the first click, so the clown speaks once.
    RemoveTargetObject("Target_use_phone_toy");
    RefreshScene();
}

void TScreen_03H1::OnClownTalkEnd(void* arg) {
    (void)arg;
    Comment(LOC_GET_STRING("Oh my God! It was the clown's voice! But how... I always thought it is just a child's toy."));
}

void TScreen_03H1::OnBack() { BackByTarget(); }

void TScreen_03H1::OnAllHiddenObjectsFound() {
    // The stage decides which reward is paid. In the two done stages neither branch matches, so a
    // repeated call pays nothing.
    if (m_iCurState == STAGE_FIRST_LIST)
        FinishHiddenObjectList(TItemId(FIRST_REWARD), TItemDisplayName(LOC_GET_PICITEM("inventory_umbrella", "Umbrella")));
    else if (m_iCurState == STAGE_SECOND_LIST)
        FinishHiddenObjectList(TItemId(SECOND_REWARD), TItemDisplayName(LOC_GET_PICITEM("inventory_tentpeg", "Tentpeg")));
}

void TScreen_03H1::StartSecondList() {
    // The reset has to come before the additions, because everything registered below belongs to
    // the new list.
    ResetScene(false, false, false, true);
    AddHiddenObject(TObjectWidget("i_butterfly"), LOC_GET_HOITEM("Butterfly"));
    AddHiddenObject(TObjectWidget("i_chicken_feet"), LOC_GET_HOITEM("Chicken Feet"));
    AddHiddenObject(TObjectWidget("i_mouse"), LOC_GET_HOITEM("Mouse"));
    AddHiddenObject(TObjectWidget("i_sundial"), LOC_GET_HOITEM("Sundial"));
    AddHiddenObject(TObjectWidget("i_flag"), LOC_GET_HOITEM("Flag"));
    AddHiddenObject(TObjectWidget("i_moon"), LOC_GET_HOITEM("Moon"));
    AddHiddenObject(TObjectWidget("i_rose"), LOC_GET_HOITEM("Rose"));
    AddHiddenObject(TObjectWidget("i_chestnut"), LOC_GET_HOITEM("Chestnut"));
    LimitHiddenObjects(8);
    AddHiddenObject(TObjectWidget("i_tentpeg"), LOC_GET_HOITEM("Tentpeg"));
    // These three wait for the last three rows of kUsables: the paper cup frees the phone toy, the
    // horse the toy horse and the sail the boat.
    AddHiddenObjectWaiting(TObjectWidget("i_phone_toy"), LOC_GET_HOITEM("Phone Toy"));
    AddHiddenObjectWaiting(TObjectWidget("i_toy_horse"), LOC_GET_HOITEM("Toy Horse"));
    AddHiddenObjectWaiting(TObjectWidget("i_boat_with_sail"), LOC_GET_HOITEM("Boat with Sail"));
    // Widget, target, visible, cursor kind, hidden, target hidden.
    AddUsableObject(TObjectWidget("u_paper_cup"), TTargetWidget("paper_cup"), true, 14, false, false);
    AddUsableObject(TObjectWidget("u_horse"), TTargetWidget("horse1"), true, 14, false, false);
    AddUsableObject(TObjectWidget("u_sail"), TTargetWidget("boat"), true, 14, false, false);
    // Its click handler is already in Describe's table, but the target is registered only now,
    // when the second list begins.
    AddTargetObject("Target_use_phone_toy", 14);
    // Called once the list, the usables and the target are all registered, so the search starts on
    // the complete set.
    StartSearch();
    // Set before the refresh, because UpdateSceneWidgets reads the stage to decide whether the
    // second list's targets may show.
    m_iCurState = STAGE_SECOND_LIST;
    RefreshScene();
}

// ---- The hints -----------------------------------------------------------------------------

bool TScreen_03H1::MakeHint() {
    if (HintListObject())
        return true;
    // Matters during the first list only: the toothbrush is on that list and is freed by opening
    // the cover, so the list cannot be completed with the cover shut.
    if (!m_bCoverClicked) {
        Hints().HintAtWidget(FindWidget("u_cover2"));
        return true;
    }
    Hints().ShowNothingToDo();
    return false;
}

bool TScreen_03H1::HasPendingWork(std::vector<int>* visited) {
    // A location already on the walk answers false, which keeps scenes that ask one another from
    // going round in circles.
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    // Stage 1 counts only if the second list can start. With the umbrella won and scene 07's
    // cut-scene not yet played the answer is false, and at stage 3 it is false for good.
    return m_iCurState == STAGE_FIRST_LIST || (m_iCurState == STAGE_FIRST_DONE && SecondListOpen()) ||
           m_iCurState == STAGE_SECOND_LIST;
}

// ---- The scene's own helpers ---------------------------------------------------------------

void TScreen_03H1::UpdateSceneWidgets() {
    // Before the second list its targets are not in the scene; once it runs, a used target
    // is the usable's to hide.
    const bool second = m_iCurState >= STAGE_SECOND_LIST;
    SetWidgetVisible("Target_use_phone_toy", second);
    if (!second)
        for (const char* target : {"paper_cup", "horse1", "boat"})
            SetWidgetVisible(target, false);
}

bool TScreen_03H1::SecondListOpen() const {
    const TScreen_07* seller = FindScene<TScreen_07>(App());
    // If scene 07 is not found, the second list counts as closed.
    return seller != nullptr && seller->m_bTrailer1Played;
}

void TScreen_03H1::NextTutorialStep() {
    // Checked here so that callers can call this without a test of their own; without the tutorial
    // the step number does not move.
    if (!TutorialAccepted())
        return;
    ++m_iTutorialStep;
    ShowTutorialStep();
}

bool TScreen_03H1::TutorialAccepted() const {
    const TScreen_01* swamp = FindScene<TScreen_01>(App());
    // If scene 01 is not found, the tutorial counts as not accepted.
    return swamp != nullptr && swamp->m_bTutorialAccepted;
}

void TScreen_03H1::Comment(const std::string& text) { HintWindow().ShowMessage(text); }

void TScreen_03H1::ListContent(TSceneContentRefs* refs) const {
    THOVariantScene::ListContent(refs);
    for (const char* widget : {"Target_Back", "u_cover2", "hat", "Target_use_phone_toy"})
        refs->widgets.push_back({widget, kLayout});
    // Names may be listed twice: the hat, for one, is in the click targets above and again here as
    // the bow's target.
    for (const TUsableRow& row : kUsables) {
        refs->widgets.push_back({row.usable, kLayout});
        refs->widgets.push_back({row.target, kLayout});
    }
    for (const char* widget : kFirstListWidgets) {
        refs->widgets.push_back({widget, kLayout});
        // Each list object needs a second widget named with this suffix, so i_ball also requires
        // i_ball_sh in the layout.
        refs->widgets.push_back({std::string(widget) + "_sh", kLayout});
    }
    for (const char* widget : kSecondListWidgets) {
        refs->widgets.push_back({widget, kLayout});
        refs->widgets.push_back({std::string(widget) + "_sh", kLayout});
    }
    for (const char* widget : kSecondListTargets)
        refs->widgets.push_back({widget, kLayout});
    // The first step's anchor is the HUD's list panel, which lies below the HUD's top and takes
    // the list's clicks: it is the HUD's, not the scene's, and the HUD's own tests hold it.
    for (const auto& step : m_TutorialSteps)
        if (step.first != kListAnchor)
            refs->widgets.push_back({step.first, kLayout});
    // The same constants name the items in OnAllHiddenObjectsFound, so the check covers exactly
    // what the lists pay.
    refs->inventoryItems.push_back(FIRST_REWARD);
    refs->inventoryItems.push_back(SECOND_REWARD);
}
