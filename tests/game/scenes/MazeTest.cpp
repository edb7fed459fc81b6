// The maze of scene 05P1 without the scene: its walls, the runs it offers, the seven-move
// budget and its restart, and the heading that turns the short way; saved runs it cannot hold.

#include "game/scenes/Screen_05P1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <queue>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;
using Cells = std::set<Cell>;

// Turns the offered list into a set, so the tests compare cells whatever their order. The maze is
// taken by reference because the runs must be computed on the caller's own maze, before it is
// asked IsReachable.
Cells Reachable(TChickenMaze& maze) {
    const std::vector<Cell> offered = maze.ComputeReachable();
    return Cells(offered.begin(), offered.end());
}

// The cells of a row from x0 to x1, or of a column from y0 to y1.
Cells Row(int y, int x0, int x1) {
    Cells cells;
    // Both ends count, so Row(1, 1, 7) is the seven cells (1, 1) to (7, 1). The row is the first
    // argument but the second half of a cell.
    for (int x = x0; x <= x1; ++x)
        cells.insert({x, y});
    return cells;
}
Cells Column(int x, int y0, int y1) {
    Cells cells;
    for (int y = y0; y <= y1; ++y)
        cells.insert({x, y});
    return cells;
}
// Works on its own copy of the first set, and a cell in both counts once: row 1 and column 7,
// seven cells each, share (7, 1) and give thirteen.
Cells Union(Cells a, const Cells& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// The move to the cell played to its end; the last step's result.
TChickenMaze::TStep Move(TChickenMaze& maze, int x, int y) {
    maze.StartMove(x, y);
    TChickenMaze::TStep step = TChickenMaze::STEP_MOVING;
    // The cap is 400 steps of 0.05, 20 seconds of maze time. A move that never ends comes back as
    // STEP_MOVING and fails the caller's check instead of hanging the test.
    for (int i = 0; i < 400 && step == TChickenMaze::STEP_MOVING; ++i)
        step = maze.Step(0.05f);
    return step;
}

// The fewest moves from the chicken's place to the goal, by the runs the maze offers (-1: none
// within the limit).
int FewestMoves(const TChickenMaze& from, int limit) {
    // A breadth-first search over copies of the maze, so the caller's maze stays as it is. The
    // queue hands out places in order of moves, which makes the first arrival at the goal the
    // shortest.
    std::queue<std::pair<TChickenMaze, int>> open;
    std::set<Cell> seen;
    open.push({from, 0});
    while (!open.empty()) {
        auto [maze, moves] = open.front();
        open.pop();
        const Cell at{TChickenMaze::CellOf(maze.m_CellPx), TChickenMaze::CellOf(maze.m_CellPy)};
        // Tested before the limit, so a goal reached with exactly the limit's moves still counts.
        if (at == Cell{TChickenMaze::GOAL_X, TChickenMaze::GOAL_Y})
            return moves;
        // The insert fails for a cell already expanded. That earlier visit took no more moves, so
        // dropping this one loses nothing, and it also ends the loop a chicken's own offered cell
        // would make.
        if (moves >= limit || !seen.insert(at).second)
            continue;
        for (const Cell& next : maze.ComputeReachable()) {
            // The chicken is set down on the next cell without walking, so the copy's own budget
            // is not spent here. Only the limit bounds the search.
            TChickenMaze there = maze;
            there.m_CellPx = float(next.first);
            there.m_CellPy = float(next.second);
            open.push({there, moves + 1});
        }
    }
    return -1;
}

TEST(MazeTest, TheBordersAreWallsButForTheEntranceAndTheExit) {
    struct Case {
        const char* name;
        int row, column;
        TChickenMaze::TDirection direction;
        bool open;
    };
    // Cases give the row before the column, the reverse of a Cell. The border has gaps on the left
    // at rows 1 and 7 and on the right at row 8; squares off the board are asked too and must
    // answer closed, except the step from the start into row 1.
    const Case cases[] = {
        {"into row 1 from the start", 1, 0, TChickenMaze::RIGHT, true},
        {"out of row 1 to the left", 1, 1, TChickenMaze::LEFT, true},
        {"the left border at row 2", 2, 1, TChickenMaze::LEFT, false},
        {"the left border at row 7", 7, 1, TChickenMaze::LEFT, true},
        {"the left border at row 8", 8, 1, TChickenMaze::LEFT, false},
        {"the right border at row 1", 1, 7, TChickenMaze::RIGHT, false},
        {"the right border at row 8", 8, 7, TChickenMaze::RIGHT, true},
        {"the top border", 1, 4, TChickenMaze::UP, false},
        {"the bottom border", 8, 4, TChickenMaze::DOWN, false},
        {"down from (7, 1)", 1, 7, TChickenMaze::DOWN, true},
        {"down from (7, 7)", 7, 7, TChickenMaze::DOWN, false},
        {"left of column 0", 1, 0, TChickenMaze::LEFT, false},
        {"right beyond the board", 1, 8, TChickenMaze::RIGHT, false},
        {"above row 0", 0, 3, TChickenMaze::UP, false},
        {"below row 8", 9, 3, TChickenMaze::DOWN, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TChickenMaze::CanMove(c.row, c.column, c.direction), c.open) << c.name;
}

TEST(MazeTest, FromTheStartOnlyTheTopRowIsOffered) {
    TChickenMaze maze;
    // The start is (0, 1), outside the row, and is not offered itself.
    EXPECT_EQ(Reachable(maze), Row(1, 1, 7));
    EXPECT_FALSE(maze.IsReachable(1, 2));
    EXPECT_EQ(maze.m_iCurrentStep, 7);
}

TEST(MazeTest, TheSevenMovePathIsTheShortestAndEachOfItsCellsIsOffered) {
    struct Stop {
        Cell cell;
        Cells offered;   // what is offered once the chicken stands there ({} unchecked)
    };
    const std::vector<Stop> path = {
        {{7, 1}, Union(Row(1, 1, 7), Column(7, 1, 7))},
        {{7, 4}, Union(Row(4, 4, 7), Column(7, 1, 7))},
        {{4, 4}, {}},
        {{4, 7}, {}},
        {{6, 7}, {}},
        {{6, 8}, {}},
        {{7, 8}, {}},
    };
    TChickenMaze maze;
    // The limit of 10 lies above the expected 7, so a longer shortest way would show as its real
    // length and not as -1.
    EXPECT_EQ(FewestMoves(maze, 10), 7) << "no run reaches the goal in fewer moves";
    // The search computed runs only on its copies; this maze needs its own before the first
    // IsReachable.
    maze.ComputeReachable();
    for (size_t i = 0; i < path.size(); ++i) {
        const Stop& stop = path[i];
        SCOPED_TRACE("move " + std::to_string(i + 1));
        ASSERT_TRUE(maze.IsReachable(stop.cell.first, stop.cell.second));
        const TChickenMaze::TStep step = Move(maze, stop.cell.first, stop.cell.second);
        // The budget counts down from 7: the first move (i = 0) leaves 6, the seventh (i = 6)
        // leaves 0.
        EXPECT_EQ(maze.m_iCurrentStep, 6 - int(i));
        if (i + 1 == path.size()) {
            EXPECT_EQ(step, TChickenMaze::STEP_WON) << "the seventh move wins with no move left";
            break;
        }
        ASSERT_EQ(step, TChickenMaze::STEP_ARRIVED);
        // Compared without tolerance: arrival has to set the whole number, and a walk ending at
        // 3.999 would fail.
        EXPECT_EQ(maze.m_CellPx, float(stop.cell.first)) << "exactly on the cell";
        EXPECT_EQ(maze.m_CellPy, float(stop.cell.second));
        // Runs for unchecked stops as well, since the next round's IsReachable needs the runs from
        // the new cell.
        const Cells offered = Reachable(maze);
        if (!stop.offered.empty()) {
            EXPECT_EQ(offered, stop.offered);
        }
    }
}

TEST(MazeTest, AWastedMoveLeavesTheGoalOutOfReachAndTheSeventhMoveElsewhereRestarts) {
    TChickenMaze maze;
    maze.ComputeReachable();
    ASSERT_EQ(Move(maze, 3, 1), TChickenMaze::STEP_ARRIVED);
    // The limit is the moves left, 6. From (3, 1) the way still begins with the move to (7, 1) and
    // takes seven.
    EXPECT_EQ(FewestMoves(maze, maze.m_iCurrentStep), -1) << "six moves no longer reach the goal";
    // Back and forth along the top row until the budget is spent.
    const Cell moves[] = {{7, 1}, {1, 1}, {7, 1}, {1, 1}, {7, 1}};
    // Five more moves bring the budget from 6 to 1, each ending at rest in the top row.
    for (const Cell& cell : moves) {
        Reachable(maze);
        ASSERT_EQ(Move(maze, cell.first, cell.second), TChickenMaze::STEP_ARRIVED);
    }
    EXPECT_EQ(maze.m_iCurrentStep, 1);
    Reachable(maze);
    // The last move ends off the goal, so it reports a restart and not an arrival, and place,
    // budget and heading are back at their start values.
    EXPECT_EQ(Move(maze, 1, 1), TChickenMaze::STEP_RESTARTED);
    EXPECT_FLOAT_EQ(maze.m_CellPx, 0);
    EXPECT_FLOAT_EQ(maze.m_CellPy, 1);
    EXPECT_EQ(maze.m_iCurrentStep, 7);
    EXPECT_FLOAT_EQ(maze.HeadingTarget(), 0);
    EXPECT_FLOAT_EQ(maze.HeadingValue(), 0);
    EXPECT_EQ(Reachable(maze), Row(1, 1, 7));
}

TEST(MazeTest, TheChickensOwnCellCostsAMoveAndKeepsItsHeading) {
    TChickenMaze maze;
    maze.ComputeReachable();
    ASSERT_EQ(Move(maze, 7, 1), TChickenMaze::STEP_ARRIVED);
    ASSERT_EQ(Move(maze, 7, 4), TChickenMaze::STEP_ARRIVED);
    ASSERT_FLOAT_EQ(maze.HeadingTarget(), 3);
    EXPECT_TRUE(Reachable(maze).count({7, 4})) << "its own cell is offered";
    // A move without length has no direction to turn to, so the heading stays 3 while the budget
    // falls from 5 to 4.
    EXPECT_EQ(Move(maze, 7, 4), TChickenMaze::STEP_ARRIVED);
    EXPECT_EQ(maze.m_iCurrentStep, 4);
    EXPECT_FLOAT_EQ(maze.HeadingTarget(), 3);
}

TEST(MazeTest, TheHeadingTurnsTheShortWay) {
    struct Case {
        const char* name;
        Cell from;
        float heading;    // the chicken's heading there, at rest
        Cell to;
        float value;      // the heading's value as the turn starts
        float target;
    };
    // Headings are quarter turns: 0 larger x, 1 smaller y, 2 smaller x, 3 larger y. From 0 to 3
    // the value is first lifted to 4, the same direction, and turns by one instead of three; from
    // 3 to 0 it drops to -1 for the same reason. A half turn, 0 to 2, needs no shift.
    const Case cases[] = {
        {"towards larger x to larger y", {7, 1}, 0, {7, 4}, 4, 3},
        {"towards larger y to larger x", {4, 7}, 3, {6, 7}, -1, 0},
        {"towards larger x to smaller x", {7, 4}, 0, {4, 4}, 0, 2},
        {"towards smaller x to larger y", {4, 4}, 2, {4, 7}, 2, 3},
        {"a value of 4 counts as 0", {7, 4}, 4, {7, 1}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChickenMaze maze;
        maze.m_CellPx = float(c.from.first);
        maze.m_CellPy = float(c.from.second);
        maze.SetHeading(c.heading);
        maze.StartMove(c.to.first, c.to.second);
        EXPECT_FLOAT_EQ(maze.HeadingValue(), c.value);
        EXPECT_FLOAT_EQ(maze.HeadingTarget(), c.target);
        // 40 steps of 0.05 give the spring two seconds to settle within 0.01.
        for (int i = 0; i < 40; ++i)
            maze.Step(0.05f);
        EXPECT_NEAR(maze.HeadingValue(), c.target, 0.01f) << "it springs onto the new heading";
        // Uses the table's own numbers, which the two checks after StartMove tie to the maze.
        EXPECT_LE(std::fabs(c.value - c.target), 2.0f) << "never more than a half turn";
    }
}

TEST(MazeTest, ASavedRunTheBoardCannotHoldIsRefused) {
    // Every ordered comparison with NaN is false, so a range check that only looks for values too
    // small or too large would let it pass.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float px, py, gx, gy, heading;
        int moves;
        bool moving;
        bool sound;
    };
    // Column 0 is valid only at row 1, the start. Headings run from 0 to below 4 and moves from 0
    // to 7. The goal cell matters only while moving: (99, 99) passes at rest, but (8, 1) or the
    // start fails as the target of a running move.
    const Case cases[] = {
        {"the start", 0, 1, 0, 0, 0, 7, false, true},
        {"a cell at rest", 5, 4, 0, 0, 2, 3, false, true},
        {"half-way, cut to a cell", 5, 4, 4, 4, 2, 3, true, true},
        {"a hair short of a cell", 3.95f, 4, 4, 4, 0, 3, true, true},
        {"the goal, solved", 7, 8, 7, 8, 0, 0, false, true},
        {"left of the start", -1, 1, 0, 0, 0, 7, false, false},
        {"beside the start", 0, 2, 0, 0, 0, 7, false, false},
        {"right of the board", 8, 8, 0, 0, 0, 7, false, false},
        {"below the board", 3, 9, 0, 0, 0, 7, false, false},
        {"a heading of 4", 3, 1, 0, 0, 4, 7, false, false},
        {"a heading below 0", 3, 1, 0, 0, -1, 7, false, false},
        {"moving to the start", 3, 1, 0, 1, 2, 6, true, false},
        {"moving off the board", 7, 1, 8, 1, 0, 6, true, false},
        {"a goal off the board at rest", 7, 1, 99, 99, 0, 6, false, true},
        {"more moves than a run has", 3, 1, 0, 0, 0, 8, false, false},
        {"fewer than none", 3, 1, 0, 0, 0, -1, false, false},
        {"no number", nan, 1, 0, 0, 0, 7, false, false},
    };
    for (const Case& c : cases) {
        TChickenMaze maze;
        maze.m_CellPx = c.px;
        maze.m_CellPy = c.py;
        maze.m_GoalPx = c.gx;
        maze.m_GoalPy = c.gy;
        // The heading must be kept as given, since 4 and -1 have to reach IsSound unwrapped to be
        // refused.
        maze.SetHeading(c.heading);
        maze.m_iCurrentStep = c.moves;
        maze.m_bMoving = c.moving;
        EXPECT_EQ(maze.IsSound(), c.sound) << c.name;
    }
}

TEST(MazeTest, TheSkipPlacesTheChickenOnTheGoalWithNoMoveLeft) {
    TChickenMaze maze;
    maze.ComputeReachable();
    ASSERT_EQ(Move(maze, 7, 1), TChickenMaze::STEP_ARRIVED);
    // Called with six moves left, so the zero below comes from the skip and not from a spent
    // budget.
    maze.PlaceOnGoal();
    EXPECT_FLOAT_EQ(maze.m_CellPx, 7);
    EXPECT_FLOAT_EQ(maze.m_CellPy, 8);
    EXPECT_EQ(maze.m_iCurrentStep, 0);
    EXPECT_FALSE(maze.m_bMoving);
    EXPECT_FLOAT_EQ(maze.HeadingValue(), 0);
}

}   // namespace
