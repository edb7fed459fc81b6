// Scene 05P1, the maze, played by clicks on the real game, entered from scene 05: the cells the
// chicken can be sent to, the seven moves to the goal and the reward, the skip, a move saved
// half-way, the way back during the win, the seed on the pointer and the fast menu, a save the
// maze cannot hold, and the maze's part of the walkthrough back to scene 05.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/gameplay/hud/Hud.h"
#include "game/scenes/Screen_05P1.h"
#include "services/XmlFile.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using vftest::GameHarness;
using vftest::SceneWalk;

const char* const kGameWin = "screen\\Screen_05_p1\\game_win.xml";

// The seven moves of the way through, in the walkthrough's order.
const std::vector<std::pair<int, int>> kPath = {{7, 1}, {7, 4}, {4, 4}, {4, 7}, {6, 7}, {6, 8}, {7, 8}};

// Column first, then row, with no separator: Cell(7, 4) gives "CELL_74". This stays unambiguous
// only while both numbers have a single digit, as on this board of columns 1 to 7 and rows 1 to 8.
std::string Cell(int x, int y) { return "CELL_" + std::to_string(x) + std::to_string(y); }

class Screen05P1Test : public ::testing::Test {
protected:
    void SetUp() override { game.SetDrawing(false); }

    // Into the maze as the walkthrough enters it: "-screen 105", a new game, the chicken chased
    // off and caught with the net and the food (seeded, from scenes 09 and 09H1), a click on the
    // maze's place in the yard, the first idle frame there.
    ::testing::AssertionResult EnterScene() {
        // Each step returns its own failed result at once, so the caller's ASSERT_TRUE reports the
        // step that broke and not a later one that merely suffered from it.
        if (auto menu = game.BootToMenu({"-screen", "105"}); !menu)
            return menu;
        if (auto started = walk.NewGame(1, false); !started)
            return started;
        if (auto net = walk.Seed("inventory_scoop_net", "Scoop Net", "Screen_09"); !net)
            return net;
        if (auto food = walk.Seed("inventory_chicken_food", "Chicken Food", "Screen_09H1"); !food)
            return food;
        if (auto chicken = game.Click("chicken"); !chicken)
            return chicken;
        if (auto idle = walk.WaitUntilIdle(); !idle)
            return idle;
        // The maze's place opens only after both items have been used on the same target. Each
        // animation is played out before the next item is taken up.
        for (const char* item : {"inventory_scoop_net", "inventory_chicken_food"}) {
            if (auto use = walk.UseItemOn(item, "Target_use_net_seed"); !use)
                return use;
            if (auto idle = walk.WaitUntilIdle(); !idle)
                return idle;
        }
        if (auto maze = game.Click("Target_Screen_05_p1"); !maze)
            return maze;
        if (auto arrived = game.RunUntilState(STATE_SCREEN_05P1); !arrived)
            return arrived;
        if (auto up = walk.SceneUp(); !up)
            return up;
        return walk.WaitUntilIdle();
    }
    // Looked up on each call and not kept, because tests restart the game midway and must then
    // reach the scene of the running game. The result is dereferenced directly, so call this only
    // once the game is booted.
    TScreen_05P1& Scene() const { return *FindScene<TScreen_05P1>(game.App()); }
    const TChickenMaze& Maze() const { return Scene().Maze(); }
    // A click on the cell, then the walk there and idle: the chicken stands on it (or the run
    // started again). Its walk is no animation that plays once: the wait watches the chicken.
    ::testing::AssertionResult SendTo(int x, int y) {
        if (auto click = game.Click(Cell(x, y)); !click)
            return click;
        return WaitForTheChicken();
    }
    ::testing::AssertionResult WaitForTheChicken() {
        // The order matters: the walk has to be over before the idle wait means anything. After
        // the last move that idle wait also plays the win out, up to the found window.
        if (auto walked = game.RunUntil([&] { return !Maze().m_bMoving; }, "the chicken's walk"); !walked)
            return walked;
        return walk.WaitUntilIdle();
    }
    // The cells on show, by drawing the frame.
    std::vector<std::string> ShownCells() {
        // Visibility is read after one fresh step, so it reflects the latest move. Columns run in
        // the outer loop and rows in the inner one, and callers that compare whole lists rely on
        // that order.
        game.Step();
        std::vector<std::string> shown;
        for (int x = 1; x <= 7; ++x)
            for (int y = 1; y <= 8; ++y)
                if (game.Shown(Cell(x, y)))
                    shown.push_back(Cell(x, y));
        return shown;
    }
    // The chicken's drawn place.
    std::pair<int, int> ChickenAt() const {
        // The properties are text, and atoi drops any fraction. The cells are 73 apart: column x
        // lies at 166 + 73 * x and row y at 40 + 73 * (y - 1). So (4, 4) is at (458, 259), the
        // goal (7, 8) at (677, 551), and the entrance is a column 0 beside row 1.
        return {std::atoi(game.Property("!chiken", "Left").c_str()), std::atoi(game.Property("!chiken", "Top").c_str())};
    }
    // The found window's OK, and the way back two seconds later: the time it took.
    ::testing::AssertionResult TakeTheReward(float* took) {
        // The window comes up only after the win has played, so this also waits for the win. The
        // time is written to took only if the way back begins; on an earlier failure the caller's
        // value stays.
        if (auto window = game.RunUntil([&] { return game.HasWidget("sof_ok"); }, "the found window"); !window)
            return window;
        if (auto idle = walk.WaitUntilIdle(); !idle)
            return idle;
        if (auto ok = walk.ClickKey("SOF_OK"); !ok)
            return ok;
        // The clock is read after the click on OK, so neither the win nor the window's opening
        // counts towards the measured delay.
        const float closed = GetGameTime();
        if (auto back = game.RunUntil([&] { return Scene().IsScreenChangePending(); }, "the way back", 400); !back)
            return back;
        *took = GetGameTime() - closed;
        return game.RunUntilState(STATE_SCREEN_05);
    }

