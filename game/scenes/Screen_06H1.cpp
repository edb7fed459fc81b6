//#*#Screen_06_H1
// Scene 06H1, the second hidden-object scene: in the landrover's trunk the player finds a list for
// the screwdriver, later a second for the bucket, and goes back to scene 06 after each.

#include "game/scenes/Screen_06H1.h"

#include "engine/kvCallback.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/Screen_01.h"
#include "game/scenes/Screen_07.h"
#include "services/LocTable.h"

#include <string>

namespace {

constexpr const char* kLayout = "screen\\Screen_06_H1\\layout.xml";
// The HUD layout, which holds the tutorial step's anchor.
constexpr const char* kHudLayout = "screen\\GameMenu\\layout.xml";
constexpr const char* kClickCase1 = "screen\\Screen_06_h1\\click_case1.xml";
constexpr const char* kClickCase2 = "screen\\Screen_06_h1\\click_case2.xml";
constexpr const char* kUseThread = "screen\\Screen_06_h1\\use_thread.xml";

constexpr const char* kCase1 = "Target_click_case1";
constexpr const char* kCase2 = "Target_click_case2";
constexpr const char* kThread = "u_thread";
constexpr const char* kThreadTarget = "Target_use_thread";
// This and the lampshade are the two locked objects. RegisterSceneObjects adds them by the same
// text written out as literals, and FreeHiddenObject is given these constants, so the spellings
// must stay the same in both places.
constexpr const char* kScrewdriverObject = "i_screwdriver";
constexpr const char* kLampshadeObject = "i_lampshade";

// Every object of the two lists, as the layout holds them (the content check finds each).
const char* const kListObjects[] = {
    "i_bone", "i_baseball", "i_dice", "i_glove", "i_tiger", "i_lightbulb", "i_meter", "i_scorpion",
    kScrewdriverObject, kLampshadeObject, "i_North_Amerika", "i_bottle", "i_harmonica", "i_pin", "i_thimble",
    "i_wrench", "i_weight", "i_candy1", "i_candy2", "i_candy3", "i_candy4", "i_candy5", "i_bucket",
};

} // namespace

// ---- The scene on its row ------------------------------------------------------------------

TSceneDescription TScreen_06H1::Describe(const TSceneTableRow& row) {
    TSceneDescription d = DescribeSceneRow(row);
    d.layout = kLayout;
    d.musicTrack = MUSIC_AMERICA;
    d.ambientTrack = AMB_TOWN;

    // The save key differs from the member's name. The string is what a saved game holds, so
    // changing it would lose the step stored in existing saves.
    d.attributes.push_back(SavedAttribute("m_iCurrentMessage", &TScreen_06H1::m_iTutorialStep));
    d.attributes.push_back(SavedAttribute("m_bCase1Clicked", &TScreen_06H1::m_bCase1Clicked, ATTR_TEXT01));
    d.attributes.push_back(SavedAttribute("m_bCase2Clicked", &TScreen_06H1::m_bCase2Clicked, ATTR_TEXT01));
    d.attributes.push_back(SavedAttribute("m_bThreadUsed", &TScreen_06H1::m_bThreadUsed, ATTR_TEXT01));

    // Played once with no end member; a load shows each where it stood.
    d.animations.push_back(SavedAnimation(kClickCase1));
    d.animations.push_back(SavedAnimation(kClickCase2));
    d.animations.push_back(SavedAnimation(kUseThread));

    // The thread's target is not in this table: using the thread arrives through
    // OnUsableObjectUsed instead.
    d.clicks.push_back(OnClick("Target_Back", &TScreen_06H1::OnBack));
    d.clicks.push_back(OnClick(kCase1, &TScreen_06H1::OnCase1Click));
    d.clicks.push_back(OnClick(kCase2, &TScreen_06H1::OnCase2Click));
    return d;
}

