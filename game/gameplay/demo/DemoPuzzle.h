#pragma once
// The demo puzzle "90P1": a puzzle variant of the demo scene built only on the scene base,
// shown from "demo\puzzle\layout.xml". It takes the slot of the first puzzle (state 8),
// is reached from the demo scene's exit "Target_Screen_90P1" and goes back by "Target_Back"
// or, once solved (the panel, or the skip button), by its leave time. Its own progress is
// the number of moves made on its piece.

#include "game/gameplay/scene/SceneSkeleton.h"

class TDemoPuzzle : public TPuzzleScene {
public:
    TDemoPuzzle();

    // The targets' dispatcher: the way back, a move on the piece, the panel that solves it.
    void OnTargetClick(kvWidget* widget) override;

    static constexpr const char* LAYOUT = "demo\\puzzle\\layout.xml";
    static constexpr const char* SKIP_KEY = "s_90P1_skip";
    // m_iCurState: 0 while it is played, 1 once solved.
    static constexpr int STATE_PLAYING = 0;
    static constexpr int STATE_SOLVED = 1;

    int m_iMoves = 0;   // moves made on the piece; saved as "m_iMoves"

protected:
    void RegisterSceneObjects() override;
    void SaveSceneState(TiXmlElement* inner) override;
    void LoadSceneState(TiXmlElement* inner) override;
    void OnSkip() override { Solve(); }
    std::string GetPuzzleInstructions() override;

private:
    // Solved: skip mode ends and the puzzle goes back to the demo scene 2 s later.
    void Solve();
};