    // Must stay declared before walk, which is built from it: members are initialised in the order
    // of declaration and destroyed in reverse.
    GameHarness game;
    SceneWalk walk{game};
};

TEST_F(Screen05P1Test, TheTopRowIsOfferedAtTheStartAndNothingWhileTheChickenWalks) {
    ASSERT_TRUE(EnterScene());
    const std::vector<std::string> topRow = {"CELL_11", "CELL_21", "CELL_31", "CELL_41", "CELL_51", "CELL_61", "CELL_71"};
    EXPECT_EQ(ShownCells(), topRow);
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "7");
    EXPECT_EQ(ChickenAt(), std::make_pair(166, 40)) << "left of the board";
    ASSERT_TRUE(game.Click("CELL_71"));
    // A few steps only, so that the chicken is still on its way from the entrance to column 7 when
    // the next checks are made.
    game.Step(5);
    EXPECT_TRUE(ShownCells().empty()) << "no cell while the chicken walks";
    // The move is paid for at the click, not on arrival: the counter reads 6 already here and
    // still 6 once the chicken stands.
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "6");
    EXPECT_TRUE(game.Shown("seed_cursor")) << "the seeds lie on the goal";
    EXPECT_EQ(std::atoi(game.Property("seed_cursor", "Left").c_str()), 677);
    // The assertion covers only the click itself. That it had no effect shows afterwards, when the
    // chicken stands at 677 and not in column 3, and the counter has not dropped to 5.
    ASSERT_TRUE(game.Click("CELL_31")) << "a cell not offered does nothing";
    ASSERT_TRUE(WaitForTheChicken());
    EXPECT_EQ(ChickenAt(), std::make_pair(677, 40));
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "6");
    // The top row and the column down to row 7; the chicken stands over its own cell.
    const std::vector<std::string> shown = ShownCells();
    // Six cells of the top row (columns 1 to 6) and six of column 7 (rows 2 to 7). CELL_71 is
    // offered too but lies covered by the chicken, so it does not count as shown and is checked by
    // its colour instead.
    EXPECT_EQ(shown.size(), 12u);
    EXPECT_TRUE(game.Shown("CELL_11"));
    EXPECT_TRUE(game.Shown("CELL_77"));
    EXPECT_FALSE(game.Shown("CELL_78"));
    EXPECT_EQ(game.Property("CELL_71", "Color"), "0xffffffff") << "offered, under the chicken";
}