TScreen_06H1::TScreen_06H1(const TSceneTableRow& row) : THOVariantScene(Describe(row)) {
    // The first half of the pair is the widget the step points at, the second its text. This is
    // the one step there is, so index 0 means it is on screen, a negative index that it has not
    // been shown yet, and 1 that it is over.
    m_TutorialSteps.push_back({"GAMEMENU_coulisse", LOC_GET_STRING("You have to find all the items on your list to receive a special tool from it to help you with your investigation. This item will be stored in your inventory so you can use it later. Click the Hint button in a Hidden Object Scene and an item from your list will be revealed in the scene. After each hint, you'll need to let your hint meter recharge before you can use it again.")});
}

void TScreen_06H1::RegisterSceneObjects() {
    HOList().SetBigMode(true);
    // After "Target_Back". The thread: widget, target, visible, cursor kind, hidden, target hidden.
    AddUsableObject(TObjectWidget(kThread), TTargetWidget(kThreadTarget), true, 14, false, false);
    AddTargetObject(kCase1, 14);
    AddHiddenObject(TObjectWidget("i_bone"), LOC_GET_HOITEM("Bone"));
    AddHiddenObject(TObjectWidget("i_baseball"), LOC_GET_HOITEM("Baseball"));
    AddHiddenObject(TObjectWidget("i_dice"), LOC_GET_HOITEM("Dice"));
    AddHiddenObject(TObjectWidget("i_glove"), LOC_GET_HOITEM("Glove"));
    AddHiddenObject(TObjectWidget("i_tiger"), LOC_GET_HOITEM("Tiger"));
    AddHiddenObject(TObjectWidget("i_lightbulb"), LOC_GET_HOITEM("Lightbulb"));
    AddHiddenObject(TObjectWidget("i_meter"), LOC_GET_HOITEM("Meter"));
    AddHiddenObject(TObjectWidget("i_scorpion"), LOC_GET_HOITEM("Scorpion"));
    // One of the eight goes, a different one on every entry: its widget stays but finds nothing.
    LimitHiddenObjects(FIRST_LIST_PLAIN);
    // The two locked objects come after the limit, which therefore draws from the eight plain ones
    // alone and can never drop them. Seven kept plus these two make nine to find, and the list
    // cannot be finished until case 1 is open and the thread has been used.
    AddHiddenObjectWaiting(TObjectWidget("i_screwdriver"), LOC_GET_HOITEM("Screw Driver"));
    AddHiddenObjectWaiting(TObjectWidget("i_lampshade"), LOC_GET_HOITEM("Lampshade"));
}

void TScreen_06H1::AfterSceneLoad() { UpdateScreen(); }

void TScreen_06H1::StartHiddenObjectLists() {
    const TScreen_07* seller = FindScene<TScreen_07>(App());
    // StartSecondList moves the stage on to 2, so this test passes once per game. Without scene 07
    // the first list simply stays done.
    if (m_iCurState == STAGE_FIRST_DONE && seller != nullptr && seller->m_iCurState >= 1)
        StartSecondList();
    if (!TutorialAccepted())
        return;
    // A negative index goes through NextTutorialStep, which raises -1 to 0 and shows the step. Any
    // other value is handed on as it stands: 0 shows the step again after a reload, 1 lies past
    // the last step.
    if (m_iTutorialStep < 0)
        NextTutorialStep();
    else
        ShowTutorialStep();
}

