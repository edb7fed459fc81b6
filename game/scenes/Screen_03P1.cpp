// Scene 03P1, the sliding tiles: at the lock of scene 03's left gate the player puts the missing
// piece in and slides the tiles into order, and the gate opens on the way back to scene 03.

#include "game/scenes/Screen_03P1.h"

#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "platform/Debug.h"
#include "services/LocTable.h"

#include <tinyxml.h>

#include <string>

namespace {

constexpr const char* kLayout = "screen\\Screen_03_p1\\layout.xml";
constexpr const char* kUsePiece = "screen\\Screen_03_p1\\use_puzzle_part.xml";
constexpr const char* kGateOpen = "screen\\Screen_03_p1\\gate_open.xml";
constexpr const char* kPiece = "inventory_pazzle";
constexpr const char* kPieceSlot = "Target_use_pazzle";
constexpr const char* kTilePrefix = "CELL_";

// The save attribute of cell (x, y): "m_sPlaceToWidget" with the column and row digits.
std::string CellAttribute(int x, int y) { return "m_sPlaceToWidget" + std::to_string(x) + std::to_string(y); }

} // namespace

// ---- The scene on its row ------------------------------------------------------------------

TSceneDescription TScreen_03P1::Describe(const TSceneTableRow& row) {
    TSceneDescription d = DescribeSceneRow(row);
    d.layout = kLayout;
    d.musicTrack = MUSIC_DIALOG2;
    d.ambientTrack = AMB_WOOD_123;
    d.puzzlePlayingState = STATE_PLAYING;
    d.skipTimeWriter = ATTR_FLOAT_CUT;

    // The empty cell and the cells follow it (SaveSceneState): they are checked together.
    d.attributes.push_back(SavedAttribute("m_bPuzzleUsed", &TScreen_03P1::m_bPuzzleUsed, ATTR_TEXT01));

    d.animations.push_back(SavedAnimation(kUsePiece));
    d.animations.push_back(SavedAnimation(kGateOpen));

    d.clicks.push_back(OnClick("Target_Back", &TScreen_03P1::OnBack));
    d.clicks.push_back(OnClick(kPieceSlot, &TScreen_03P1::OnPieceSlotClick));
    d.clicks.push_back(OnClickPrefix(kTilePrefix, &TScreen_03P1::OnTileClick));
    return d;
}

TScreen_03P1::TScreen_03P1(const TSceneTableRow& row) : TPuzzleScene(Describe(row)) {}

void TScreen_03P1::RegisterSceneObjects() {
    // After "Target_Back": widget, cursor kind (the action cursor over the slot).
    AddTargetObject(kPieceSlot, 2);
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_pazzle", "Puzzle"), kPiece);
}

// ---- The clicks ----------------------------------------------------------------------------

void TScreen_03P1::OnBack() { BackByTarget(); }

void TScreen_03P1::OnPieceSlotClick() {
    if (Cursor().GetAttachment() == nullptr) {
        HintWindow().ShowMessage(LOC_GET_STRING("I need to unlock it if I want to go further and it seems important part is missing..."));
        return;
    }
    // Another item changes nothing here: the cursor's release takes it back.
    if (!UseItemOnTarget(kPieceSlot, kPiece, ITEM_EXACT, &m_bPuzzleUsed, kUsePiece))
        return;
    StartPuzzle();
    RefreshScene();
}

void TScreen_03P1::OnTileClick(const std::string& name) {
    // A tile jumps into the empty cell: there is no sliding animation.
    if (!m_Board.MoveTile(name))
        return;
    RefreshScene();
    UpdateTileTargets();
    if (m_Board.IsSolved())
        OnPuzzleSolved();
}

void TScreen_03P1::StartPuzzle() {
    m_iCurState = STATE_PLAYING;
    UpdateTileTargets();
    Hints().StartSkipMode("s_03P1_skip", m_fSkipPassedTime);
    InGameMenu().SetFinalAction(GetPuzzleInstructions(), "");
}

void TScreen_03P1::UpdateTileTargets() {
    RemoveTileTargets();
    for (const std::string& tile : m_Board.MovableTiles())
        AddTargetObject(tile, 14);
}

void TScreen_03P1::OnPuzzleSolved() {
    RemoveTileTargets();
    PlaySceneAnimation(kGateOpen);
    // The board's own end: the gate's opening is all the player hears of it, no success sound.
    m_fLeaveTime = GetGameTime() + 2.0f;
    m_iCurState = STATE_SOLVED;
    InGameMenu().SetFinalAction("", "");
    Hints().StopSkipMode();
}

void TScreen_03P1::RemoveTileTargets() {
    for (int x = 0; x < TSlidingTiles::COLUMNS; ++x)
        for (int y = 0; y < TSlidingTiles::ROWS; ++y)
            RemoveTargetObject(TSlidingTiles::TileName(x, y));
}