TEST_F(Screen05P1Test, SevenMovesReachTheGoalAndTheBlackChickenLeadsBackToSceneFive) {
    ASSERT_TRUE(EnterScene());
    // Stops one short of the end: six moves take the counter from 7 to 1. The seventh is clicked
    // directly, since SendTo would wait until the win is over and leave nothing of it to observe.
    for (size_t i = 0; i + 1 < kPath.size(); ++i)
        ASSERT_TRUE(SendTo(kPath[i].first, kPath[i].second)) << "move " << i + 1;
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "1");
    ASSERT_TRUE(game.Click("CELL_78"));
    ASSERT_TRUE(game.RunUntil([] { return TSceneSkeleton::IsAnimationRunning(kGameWin); }, "the win"));
    EXPECT_EQ(Scene().m_iCurState, TScreen_05P1::STATE_SOLVED) << "the seventh move wins with the counter at 0";
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "0");
    EXPECT_EQ(ChickenAt(), std::make_pair(677, 551));
    EXPECT_TRUE(ShownCells().empty());
    EXPECT_FALSE(game.Shown("seed_cursor"));
    EXPECT_EQ(game.App()->m_Cursor.GetAttachment(), nullptr);
    // The way back is ignored while the win plays.
    ASSERT_TRUE(game.Click("Target_Back"));
    EXPECT_FALSE(Scene().IsScreenChangePending());
    float took = 0;
    ASSERT_TRUE(TakeTheReward(&took));
    // The lower bound proves that the delay is kept. The upper one leaves a little room, because
    // the pending change is noticed only between steps.
    EXPECT_GE(took, 2.0f);
    EXPECT_LT(took, 2.2f);
    EXPECT_TRUE(game.App()->m_Inventory.HasItem("inventory_black_chicken"));
}

TEST_F(Screen05P1Test, TheSkipPutsTheChickenOnTheGoalAndWins) {
    ASSERT_TRUE(EnterScene());
    // One move is made first, so the skip has to bring the counter from 6 to 0 and carry the
    // chicken from (7, 1) to the goal, the same end state as seven played moves.
    ASSERT_TRUE(SendTo(7, 1));
    ASSERT_TRUE(walk.Skip());
    EXPECT_EQ(Scene().m_iCurState, TScreen_05P1::STATE_SOLVED);
    EXPECT_EQ(ChickenAt(), std::make_pair(677, 551));
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "0");
    EXPECT_TRUE(ShownCells().empty());
    EXPECT_FALSE(game.App()->m_HintManager.IsSkipMode());
    float took = 0;
    ASSERT_TRUE(TakeTheReward(&took));
    EXPECT_TRUE(game.App()->m_Inventory.HasItem("inventory_black_chicken"));
}