void TScreen_06H1::StartSecondList() {
    // The first list and its targets have to go before the second is added. The big mode is then
    // set anew, as RegisterSceneObjects did for the first list.
    ResetScene(false, false, false, true);
    HOList().SetBigMode(true);
    AddHiddenObject(TObjectWidget("i_North_Amerika"), LOC_GET_HOITEM("North Amerika"));
    AddHiddenObject(TObjectWidget("i_bottle"), LOC_GET_HOITEM("Bottle"));
    AddHiddenObject(TObjectWidget("i_harmonica"), LOC_GET_HOITEM("Harmonica"));
    AddHiddenObject(TObjectWidget("i_pin"), LOC_GET_HOITEM("Pin"));
    AddHiddenObject(TObjectWidget("i_thimble"), LOC_GET_HOITEM("Thimble"));
    AddHiddenObject(TObjectWidget("i_wrench"), LOC_GET_HOITEM("Wrench"));
    AddHiddenObject(TObjectWidget("i_weight"), LOC_GET_HOITEM("Weight"));
    // Five candies, one entry that counts five.
    AddHiddenObject(TObjectWidget("i_candy1"), LOC_GET_HOITEM("Candy"));
    AddHiddenObject(TObjectWidget("i_candy2"), LOC_GET_HOITEM("Candy"));
    AddHiddenObject(TObjectWidget("i_candy3"), LOC_GET_HOITEM("Candy"));
    AddHiddenObject(TObjectWidget("i_candy4"), LOC_GET_HOITEM("Candy"));
    AddHiddenObject(TObjectWidget("i_candy5"), LOC_GET_HOITEM("Candy"));
    // The eight entries are all kept.
    LimitHiddenObjects(8);
    // Added after the limit, like the locked pair of the first list, so the reward cannot be
    // dropped: seven plain entries, the candies and the bucket make nine. It is not added as
    // waiting, so it can be found with case 2 still shut.
    AddHiddenObject(TObjectWidget("i_bucket"), LOC_GET_HOITEM("Bucket"));
    AddTargetObject(kCase2, 14);
    StartSearch();
    // From this stage on, finding everything pays the bucket and MakeHint points at case 2 instead
    // of case 1.
    m_iCurState = STAGE_SECOND_LIST;
    ApplyObjectState();
}

// ---- The clicks ----------------------------------------------------------------------------

void TScreen_06H1::OnBack() { BackByTarget(); }

void TScreen_06H1::OnCase1Click() {
    // MakeHint reads the flag to stop pointing at the case. The target is removed below as well,
    // so the case opens once.
    m_bCase1Clicked = true;
    PlaySceneAnimation(kClickCase1);
    FreeHiddenObject(kScrewdriverObject);
    RemoveTargetObject(kCase1);
}

void TScreen_06H1::OnCase2Click() {
    m_bCase2Clicked = true;
    PlaySceneAnimation(kClickCase2);
    RemoveTargetObject(kCase2);
}

void TScreen_06H1::OnUsableObjectUsed(UsableObject& object) {
    // Both names are compared, so another pairing frees nothing here. The base class gets its call
    // in either case.
    if (object.widgetName == kThread && object.onWidgetName == kThreadTarget) {
        m_bThreadUsed = true;
        PlaySceneAnimation(kUseThread);
        FreeHiddenObject(kLampshadeObject);
    }
    THOVariantScene::OnUsableObjectUsed(object);
}

bool TScreen_06H1::OnMouseDown(int x, int y, int button, int clickCount) {
    // The step on screen: the press closes it, counts as no misclick and goes on to the widgets.
    // It closes it also after a restart, when this run's tutorial answer is not known.
    if (m_iTutorialStep == 0) {
        // The index goes from 0 to 1, so this branch is taken once, and later presses go straight
        // to the base class.
        ++m_iTutorialStep;
        ShowTutorialStep();
        ApplyObjectState();
        return false;
    }
    return THOVariantScene::OnMouseDown(x, y, button, clickCount);
}

