#pragma once
// The demo puzzle: the player clicks its piece into its place and presses the panel (or skips),
// and goes back to the demo scene by "Target_Back" or, once solved, by itself 2 s later; its
// exit "Target_Screen_90H1" leads on to the demo's hidden-object scene (TDemoHOScene).
//
// The puzzle variant "90P1" of the demo scene, built only on the scene base and shown from
// "demo\puzzle\layout.xml". It takes the slot of the first puzzle (state 8) and is reached
// from the demo scene's exits ("Target_Screen_90P1", "Target_exit_left", "Target_exit_back").
// Its own progress is the number of moves made on its piece, which places the piece.

#include "game/gameplay/scene/SceneKit.h"

class TDemoPuzzle : public TPuzzleScene {
public:
    static constexpr int kState = STATE_SCREEN_01P1;
    // Its own row, outside the table: the first puzzle's slot, number 90P1, LocationId 1901.
    static const TSceneTableRow kRow;

    explicit TDemoPuzzle(const TSceneTableRow& row = kRow);

    // The targets' dispatcher: a step of the piece toward its place, the panel that solves the
    // puzzle once the piece is there, the way on to the hidden-object scene, the way back.
    void OnTargetClick(kvWidget* widget) override;
    // Work is left while it is unsolved.
    bool HasPendingWork(std::vector<int>* visited) override;
    // The skeleton's, the win animation and the board's widgets.
    void ListContent(TSceneContentRefs* refs) const override;
    // The board: the piece stands where its moves have taken it.
    void RefreshMiniGame() override { RefreshScene(); }
    bool IsMiniGame() const override { return true; }

    static constexpr const char* LAYOUT = "demo\\puzzle\\layout.xml";
    static constexpr const char* SKIP_KEY = "s_90P1_skip";
    // Played once when it is solved.
    static constexpr const char* WIN_ANIMATION = "demo\\puzzle\\win.xml";
    // m_iCurState: 0 while it is played, 1 once solved.
    static constexpr int STATE_PLAYING = 0;
    static constexpr int STATE_SOLVED = 1;

    // The piece reaches its place ("p90_place") in this many clicks, each this far.
    static constexpr int PIECE_STEPS = 2;
    static constexpr int PIECE_STEP_PIXELS = 75;

    int m_iMoves = 0;   // moves made on the piece; saved as "m_iMoves"

protected:
    void RegisterSceneObjects() override;
    // The skip button solves it.
    void OnSkip() override { Solve(); }

    std::string GetPuzzleInstructions() override;

    // The moves in the scene's element.
    void SaveSceneState(TiXmlElement* inner) override;
    void LoadSceneState(TiXmlElement* inner, bool stateOnly) override;

    // The piece stands where its moves have taken it (in its place once solved).
    void UpdateSceneWidgets() override;

private:
    // The piece has made its steps.
    bool IsPieceInPlace() const;
    // Solved (PuzzleSuccess): skip mode ends and the puzzle goes back to the demo scene 2 s later.
    void Solve();
};
