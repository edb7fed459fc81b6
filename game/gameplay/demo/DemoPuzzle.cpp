// The demo puzzle: the player clicks the piece into its place and presses the panel, or skips,
// and is taken back to the demo scene; "Target_Back" leads there at any time, and
// "Target_Screen_90H1" on to the demo's hidden-object scene.

#include "game/gameplay/demo/DemoPuzzle.h"

#include "engine/kvCallback.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "services/LocTable.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>

const TSceneTableRow TDemoPuzzle::kRow = {TDemoPuzzle::kState, 1901, "TScreen_90P1", "STATE_SCREEN_01P1",
                                          "SCREEN_90P1_State", "Screen_90P1", SCENE_KIND_PUZZLE,
                                          MakeScene<TDemoPuzzle>};

namespace {

TSceneDescription PuzzleDescription(const TSceneTableRow& row) {
    TSceneDescription description = DescribeSceneRow(row);
    description.layout = TDemoPuzzle::LAYOUT;
    // The demo scene is outside the table, so no row names it as the way back.
    description.parentState = TDemoScene::kState;
    description.musicTrack = MUSIC_DIALOG2;
    description.puzzlePlayingState = TDemoPuzzle::STATE_PLAYING;
    return description;
}

} // namespace

TDemoPuzzle::TDemoPuzzle(const TSceneTableRow& row) : TPuzzleScene(PuzzleDescription(row)) {}

void TDemoPuzzle::RegisterSceneObjects() {
    // The piece, the panel and the way on: widget, cursor kind.
    AddTargetObject("p90_piece", 14);
    AddTargetObject("p90_solve", 14);
    AddTargetObject("Target_Screen_90H1", 6);
}

void TDemoPuzzle::OnTargetClick(kvWidget* widget) {
    const std::string name = widget != nullptr ? widget->GetName() : "";
    if (name == "p90_piece") {
        // Each click steps the piece toward its place; in its place it stays.
        if (m_iCurState == STATE_PLAYING && !IsPieceInPlace()) {
            ++m_iMoves;
            RefreshScene();
        }
    } else if (name == "p90_solve") {
        // The panel answers only once the piece is in its place.
        if (m_iCurState == STATE_PLAYING && IsPieceInPlace())
            Solve();
    } else if (name == "Target_Screen_90H1") {
        ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen03H1), name, false);
    } else if (name == "Target_Back") {
        BackByTarget();
    }
}

bool TDemoPuzzle::HasPendingWork(std::vector<int>* visited) {
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    return m_iCurState != STATE_SOLVED;
}

std::string TDemoPuzzle::GetPuzzleInstructions() { return LOC_GET_STRING("Move the piece, then press the panel."); }

void TDemoPuzzle::SaveSceneState(TiXmlElement* inner) { inner->SetAttribute("m_iMoves", m_iMoves); }

void TDemoPuzzle::LoadSceneState(TiXmlElement* inner, bool stateOnly) {
    (void)stateOnly;
    if (XmlHasAttribute(inner, "m_iMoves"))
        XmlGetIntAttribute(inner, "m_iMoves", &m_iMoves);
}

void TDemoPuzzle::ListContent(TSceneContentRefs* refs) const {
    TPuzzleScene::ListContent(refs);
    TSceneAnimationRef win;
    win.path = WIN_ANIMATION;
    refs->animations.push_back(win);
    for (const char* widget : {"Target_Back", "p90_piece", "p90_place", "p90_solve", "Target_Screen_90H1"})
        refs->widgets.push_back({widget, LAYOUT});
}

void TDemoPuzzle::UpdateSceneWidgets() {
    // The piece stands the steps still to make to the left of its place; solved, in it.
    kvWidget* piece = FindWidget("p90_piece");
    kvWidget* place = FindWidget("p90_place");
    if (piece == nullptr || place == nullptr)
        return;
    const int stepsLeft = m_iCurState == STATE_SOLVED ? 0 : PIECE_STEPS - std::min(std::max(m_iMoves, 0), PIECE_STEPS);
    piece->SetLeft(place->GetLeft() - float(stepsLeft * PIECE_STEP_PIXELS));
    piece->SetTop(place->GetTop());
}

bool TDemoPuzzle::IsPieceInPlace() const { return m_iMoves >= PIECE_STEPS; }

void TDemoPuzzle::Solve() { PuzzleSuccess(WIN_ANIMATION, STATE_SOLVED); }