void TScreen_06H1::OnAllHiddenObjectsFound() {
    // Any stage but the first counts as the second list, whose reward and window
    // FinishHiddenObjectList handles. The first list opens the found window itself, because its
    // own callback must run on closing.
    if (m_iCurState != STAGE_FIRST_LIST) {
        FinishHiddenObjectList(TItemId(BUCKET), TItemDisplayName(LOC_GET_PICITEM("inventory_bucket", "Bucket")));
        m_iCurState = STAGE_SECOND_DONE;
        return;
    }
    HideAllHiddenObjects();
    ResetScene(false, false, false, true);
    FoundWindow().Show(new TkvFunctor<TScreen_06H1>(this, &TScreen_06H1::OnScrewdriverWindowClosed),
                       {{SCREWDRIVER, LOC_GET_PICITEM("inventory_screwdriver", "Screwdriver")}});
    m_iCurState = STAGE_FIRST_DONE;
    ApplyObjectState();
}

void TScreen_06H1::OnScrewdriverWindowClosed(void* arg) {
    (void)arg;
    // The item is given before the check below, so the player keeps the screwdriver even if the
    // scene was left with the window still open.
    Inventory().AddItem(LOC_GET_PICITEM("inventory_screwdriver", "Screwdriver"), SCREWDRIVER, 0, false, 0);
    // The window also closes when the layouts go, after the scene was left: then nothing more.
    if (!IsCurrentScene())
        return;
    // Unlike StartHiddenObjectLists, this way into the second list does not ask how far scene 07
    // has come.
    if (IsDebugProfile())
        StartSecondList();
    else
        m_fLeaveTime = GetGameTime() + 1.0f;
}

// ---- The hints -----------------------------------------------------------------------------

bool TScreen_06H1::MakeHint() {
    // The cases come second: with the plain objects found and the thread used but case 1 shut, the
    // screwdriver is still locked, so there is no object to show and the hint falls to the case.
    if (HintListObject())
        return true;
    if (m_iCurState == STAGE_FIRST_LIST && !m_bCase1Clicked) {
        Hints().HintAtWidget(FindWidget(kCase1));
        return false;
    }
    if (m_iCurState == STAGE_SECOND_LIST && !m_bCase2Clicked) {
        Hints().HintAtWidget(FindWidget(kCase2));
        return false;
    }
    Hints().ShowNothingToDo();
    return false;
}

bool TScreen_06H1::HasPendingWork(std::vector<int>* visited) {
    // The visited list stops scenes that ask one another from going round in circles: a scene
    // already on it answers false.
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    switch (m_iCurState) {
    case STAGE_FIRST_LIST:
    case STAGE_SECOND_LIST:
        return true;
    case STAGE_FIRST_DONE: {
        const TScreen_07* seller = FindScene<TScreen_07>(App());
        // The same condition as in StartHiddenObjectLists, so work is reported exactly when
        // entering would start the second list. Change both together.
        return seller != nullptr && seller->m_iCurState >= 1;
    }
    default:
        return false;
    }
}

// ---- The scene's own helpers ---------------------------------------------------------------

bool TScreen_06H1::TutorialAccepted() const {
    const TScreen_01* swamp = FindScene<TScreen_01>(App());
    // If scene 01 is not found, the tutorial counts as declined.
    return swamp != nullptr && swamp->m_bTutorialAccepted;
}

void TScreen_06H1::NextTutorialStep() {
    if (!TutorialAccepted())
        return;
    ++m_iTutorialStep;
    ShowTutorialStep();
}

void TScreen_06H1::ListContent(TSceneContentRefs* refs) const {
    THOVariantScene::ListContent(refs);
    for (const char* widget : {"Target_Back", kCase1, kCase2, kThread, kThreadTarget})
        refs->widgets.push_back({widget, kLayout});
    // kListObjects repeats the names used in RegisterSceneObjects and StartSecondList, so an
    // object added to either list must be entered there too, or it is missing from this content
    // list.
    for (const char* widget : kListObjects)
        refs->widgets.push_back({widget, kLayout});
    for (const auto& step : m_TutorialSteps)
        refs->widgets.push_back({step.first, kHudLayout});
    refs->inventoryItems.push_back(SCREWDRIVER);
    refs->inventoryItems.push_back(BUCKET);
}
