// Scene 03P1, the sliding tiles, as a player meets it: the lock without its piece (stage 0),
// the piece put in and the tiles slid (stage 1, the skip meter running), the board solved by
// play or by the skip (stage 2, the gate open, back in scene 03 two seconds later), a visit
// left in play and resumed, saves the board must refuse, and the walkthrough at difficulties
// 1 and 3. The board is read off the drawn frame: each tile is drawn in its column's colour.

#include "game/GameApp.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/SceneTable.h"
#include "game/scenes/Screen_03.h"
#include "game/scenes/Screen_03P1.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "services/XmlFile.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vftest::GameHarness;
using vftest::SceneWalk;
using Names = std::vector<std::string>;

const char* const kPiece = "inventory_pazzle";
const char* const kSlot = "Target_use_pazzle";
const char* const kGateOpen = "screen\\Screen_03_p1\\gate_open.xml";
const char* const kGateLeftOpen = "screen\\Screen_03\\gate_left_open.xml";
const char* const kInstruction =
    "Click on puzzle pieces and rotate them. After pressing the red button the puzzles will move in the arrow "
    "direction. Turn and direct them so that all the puzzles are gone through the 4 slots on the corners.";

// The fourteen moves that solve the start table.
const Names kSolution = {"CELL_44", "CELL_53", "CELL_52", "CELL_42", "CELL_41", "CELL_31", "CELL_21",
                         "CELL_11", "CELL_12", "CELL_22", "CELL_23", "CELL_33", "CELL_34", "CELL_44"};

// The colour of each column's tiles (content/scenes/Screen_03P1.txt), by column 1 to 5.
const uint32_t kColumnColours[5] = {0xb04038, 0xc07828, 0xa89a20, 0x3c9a48, 0x3c62b8};

