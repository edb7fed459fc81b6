// Scene 08P1, the puzzle stub: the player sees its layout and goes back to scene 05, or, in a
// game saved in play, waits for the skip, which opens the gate and leads back to scene 05.

#include "game/scenes/Screen_08P1.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "services/LocTable.h"

namespace {

constexpr const char* kLayout = "screen\\Screen_08_p1\\layout.xml";
// The completion borrows scene 05P1's gate, a file of that scene's folder; looping, not saved.
constexpr const char* kGateOpen = "screen\\Screen_05_p1\\gate_open.xml";

}   // namespace

TSceneDescription TScreen_08P1::Describe(const TSceneTableRow& row) {
    TSceneDescription d = DescribeSceneRow(row);
    d.layout = kLayout;
    // Its row names scene 08 by the class; the stub belongs to scene 05's puzzles.
    d.parentState = STATE_SCREEN_05;
    d.musicTrack = MUSIC_DIALOG2;
    d.ambientTrack = AMB_EMPTY;
    d.puzzlePlayingState = STATE_PLAYING;
    d.skipTimeWriter = ATTR_FLOAT_CUT;
    d.clicks = {
        OnClick("Target_Back", &TScreen_08P1::OnBack),
    };
    return d;
}

TScreen_08P1::TScreen_08P1(const TSceneTableRow& row) : TPuzzleScene(Describe(row)) {}

void TScreen_08P1::RegisterSceneObjects() {
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_pazzle", "Puzzle"), "inventory_pazzle");
}

void TScreen_08P1::OnBack() { BackByTarget(); }

void TScreen_08P1::OnSkip() {
    CompletePuzzle();
    Hints().StopSkipMode();
}

void TScreen_08P1::CompletePuzzle() {
    if (gAnimationManager != nullptr)
        if (AnimationContainer* gate = gAnimationManager->GetAnimation(kGateOpen))
            gate->PlayTotalRange(nullptr, true);
    m_fLeaveTime = GetGameTime() + 2.0f;
    m_iCurState = STATE_COMPLETED;
    InGameMenu().SetFinalAction("", "");
    Hints().StopSkipMode();
}

bool TScreen_08P1::HasPendingWork(std::vector<int>* visited) {
    VisitLocation(visited, GetLocationId());
    return false;
}

void TScreen_08P1::ListContent(TSceneContentRefs* refs) const {
    TPuzzleScene::ListContent(refs);
    TSceneAnimationRef gate;
    gate.path = kGateOpen;
    gate.looping = true;
    refs->animations.push_back(gate);
    refs->widgets.push_back({"Target_Back", ""});
    refs->inventoryItems.push_back("inventory_pazzle");
}
