// Scene 01P1, the crocodile search: in the swamp beside scene 01 the player clicks the hiding
// places until six crocodiles are up, and goes back to scene 01, where they make the way over.

#include "game/scenes/Screen_01P1.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/SoundEffectTable.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "services/LocTable.h"
#include "services/TextUtils.h"

#include <string>

namespace {

constexpr const char* kLayout = "screen\\Screen_01_p1\\layout.xml";
// The HUD layout, which holds the anchor of the puzzles' skip step.
constexpr const char* kHudLayout = "screen\\GameMenu\\layout.xml";
constexpr const char* kHidingPlace = "alligator_hide";

const char* const kLoops[] = {
    "screen\\screen_01_p1\\loop_after_start.xml",
    "screen\\screen_01_p1\\loop_after_start1.xml",
    "screen\\screen_01_p1\\loop_after_start2.xml",
};
// Crocodile N's rise and its way back down, by N - 1.
const char* const kUp[TScreen_01P1::HIDING_PLACES] = {
    "screen\\Screen_01_p1\\alligator_up1.xml",  "screen\\Screen_01_p1\\alligator_up2.xml",
    "screen\\Screen_01_p1\\alligator_up3.xml",  "screen\\Screen_01_p1\\alligator_up4.xml",
    "screen\\Screen_01_p1\\alligator_up5.xml",  "screen\\Screen_01_p1\\alligator_up6.xml",
    "screen\\Screen_01_p1\\alligator_up7.xml",  "screen\\Screen_01_p1\\alligator_up8.xml",
    "screen\\Screen_01_p1\\alligator_up9.xml",  "screen\\Screen_01_p1\\alligator_up10.xml",
    "screen\\Screen_01_p1\\alligator_up11.xml", "screen\\Screen_01_p1\\alligator_up12.xml",
};
const char* const kDown[TScreen_01P1::HIDING_PLACES] = {
    "screen\\Screen_01_p1\\alligator_down1.xml",  "screen\\Screen_01_p1\\alligator_down2.xml",
    "screen\\Screen_01_p1\\alligator_down3.xml",  "screen\\Screen_01_p1\\alligator_down4.xml",
    "screen\\Screen_01_p1\\alligator_down5.xml",  "screen\\Screen_01_p1\\alligator_down6.xml",
    "screen\\Screen_01_p1\\alligator_down7.xml",  "screen\\Screen_01_p1\\alligator_down8.xml",
    "screen\\Screen_01_p1\\alligator_down9.xml",  "screen\\Screen_01_p1\\alligator_down10.xml",
    "screen\\Screen_01_p1\\alligator_down11.xml", "screen\\Screen_01_p1\\alligator_down12.xml",
};
// Crocodiles 3 and 10 come into their hiding places (the third and the sixth miss) and leave
// them again (the reset).
constexpr const char* kHide3 = "screen\\Screen_01_p1\\alligator_hide3.xml";
constexpr const char* kHide10 = "screen\\Screen_01_p1\\alligator_hide10.xml";
constexpr const char* kUnhide3 = "screen\\Screen_01_p1\\alligator_unhide3.xml";
constexpr const char* kUnhide10 = "screen\\Screen_01_p1\\alligator_unhide10.xml";

// The hiding places open at the start, in the order they are added; 3 and 10 come later.
const int kStartPlaces[] = {1, 12, 2, 4, 5, 6, 7, 8, 9, 11};

bool TScreen_01P1::* const kUpPlayed[16] = {
    &TScreen_01P1::m_bUpPlayed0,  &TScreen_01P1::m_bUpPlayed1,  &TScreen_01P1::m_bUpPlayed2,
    &TScreen_01P1::m_bUpPlayed3,  &TScreen_01P1::m_bUpPlayed4,  &TScreen_01P1::m_bUpPlayed5,
    &TScreen_01P1::m_bUpPlayed6,  &TScreen_01P1::m_bUpPlayed7,  &TScreen_01P1::m_bUpPlayed8,
    &TScreen_01P1::m_bUpPlayed9,  &TScreen_01P1::m_bUpPlayed10, &TScreen_01P1::m_bUpPlayed11,
    &TScreen_01P1::m_bUpPlayed12, &TScreen_01P1::m_bUpPlayed13, &TScreen_01P1::m_bUpPlayed14,
    &TScreen_01P1::m_bUpPlayed15,
};
const char* const kUpPlayedNames[16] = {
    "m_bUpPlayed0",  "m_bUpPlayed1",  "m_bUpPlayed2",  "m_bUpPlayed3",  "m_bUpPlayed4",  "m_bUpPlayed5",
    "m_bUpPlayed6",  "m_bUpPlayed7",  "m_bUpPlayed8",  "m_bUpPlayed9",  "m_bUpPlayed10", "m_bUpPlayed11",
    "m_bUpPlayed12", "m_bUpPlayed13", "m_bUpPlayed14", "m_bUpPlayed15",
};

std::string PlaceName(int n) { return kHidingPlace + std::to_string(n); }

} // namespace