class TilesFixture : public ::testing::Test {
protected:
    // A new game in scene 03 ("-screen 103"), into the puzzle by its way in, up to its first
    // idle frame.
    ::testing::AssertionResult EnterScene(int difficulty = 1) {
        if (::testing::AssertionResult menu = game.BootToMenu({"-screen", "103"}); !menu)
            return menu;
        if (::testing::AssertionResult started = walk.NewGame(difficulty, false); !started)
            return started;
        if (::testing::AssertionResult entered = EnterFrom03(); !entered)
            return entered;
        return walk.WaitUntilIdle();
    }
    // From scene 03 by the left gate's lock, "Target_Screen_03_p1", up to the puzzle's first frame.
    ::testing::AssertionResult EnterFrom03() {
        if (game.State() != STATE_SCREEN_03)
            return ::testing::AssertionFailure() << "the way in is scene 03's, not state " << game.State() << "'s";
        if (::testing::AssertionResult in = game.Click("Target_Screen_03_p1"); !in)
            return in;
        if (::testing::AssertionResult entered = game.RunUntilState(STATE_SCREEN_03P1, 300); !entered)
            return entered;
        return walk.SceneUp();
    }
    // Into the solved puzzle again, though scene 03 has hidden its way in behind the open gate:
    // the player finds it again only where a save left it, so the test puts the game in its state.
    ::testing::AssertionResult EnterAgain() {
        if (game.Property("Target_Screen_03_p1", "Visible") != "0")
            return ::testing::AssertionFailure() << "scene 03 shows its way in: enter by it";
        game.App()->SetState(STATE_SCREEN_03P1);
        if (::testing::AssertionResult entered = game.RunUntilState(STATE_SCREEN_03P1, 300); !entered)
            return entered;
        return walk.SceneUp();
    }
    // The missing piece, as scene 02 gives it.
    ::testing::AssertionResult SeedPiece() { return walk.Seed(kPiece, "Puzzle", "TScreen_02"); }
    ::testing::AssertionResult PutPieceIn() {
        if (::testing::AssertionResult used = walk.UseItemOn(kPiece, kSlot); !used)
            return used;
        return walk.WaitUntilIdle();
    }
    // A click on the tile, the next frame, then idle.
    ::testing::AssertionResult Slide(const std::string& tile) {
        if (::testing::AssertionResult click = game.Click(tile); !click)
            return click;
        game.Step();
        return walk.WaitUntilIdle();
    }
    TScreen_03P1& Scene() const { return *FindScene<TScreen_03P1>(game.App()); }
    // The registered targets in their order.
    Names Targets() const {
        Names names;
        for (const TargetObject& target : Scene().GetTargets())
            names.push_back(target.widget);
        return names;
    }
    // The tiles that take clicks, in their order.
    Names ClickableTiles() const {
        Names tiles;
        for (const std::string& name : Targets())
            if (name.rfind("CELL_", 0) == 0)
                tiles.push_back(name);
        return tiles;
    }
    // The board as drawn, row by row: the column digit of the colour each cell shows
    // ("1" to "5"), "" where no tile's colour is.
    Names DrawnColumns() const {
        Names columns;
        const int offset = gKvManager->GetWidescreenOffset();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                // Inside the tile's fill, clear of its border, its name and its map.
                const uint32_t rgb = game.PixelAt(offset + 158 * x + 13 + 12, 141 * y + 60 + 12) & 0xffffff;
                std::string column;
                for (int c = 0; c < 5; ++c)
                    if (rgb == kColumnColours[c])
                        column = std::to_string(c + 1);
                columns.push_back(column);
            }
        return columns;
    }
    // The column digits the board should show, row by row.
    Names ExpectedColumns() const {
        Names columns;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const std::string& tile = Scene().Board().At(x, y);
                columns.push_back(tile.empty() ? "" : tile.substr(5, 1));
            }
        return columns;
    }
    float Coordinate(const std::string& widget, const char* property) const {
        return std::stof("0" + game.Property(widget, property));
    }
    // Every tile drawn at its cell (Left 158 x + 13, Top 141 y + 60) and on show.
    ::testing::AssertionResult TilesAtTheirCells() const {
        const TSlidingTiles& board = Scene().Board();
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 4; ++y) {
                const std::string& tile = board.At(x, y);
                if (tile.empty())
                    continue;
                if (Coordinate(tile, "Left") != float(158 * x + 13) || Coordinate(tile, "Top") != float(141 * y + 60))
                    return ::testing::AssertionFailure() << tile << " at " << game.Property(tile, "Left") << ", "
                                                         << game.Property(tile, "Top") << ", not at cell " << x
                                                         << ", " << y;
                if (::testing::AssertionResult shown = game.Shown(tile); !shown)
                    return shown;
            }
        const Names drawn = DrawnColumns(), expected = ExpectedColumns();
        if (drawn != expected) {
            ::testing::AssertionResult failure = ::testing::AssertionFailure();
            failure << "the drawn board is not the board (drawn column / board column, row by row):";
            for (size_t i = 0; i < drawn.size(); ++i)
                failure << (i % 5 == 0 ? "\n  " : " ") << (drawn[i].empty() ? "-" : drawn[i]) << "/"
                        << (expected[i].empty() ? "-" : expected[i]);
            return failure;
        }
        return ::testing::AssertionSuccess();
    }
    int SuccessSounds() const {
        return walk.GetPlayCount("SE_SUCCESS1") + walk.GetPlayCount("SE_SUCCESS2") + walk.GetPlayCount("SE_SUCCESS3");
    }
    // The scene's inner element in the save document.
    const TiXmlElement* SavedInner() const {
        const TiXmlElement* outer = game.App()->GetSaveRoot()->FirstChildElement("SCREEN_03P1_State");
        return outer != nullptr ? outer->FirstChildElement("Screen_03P1") : nullptr;
    }

    GameHarness game;
    SceneWalk walk{game};
};

class Screen03P1Test : public TilesFixture {};

TEST_F(Screen03P1Test, WithoutThePieceTheTilesLieInTheStartTableAndDoNothing) {
    ASSERT_TRUE(EnterScene());
    EXPECT_EQ(Scene().m_iCurState, TScreen_03P1::STATE_PIECE_MISSING);
    EXPECT_EQ(Targets(), (Names{"Target_Back", kSlot}));
    EXPECT_TRUE(TilesAtTheirCells());
    EXPECT_EQ(DrawnColumns(), (Names{"2", "3", "4", "4", "5", "1", "1", "3", "5", "5",   //
                                     "1", "2", "2", "4", "4", "1", "2", "3", "3", ""}));
    EXPECT_TRUE(game.Shown(kSlot));
    EXPECT_FALSE(game.Shown("p1_piece"));
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), "");
    EXPECT_FALSE(game.App()->m_HintManager.IsSkipMode());
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_6"));
    const TrackManager* music = game.App()->m_pMusicTracks;
    EXPECT_EQ(music->trackB != 0 ? music->trackB : music->trackA, int(MUSIC_DIALOG2));

    // A tile next to the empty cell takes no click yet.
    ASSERT_TRUE(Slide("CELL_44"));
    EXPECT_EQ(Scene().Board().GetCells(), TSlidingTiles::StartCells());
    // The slot without the piece: the comment.
    ASSERT_TRUE(game.Click(kSlot));
    EXPECT_EQ(game.Property("hint_text", "Text"),
              "I need to unlock it if I want to go further and it seems important part is missing...");
    EXPECT_EQ(Scene().m_iCurState, TScreen_03P1::STATE_PIECE_MISSING);
    EXPECT_FALSE(Scene().HasPendingWork(nullptr));
}

