#pragma once
// Scene 03P1, the sliding tiles: the lock of the left gate in scene 03. The player puts the
// missing piece ("inventory_pazzle") in, then slides the nineteen tiles (game/scenes/SlidingTiles.h)
// into order; the gate opens and the scene goes back to scene 03 by itself two seconds later.
//
// m_iCurState: 0 while the piece is missing, 1 while the puzzle is played (the hint button is
// the skip button, key "s_03P1_skip"), 2 once solved. Scene 03 reads it: from 2 on it shows
// the left gate opening once ("gate_left_open.xml") and hides its way in here.

#include "game/gameplay/scene/SceneKit.h"
#include "game/scenes/SlidingTiles.h"

#include <string>
#include <vector>

class TScreen_03P1 : public TPuzzleScene {
public:
    static constexpr int kState = STATE_SCREEN_03P1;

    explicit TScreen_03P1(const TSceneTableRow& row);

    static constexpr int STATE_PIECE_MISSING = 0;
    static constexpr int STATE_PLAYING = 1;
    static constexpr int STATE_SOLVED = 2;
    // A tile in cell (x, y) stands at Left = CELL_WIDTH x + BOARD_LEFT, Top = CELL_HEIGHT y + BOARD_TOP.
    static constexpr int BOARD_LEFT = 13;
    static constexpr int BOARD_TOP = 60;
    static constexpr int CELL_WIDTH = 158;
    static constexpr int CELL_HEIGHT = 141;

    // Work is left while the piece waits in the inventory, or while the puzzle is played.
    bool HasPendingWork(std::vector<int>* visited) override;
    // The skeleton's, the tables' and the widgets the scene places and reads.
    void ListContent(TSceneContentRefs* refs) const override;
    // Places the tiles where the board has them (PlaceTiles).
    void RefreshMiniGame() override { RefreshScene(); }
    bool IsMiniGame() const override { return true; }
    // Adds the journal task "task_loc_1_6", then fades in as every scene does.
    void OnFadeInDone(AnimationContainer* ended) override;
    // A pickable if one is there; else, while the piece waits in the inventory, its slot.
    bool MakeHint() override;

    const TSlidingTiles& Board() const { return m_Board; }

    bool m_bPuzzleUsed = false;   // the missing piece is in

protected:
    void RegisterSceneObjects() override;
    // The instruction shown while the puzzle is played.
    std::string GetPuzzleInstructions() override;
    // The skip button: the board is laid solved and the puzzle ends as by play.
    void OnSkip() override;
    // The empty cell and the twenty cells, after the attribute table.
    void SaveSceneState(TiXmlElement* inner) override;
    // Reads them back and takes the board only when it is sound (else the start table, logged);
    // a full load in the playing stage makes the tiles next to the empty cell the clickable ones.
    void LoadSceneState(TiXmlElement* inner, bool stateOnly) override;
    // One update right after the load, as the scene's entry takes it.
    void AfterSceneLoad() override { UpdateScreen(); }
    // Every tile at its cell's place (PlaceTiles).
    void UpdateSceneWidgets() override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);

    // "Target_Back": back to scene 03, the skip meter's seconds kept.
    void OnBack();
    // "Target_use_pazzle": the piece goes in and the puzzle starts; without it, the comment.
    void OnPieceSlotClick();
    // "CELL_xy": the tile slides into the empty cell; the board may be solved.
    void OnTileClick(const std::string& name);
    // The puzzle is played: stage 1, the neighbours clickable, skip mode, the instruction.
    void StartPuzzle();
    // Exactly the tiles next to the empty cell take clicks.
    void UpdateTileTargets();
    // Solved by play or by skip: the tiles go still, the gate opens, back to 03 in 2 s.
    void OnPuzzleSolved();
    // Every tile's click key taken away, column by column.
    void RemoveTileTargets();

    TSlidingTiles m_Board;
};
