// Scene 05P1, the maze: beside the chicken yard of scene 05 the player sends the black chicken
// along the walled runs to the far corner within seven moves, and takes it back to scene 05.

#include "game/scenes/Screen_05P1.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/SoundEffectTable.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "platform/Debug.h"
#include "services/LocTable.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kLayout = "screen\\Screen_05_p1\\layout.xml";
// The walk cycle, while a move is under way.
constexpr const char* kChickenLoop = "screen\\Screen_05_p1\\chiken_loop.xml";
constexpr const char* kGameWin = "screen\\Screen_05_p1\\game_win.xml";

constexpr const char* kCellPrefix = "CELL_";

// The walls, '*' a wall. kHorizontal[r] is the boundary below row r (0 the top border, 8 the
// bottom one), its character c - 1 that of column c; kVertical[c] the boundary right of column
// c (0 the left border, 7 the right one), its character r - 1 that of row r.
const char* const kHorizontal[TChickenMaze::ROWS + 1] = {
    "*******", " ** ** ", "  *    ", "*  **  ", "* * *  ", "  *  * ", "**  ** ", "**  * *", "*******",
};
const char* const kVertical[TChickenMaze::COLUMNS + 1] = {
    " ***** *", " *  *   ", "  * *   ", " * * ** ", " *   *  ", "  *    *", "  * * * ", "******* ",
};

// A board position's place on the screen: cells of 73 pixels, cell (1, 1) at (239, 40).
constexpr float kCellSize = 73, kBoardLeft = 239, kBoardTop = 40;
float ScreenLeft(float x) { return (x - 1) * kCellSize + kBoardLeft; }
float ScreenTop(float y) { return (y - 1) * kCellSize + kBoardTop; }

}   // namespace

// ---- The maze ------------------------------------------------------------------------------

TChickenMaze::TChickenMaze() { m_BodyAngle.SetStiffness(100); }

bool TChickenMaze::CanMove(int row, int column, TDirection direction) {
    switch (direction) {
    case LEFT:
        if (column <= 0 || column > COLUMNS + 1 || row < 1 || row > ROWS)
            return false;
        return kVertical[column - 1][row - 1] != '*';
    case RIGHT:
        if (column > COLUMNS || column < 0 || row < 1 || row > ROWS)
            return false;
        return kVertical[column][row - 1] != '*';
    case UP:
        if (row <= 0 || row > ROWS + 1 || column < 1 || column > COLUMNS)
            return false;
        return kHorizontal[row - 1][column - 1] != '*';
    case DOWN:
        if (row > ROWS || row < 0 || column < 1 || column > COLUMNS)
            return false;
        return kHorizontal[row][column - 1] != '*';
    }
    return false;
}

int TChickenMaze::CellOf(float value) { return int(std::floor(value + 0.1f)); }

std::vector<std::pair<int, int>> TChickenMaze::ComputeReachable() {
    ClearReachable();
    std::vector<std::pair<int, int>> cells;
    const auto offer = [&](int x, int y) {
        if (!IsBoardCell(x, y))
            return;
        cells.push_back({x, y});
        m_Reachable[size_t((x - 1) * ROWS + (y - 1))] = true;
    };
    const int x = CellOf(m_CellPx), y = CellOf(m_CellPy);
    // Only the start and the board's cells lie on runs; anything else offers nothing.
    if (!(x == int(START_X) && y == int(START_Y)) && !IsBoardCell(x, y))
        return cells;
    for (int i = x; i <= COLUMNS; ++i) {
        if (i >= 1)
            offer(i, y);
        if (!CanMove(y, i, RIGHT))
            break;
    }
    for (int i = x; i >= 1; --i) {
        offer(i, y);
        if (!CanMove(y, i, LEFT))
            break;
    }
    if (x >= 1 && x <= COLUMNS) {
        for (int j = y; j <= ROWS; ++j) {
            offer(x, j);
            if (!CanMove(j, x, DOWN))
                break;
        }
        for (int j = y; j >= 1; --j) {
            offer(x, j);
            if (!CanMove(j, x, UP))
                break;
        }
    }
    return cells;
}