TEST_F(Screen03P1Test, TheHintPointsAtTheSlotOnlyWhileThePieceIsInTheInventory) {
    ASSERT_TRUE(EnterScene());
    THintManager& hints = game.App()->m_HintManager;
    // Without the piece: nothing to do, and the hint stays charged.
    ASSERT_TRUE(walk.Hint());
    EXPECT_EQ(game.Property("hint_text", "Text"), "Nothing to do here now...");
    EXPECT_TRUE(hints.IsHintAvailable());
    EXPECT_FALSE(SceneHasPendingWork(103, &Scene()));

    ASSERT_TRUE(SeedPiece());
    EXPECT_TRUE(SceneHasPendingWork(103, &Scene()));
    std::vector<int> visited = {103, 1032};
    EXPECT_FALSE(Scene().HasPendingWork(&visited)) << "asked once per walk";
    ASSERT_TRUE(walk.Hint());
    kvWidget* slot = FindWidget(kSlot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(hints.GetFlightTarget(1).x, float(int(slot->GetLeft() + slot->GetWidth() / 2)));
    EXPECT_EQ(hints.GetFlightTarget(1).y, float(int(slot->GetTop() + slot->GetHeight() / 2)));
    EXPECT_FALSE(hints.IsHintAvailable()) << "a hint given is spent";
}

TEST_F(Screen03P1Test, AnotherItemOnTheSlotChangesNothing) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(walk.Seed("inventory_fish", "Fish", "TScreen_01"));
    ASSERT_TRUE(walk.UseItemOn("inventory_fish", kSlot));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(Scene().m_iCurState, TScreen_03P1::STATE_PIECE_MISSING);
    EXPECT_TRUE(game.App()->m_Inventory.HasItem("inventory_fish"));
    EXPECT_EQ(Targets(), (Names{"Target_Back", kSlot}));
}

TEST_F(Screen03P1Test, ThePiecePutInStartsThePuzzleAndOnlyTheTilesNextToTheEmptyCellMove) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(SeedPiece());
    ASSERT_TRUE(PutPieceIn());
    EXPECT_EQ(Scene().m_iCurState, TScreen_03P1::STATE_PLAYING);
    EXPECT_TRUE(Scene().m_bPuzzleUsed);
    EXPECT_FALSE(game.App()->m_Inventory.HasItem(kPiece));
    EXPECT_TRUE(game.Shown("p1_piece"));
    EXPECT_TRUE(game.App()->m_HintManager.IsSkipMode());
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), kInstruction) << "the text is a lookup key, kept";
    EXPECT_EQ(Targets(), (Names{"Target_Back", "CELL_34", "CELL_44"}));
    EXPECT_TRUE(Scene().HasPendingWork(nullptr));

    // A tile away from the empty cell does nothing.
    ASSERT_TRUE(Slide("CELL_21"));
    EXPECT_EQ(Scene().Board().GetCells(), TSlidingTiles::StartCells());
    // One next to it slides in; its neighbours become the clickable ones, left, above, below.
    ASSERT_TRUE(Slide("CELL_44"));
    EXPECT_EQ(Scene().Board().At(4, 3), "CELL_44");
    EXPECT_EQ(Scene().Board().HoleY(), 2);
    EXPECT_EQ(ClickableTiles(), (Names{"CELL_43", "CELL_53", "CELL_44"}));
    EXPECT_TRUE(TilesAtTheirCells());
    // The tile that just moved moves back.
    ASSERT_TRUE(Slide("CELL_44"));
    EXPECT_EQ(Scene().Board().GetCells(), TSlidingTiles::StartCells());
    EXPECT_EQ(ClickableTiles(), (Names{"CELL_34", "CELL_44"}));
    EXPECT_TRUE(TilesAtTheirCells());
    // Two moves on, the empty cell in the middle of the right column: four at most, in order.
    ASSERT_TRUE(Slide("CELL_44"));
    ASSERT_TRUE(Slide("CELL_53"));
    EXPECT_EQ(ClickableTiles(), (Names{"CELL_52", "CELL_51", "CELL_53"}));
    ASSERT_TRUE(Slide("CELL_52"));
    EXPECT_EQ(ClickableTiles(), (Names{"CELL_32", "CELL_42", "CELL_43", "CELL_52"}));
    EXPECT_TRUE(TilesAtTheirCells());
}