TEST_F(Screen05P1Test, AMoveSavedHalfWayResumesFromItsCutPlaceAndTheMazeIsFinished) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(SendTo(7, 1));
    ASSERT_TRUE(SendTo(7, 4));
    ASSERT_TRUE(game.Click("CELL_44"));
    // m_CellPx counts in cells, not in pixels. On the run from (7, 4) to (4, 4) it falls from 7 to
    // 4, so 5.6 is about half-way and is cut to 5 in the save.
    ASSERT_TRUE(game.RunUntil([&] { return Maze().m_CellPx <= 5.6f; }, "the chicken half-way"));
    ASSERT_TRUE(Maze().m_bMoving);
    game.RequestClose();
    const std::vector<std::string> saved = walk.SavedElements({"SCREEN_05P1_State"});
    EXPECT_NE(saved[0].find("m_bMoving=\"1\""), std::string::npos) << saved[0];
    EXPECT_NE(saved[0].find("m_CellPx=\"5\""), std::string::npos) << "cut toward zero: " << saved[0];
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_05P1));
    ASSERT_TRUE(walk.SceneUp());
    EXPECT_TRUE(Maze().m_bMoving);
    // Loaded as 5, the position may have moved on a little while the scene came up. Staying above
    // 4 shows that the chicken resumed its walk and was not simply put on its goal.
    EXPECT_LE(Maze().m_CellPx, 5.0f);
    EXPECT_GT(Maze().m_CellPx, 4.0f);
    ASSERT_TRUE(WaitForTheChicken());
    EXPECT_EQ(ChickenAt(), std::make_pair(458, 259)) << "on (4, 4)";
    // Three moves spent, 7 - 3 = 4: the interrupted one was paid for before the save and is not
    // charged again when it resumes.
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "4");
    // Indices 0 to 2 are already played, so this goes on with (4, 7), (6, 7) and (6, 8). The last
    // move is left to the click below.
    for (size_t i = 3; i + 1 < kPath.size(); ++i)
        ASSERT_TRUE(SendTo(kPath[i].first, kPath[i].second));
    ASSERT_TRUE(game.Click("CELL_78"));
    float took = 0;
    ASSERT_TRUE(TakeTheReward(&took));
    EXPECT_TRUE(game.App()->m_Inventory.HasItem("inventory_black_chicken"));
}

TEST_F(Screen05P1Test, AChickenAtRestIsSavedOnItsOwnCell) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(SendTo(7, 1));
    ASSERT_TRUE(SendTo(7, 4));
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_TRUE(WaitForTheChicken());
    // Row 4 is at 40 + 3 * 73 = 259. A chicken restored one cell short on its way down from row 1
    // would stand at 186.
    EXPECT_EQ(ChickenAt(), std::make_pair(677, 259)) << "on (7, 4), not a cell short of it";
    EXPECT_TRUE(game.Shown("CELL_44")) << "its runs are offered from there";
    ASSERT_TRUE(SendTo(4, 4));
    EXPECT_EQ(ChickenAt(), std::make_pair(458, 259));
}

