// The board of scene 03P1 without the scene: the start table, the tiles that can move after
// each move, a move undone, the fourteen moves that solve it, and the boards a save may hold
// that the model refuses.

#include "game/scenes/SlidingTiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The fourteen moves that solve the start table (the tiles next to the empty cell first are
// "CELL_34" and "CELL_44").
const Names kSolution = {"CELL_44", "CELL_53", "CELL_52", "CELL_42", "CELL_41", "CELL_31", "CELL_21",
                         "CELL_11", "CELL_12", "CELL_22", "CELL_23", "CELL_33", "CELL_34", "CELL_44"};

// The board read row by row, as a player reads it.
Names Rows(const TSlidingTiles& board) {
    Names rows;
    for (int y = 0; y < TSlidingTiles::ROWS; ++y)
        for (int x = 0; x < TSlidingTiles::COLUMNS; ++x)
            rows.push_back(board.At(x, y));
    return rows;
}

// The tiles next to the empty cell, worked out by hand in the order left, above, below, right.
Names Neighbours(const TSlidingTiles& board) {
    Names names;
    const int x = board.HoleX(), y = board.HoleY();
    if (x > 0)
        names.push_back(board.At(x - 1, y));
    if (y > 0)
        names.push_back(board.At(x, y - 1));
    if (y < TSlidingTiles::ROWS - 1)
        names.push_back(board.At(x, y + 1));
    if (x < TSlidingTiles::COLUMNS - 1)
        names.push_back(board.At(x + 1, y));
    return names;
}

TEST(SlidingTilesTest, TheStartTableIsAnEvenPermutationWithTheEmptyCellInItsSolvedPlace) {
    const TSlidingTiles board;
    EXPECT_EQ(Rows(board), (Names{"CELL_21", "CELL_31", "CELL_41", "CELL_42", "CELL_51",   //
                                  "CELL_11", "CELL_12", "CELL_32", "CELL_52", "CELL_53",   //
                                  "CELL_13", "CELL_22", "CELL_23", "CELL_43", "CELL_44",   //
                                  "CELL_14", "CELL_24", "CELL_33", "CELL_34", ""}));
    EXPECT_EQ(board.HoleX(), 4);
    EXPECT_EQ(board.HoleY(), 3);
    // Each tile by the place it belongs in, read row by row: 24 pairs out of order.
    std::vector<int> order;
    for (const std::string& name : Rows(board))
        if (!name.empty())
            order.push_back((name[6] - '1') * TSlidingTiles::COLUMNS + (name[5] - '1'));
    int inversions = 0;
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size(); ++j)
            inversions += order[i] > order[j] ? 1 : 0;
    EXPECT_EQ(inversions, 24);
    EXPECT_FALSE(board.IsSolved());
    EXPECT_TRUE(TSlidingTiles::IsSoundBoard(board.GetCells(), 4, 3));
    EXPECT_EQ(board.MovableTiles(), (Names{"CELL_34", "CELL_44"}));
}

TEST(SlidingTilesTest, TheFourteenMovesSolveItAndAfterEachOnlyTheNeighboursCanMove) {
    TSlidingTiles board;
    for (size_t i = 0; i < kSolution.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(i + 1) + ": " + kSolution[i]);
        const Names movable = board.MovableTiles();
        ASSERT_NE(std::find(movable.begin(), movable.end(), kSolution[i]), movable.end()) << "next to the empty cell";
        int x = -1, y = -1;
        ASSERT_TRUE(board.FindTile(kSolution[i], &x, &y));
        ASSERT_TRUE(board.MoveTile(kSolution[i]));
        EXPECT_EQ(board.HoleX(), x) << "the empty cell is where the tile was";
        EXPECT_EQ(board.HoleY(), y);
        EXPECT_EQ(board.MovableTiles(), Neighbours(board));
        EXPECT_GE(board.MovableTiles().size(), 2u);
        EXPECT_EQ(board.IsSolved(), i + 1 == kSolution.size());
    }
    EXPECT_EQ(board.GetCells(), TSlidingTiles::SolvedCells());
    EXPECT_EQ(Rows(board).back(), "");
    EXPECT_EQ(Rows(board).front(), "CELL_11");
}