bool TChickenMaze::IsReachable(int x, int y) const {
    return IsBoardCell(x, y) && m_Reachable[size_t((x - 1) * ROWS + (y - 1))];
}

void TChickenMaze::StartMove(int x, int y) {
    m_GoalPx = float(x);
    m_GoalPy = float(y);
    float v = m_BodyAngle.GetValue();
    v = v - 4 * std::floor(v / 4);
    if (v < 0)
        v += 4;
    if (v > 4)
        v -= 4;
    float target = m_BodyAngle.m_fTarget;
    if (m_CellPx < m_GoalPx)
        target = 0;
    else if (m_CellPx > m_GoalPx)
        target = 2;
    else if (m_CellPy < m_GoalPy)
        target = 3;
    else if (m_CellPy > m_GoalPy)
        target = 1;
    // The turn takes the short way: from 0 to 3 the value becomes 4 and springs to 3.
    if (std::fabs(v - target) > 2.1f)
        v = target > v ? v + 4 : v - 4;
    m_BodyAngle.SetValue(v);
    m_BodyAngle.SetTarget(target);
    --m_iCurrentStep;
    ClearReachable();
    m_bMoving = true;
}

TChickenMaze::TStep TChickenMaze::Step(float dt) {
    if (dt > 0.1f)
        dt = 0.1f;
    if (dt < 0)
        dt = 0;
    m_BodyAngle.Step(dt);
    if (!m_bMoving)
        return STEP_AT_REST;
    kvVec2 d(m_GoalPx - m_CellPx, m_GoalPy - m_CellPy);
    const float length = d.Length();
    d.Normalize();
    float step = SPEED * dt;
    if (step > length) {
        step = length;
        m_bMoving = false;
    }
    m_CellPx += d.x * step;
    m_CellPy += d.y * step;
    if (m_bMoving)
        return STEP_MOVING;
    // The last step ends on the goal itself, not a rounding error short of it: a chicken at
    // rest at 6.9999 would be saved as 6 (the writer cuts toward zero) and turn on its own cell.
    m_CellPx = m_GoalPx;
    m_CellPy = m_GoalPy;
    if (std::fabs(m_CellPx - GOAL_X) < 0.1f && std::fabs(m_CellPy - GOAL_Y) < 0.1f)
        return STEP_WON;
    if (m_iCurrentStep <= 0) {
        RestartRun();
        return STEP_RESTARTED;
    }
    return STEP_ARRIVED;
}

void TChickenMaze::RestartRun() {
    m_iCurrentStep = MOVES;
    m_CellPx = START_X;
    m_CellPy = START_Y;
    m_bMoving = false;
    SetHeading(0);
}

void TChickenMaze::PlaceOnGoal() {
    m_CellPx = GOAL_X;
    m_CellPy = GOAL_Y;
    m_iCurrentStep = 0;
    m_bMoving = false;
    SetHeading(0);
}

void TChickenMaze::SetHeading(float heading) {
    m_BodyAngle.SetValue(heading);
    m_BodyAngle.SetTarget(heading);
    m_BodyAngle.m_fVelocity = 0;
}

bool TChickenMaze::IsSound() const {
    const float values[] = {m_CellPx, m_CellPy, m_GoalPx, m_GoalPy, m_BodyAngle.m_fTarget};
    for (float value : values)
        if (!std::isfinite(value) || std::fabs(value) > 100)
            return false;
    const int x = CellOf(m_CellPx), y = CellOf(m_CellPy);
    if (!(x == int(START_X) && y == int(START_Y)) && !IsBoardCell(x, y))
        return false;
    const float heading = m_BodyAngle.m_fTarget;
    if (heading < 0 || heading > 3)
        return false;
    if (m_iCurrentStep < 0 || m_iCurrentStep > MOVES)
        return false;
    return !m_bMoving || IsBoardCell(CellOf(m_GoalPx), CellOf(m_GoalPy));
}