TEST_F(Screen05P1Test, TheSeedFollowsThePointerButNotWhileTheFastMenuIsOpen) {
    ASSERT_TRUE(EnterScene());
    // A null attachment becomes an empty name, so a single string comparison tells both whether
    // something hangs on the pointer and what it is.
    const auto held = [&] {
        kvWidget* widget = game.App()->m_Cursor.GetAttachment();
        return widget != nullptr ? std::string(widget->GetName()) : std::string();
    };
    EXPECT_EQ(held(), "seed_cursor");
    ASSERT_TRUE(walk.ClickKey("OnExitToMenuButtonClick"));
    game.Step(3);
    ASSERT_TRUE(game.App()->m_InGameMenu.IsFastMenuShown());
    EXPECT_EQ(held(), "") << "let go while the fast menu is open";
    ASSERT_TRUE(walk.ClickKey("FastMenuResume"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    game.Step(2);
    EXPECT_EQ(held(), "seed_cursor");
    ASSERT_TRUE(game.Click("CELL_71"));
    game.Step(3);
    EXPECT_EQ(held(), "") << "the seeds lie on the goal while the chicken walks";
    ASSERT_TRUE(WaitForTheChicken());
    game.Step(2);
    EXPECT_EQ(held(), "seed_cursor") << "back on the pointer once the chicken stands";
}

TEST_F(Screen05P1Test, ASavedRunTheMazeCannotHoldStartsAgainFromTheEntrance) {
    struct Case {
        const char* name;
        const char* attribute;
        const char* value;
    };
    // Each case spoils a single attribute and leaves the rest as the game saved it, so a rejection
    // can come only from that value. The board has columns 1 to 7, which puts both 12 and -4
    // outside it.
    const Case cases[] = {
        {"a position off the board", "m_CellPx", "12"},
        {"a heading of 7", "m_BodyAngle", "7"},
        {"a goal off the board while moving", "m_GoalPx", "-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs in a game of its own, separate from the fixture's, which this test never
        // boots.
        GameHarness run;
        SceneWalk runWalk(run);
        run.SetDrawing(false);
        // This start leads straight into the maze, without the yard and its chicken, so a cell can
        // be clicked right after the new game.
        ASSERT_TRUE(run.BootToMenu({"-screen", "1051"}));
        ASSERT_TRUE(runWalk.NewGame(1, false));
        ASSERT_TRUE(run.Click("CELL_71"));
        // Closed while the chicken is still walking, because the case with the bad goal needs a
        // save made in mid-move.
        run.Step(20);
        // Closing writes the save, so it has to come before the file is edited, and the restart
        // after, or the game would not load the changed value.
        run.RequestClose();
        TiXmlDocument document;
        ASSERT_TRUE(LoadXmlDocument(document, run.ProfileFile("Player.xml")));
        TiXmlElement* inner = document.RootElement()->FirstChildElement("SCREEN_05P1_State")->FirstChildElement("Screen_05P1");
        ASSERT_NE(inner, nullptr);
        inner->SetAttribute(c.attribute, c.value);
        ASSERT_TRUE(SaveXmlDocument(document, run.ProfileFile("Player.xml")));
        ASSERT_TRUE(run.RestartAndContinue(STATE_SCREEN_05P1));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_TRUE(run.LogContains("the saved run does not fit the maze"));
        // Taken after the restart, so it refers to the maze that loaded the spoiled save and not
        // to the one of the closed game.
        const TChickenMaze& maze = FindScene<TScreen_05P1>(run.App())->Maze();
        EXPECT_FALSE(maze.m_bMoving);
        // The whole run is given up, not just the bad value: the move spent on CELL_71 comes back
        // and the counter is at 7 again.
        EXPECT_EQ(maze.m_iCurrentStep, 7);
        EXPECT_EQ(run.Property("Text_numbers", "Text"), "7");
        EXPECT_EQ(std::atoi(run.Property("!chiken", "Left").c_str()), 166) << "at the entrance";
        run.Step();
        EXPECT_TRUE(run.Shown("CELL_11"));
        ASSERT_TRUE(run.Click("CELL_71")) << "the run goes on";
        const TScreen_05P1* scene = FindScene<TScreen_05P1>(run.App());
        ASSERT_TRUE(run.RunUntil([&] { return !scene->Maze().m_bMoving; }, "the chicken's walk"));
        EXPECT_EQ(maze.m_iCurrentStep, 6);
    }
}

TEST_F(Screen05P1Test, WalkthroughThroughTheMazeBackToSceneFive) {
    // Declared before the scene is entered, so that it exists for the whole walk whose texts are
    // checked at the end.
    vftest::TextLookupRecord texts;
    ASSERT_TRUE(EnterScene());
    for (size_t i = 0; i < kPath.size(); ++i) {
        ASSERT_TRUE(game.Click(Cell(kPath[i].first, kPath[i].second))) << "move " << i + 1;
        // After the seventh move this waits through the win as well, which is why OK can be
        // clicked right after the loop.
        ASSERT_TRUE(WaitForTheChicken());
        // The restart falls after the fourth move, with the chicken at rest on (4, 7) and three
        // moves left.
        if (i == 3) {
            ASSERT_TRUE(walk.RestartAndCompare());
        }
    }
    ASSERT_TRUE(walk.ClickKey("SOF_OK"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_05));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    // The maze's scene can still be found after it has been left, and it keeps its solved state
    // while scene 05 is the current one.
    EXPECT_EQ(FindScene<TScreen_05P1>(game.App())->m_iCurState, TScreen_05P1::STATE_SOLVED);
    EXPECT_TRUE(game.App()->m_Inventory.HasItem("inventory_black_chicken"));
    EXPECT_FALSE(game.App()->m_Inventory.IsHudHidden());
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

}   // namespace