TEST(SlidingTilesTest, TheTileThatJustMovedMovesBack) {
    TSlidingTiles board;
    for (const std::string& first : {std::string("CELL_34"), std::string("CELL_44")}) {
        SCOPED_TRACE(first);
        board.Reset();
        const TSlidingTiles::Cells before = board.GetCells();
        ASSERT_TRUE(board.MoveTile(first));
        const Names movable = board.MovableTiles();
        EXPECT_NE(std::find(movable.begin(), movable.end(), first), movable.end()) << "it can go back";
        ASSERT_TRUE(board.MoveTile(first));
        EXPECT_EQ(board.GetCells(), before);
        EXPECT_EQ(board.HoleX(), 4);
        EXPECT_EQ(board.HoleY(), 3);
    }
}

TEST(SlidingTilesTest, ANameNoCellHoldsMovesNothing) {
    TSlidingTiles board;
    for (const char* name : {"CELL_54", "CELL_99", "", "CELL_3"}) {
        EXPECT_FALSE(board.MoveTile(name)) << name;
        EXPECT_EQ(board.GetCells(), TSlidingTiles::StartCells()) << name;
    }
}

TEST(SlidingTilesTest, ASolvedBoardHasEveryTileInItsPlace) {
    TSlidingTiles board;
    board.Solve();
    EXPECT_TRUE(board.IsSolved());
    for (int x = 0; x < TSlidingTiles::COLUMNS; ++x)
        for (int y = 0; y < TSlidingTiles::ROWS; ++y)
            EXPECT_EQ(board.At(x, y), x == 4 && y == 3 ? "" : TSlidingTiles::TileName(x, y)) << x << "," << y;
    EXPECT_EQ(TSlidingTiles::TileName(1, 2), "CELL_23");
}

// A board from a save is taken only when the game could have reached it; any other leaves the
// start table, the empty cell at (4, 3).
TEST(SlidingTilesTest, HostileSavedBoardsFallBackToTheStartTable) {
    // A sound board one move from the start.
    TSlidingTiles::Cells moved = TSlidingTiles::StartCells();
    std::swap(moved[size_t(TSlidingTiles::Index(4, 2))], moved[size_t(TSlidingTiles::Index(4, 3))]);
    struct Case {
        const char* name;
        TSlidingTiles::Cells cells;
        int holeX, holeY;
        bool sound;
    };
    auto with = [](TSlidingTiles::Cells cells, int x, int y, const std::string& name) {
        cells[size_t(TSlidingTiles::Index(x, y))] = name;
        return cells;
    };
    const TSlidingTiles::Cells start = TSlidingTiles::StartCells();
    const Case cases[] = {
        {"a sound board", moved, 4, 2, true},
        {"the solved board", TSlidingTiles::SolvedCells(), 4, 3, true},
        {"the hole right of the board", start, 5, 3, false},
        {"the hole below the board", start, 4, 4, false},
        {"the hole far outside", start, 1000000, -7, false},
        {"the hole negative", start, -1, 0, false},
        {"the hole on a tile", start, 0, 0, false},
        {"a name twice", with(start, 0, 0, "CELL_31"), 4, 3, false},
        {"a name missing, the hole twice", with(start, 0, 0, ""), 4, 3, false},
        {"a name missing for one that is not a tile", with(start, 0, 0, "CELL_54"), 4, 3, false},
        {"a stranger's name", with(start, 2, 1, "Target_Back"), 4, 3, false},
        {"no hole at all", with(start, 4, 3, "CELL_21"), 4, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TSlidingTiles::IsSoundBoard(c.cells, c.holeX, c.holeY), c.sound);
        TSlidingTiles board;
        board.Solve();   // a board away from the start, so the fallback shows
        EXPECT_EQ(board.Accept(c.cells, c.holeX, c.holeY), c.sound);
        if (c.sound) {
            EXPECT_EQ(board.GetCells(), c.cells);
            EXPECT_EQ(board.HoleX(), c.holeX);
            EXPECT_EQ(board.HoleY(), c.holeY);
        } else {
            EXPECT_EQ(board.GetCells(), TSlidingTiles::StartCells());
            EXPECT_EQ(board.HoleX(), 4);
            EXPECT_EQ(board.HoleY(), 3);
            EXPECT_EQ(board.MovableTiles(), (Names{"CELL_34", "CELL_44"}));
        }
    }
}

} // namespace
