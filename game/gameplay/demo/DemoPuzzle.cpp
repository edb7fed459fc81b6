#include "game/gameplay/demo/DemoPuzzle.h"

#include "engine/kvCallback.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/GameApp.h"
#include "services/LocTable.h"

#include <tinyxml.h>

#include <string>

namespace {

TSceneDescription PuzzleDescription() {
    TSceneDescription description;
    description.kind = SCENE_KIND_PUZZLE;
    description.state = STATE_SCREEN_01P1;
    description.locationId = 1901;
    description.keyNumber = "90P1";
    description.outerElement = "SCREEN_90P1_State";
    description.innerElement = "Screen_90P1";
    description.layout = TDemoPuzzle::LAYOUT;
    description.parentState = STATE_SCREEN_01;
    description.musicTrack = 12;
    description.puzzlePlayingState = TDemoPuzzle::STATE_PLAYING;
    return description;
}

} // namespace

TDemoPuzzle::TDemoPuzzle() : TPuzzleScene(PuzzleDescription()) {}

void TDemoPuzzle::RegisterSceneObjects() {
    AddTargetObject("p90_piece", 14);
    AddTargetObject("p90_solve", 14);
}

void TDemoPuzzle::OnTargetClick(kvWidget* widget) {
    if (widget == nullptr)
        return;
    const std::string name = widget->GetName();
    if (name == "Target_Back")
        GoBack();
    else if (name == "p90_piece" && m_iCurState == STATE_PLAYING)
        ++m_iMoves;
    else if (name == "p90_solve" && m_iCurState == STATE_PLAYING)
        Solve();
}

void TDemoPuzzle::Solve() {
    m_iCurState = STATE_SOLVED;
    gGameApp->m_HintManager.StopSkipMode();
    gGameApp->m_InGameMenu.SetFinalAction("", "");
    m_fLeaveTime = GetGameTime() + 2.0f;
    RefreshScene();
}

void TDemoPuzzle::SaveSceneState(TiXmlElement* inner) { inner->SetAttribute("m_iMoves", m_iMoves); }

void TDemoPuzzle::LoadSceneState(TiXmlElement* inner) {
    if (XmlHasAttribute(inner, "m_iMoves"))
        XmlGetIntAttribute(inner, "m_iMoves", &m_iMoves);
}

std::string TDemoPuzzle::GetPuzzleInstructions() { return LOC_GET_STRING("Move the piece, then press the panel."); }