// ---- The scene on its row ------------------------------------------------------------------

TSceneDescription TScreen_01P1::Describe(const TSceneTableRow& row) {
    TSceneDescription d = DescribeSceneRow(row);
    d.layout = kLayout;
    d.musicTrack = MUSIC_CAVE;
    d.ambientTrack = AMB_WOOD_120_127;
    // Skip mode starts in the playing stage; this puzzle names one no stage reaches, so it never
    // starts (its key and its saved meter stay).
    d.puzzlePlayingState = -1;
    d.skipTimeWriter = ATTR_FLOAT_CUT;

    d.attributes.push_back(SavedAttribute("m_iFoundCnt", &TScreen_01P1::m_iFoundCnt));
    d.attributes.push_back(SavedAttribute("m_iFaultCount", &TScreen_01P1::m_iFaultCount));
    for (int n = 0; n < 16; ++n)
        d.attributes.push_back(SavedAttribute(kUpPlayedNames[n], kUpPlayed[n], ATTR_TEXT01));

    for (const char* loop : kLoops)
        d.animations.push_back(LoopAnimation(loop));
    // A full load shows crocodiles 3 and 10 in their places once their miss has come, and every
    // found crocodile up.
    d.animations.push_back(StateAnimation(kHide3, &TScreen_01P1::m_iFaultCount, MISSES_FOR_3));
    d.animations.push_back(StateAnimation(kHide10, &TScreen_01P1::m_iFaultCount, MISSES_FOR_10));
    for (int n = 1; n <= HIDING_PLACES; ++n)
        d.animations.push_back(StateAnimation(kUp[n - 1], kUpPlayed[n]));
    for (int n = 1; n <= HIDING_PLACES; ++n)
        d.animations.push_back(OnceAnimation(kDown[n - 1]));
    d.animations.push_back(OnceAnimation(kUnhide3));
    d.animations.push_back(OnceAnimation(kUnhide10));

    d.clicks.push_back(OnClickPrefix(kHidingPlace, &TScreen_01P1::OnHidingPlaceClick));
    d.clicks.push_back(OnClick("Target_Blocker", &TScreen_01P1::OnBlockerClick));
    d.clicks.push_back(OnClick("Target_Back", &TScreen_01P1::OnBack));
    return d;
}

TScreen_01P1::TScreen_01P1(const TSceneTableRow& row) : TPuzzleScene(Describe(row)) {
    // The puzzles' one step about skipping: held, never shown here (the hint button gives the
    // crocodiles, not the skip).
    m_TutorialSteps.push_back({"GAMEMENU_hint_zone", LOC_GET_STRING("Mini Games are puzzles you have to solve in order to move forward in the game. If you can't solve a mini game, you can wait for the Skip button to charge up and skip the game. Also you may always click on the reset button to reset the game.")});
}

void TScreen_01P1::RegisterSceneObjects() {
    // After "Target_Back": widget, cursor kind (the arrow over the places, which gives none away).
    AddTargetObject("Target_Blocker", 1);
    for (int n : kStartPlaces)
        AddTargetObject(PlaceName(n), 1);
}

// ---- The clicks ----------------------------------------------------------------------------

void TScreen_01P1::OnHidingPlaceClick(const std::string& name) {
    const int n = IndexAfter(name, kHidingPlace, 1, HIDING_PLACES);
    if (n < 0 || IsFound(n))
        return;
    UpPlayed(n) = true;
    PlaySceneAnimation(kUp[n - 1]);
    RemoveTargetObject(name);
    ++m_iFoundCnt;
    if (m_iFoundCnt >= CROCODILES_TO_FIND)
        Solve();
    RefreshScene();
}

void TScreen_01P1::OnBlockerClick() {
    HintWindow().ShowMessage(LOC_GET_STRING("Oops... There's no crocodile here..."));
    // With none found there is nothing to take back, and the miss is not counted.
    if (m_iFoundCnt == 0)
        return;
    CountMiss();
    RefreshScene();
}

void TScreen_01P1::CountMiss() {
    ++m_iFaultCount;
    if (m_iFaultCount == MISSES_FOR_3 || m_iFaultCount == MISSES_FOR_10) {
        const int newcomer = m_iFaultCount == MISSES_FOR_3 ? 3 : 10;
        --m_iFoundCnt;
        PlaySceneAnimation(newcomer == 3 ? kHide3 : kHide10);
        AddTargetObject(PlaceName(newcomer), 1);
        TakeBackLowest();
    } else if (m_iFaultCount == MISSES_TO_RESET) {
        ResetPuzzle();
    }
}