// Solved by the last move or by the skip, the puzzle ends the same way: the tiles take no
// clicks, the gate opens, no success sound, skip mode ends, and 2 s of game clock later the
// player is back in scene 03, whose left gate reads the stage.
class Screen03P1SolvedTest : public TilesFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(Screen03P1SolvedTest, ByPlayAndBySkipItEndsAlike) {
    const bool skip = GetParam();
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(SeedPiece());
    ASSERT_TRUE(PutPieceIn());
    const int successes = SuccessSounds();
    if (skip) {
        ASSERT_TRUE(walk.Skip());
    } else {
        for (size_t i = 0; i + 1 < kSolution.size(); ++i)
            ASSERT_TRUE(Slide(kSolution[i]));
        ASSERT_TRUE(game.Click(kSolution.back()));
    }
    const float solvedAt = GetGameTime();
    EXPECT_EQ(Scene().m_iCurState, TScreen_03P1::STATE_SOLVED);
    EXPECT_TRUE(Scene().Board().IsSolved());
    EXPECT_EQ(Targets(), (Names{"Target_Back"}));
    EXPECT_TRUE(TSceneSkeleton::IsAnimationRunning(kGateOpen));
    EXPECT_FALSE(game.App()->m_HintManager.IsSkipMode());
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), "");
    EXPECT_EQ(SuccessSounds(), successes) << "the gate's opening, no success sound";
    ASSERT_TRUE(game.RunUntil([&] { return GetGameTime() >= solvedAt + 1.9f; }, "1.9 s of game clock", 400));
    EXPECT_EQ(game.State(), STATE_SCREEN_03P1) << "not before two seconds";
    EXPECT_TRUE(game.Shown("p1_gate_light"));
    EXPECT_TRUE(TilesAtTheirCells());
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_03, 100));
    EXPECT_GE(GetGameTime(), solvedAt + 2.0f);
    ASSERT_TRUE(walk.SceneUp());
    // What scene 03 reads: the solved stage (its left gate opens), no work left here.
    EXPECT_EQ(FindScene<TScreen_03P1>(game.App())->m_iCurState, 2);
    EXPECT_FALSE(SceneHasPendingWork(103, FindScene<TScreen_03P1>(game.App())));
}

INSTANTIATE_TEST_SUITE_P(Screen03P1, Screen03P1SolvedTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "BySkip" : "ByPlay"; });

// Left by "Target_Back" before its two seconds, the solved puzzle drops its way back: entered
// again it shows the solved board and the open gate, and stays.
TEST_F(Screen03P1Test, ASolvedPuzzleEnteredAgainShowsTheOpenGateAndStays) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(SeedPiece());
    ASSERT_TRUE(PutPieceIn());
    for (const std::string& tile : kSolution)
        ASSERT_TRUE(game.Click(tile));
    ASSERT_EQ(Scene().m_iCurState, TScreen_03P1::STATE_SOLVED);
    ASSERT_TRUE(game.Click("Target_Back"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_03, 300));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(EnterAgain());
    game.Step(500);
    EXPECT_EQ(game.State(), STATE_SCREEN_03P1);
    EXPECT_TRUE(Scene().Board().IsSolved());
    EXPECT_TRUE(TilesAtTheirCells());
    EXPECT_TRUE(game.Shown("p1_gate_light"));
    EXPECT_EQ(Targets(), (Names{"Target_Back"}));
    EXPECT_FALSE(game.App()->m_HintManager.IsSkipMode());
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), "");
}