// ---- The scene on its row ------------------------------------------------------------------

TSceneDescription TScreen_05P1::Describe(const TSceneTableRow& row) {
    TSceneDescription d = DescribeSceneRow(row);
    d.layout = kLayout;
    d.musicTrack = MUSIC_DIALOG2;
    d.ambientTrack = AMB_WOOD_123;
    d.puzzlePlayingState = STATE_PLAYING;
    d.skipTimeWriter = ATTR_FLOAT_CUT;
    d.animations = {
        SavedLoopAnimation(kChickenLoop),
        UseAnimation(kGameWin, &TScreen_05P1::OnWinShown),
    };
    d.clicks = {
        OnClickPrefix(kCellPrefix, &TScreen_05P1::OnCellClick),
        OnClick("Target_Back", &TScreen_05P1::OnBack),
    };
    return d;
}

TScreen_05P1::TScreen_05P1(const TSceneTableRow& row) : TPuzzleScene(Describe(row)) {}

void TScreen_05P1::EnterScreen() {
    m_bCurrent = true;
    TPuzzleScene::EnterScreen();
}

void TScreen_05P1::LeaveScreen() {
    m_bCurrent = false;
    TPuzzleScene::LeaveScreen();
}

void TScreen_05P1::RegisterSceneObjects() {
    OfferReachableCells();
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_pazzle", "Puzzle"), "inventory_pazzle");
}

std::string TScreen_05P1::GetPuzzleInstructions() {
    return LOC_GET_STRING("Click on puzzle pieces and rotate them. After pressing the red button the puzzles will move in the arrow direction. Turn and direct them so that all the puzzles are gone through the 4 slots on the corners.");
}

void TScreen_05P1::AfterSceneLoad() { UpdateScreen(); }

// ---- The clicks ----------------------------------------------------------------------------

void TScreen_05P1::OnCellClick(const std::string& name) {
    int x = 0, y = 0;
    // Only "CELL_" with a column 1 to 7 and a row 1 to 8 is a cell of the board; and only a
    // cell offered now (a move under way has taken them all).
    if (!DigitPairAfter(name, kCellPrefix, 1, TChickenMaze::COLUMNS, 1, TChickenMaze::ROWS, &x, &y))
        return;
    if (m_iCurState >= STATE_SOLVED || m_Maze.m_bMoving || !m_Maze.IsReachable(x, y))
        return;
    m_Maze.StartMove(x, y);
    RemoveCellTargets();
    RefreshScene();
}

void TScreen_05P1::OnBack() {
    if (IsAnimationRunning(kGameWin))
        return;
    BackByTarget();
}

void TScreen_05P1::Win() {
    PlaySceneAnimation(kGameWin);
    RemoveCellTargets();
    m_Maze.ClearReachable();
    m_iCurState = STATE_SOLVED;
    InGameMenu().SetFinalAction("", "");
    Hints().StopSkipMode();
}

void TScreen_05P1::OnWinShown(void* arg) {
    (void)arg;
    const std::string name = LOC_GET_PICITEM("inventory_black_chicken", "Black Chicken");
    Inventory().AddItem(name, "inventory_black_chicken", 0, false, 0);
    FoundWindow().Show(new TkvFunctor<TScreen_05P1>(this, &TScreen_05P1::OnRewardClosed),
                       {{"inventory_black_chicken", name}});
}

void TScreen_05P1::OnRewardClosed(void* arg) {
    (void)arg;
    // The window also closes when the layouts go, after the scene was left: no leave time may
    // then throw the player out of the next entry.
    if (m_bCurrent)
        m_fLeaveTime = GetGameTime() + 2.0f;
}

// ---- The hints -----------------------------------------------------------------------------

void TScreen_05P1::OnSkip() {
    if (m_iCurState < STATE_SOLVED) {
        m_Maze.PlaceOnGoal();
        Win();
    }
    Hints().StopSkipMode();
    RefreshScene();
}

bool TScreen_05P1::HasPendingWork(std::vector<int>* visited) {
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    return m_iCurState < STATE_SOLVED;
}

