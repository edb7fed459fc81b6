#pragma once
// Scene 05P1, the maze: the player leads the black chicken with seeds, one straight run at a
// time, from the entrance left of the top row to the bottom-right cell within seven moves, and
// earns the black chicken; back to scene 05 by "Target_Back" or 2 s after the reward's window.
//
// The maze itself is TChickenMaze, a small model without widgets: its walls, the runs it
// allows, the moves left and the chicken's heading. The scene draws it: the cells the chicken
// can be sent to now show their coordinates, the rest of the board shows its walls only.
// Scene 05 reads m_iCurState: from STATE_SOLVED on it hides its chicken and the way in here.

#include "engine/kvMath.h"
#include "game/gameplay/scene/SceneKit.h"

#include <array>
#include <string>
#include <vector>

// The walled board of 7 columns (x 1 to 7) and 8 rows (y 1 to 8), with the chicken on it.
// Positions are board coordinates, (0, 1) the start just left of cell (1, 1), (7, 8) the goal;
// a position's cell is floor(value + 0.1), so a chicken a hair short of a cell counts as on it.
class TChickenMaze {
public:
    static constexpr int COLUMNS = 7;
    static constexpr int ROWS = 8;
    static constexpr int MOVES = 7;
    static constexpr float START_X = 0, START_Y = 1;
    static constexpr int GOAL_X = 7, GOAL_Y = 8;
    // Two cells a second.
    static constexpr float SPEED = 2.0f;

    enum TDirection { LEFT, RIGHT, UP, DOWN };
    // What one step of the clock did to the run.
    enum TStep { STEP_AT_REST, STEP_MOVING, STEP_ARRIVED, STEP_WON, STEP_RESTARTED };

    // At the start, facing towards larger x, seven moves left, nothing reachable yet.
    TChickenMaze();

    // Whether a wall leaves the way open from the cell (row r, column c) in that direction; the
    // board's edges are walls but for the entrance (row 1 and row 7 on the left) and the exit
    // (row 8 on the right).
    static bool CanMove(int row, int column, TDirection direction);
    // The cells (x, y) the chicken can be sent to from where it is, in the order they are
    // offered: along its row to the right and to the left, then along its column down and up,
    // each run ending at the first wall (its own cell included when it lies on the board).
    std::vector<std::pair<int, int>> ComputeReachable();
    // None is offered (solved, or a move under way).
    void ClearReachable() { m_Reachable.fill(false); }
    bool IsReachable(int x, int y) const;
    // A board cell (1 to 7, 1 to 8).
    static bool IsBoardCell(int x, int y) { return x >= 1 && x <= COLUMNS && y >= 1 && y <= ROWS; }

    // The chicken is sent to the cell: it turns the short way towards it, one move is spent
    // (also for its own cell) and the move is under way. The caller offers only reachable cells.
    void StartMove(int x, int y);
    // The clock moved on by dt seconds (capped at 0.1): the heading springs, a move under way
    // goes on at two cells a second and ends exactly on its goal; there the run is won, or, with
    // no move left, starts again from the start.
    TStep Step(float dt);
    // The run starts again: at the start, seven moves, facing towards larger x.
    void RestartRun();
    // The skip: on the goal, no move left, facing towards larger x.
    void PlaceOnGoal();
    // A saved run is one the maze can hold: its position's cell the start or a board cell, its
    // heading 0 to 3, its moves 0 to 7 and, while moving, its goal a board cell. False for any
    // other (the caller then restarts the run).
    bool IsSound() const;
    // The heading's target and its current value both (a load).
    void SetHeading(float heading);
    float HeadingTarget() const { return m_BodyAngle.m_fTarget; }
    float HeadingValue() const { return m_BodyAngle.GetValue(); }
    // The position's cell.
    static int CellOf(float value);

    float m_CellPx = START_X, m_CellPy = START_Y;   // the chicken
    float m_GoalPx = 0, m_GoalPy = 0;               // the cell of the current move
    int m_iCurrentStep = MOVES;                      // moves left, shown to the player
    bool m_bMoving = false;

private:
    // The heading in quarter turns: 0 towards larger x, 1 smaller y, 2 smaller x, 3 larger y.
    DampedSpring m_BodyAngle;
    std::array<bool, COLUMNS * ROWS> m_Reachable{};   // by column, then row
};

class TScreen_05P1 : public TPuzzleScene {
public:
    static constexpr int kState = STATE_SCREEN_05P1;
    // m_iCurState: 0 while unsolved, 2 once solved.
    static constexpr int STATE_PLAYING = 0;
    static constexpr int STATE_SOLVED = 2;

    explicit TScreen_05P1(const TSceneTableRow& row);

    // Work is left while it is unsolved.
    bool HasPendingWork(std::vector<int>* visited) override;
    // The board display.
    void RefreshMiniGame() override { RefreshScene(); }
    bool IsMiniGame() const override { return true; }
    // The skeleton's, the tables' and the widgets the scene sets (the board's low row included).
    void ListContent(TSceneContentRefs* refs) const override;

    // The seed follows the mouse while a move can be chosen; the chicken walks.
    void UpdateScreen() override;
    void EnterScreen() override;
    void LeaveScreen() override;

    const TChickenMaze& Maze() const { return m_Maze; }

protected:
    // The cells the chicken can be sent to at the start (after "Target_Back"), the developer's item.
    void RegisterSceneObjects() override;
    // The run as saved: on the goal, no move left, and the win.
    void OnSkip() override;
    std::string GetPuzzleInstructions() override;
    // One step of the clock at once, as the entry takes it.
    void AfterSceneLoad() override;
    // The board display: the chicken, the seed, the cells that can be chosen, the moves left.
    void UpdateSceneWidgets() override;
    // The run's attributes, written by the integer writer; read back and checked.
    void SaveSceneState(TiXmlElement* inner) override;
    void LoadSceneState(TiXmlElement* inner, bool stateOnly) override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);

    // "CELL_" + x + y: the chicken is sent there (only a cell offered now).
    void OnCellClick(const std::string& name);
    // "Target_Back": back to scene 05, unless the win plays.
    void OnBack();
    // The chicken reached the goal: the win plays, the board goes, the puzzle is solved.
    void Win();
    // The end of "game_win.xml": the black chicken and its window.
    void OnWinShown(void* arg);
    // The window was closed: back to scene 05 two seconds later (while the scene is current).
    void OnRewardClosed(void* arg);
    // The cells offered now, as targets.
    void OfferReachableCells();
    void RemoveCellTargets();
    static std::string CellName(int x, int y);

    TChickenMaze m_Maze;
    float m_fLastUpdateTime = 0;
    bool m_bCurrent = false;   // entered and not left: the reward's window may still set the leave time
};
