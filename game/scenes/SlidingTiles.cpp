// The board of scene 03P1: the tables, the moves and the check of a board read from a save.

#include "game/scenes/SlidingTiles.h"

#include <algorithm>

namespace {

// The start table by rows, top to bottom (the empty cell last).
const char* const kStartRows[TSlidingTiles::ROWS][TSlidingTiles::COLUMNS] = {
    {"CELL_21", "CELL_31", "CELL_41", "CELL_42", "CELL_51"},
    {"CELL_11", "CELL_12", "CELL_32", "CELL_52", "CELL_53"},
    {"CELL_13", "CELL_22", "CELL_23", "CELL_43", "CELL_44"},
    {"CELL_14", "CELL_24", "CELL_33", "CELL_34", ""},
};

bool OnBoard(int x, int y) {
    return x >= 0 && x < TSlidingTiles::COLUMNS && y >= 0 && y < TSlidingTiles::ROWS;
}

} // namespace

TSlidingTiles::TSlidingTiles() { Reset(); }

// Columns stop at 5 and rows at 4, so each number is one digit and no two cells share a name: (1,
// 2) gives "CELL_23".
std::string TSlidingTiles::TileName(int x, int y) {
    return "CELL_" + std::to_string(x + 1) + std::to_string(y + 1);
}

TSlidingTiles::Cells TSlidingTiles::StartCells() {
    Cells cells;
    // The literal table is indexed row first, while the cells are stored column by column, so this
    // loop transposes it: "CELL_31", in row 0 and column 2, goes to index 8.
    for (int x = 0; x < COLUMNS; ++x)
        for (int y = 0; y < ROWS; ++y)
            cells[size_t(Index(x, y))] = kStartRows[y][x];
    return cells;
}

TSlidingTiles::Cells TSlidingTiles::SolvedCells() {
    Cells cells;
    for (int x = 0; x < COLUMNS; ++x)
        for (int y = 0; y < ROWS; ++y)
            cells[size_t(Index(x, y))] = x == SOLVED_HOLE_X && y == SOLVED_HOLE_Y ? std::string() : TileName(x, y);
    return cells;
}

bool TSlidingTiles::IsSoundBoard(const Cells& cells, int holeX, int holeY) {
    // The range test must come first, as it keeps the index inside the array.
    if (!OnBoard(holeX, holeY) || !cells[size_t(Index(holeX, holeY))].empty())
        return false;
    // The other cells, sorted, are the solved table's names, sorted: each tile once.
    std::vector<std::string> tiles, expected;
    for (int i = 0; i < CELLS; ++i) {
        if (i != Index(holeX, holeY))
            tiles.push_back(cells[size_t(i)]);
        // The division and remainder undo Index: i = 6 gives column 1, row 2. A duplicate, a
        // foreign name or a second empty cell makes the sorted lists differ.
        if (i != Index(SOLVED_HOLE_X, SOLVED_HOLE_Y))
            expected.push_back(TileName(i / ROWS, i % ROWS));
    }
    std::sort(tiles.begin(), tiles.end());
    std::sort(expected.begin(), expected.end());
    return tiles == expected;
}

void TSlidingTiles::Reset() {
    m_sPlaceToWidget = StartCells();
    // The start table also has its empty cell at the solved place. These coordinates must name the
    // cell that holds "", since the moves rely on them without searching.
    m_iEmptyCellX = SOLVED_HOLE_X;
    m_iEmptyCellY = SOLVED_HOLE_Y;
}

void TSlidingTiles::Solve() {
    m_sPlaceToWidget = SolvedCells();
    m_iEmptyCellX = SOLVED_HOLE_X;
    m_iEmptyCellY = SOLVED_HOLE_Y;
}

bool TSlidingTiles::Accept(const Cells& cells, int holeX, int holeY) {
    if (!IsSoundBoard(cells, holeX, holeY)) {
        Reset();
        return false;
    }
    m_sPlaceToWidget = cells;
    m_iEmptyCellX = holeX;
    m_iEmptyCellY = holeY;
    return true;
}

bool TSlidingTiles::FindTile(const std::string& name, int* x, int* y) const {
    // The empty cell holds "", so an empty name would otherwise match it as a tile.
    if (name.empty())
        return false;
    for (int cx = 0; cx < COLUMNS; ++cx)
        for (int cy = 0; cy < ROWS; ++cy)
            if (At(cx, cy) == name) {
                *x = cx;
                *y = cy;
                return true;
            }
    return false;
}

bool TSlidingTiles::MoveTile(const std::string& name) {
    int x = 0, y = 0;
    if (!FindTile(name, &x, &y))
        return false;
    // The swap needs the old empty cell, so the coordinates change only afterwards. From the start
    // table, "CELL_34" goes from index 15 to 19 and the empty cell becomes (3, 3).
    std::swap(m_sPlaceToWidget[size_t(Index(x, y))], m_sPlaceToWidget[size_t(Index(m_iEmptyCellX, m_iEmptyCellY))]);
    m_iEmptyCellX = x;
    m_iEmptyCellY = y;
    return true;
}

std::vector<std::string> TSlidingTiles::MovableTiles() const {
    const int steps[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};   // left, above, below, right
    std::vector<std::string> tiles;
    for (const auto& step : steps) {
        const int x = m_iEmptyCellX + step[0], y = m_iEmptyCellY + step[1];
        // At does no range check, so OnBoard has to be tested before it. With the empty cell at
        // (4, 3) only left and above pass, which gives "CELL_34" and "CELL_44" at the start.
        if (OnBoard(x, y) && !At(x, y).empty())
            tiles.push_back(At(x, y));
    }
    return tiles;
}

bool TSlidingTiles::IsSolved() const { return m_sPlaceToWidget == SolvedCells(); }