// ---- The saved state -----------------------------------------------------------------------

void TScreen_05P1::SaveSceneState(TiXmlElement* inner) {
    // The seed is this scene's pointer, made again by the next update: the cursor's record
    // (written after the scene's) carries nothing of it.
    kvWidget* held = Cursor().GetAttachment();
    if (held != nullptr && std::string(held->GetName()) == "seed_cursor")
        Cursor().Attach(nullptr, 0, false);
    inner->SetAttribute("m_bMoving", m_Maze.m_bMoving ? "1" : "0");
    inner->SetAttribute("m_iCurrentStep", m_Maze.m_iCurrentStep);
    // Whole numbers, cut toward zero: a move saved at x 5.6 resumes from 5.
    WriteSavedSeconds(inner, "m_BodyAngle", m_Maze.HeadingTarget(), ATTR_FLOAT_CUT);
    WriteSavedSeconds(inner, "m_CellPx", m_Maze.m_CellPx, ATTR_FLOAT_CUT);
    WriteSavedSeconds(inner, "m_CellPy", m_Maze.m_CellPy, ATTR_FLOAT_CUT);
    WriteSavedSeconds(inner, "m_GoalPx", m_Maze.m_GoalPx, ATTR_FLOAT_CUT);
    WriteSavedSeconds(inner, "m_GoalPy", m_Maze.m_GoalPy, ATTR_FLOAT_CUT);
}

void TScreen_05P1::LoadSceneState(TiXmlElement* inner, bool stateOnly) {
    if (inner == nullptr)
        return;
    TChickenMaze saved = m_Maze;
    if (XmlHasAttribute(inner, "m_bMoving"))
        XmlGetBoolAttribute(inner, "m_bMoving", &saved.m_bMoving);
    if (XmlHasAttribute(inner, "m_iCurrentStep"))
        XmlGetIntAttribute(inner, "m_iCurrentStep", &saved.m_iCurrentStep);
    float heading = saved.HeadingTarget();
    if (ReadSavedSeconds(inner, "m_BodyAngle", &heading, ATTR_FLOAT_CUT))
        saved.SetHeading(heading);
    ReadSavedSeconds(inner, "m_CellPx", &saved.m_CellPx, ATTR_FLOAT_CUT);
    ReadSavedSeconds(inner, "m_CellPy", &saved.m_CellPy, ATTR_FLOAT_CUT);
    ReadSavedSeconds(inner, "m_GoalPx", &saved.m_GoalPx, ATTR_FLOAT_CUT);
    ReadSavedSeconds(inner, "m_GoalPy", &saved.m_GoalPy, ATTR_FLOAT_CUT);
    m_Maze = saved;
    // A run the board cannot hold (a damaged or edited save) starts again from the entrance.
    if (!m_Maze.IsSound()) {
        Sexy::OutputDebugFormat("Scene %s: the saved run does not fit the maze; it starts again\n",
                                m_Description.outerElement.c_str());
        m_Maze.RestartRun();
    }
    if (!stateOnly)
        OfferReachableCells();
}

// ---- The scene's own helpers ---------------------------------------------------------------