// A visit left in play comes back as it was: the board, the empty cell, the clickable tiles
// and the skip meter to the whole second.
TEST_F(Screen03P1Test, AVisitLeftInPlayResumesTheBoardAndTheSkipMeter) {
    ASSERT_TRUE(EnterScene(2));
    ASSERT_TRUE(SeedPiece());
    ASSERT_TRUE(PutPieceIn());
    for (const char* tile : {"CELL_44", "CELL_53", "CELL_52"})
        ASSERT_TRUE(Slide(tile));
    const TSlidingTiles::Cells cells = Scene().Board().GetCells();
    THintManager& hints = game.App()->m_HintManager;
    ASSERT_TRUE(game.RunUntil([&] { return hints.GetSkipElapsed() >= 12.5f; }, "12.5 s of skip meter", 2000));
    ASSERT_TRUE(game.Click("Target_Back"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_03, 300));
    ASSERT_TRUE(walk.SceneUp());

    // The element: "version", the meter's whole seconds, the piece as text, the empty cell,
    // the cells column by column, the animations, then the objects.
    const TiXmlElement* inner = SavedInner();
    ASSERT_NE(inner, nullptr);
    Names names;
    for (const TiXmlAttribute* a = inner->FirstAttribute(); a != nullptr; a = a->Next())
        names.push_back(a->Name());
    Names expected = {"version", "m_fSkipPassedTime", "m_bPuzzleUsed", "m_iEmptyCellX", "m_iEmptyCellY"};
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y)
            expected.push_back("m_sPlaceToWidget" + std::to_string(x) + std::to_string(y));
    EXPECT_EQ(names, expected);
    // Whole seconds: the meter ran on a little while the scene faded out.
    const std::string savedSeconds = inner->Attribute("m_fSkipPassedTime");
    EXPECT_TRUE(savedSeconds == "12" || savedSeconds == "13") << savedSeconds;
    EXPECT_STREQ(inner->Attribute("m_bPuzzleUsed"), "1");
    EXPECT_STREQ(inner->Attribute("m_iEmptyCellX"), "3");
    EXPECT_STREQ(inner->Attribute("m_iEmptyCellY"), "1");
    EXPECT_STREQ(inner->Attribute("m_sPlaceToWidget31"), "");
    EXPECT_STREQ(inner->Attribute("m_sPlaceToWidget41"), "CELL_52");
    ASSERT_NE(inner->FirstChildElement("use_puzzle_part"), nullptr);
    ASSERT_NE(inner->FirstChildElement("gate_open"), nullptr);
    ASSERT_NE(inner->FirstChildElement("HiddenObjectGame"), nullptr);

    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(EnterFrom03());
    // The meter goes on from the whole second saved.
    EXPECT_TRUE(hints.IsSkipMode());
    EXPECT_EQ(hints.GetSkipElapsed(), float(std::stoi(savedSeconds)));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(Scene().Board().GetCells(), cells);
    EXPECT_EQ(Scene().Board().HoleX(), 3);
    EXPECT_EQ(Scene().Board().HoleY(), 1);
    EXPECT_EQ(ClickableTiles(), (Names{"CELL_32", "CELL_42", "CELL_43", "CELL_52"}));
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), kInstruction);
    EXPECT_TRUE(game.Shown("p1_piece"));
    EXPECT_TRUE(TilesAtTheirCells());
    // And the play goes on from there.
    ASSERT_TRUE(Slide("CELL_42"));
    EXPECT_EQ(Scene().Board().HoleY(), 0);
}

// A save may hold a board this puzzle never makes. Each is refused for the start table, the
// tiles next to its empty cell the only ones that move (the saved targets of the damaged board
// are not kept), and the puzzle can still be solved by play.
struct DamagedBoard {
    const char* name;
    const char* attribute;
    const char* value;
};
const DamagedBoard kDamagedBoards[] = {
    {"HoleOutsideTheBoard", "m_iEmptyCellX", "9"},
    {"HoleFarAway", "m_iEmptyCellY", "-4000000"},
    {"HoleOnATile", "m_iEmptyCellX", "0"},
    {"ATileTwice", "m_sPlaceToWidget00", "CELL_44"},
    {"ATileMissing", "m_sPlaceToWidget00", ""},
};

void PrintTo(const DamagedBoard& board, std::ostream* os) { *os << board.name; }

class Screen03P1DamagedSaveTest : public TilesFixture, public ::testing::WithParamInterface<DamagedBoard> {};