void TScreen_01P1::TakeBackLowest() {
    for (int n = 1; n <= HIDING_PLACES; ++n) {
        if (!IsFound(n))
            continue;
        AddTargetObject(PlaceName(n), 1);
        PlaySceneAnimation(kDown[n - 1]);
        UpPlayed(n) = false;
        return;
    }
}

void TScreen_01P1::OnBack() { BackByTarget(); }

void TScreen_01P1::Solve() {
    RemoveTargetObject("Target_Blocker");
    for (int n = 1; n <= HIDING_PLACES; ++n)
        RemoveTargetObject(PlaceName(n));
    Sounds().PlayRandomSuccessSound();
    PlayMusic(MUSIC_EMPTY);
    // Back to scene 01 two seconds of game clock later: the skeleton's leave time, which a pause
    // does not shorten and leaving the scene drops.
    m_fLeaveTime = GetGameTime() + 2.0f;
    m_iCurState = STATE_SOLVED;
    InGameMenu().SetFinalAction("", "");
    Hints().StopSkipMode();
}

void TScreen_01P1::ResetPuzzle() {
    m_iFaultCount = 0;
    m_iFoundCnt = 0;
    AddTargetObject(PlaceName(1), 1);
    AddTargetObject(PlaceName(12), 1);
    AddTargetObject(PlaceName(2), 1);
    RemoveTargetObject(PlaceName(3));
    for (int n = 4; n <= 9; ++n)
        AddTargetObject(PlaceName(n), 1);
    RemoveTargetObject(PlaceName(10));
    AddTargetObject(PlaceName(11), 1);
    for (int n = 1; n <= HIDING_PLACES; ++n) {
        if (!IsFound(n))
            continue;
        PlaySceneAnimation(kDown[n - 1]);
        UpPlayed(n) = false;
    }
    PlaySceneAnimation(kUnhide3);
    PlaySceneAnimation(kUnhide10);
    RefreshScene();
}

bool TScreen_01P1::HasPendingWork(std::vector<int>* visited) {
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    return m_iCurState == STATE_PLAYING;
}

void TScreen_01P1::OnFadeInDone(AnimationContainer* ended) {
    AddJournalTask("task_loc_1_2");
    TPuzzleScene::OnFadeInDone(ended);
}

// ---- The hints -----------------------------------------------------------------------------

bool TScreen_01P1::MakeHint() {
    if (HintPickableObject())
        return true;
    for (int n = 1; n <= HIDING_PLACES; ++n) {
        if (IsFound(n) || (n == 3 && m_iFaultCount < MISSES_FOR_3) || (n == 10 && m_iFaultCount < MISSES_FOR_10))
            continue;
        kvWidget* place = gKvManager != nullptr ? FindWidget(PlaceName(n).c_str()) : nullptr;
        if (place == nullptr)
            continue;
        // The aim inside the place, the sums cut to whole pixels.
        const int x = int(place->GetPropertyFloatByName("Left") + place->GetPropertyFloatByName("PointerX"));
        const int y = int(place->GetPropertyFloatByName("Top") + place->GetPropertyFloatByName("PointerY"));
        Hints().HintAtPoint(x, y, 0);
        return true;
    }
    Hints().ShowNothingToDo();
    return false;
}

void TScreen_01P1::OnSkip() {
    if (m_iCurState == STATE_PLAYING)
        Solve();
    Hints().StopSkipMode();
}

// ---- The scene's own helpers ---------------------------------------------------------------

void TScreen_01P1::UpdateSceneWidgets() {
    kvWidget* label = gKvManager != nullptr ? FindWidget("Text_numbers") : nullptr;
    if (m_iFoundCnt >= CROCODILES_TO_FIND) {
        if (label != nullptr)
            label->SetPropertyTextByName("Text", "", KV_PROP_FORCE_REPORT);
        return;
    }
    if (label != nullptr)
        label->SetPropertyTextByName("Text", std::to_string(CROCODILES_TO_FIND - m_iFoundCnt), KV_PROP_FORCE_REPORT);
    InGameMenu().SetFinalAction(ActionText(), "");
}

std::string TScreen_01P1::ActionText() const {
    return SubstituteCount(LOC_GET_STRING("I need to find %d crocodiles to through them fish..."),
                           CROCODILES_TO_FIND - m_iFoundCnt);
}

void TScreen_01P1::ListContent(TSceneContentRefs* refs) const {
    TPuzzleScene::ListContent(refs);
    for (const char* widget : {"Target_Back", "Target_Blocker", "Text_numbers"})
        refs->widgets.push_back({widget, kLayout});
    for (int n = 1; n <= HIDING_PLACES; ++n)
        refs->widgets.push_back({PlaceName(n), kLayout});
    for (const auto& step : m_TutorialSteps)
        refs->widgets.push_back({step.first, kHudLayout});
}

bool& TScreen_01P1::UpPlayed(int n) { return this->*kUpPlayed[n]; }
bool TScreen_01P1::IsFound(int n) const { return this->*kUpPlayed[n]; }
