#pragma once
// The board of scene 03P1's lock: nineteen tiles and one empty cell on five columns and four
// rows. A tile is named after the cell it belongs in, "CELL_" with its column (1 to 5) and its
// row (1 to 4); none belongs in the bottom-right cell, which is the empty one when the board
// is solved. Cells are addressed from 0: column x 0 to 4 from the left, row y 0 to 3 from the
// top, kept column by column (cell (x, y) at index 4 x + y), as the save writes them.
//
// A tile moves only by sliding into the empty cell next to it; the model answers which tiles
// can, in the order left, above, below, right of the empty cell. A board read from a save is
// taken only when it is one this game can reach (IsSoundBoard): the empty cell on the board
// and empty, the nineteen tile names once each.

#include <array>
#include <string>
#include <vector>

class TSlidingTiles {
public:
    static constexpr int COLUMNS = 5;
    static constexpr int ROWS = 4;
    static constexpr int CELLS = COLUMNS * ROWS;
    static constexpr int TILES = CELLS - 1;
    // Where the empty cell lies at the start and once solved.
    static constexpr int SOLVED_HOLE_X = 4;
    static constexpr int SOLVED_HOLE_Y = 3;

    using Cells = std::array<std::string, CELLS>;

    // The start table, the empty cell at (4, 3).
    TSlidingTiles();

    // The name of the tile that belongs in cell (x, y), "CELL_" + (x + 1) + (y + 1).
    static std::string TileName(int x, int y);
    // The start table: rows top to bottom
    //   CELL_21 CELL_31 CELL_41 CELL_42 CELL_51
    //   CELL_11 CELL_12 CELL_32 CELL_52 CELL_53
    //   CELL_13 CELL_22 CELL_23 CELL_43 CELL_44
    //   CELL_14 CELL_24 CELL_33 CELL_34 (empty)
    static Cells StartCells();
    // Every tile in its own cell, the bottom-right one empty.
    static Cells SolvedCells();
    // Whether a board could be this puzzle's: the empty cell within 0..4, 0..3 and holding "",
    // the other nineteen cells the nineteen tile names, each once.
    static bool IsSoundBoard(const Cells& cells, int holeX, int holeY);

    // Back to the start table; to the solved table.
    void Reset();
    void Solve();
    // Takes a board read from a save when it is sound (true); otherwise keeps the start table
    // (false), so that nothing indexes outside the board or leaves it unsolvable.
    bool Accept(const Cells& cells, int holeX, int holeY);

    // The tile in cell (x, y), "" for the empty cell.
    const std::string& At(int x, int y) const { return m_sPlaceToWidget[size_t(Index(x, y))]; }
    const Cells& GetCells() const { return m_sPlaceToWidget; }
    int HoleX() const { return m_iEmptyCellX; }
    int HoleY() const { return m_iEmptyCellY; }

    // The cell that holds the tile, scanning column by column; false when none does.
    bool FindTile(const std::string& name, int* x, int* y) const;
    // The tile changes place with the empty cell: true; false (nothing changes) when no cell
    // holds it. The rule of which tiles may move is the caller's (MovableTiles).
    bool MoveTile(const std::string& name);
    // The tiles next to the empty cell, left, above, below, right: two to four of them.
    std::vector<std::string> MovableTiles() const;
    bool IsSolved() const;

    static int Index(int x, int y) { return ROWS * x + y; }

private:
    Cells m_sPlaceToWidget;
    int m_iEmptyCellX = SOLVED_HOLE_X;
    int m_iEmptyCellY = SOLVED_HOLE_Y;
};