bool TScreen_03P1::HasPendingWork(std::vector<int>* visited) {
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    if (!m_bPuzzleUsed && Inventory().HasItem(kPiece))
        return true;
    return m_iCurState == STATE_PLAYING;
}

void TScreen_03P1::OnFadeInDone(AnimationContainer* ended) {
    AddJournalTask("task_loc_1_6");
    TPuzzleScene::OnFadeInDone(ended);
}

// ---- The hints -----------------------------------------------------------------------------

bool TScreen_03P1::MakeHint() {
    if (HintPickableObject())
        return true;
    if (!m_bPuzzleUsed && Inventory().HasItem(kPiece)) {
        Hints().HintAtWidget(gKvManager != nullptr ? FindWidget(kPieceSlot) : nullptr);
        return true;
    }
    Hints().ShowNothingToDo();
    return false;
}

std::string TScreen_03P1::GetPuzzleInstructions() {
    // The text of another puzzle, kept as its lookup key: the workbook's row is this one.
    return LOC_GET_STRING("Click on puzzle pieces and rotate them. After pressing the red button the puzzles will move in the arrow direction. Turn and direct them so that all the puzzles are gone through the 4 slots on the corners.");
}

void TScreen_03P1::OnSkip() {
    if (m_iCurState == STATE_PLAYING) {
        m_Board.Solve();
        RefreshScene();
        OnPuzzleSolved();
    }
    Hints().StopSkipMode();
}

// ---- The saved state the tables cannot say -------------------------------------------------

void TScreen_03P1::SaveSceneState(TiXmlElement* inner) {
    inner->SetAttribute("m_iEmptyCellX", m_Board.HoleX());
    inner->SetAttribute("m_iEmptyCellY", m_Board.HoleY());
    for (int x = 0; x < TSlidingTiles::COLUMNS; ++x)
        for (int y = 0; y < TSlidingTiles::ROWS; ++y)
            inner->SetAttribute(CellAttribute(x, y).c_str(), m_Board.At(x, y).c_str());
}

void TScreen_03P1::LoadSceneState(TiXmlElement* inner, bool stateOnly) {
    // A missing attribute leaves its value as it was; the board is then taken whole or not at all.
    TSlidingTiles::Cells cells = m_Board.GetCells();
    int holeX = m_Board.HoleX(), holeY = m_Board.HoleY();
    if (XmlHasAttribute(inner, "m_iEmptyCellX"))
        XmlGetIntAttribute(inner, "m_iEmptyCellX", &holeX);
    if (XmlHasAttribute(inner, "m_iEmptyCellY"))
        XmlGetIntAttribute(inner, "m_iEmptyCellY", &holeY);
    for (int x = 0; x < TSlidingTiles::COLUMNS; ++x)
        for (int y = 0; y < TSlidingTiles::ROWS; ++y) {
            const std::string name = CellAttribute(x, y);
            if (XmlHasAttribute(inner, name.c_str()))
                XmlGetStringAttribute(inner, &cells[size_t(TSlidingTiles::Index(x, y))], name.c_str());
        }
    if (!m_Board.Accept(cells, holeX, holeY))
        Sexy::OutputDebugFormat("Scene %s: the saved board (empty cell %d, %d) is not one of this puzzle's; "
                                "the tiles start again from the start table\n",
                                m_Description.outerElement.c_str(), holeX, holeY);
    // The saved targets belong to the saved board: in play, they are made again from the board
    // taken, so that only the tiles next to the empty cell move.
    if (!stateOnly && m_iCurState == STATE_PLAYING)
        UpdateTileTargets();
}

// ---- The scene's own helpers ---------------------------------------------------------------

void TScreen_03P1::UpdateSceneWidgets() {
    if (gKvManager == nullptr)
        return;
    for (int x = 0; x < TSlidingTiles::COLUMNS; ++x)
        for (int y = 0; y < TSlidingTiles::ROWS; ++y) {
            const std::string& tile = m_Board.At(x, y);
            kvWidget* widget = tile.empty() ? nullptr : FindWidget(tile.c_str());
            if (widget == nullptr)
                continue;
            widget->SetPropertyFloatByName("Left", float(CELL_WIDTH * x + BOARD_LEFT), 0);
            widget->SetPropertyFloatByName("Top", float(CELL_HEIGHT * y + BOARD_TOP), 0);
        }
}

void TScreen_03P1::ListContent(TSceneContentRefs* refs) const {
    TPuzzleScene::ListContent(refs);
    refs->widgets.push_back({"Target_Back", kLayout});
    refs->widgets.push_back({kPieceSlot, kLayout});
    for (const std::string& tile : TSlidingTiles::SolvedCells())
        if (!tile.empty())
            refs->widgets.push_back({tile, kLayout});
    refs->journalPages.push_back("task_loc_1_6");
    refs->inventoryItems.push_back(kPiece);
}