void TScreen_05P1::UpdateScreen() {
    TPuzzleScene::UpdateScreen();
    // The seed is the pointer while a move can be chosen; never while the fast menu is open.
    kvWidget* held = Cursor().GetAttachment();
    const bool seedHeld = held != nullptr && std::string(held->GetName()) == "seed_cursor";
    if (InGameMenu().IsFastMenuShown()) {
        if (seedHeld)
            Cursor().Attach(nullptr, 0, false);
    } else if (m_iCurState >= STATE_SOLVED || m_Maze.m_bMoving) {
        if (held != nullptr)
            Cursor().Attach(nullptr, 0, false);
    } else if (!seedHeld) {
        Cursor().Attach(FindWidget("seed_cursor"), 0, false);
    }

    const float now = GetGameTime();
    const float dt = now - m_fLastUpdateTime;
    m_fLastUpdateTime = now;
    const bool wasMoving = m_Maze.m_bMoving;
    const TChickenMaze::TStep step = m_Maze.Step(dt);
    if (step == TChickenMaze::STEP_WON)
        Win();
    else if (step == TChickenMaze::STEP_ARRIVED || step == TChickenMaze::STEP_RESTARTED)
        OfferReachableCells();
    // The walk cycle runs while the chicken walks and stops on the step it arrives, so that a
    // save taken then holds it stopped.
    AnimationContainer* loop = gAnimationManager != nullptr ? gAnimationManager->GetAnimation(kChickenLoop) : nullptr;
    if (loop != nullptr && m_Maze.m_bMoving)
        loop->PlayLoopedIfStopped();
    else if (loop != nullptr)
        loop->Stop();
    if (wasMoving)
        RefreshScene();
}

void TScreen_05P1::UpdateSceneWidgets() {
    if (gKvManager == nullptr)
        return;
    if (kvWidget* chicken = FindWidget("!chiken")) {
        chicken->SetPropertyFloatByName("Left", ScreenLeft(m_Maze.m_CellPx), 0);
        chicken->SetPropertyFloatByName("Top", ScreenTop(m_Maze.m_CellPy), 0);
        chicken->SetPropertyFloatByName("Rotate", m_Maze.HeadingValue() * 90, 0);
    }
    kvWidget* seed = FindWidget("seed_cursor");
    if (m_Maze.m_bMoving && seed != nullptr) {
        seed->SetPropertyFloatByName("Left", ScreenLeft(m_Maze.m_GoalPx), 0);
        seed->SetPropertyFloatByName("Top", ScreenTop(m_Maze.m_GoalPy), 0);
        SetWidgetVisible("seed_cursor", true);
    } else if (m_iCurState >= STATE_SOLVED) {
        SetWidgetVisible("seed_cursor", false);
    }
    const bool solved = m_iCurState >= STATE_SOLVED;
    for (int x = 1; x <= TChickenMaze::COLUMNS; ++x)
        for (int y = 1; y <= TChickenMaze::ROWS; ++y)
            SetWidgetText(CellName(x, y), "Color", !solved && m_Maze.IsReachable(x, y) ? "0xffFFffFF" : "0");
    if (kvWidget* label = FindWidget("Text_numbers"))
        label->SetPropertyTextByName("Text", std::to_string(m_Maze.m_iCurrentStep), KV_PROP_FORCE_REPORT);
}

void TScreen_05P1::OfferReachableCells() {
    RemoveCellTargets();
    m_Maze.ClearReachable();
    if (m_iCurState >= STATE_SOLVED)
        return;
    for (const std::pair<int, int>& cell : m_Maze.ComputeReachable())
        AddTargetObject(CellName(cell.first, cell.second), 14);
}

void TScreen_05P1::RemoveCellTargets() {
    for (int x = 1; x <= TChickenMaze::COLUMNS; ++x)
        for (int y = 1; y <= TChickenMaze::ROWS; ++y)
            RemoveTargetObject(CellName(x, y));
}

std::string TScreen_05P1::CellName(int x, int y) { return kCellPrefix + std::to_string(x) + std::to_string(y); }

void TScreen_05P1::ListContent(TSceneContentRefs* refs) const {
    TPuzzleScene::ListContent(refs);
    for (int x = 1; x <= TChickenMaze::COLUMNS; ++x)
        for (int y = 1; y <= TChickenMaze::ROWS; ++y) {
            TSceneWidgetRef cell;
            cell.name = CellName(x, y);
            cell.board = y == TChickenMaze::ROWS;   // the bottom row reaches below the targets' line
            refs->widgets.push_back(cell);
        }
    for (const char* name : {"!chiken", "seed_cursor", "Text_numbers", "Target_Back"})
        refs->widgets.push_back({name, ""});
    for (const char* item : {"inventory_black_chicken", "inventory_pazzle"})
        refs->inventoryItems.push_back(item);
}