TEST_P(Screen03P1DamagedSaveTest, StartsAgainFromTheStartTable) {
    const DamagedBoard& damage = GetParam();
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(SeedPiece());
    ASSERT_TRUE(PutPieceIn());
    // Two moves: the empty cell at (4, 1), "CELL_52" and "CELL_51" clickable.
    ASSERT_TRUE(Slide("CELL_44"));
    ASSERT_TRUE(Slide("CELL_53"));
    ASSERT_EQ(ClickableTiles(), (Names{"CELL_52", "CELL_51", "CELL_53"}));
    game.RequestClose();

    // The player's save file, damaged on the disk.
    const std::string save = game.ProfileFile("Player.xml");
    TiXmlDocument document;
    ASSERT_TRUE(LoadXmlDocument(document, save));
    TiXmlElement* outer = document.RootElement()->FirstChildElement("SCREEN_03P1_State");
    ASSERT_NE(outer, nullptr);
    TiXmlElement* inner = outer->FirstChildElement("Screen_03P1");
    ASSERT_NE(inner, nullptr);
    inner->SetAttribute(damage.attribute, damage.value);
    ASSERT_TRUE(SaveXmlDocument(document, save));

    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_03P1));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(game.LogContains("is not one of this puzzle's"));
    EXPECT_EQ(Scene().m_iCurState, TScreen_03P1::STATE_PLAYING);
    EXPECT_EQ(Scene().Board().GetCells(), TSlidingTiles::StartCells());
    EXPECT_EQ(ClickableTiles(), (Names{"CELL_34", "CELL_44"}));
    EXPECT_TRUE(TilesAtTheirCells());
    // The far tile the damaged board had next to its empty cell stays where it is.
    ASSERT_TRUE(Slide("CELL_51"));
    EXPECT_EQ(Scene().Board().GetCells(), TSlidingTiles::StartCells());
    EXPECT_EQ(Coordinate("CELL_51", "Left"), 645.0f);
    EXPECT_EQ(Coordinate("CELL_51", "Top"), 60.0f);
    for (const std::string& tile : kSolution)
        ASSERT_TRUE(game.Click(tile));
    EXPECT_EQ(Scene().m_iCurState, TScreen_03P1::STATE_SOLVED);
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_03, 400));
}

INSTANTIATE_TEST_SUITE_P(Screen03P1, Screen03P1DamagedSaveTest, ::testing::ValuesIn(kDamagedBoards),
                         [](const ::testing::TestParamInfo<DamagedBoard>& info) { return info.param.name; });

// The walkthrough: in from scene 03, the piece seeded (scene 02 gives it), put in, the fourteen
// moves with a restart after the seventh, back in scene 03, whose left gate opens once. At difficulty 3
// the same, the skip never used.
class Screen03P1WalkthroughTest : public TilesFixture, public ::testing::WithParamInterface<int> {};

TEST_P(Screen03P1WalkthroughTest, ThePieceAndTheFourteenMoves) {
    vftest::TextLookupRecord texts;
    game.SetDrawing(false);
    ASSERT_TRUE(EnterScene(GetParam()));
    ASSERT_TRUE(SeedPiece());
    ASSERT_TRUE(walk.UseItemOn(kPiece, kSlot));
    ASSERT_TRUE(walk.WaitUntilIdle());
    for (size_t i = 0; i + 1 < kSolution.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(i + 1));
        ASSERT_TRUE(game.Click(kSolution[i]));
        // The player looks at the board before the next move.
        game.Step(50);
        ASSERT_TRUE(walk.WaitUntilIdle());
        if (i + 1 == 7) {
            ASSERT_TRUE(walk.RestartAndCompare());
            ASSERT_EQ(game.State(), STATE_SCREEN_03P1);
        }
    }
    ASSERT_TRUE(game.Click(kSolution.back()));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_03, 400));
    ASSERT_TRUE(walk.SceneUp());
    EXPECT_EQ(Scene().m_iCurState, TScreen_03P1::STATE_SOLVED);
    EXPECT_TRUE(Scene().Board().IsSolved());
    // Back in scene 03 the left gate swings open, once, and its way in is gone.
    ASSERT_TRUE(game.RunUntil([] { return TSceneSkeleton::IsAnimationRunning(kGateLeftOpen); }, "the left gate"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(game.State(), STATE_SCREEN_03) << "the walk ends in scene 03";
    EXPECT_TRUE(FindScene<TScreen_03>(game.App())->m_bGameLeftOpenPlayed);
    EXPECT_EQ(game.Property("s03_gate_left", "Left"), "300.000000") << "the left gate stands open";
    EXPECT_EQ(game.Property("Target_Screen_03_p1", "Visible"), "0");
    ASSERT_TRUE(walk.RestartAndCompare());
    EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kGateLeftOpen)) << "the gate swings only once";
    EXPECT_EQ(game.Property("s03_gate_left", "Left"), "300.000000");
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

INSTANTIATE_TEST_SUITE_P(Screen03P1, Screen03P1WalkthroughTest, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Difficulty" + std::to_string(info.param);
                         });

} // namespace
