// Scene 03H1, the first hidden-object scene, as a player meets it: the first list at
// difficulties 1 and 3 (nine free objects, three that wait for an interaction, drawn in the
// dependency colour only at 1), the umbrella through the found window and the way back a second
// later, the second list's start rules (the first list done, scene 07's first cut-scene played;
// the developer profile goes on at once), its three interactions, the phone toy and the clown,
// the tent peg, the tutorial of five steps, and both lists walked through by clicks with a
// restart on the way.

#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/scenes/SceneTable.h"
#include "game/scenes/Screen_01.h"
#include "game/scenes/Screen_03H1.h"
#include "game/scenes/Screen_07.h"
#include "platform/Widget.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using vftest::GameHarness;
using vftest::SceneWalk;

// The list entries, slot by slot, and the objects that find them.
const std::vector<std::string> kFirstNames = {"Ball",  "Yo Yo",      "Cog Wheel",  "Curtain Truss",
                                              "Two",   "Shell",      "Clown",      "Chess Queen",
                                              "Umbrella", "Hat with Bow", "Toothbrush", "Metal Butterfly"};
const std::vector<std::string> kFirstFree = {"i_ball",  "i_yo-yo", "i_cogwheel",    "i_curtain_truss", "i_two",
                                             "i_shell", "i_clown", "i_chess_queen", "i_umbrella"};
const std::vector<std::string> kFirstWaiting = {"i_hat_with_bow", "i_toothbrush", "i_metalbutterfly"};
const std::vector<std::string> kSecondNames = {"Butterfly", "Chicken Feet", "Mouse",     "Sundial",
                                               "Flag",      "Moon",         "Rose",      "Chestnut",
                                               "Tentpeg",   "Phone Toy",    "Toy Horse", "Boat with Sail"};
const std::vector<std::string> kSecondFree = {"i_butterfly", "i_chicken_feet", "i_mouse",    "i_sundial", "i_flag",
                                              "i_moon",      "i_rose",         "i_chestnut", "i_tentpeg"};
const std::vector<std::string> kSecondWaiting = {"i_phone_toy", "i_toy_horse", "i_boat_with_sail"};

constexpr const char* kDependencyColour = "0xfff1e916";

// From scene 03 into this one by its way in, "Target_Screen_03_h1" (shown while this scene has
// work), up to its first idle frame.
::testing::AssertionResult EnterFrom03(GameHarness& game, SceneWalk& walk) {
    if (game.State() != STATE_SCREEN_03)
        return ::testing::AssertionFailure() << "the way in is scene 03's, not state " << game.State() << "'s";
    if (auto in = game.Click("Target_Screen_03_h1"); !in)
        return in;
    if (auto entered = game.RunUntilState(STATE_SCREEN_03H1, 300); !entered)
        return entered;
    if (auto up = walk.SceneUp(); !up)
        return up;
    return walk.WaitUntilIdle();
}

// Scene 03 entered anew, as when the player comes back to it from another scene (from scene 07,
// whose cut-scene opens the second list): out to scene 02 by "Target_Back" and back by
// "Target_Screen_03". Scene 03 looks at this scene's work as it is entered.
::testing::AssertionResult Reenter03(GameHarness& game, SceneWalk& walk) {
    for (const auto& step : {std::make_pair("Target_Back", STATE_SCREEN_02),
                             std::make_pair("Target_Screen_03", STATE_SCREEN_03)}) {
        if (auto click = game.Click(step.first); !click)
            return click;
        if (auto entered = game.RunUntilState(step.second, 300); !entered)
            return entered;
        if (auto up = walk.SceneUp(); !up)
            return up;
        if (auto idle = walk.WaitUntilIdle(); !idle)
            return idle;
    }
    return ::testing::AssertionSuccess();
}

// Into the scene, up to its first idle frame: the first time a new game of that difficulty
// started in scene 03 by "-screen 103", then, as later, from scene 03 by its way in.
::testing::AssertionResult EnterScene(GameHarness& game, SceneWalk& walk, int difficulty = 1, bool tutorial = false) {
    if (game.App() == nullptr) {
        if (auto menu = game.BootToMenu({"-screen", "103"}); !menu)
            return menu;
        if (auto started = walk.NewGame(difficulty, tutorial); !started)
            return started;
    }
    if (auto entered = EnterFrom03(game, walk); !entered)
        return entered;
    if (game.State() != STATE_SCREEN_03H1)
        return ::testing::AssertionFailure() << "in state " << game.State();
    return ::testing::AssertionSuccess();
}

// Into the scene while scene 03 hides its way in (nothing left to search here): the player
// finds the scene again only where a save left it, so the test puts the game in its state.
::testing::AssertionResult EnterWithoutTheWayIn(GameHarness& game, SceneWalk& walk) {
    if (game.Property("Target_Screen_03_h1", "Visible") != "0")
        return ::testing::AssertionFailure() << "scene 03 shows its way in: enter by it";
    game.App()->SetState(STATE_SCREEN_03H1);
    if (auto entered = game.RunUntilState(STATE_SCREEN_03H1, 300); !entered)
        return entered;
    if (auto up = walk.SceneUp(); !up)
        return up;
    return walk.WaitUntilIdle();
}

// Whether the last frame shows a yellow pixel (the dependency colour, which the text is drawn
// in) inside the widget's rectangle.
bool DrawnYellow(const GameHarness& game, const std::string& name) {
    kvWidget* widget = FindWidget(name.c_str());
    if (widget == nullptr)
        return false;
    Sexy::Widget* drawn = widget->GetSexyWidget();
    float left = 0, top = 0;
    drawn->GetAbsPos(&left, &top);
    for (int y = int(top); y < int(top) + drawn->mHeight; ++y)
        for (int x = int(left); x < int(left) + drawn->mWidth; ++x) {
            const uint32_t p = game.PixelAt(x, y);
            if (((p >> 16) & 0xff) > 0xd0 && ((p >> 8) & 0xff) > 0xc8 && (p & 0xff) < 0x50)
                return true;
        }
    return false;
}

class Screen03H1Test : public ::testing::Test {
protected:
    ::testing::AssertionResult EnterScene(int difficulty = 1, bool tutorial = false) {
        return ::EnterScene(game, walk, difficulty, tutorial);
    }
    ::testing::AssertionResult EnterWithoutTheWayIn() { return ::EnterWithoutTheWayIn(game, walk); }
    // "Target_Back", up to scene 03's first idle frame.
    ::testing::AssertionResult Leave() {
        if (auto back = game.Click("Target_Back"); !back)
            return back;
        if (auto there = game.RunUntilState(STATE_SCREEN_03, 300); !there)
            return there;
        if (auto up = walk.SceneUp(); !up)
            return up;
        return walk.WaitUntilIdle();
    }
    TScreen_03H1& Scene() const { return *FindScene<TScreen_03H1>(game.App()); }

    // A click on the widget, then idle.
    ::testing::AssertionResult ClickAndWait(const std::string& widget) {
        if (auto click = game.Click(widget); !click)
            return click << " (" << widget << ")";
        return walk.WaitUntilIdle();
    }
    ::testing::AssertionResult FindAll(const std::vector<std::string>& objects) {
        for (const std::string& object : objects)
            if (auto found = ClickAndWait(object); !found)
                return found;
        return ::testing::AssertionSuccess();
    }
    // The usable taken from the scene and clicked on its target, then idle.
    ::testing::AssertionResult Use(const std::string& usable, const std::string& target) {
        if (auto take = game.Click(usable); !take)
            return take << " (" << usable << ")";
        game.Step();
        return ClickAndWait(target);
    }
    // The three interactions of the first list.
    ::testing::AssertionResult FreeFirstList() {
        if (auto cover = ClickAndWait("u_cover2"); !cover)
            return cover;
        if (auto bow = Use("u_bow", "hat"); !bow)
            return bow;
        return Use("u_metalbutterfly_left", "Target_use_metalbutterfly_right");
    }
    ::testing::AssertionResult FreeSecondList() {
        for (const auto& pair : {std::make_pair("u_paper_cup", "paper_cup"), std::make_pair("u_horse", "horse1"),
                                 std::make_pair("u_sail", "boat")})
            if (auto used = Use(pair.first, pair.second); !used)
                return used;
        return ::testing::AssertionSuccess();
    }
    // The found window's OK, then the way back a second later, up to scene 03.
    ::testing::AssertionResult TakeRewardAndGoBack() {
        if (auto ok = walk.ClickKey("SOF_OK"); !ok)
            return ok;
        if (auto there = game.RunUntilState(STATE_SCREEN_03, 400); !there)
            return there;
        if (auto up = walk.SceneUp(); !up)
            return up;
        return walk.WaitUntilIdle();
    }
    ::testing::AssertionResult SeedTrailerPlayed() {
        return walk.SeedFlag<TScreen_07>("m_bTrailer1Played",
                                         [](TScreen_07& seller) { seller.m_bTrailer1Played = true; });
    }

    // The list's slot labels as drawn: their texts in order.
    std::vector<std::string> SlotTexts() const {
        std::vector<std::string> texts;
        for (int i = 1; i <= 12; ++i)
            texts.push_back(game.Property("HOList_Item" + std::to_string(i), "Text"));
        return texts;
    }
    const HiddenObjectInstance* Instance(const std::string& widget) const { return Scene().FindInstance(widget); }
    bool IsTarget(const std::string& name) const {
        const std::vector<TargetObject>& targets = Scene().GetTargets();
        return std::any_of(targets.begin(), targets.end(), [&](const TargetObject& t) { return t.widget == name; });
    }
    bool PendingWork() const { return Scene().HasPendingWork(nullptr); }
    TTutorialWindow& Tutorial() const { return game.App()->m_TutorialWindow; }
    std::string Anchor() const { return Tutorial().m_bTutorialVisible ? Tutorial().m_strTarget : std::string(); }

    GameHarness game;
    SceneWalk walk{game};
};

// The first list at difficulty 1 and 3: twelve entries (LimitHiddenObjects(8) drops none), the
// three waiting ones in the dependency colour only at 1, none of them findable before its
// interaction; each interaction frees its object and the list drops the colour.
TEST_F(Screen03H1Test, TheFirstListAtDifficultiesOneAndThree) {
    for (int difficulty : {1, 3}) {
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        GameHarness run;
        SceneWalk runWalk(run);
        ASSERT_TRUE(::EnterScene(run, runWalk, difficulty));
        TScreen_03H1& scene = *FindScene<TScreen_03H1>(run.App());
        EXPECT_EQ(scene.m_iCurState, TScreen_03H1::STAGE_FIRST_LIST);
        ASSERT_EQ(scene.GetHiddenObjects().size(), 12u);
        std::vector<std::string> texts;
        for (int i = 1; i <= 12; ++i) {
            const std::string slot = "HOList_Item" + std::to_string(i);
            texts.push_back(run.Property(slot, "Text"));
            EXPECT_TRUE(run.Shown(slot)) << slot;
            const bool waiting = i >= 10;
            EXPECT_EQ(run.Property(slot, "Color") == kDependencyColour, waiting && difficulty == 1) << slot;
        }
        EXPECT_EQ(texts, kFirstNames);
        for (const std::string& object : kFirstFree)
            EXPECT_TRUE(run.Shown(object)) << object;
        // The waiting ones lie under what frees them: the player's click meets that, and the
        // object itself, clicked, is not found.
        for (const std::string& object : kFirstWaiting) {
            EXPECT_FALSE(run.Shown(object)) << object;
            scene.ClickHiddenObject(object);
            run.Step(5);
            EXPECT_FALSE(scene.FindInstance(object)->bFound) << object;
            EXPECT_FALSE(scene.FindInstance(object)->bAccesible) << object;
        }
        // The hat came before the bow's usable and keeps the arrow; the right half is the
        // left half's target.
        for (const auto& kind : {std::make_pair("Target_Back", 5), std::make_pair("u_cover2", 14),
                                 std::make_pair("hat", 1), std::make_pair("Target_use_metalbutterfly_right", 2)}) {
            const std::vector<TargetObject>& targets = scene.GetTargets();
            const auto it = std::find_if(targets.begin(), targets.end(),
                                         [&](const TargetObject& t) { return t.widget == kind.first; });
            ASSERT_NE(it, targets.end()) << kind.first;
            EXPECT_EQ(it->cursorKind, kind.second) << kind.first;
        }
        EXPECT_FALSE(run.Shown("i_butterfly")) << "the second list waits";
        EXPECT_FALSE(run.Shown("paper_cup"));
        EXPECT_FALSE(run.Shown("Target_use_phone_toy"));

        // "hat" and the right half answer a click without their part.
        ASSERT_TRUE(run.Click("hat"));
        EXPECT_EQ(run.Property("hint_text", "Text"), "Something is missing here.");
        ASSERT_TRUE(run.Click("Target_use_metalbutterfly_right"));
        EXPECT_EQ(run.Property("hint_text", "Text"), "There is only a half of it.");
        ASSERT_TRUE(runWalk.WaitUntilIdle());

        ASSERT_TRUE(run.Click("u_cover2"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_TRUE(scene.m_bCoverClicked);
        EXPECT_FALSE(run.Shown("u_cover2"));
        EXPECT_TRUE(run.Shown("i_toothbrush"));
        EXPECT_EQ(run.Property("HOList_Item11", "Color") == kDependencyColour, false);
        ASSERT_TRUE(run.Click("u_bow"));
        run.Step();
        ASSERT_TRUE(run.Click("hat"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_TRUE(scene.m_bBowUsed);
        EXPECT_TRUE(run.Shown("i_hat_with_bow"));
        EXPECT_FALSE(run.Shown("hat"));
        EXPECT_FALSE(run.Shown("u_bow"));
        EXPECT_EQ(run.Property("HOList_Item10", "Color") == kDependencyColour, false);
        EXPECT_EQ(run.Property("HOList_Item12", "Color") == kDependencyColour, difficulty == 1);
        ASSERT_TRUE(run.Click("i_hat_with_bow"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_TRUE(scene.FindInstance("i_hat_with_bow")->bFound);
        EXPECT_FALSE(run.Shown("i_hat_with_bow"));
    }
}

// What the player sees of the colour: the waiting entries drawn yellow at difficulty 1, like
// the others at 3.
TEST_F(Screen03H1Test, TheDependencyColourIsDrawnOnlyAtDifficultyOne) {
    for (int difficulty : {1, 3}) {
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        GameHarness run;
        SceneWalk runWalk(run);
        ASSERT_TRUE(::EnterScene(run, runWalk, difficulty));
        for (int i = 1; i <= 12; ++i)
            EXPECT_EQ(DrawnYellow(run, "HOList_Item" + std::to_string(i)), i >= 10 && difficulty == 1) << "slot " << i;
    }
}

// The first list's end: the window with the umbrella, stage 1; nothing until its OK; the OK
// puts the umbrella into the inventory with no flight, and a second later the way back runs.
TEST_F(Screen03H1Test, TheFirstListsEndPaysTheUmbrellaThroughTheWindowAndGoesBackASecondLater) {
    ASSERT_TRUE(EnterScene());
    EXPECT_TRUE(PendingWork());
    ASSERT_TRUE(FreeFirstList());
    ASSERT_TRUE(FindAll(kFirstFree));
    ASSERT_TRUE(FindAll(kFirstWaiting));
    ASSERT_TRUE(game.RunUntil([&] { return game.App()->m_HOFoundWindow.IsVisible(); }, "the found window"));
    EXPECT_EQ(Scene().m_iCurState, TScreen_03H1::STAGE_FIRST_DONE);
    EXPECT_EQ(game.Property("sof_item_text", "Text"), "Umbrella");
    ASSERT_TRUE(game.RunUntilIdle());
    EXPECT_TRUE(game.Shown("sof_item_text"));
    EXPECT_FALSE(PendingWork()) << "scene 07's cut-scene has not played";

    game.Clock().AdvanceSeconds(5);
    game.Step(300);
    EXPECT_EQ(game.State(), STATE_SCREEN_03H1) << "the window waits for the player";
    EXPECT_FALSE(game.App()->m_Inventory.HasItem("inventory_umbrella"));

    ASSERT_TRUE(walk.ClickKey("SOF_OK"));
    EXPECT_TRUE(game.App()->m_Inventory.HasItem("inventory_umbrella"));
    EXPECT_TRUE(game.App()->m_Inventory.GetFlyInList().empty()) << "no flight into the bar";
    game.Step(90);
    EXPECT_FALSE(game.HasWidget("LOADING_picture")) << "0.9 s after OK the scene still stands";
    game.Step(20);
    EXPECT_TRUE(game.HasWidget("LOADING_picture")) << "1.1 s after OK the way back runs";
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_03, 300));
}

// Left by "Target_Back" in the second after the OK, the scene drops its way back: entered again,
// it stays up, its first list done, with only "Target_Back" to leave by.
TEST_F(Screen03H1Test, LeftBeforeItsWayBackItDoesNotThrowThePlayerOutOnTheNextEntry) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(FreeFirstList());
    ASSERT_TRUE(FindAll(kFirstFree));
    ASSERT_TRUE(FindAll(kFirstWaiting));
    ASSERT_TRUE(walk.ClickKey("SOF_OK"));
    ASSERT_TRUE(Leave());
    ASSERT_TRUE(EnterWithoutTheWayIn());
    game.Step(300);
    EXPECT_EQ(game.State(), STATE_SCREEN_03H1);
    EXPECT_EQ(Scene().m_iCurState, TScreen_03H1::STAGE_FIRST_DONE);
    EXPECT_TRUE(game.Shown("Target_Back"));
    EXPECT_TRUE(game.App()->m_Inventory.HasItem("inventory_umbrella"));
}

// The second list's start: (stage, scene 07's cut-scene played) on entry. It starts only from
// stage 1 with the cut-scene played; pending work follows.
TEST_F(Screen03H1Test, TheSecondListStartsOnlyAfterTheFirstAndSceneSevensCutScene) {
    ASSERT_TRUE(EnterScene());
    // Stage 0 with the cut-scene played: the first list goes on.
    ASSERT_TRUE(SeedTrailerPlayed());
    ASSERT_TRUE(Leave());
    ASSERT_TRUE(EnterScene());
    EXPECT_EQ(Scene().m_iCurState, TScreen_03H1::STAGE_FIRST_LIST);
    EXPECT_EQ(SlotTexts(), kFirstNames);
    EXPECT_TRUE(PendingWork());
    ASSERT_TRUE(walk.SeedFlag<TScreen_07>("m_bTrailer1Played off",
                                          [](TScreen_07& seller) { seller.m_bTrailer1Played = false; }));

    // Stage 1 without it: entered again, nothing to do, nothing to find.
    ASSERT_TRUE(FreeFirstList());
    ASSERT_TRUE(FindAll(kFirstFree));
    ASSERT_TRUE(FindAll(kFirstWaiting));
    ASSERT_TRUE(TakeRewardAndGoBack());
    ASSERT_TRUE(EnterWithoutTheWayIn());
    EXPECT_EQ(Scene().m_iCurState, TScreen_03H1::STAGE_FIRST_DONE);
    EXPECT_EQ(SlotTexts(), std::vector<std::string>(12, ""));
    for (const std::string& object : kFirstFree)
        EXPECT_FALSE(game.Shown(object)) << object;
    EXPECT_FALSE(game.Shown("i_butterfly"));
    EXPECT_FALSE(PendingWork());
    ASSERT_TRUE(Leave());

    // Stage 1 with it: pending work, and the entry starts the second list.
    ASSERT_TRUE(SeedTrailerPlayed());
    EXPECT_TRUE(PendingWork());
    ASSERT_TRUE(Reenter03(game, walk));
    ASSERT_TRUE(EnterScene());
    EXPECT_EQ(Scene().m_iCurState, TScreen_03H1::STAGE_SECOND_LIST);
    EXPECT_EQ(Scene().GetHiddenObjects().size(), 12u) << "LimitHiddenObjects(8) drops none";
    EXPECT_EQ(SlotTexts(), kSecondNames);
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(game.Property("HOList_Item" + std::to_string(i), "Color") == kDependencyColour, i >= 10) << i;
    for (const std::string& object : kSecondFree)
        EXPECT_TRUE(game.Shown(object)) << object;
    for (const std::string& object : kSecondWaiting)
        EXPECT_FALSE(game.Shown(object)) << object << " lies under its part";
    for (const char* part : {"u_paper_cup", "paper_cup", "u_horse", "horse1", "u_sail", "boat", "Target_use_phone_toy"})
        EXPECT_TRUE(game.Shown(part)) << part;
    for (const std::string& object : kFirstFree)
        EXPECT_FALSE(game.Shown(object)) << object << " stays found";
    EXPECT_TRUE(PendingWork());
    EXPECT_TRUE(IsTarget("Target_use_phone_toy"));
}

// The developer profile takes the umbrella and searches on: the second list at once, no way back.
TEST_F(Screen03H1Test, TheDeveloperProfileStartsTheSecondListRightAfterTheUmbrella) {
    ASSERT_TRUE(EnterScene());
    walk.UseDeveloperProfile();
    ASSERT_TRUE(FreeFirstList());
    ASSERT_TRUE(FindAll(kFirstFree));
    ASSERT_TRUE(FindAll(kFirstWaiting));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(walk.ClickKey("SOF_OK"));
    game.Step(2);
    EXPECT_TRUE(game.App()->m_Inventory.HasItem("inventory_umbrella"));
    EXPECT_EQ(Scene().m_iCurState, TScreen_03H1::STAGE_SECOND_LIST);
    game.Step(300);
    EXPECT_EQ(game.State(), STATE_SCREEN_03H1) << "no way back";
    EXPECT_EQ(SlotTexts(), kSecondNames);
    EXPECT_TRUE(game.Shown("i_butterfly"));
}

// The second list: its three parts free "Phone Toy", "Toy Horse" and "Boat with Sail"; the phone
// toy speaks with the clown's voice; the tent peg is paid at its end, and the scene is done.
TEST_F(Screen03H1Test, TheSecondListsPartsThePhoneToyAndTheTentPeg) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(FreeFirstList());
    ASSERT_TRUE(FindAll(kFirstFree));
    ASSERT_TRUE(FindAll(kFirstWaiting));
    ASSERT_TRUE(TakeRewardAndGoBack());
    ASSERT_TRUE(SeedTrailerPlayed());
    ASSERT_TRUE(Reenter03(game, walk));
    ASSERT_TRUE(EnterScene());
    ASSERT_EQ(Scene().m_iCurState, TScreen_03H1::STAGE_SECOND_LIST);

    struct Part {
        const char* usable;
        const char* target;
        const char* object;
        int slot;
        bool TScreen_03H1::*flag;
    };
    const Part parts[] = {
        {"u_paper_cup", "paper_cup", "i_phone_toy", 10, &TScreen_03H1::m_bPaperCupUsed},
        {"u_horse", "horse1", "i_toy_horse", 11, &TScreen_03H1::m_bHorseUsed},
        {"u_sail", "boat", "i_boat_with_sail", 12, &TScreen_03H1::m_bSailUsed},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.object);
        EXPECT_FALSE(Instance(part.object)->bAccesible);
        ASSERT_TRUE(Use(part.usable, part.target));
        EXPECT_TRUE(Scene().*part.flag);
        EXPECT_TRUE(Instance(part.object)->bAccesible);
        EXPECT_TRUE(game.Shown(part.object));
        EXPECT_FALSE(game.Shown(part.target));
        EXPECT_NE(game.Property("HOList_Item" + std::to_string(part.slot), "Color"), kDependencyColour);
    }

    // The phone toy: the comment at once, the clown's message when "clown_talk.xml" ends.
    ASSERT_TRUE(game.Click("Target_use_phone_toy"));
    EXPECT_TRUE(Scene().m_bPhoneToyClicked);
    EXPECT_EQ(game.Property("hint_text", "Text"), "Don't touch this!");
    EXPECT_FALSE(IsTarget("Target_use_phone_toy"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(game.Property("hint_text", "Text"),
              "Oh my God! It was the clown's voice! But how... I always thought it is just a child's toy.");

    ASSERT_TRUE(FindAll(kSecondFree));
    ASSERT_TRUE(FindAll(kSecondWaiting));
    ASSERT_TRUE(game.RunUntil([&] { return game.App()->m_HOFoundWindow.IsVisible(); }, "the found window"));
    EXPECT_EQ(Scene().m_iCurState, TScreen_03H1::STAGE_SECOND_DONE);
    EXPECT_EQ(game.Property("sof_item_text", "Text"), "Tentpeg");
    EXPECT_FALSE(PendingWork());
    ASSERT_TRUE(TakeRewardAndGoBack());
    EXPECT_TRUE(game.App()->m_Inventory.HasItem("inventory_tentpeg"));
    EXPECT_FALSE(PendingWork()) << "stage 3 is final";
}

// The hint: a list object while one can be found, else a usable; with only the toothbrush left
// under its cover, the cover; with nothing left, nothing to do.
TEST_F(Screen03H1Test, TheHintEndsAtTheCoverWhileItIsShut) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(Use("u_bow", "hat"));
    ASSERT_TRUE(Use("u_metalbutterfly_left", "Target_use_metalbutterfly_right"));
    ASSERT_TRUE(FindAll(kFirstFree));
    ASSERT_TRUE(FindAll({"i_hat_with_bow", "i_metalbutterfly"}));
    ASSERT_TRUE(walk.Hint());
    const kvVec2 aim = game.App()->m_HintManager.GetFlightTarget(1);
    kvWidget* cover = FindWidget("u_cover2");
    ASSERT_NE(cover, nullptr);
    const float left = cover->GetPropertyFloatByName("Left"), top = cover->GetPropertyFloatByName("Top");
    EXPECT_GE(aim.x, left);
    EXPECT_LE(aim.x, left + cover->GetPropertyFloatByName("Width"));
    EXPECT_GE(aim.y, top);
    EXPECT_LE(aim.y, top + cover->GetPropertyFloatByName("Height"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(ClickAndWait("u_cover2"));
    EXPECT_TRUE(Scene().MakeHint()) << "the toothbrush itself";
}

// The tutorial accepted in scene 01: five steps through the first list, the first press only
// moving it on (no misclick), the bow taken and dropped going to step 4 and back to 3.
TEST_F(Screen03H1Test, TheTutorialChainFollowsThePlayer) {
    ASSERT_TRUE(EnterScene(1, true));
    EXPECT_EQ(Scene().m_iTutorialStep, -1) << "no step while scene 01's tutorial was not accepted";
    EXPECT_FALSE(Tutorial().m_bTutorialVisible);
    ASSERT_TRUE(walk.SeedFlag<TScreen_01>("m_bTutorialAccepted",
                                          [](TScreen_01& swamp) { swamp.m_bTutorialAccepted = true; }));
    ASSERT_TRUE(Leave());
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(game.HasWidget("GAMEMENU_ListTarget")) << "the first step's anchor is the HUD's list panel";
    EXPECT_EQ(Scene().m_iTutorialStep, 0);
    EXPECT_EQ(Anchor(), "GAMEMENU_ListTarget");
    EXPECT_EQ(game.Property("tut_text", "Text"),
              "You have to find all the items on your list to receive a special tool from it to help you with "
              "your investigation.");
    EXPECT_TRUE(game.Shown("tut_text"));

    // The first press, on the bare backdrop, only moves the tutorial on; the next one there is
    // a miss the misclick rule counts.
    const size_t misses = Scene().GetRecentClicks().size();
    game.ClickAt(700 + gKvManager->GetWidescreenOffset(), 480);
    EXPECT_EQ(Scene().m_iTutorialStep, 1);
    EXPECT_EQ(Anchor(), "u_cover2");
    EXPECT_EQ(Scene().GetRecentClicks().size(), misses);
    ASSERT_TRUE(walk.WaitUntilIdle());
    game.ClickAt(700 + gKvManager->GetWidescreenOffset(), 480);
    EXPECT_EQ(Scene().GetRecentClicks().size(), misses + 1);
    EXPECT_EQ(Scene().m_iTutorialStep, 1);

    struct Step {
        const char* event;
        std::function<::testing::AssertionResult()> act;
        int step;
        const char* anchor;
    };
    const std::vector<Step> chain = {
        {"the cover opened", [&] { return ClickAndWait("u_cover2"); }, 2, "i_toothbrush"},
        {"the toothbrush found", [&] { return ClickAndWait("i_toothbrush"); }, 3, "u_bow"},
        {"the bow taken",
         [&] {
             auto take = game.Click("u_bow");
             game.Step();
             return take;
         },
         4, "hat"},
        {"the bow dropped on the backdrop",
         [&] {
             game.ClickAt(700 + gKvManager->GetWidescreenOffset(), 480);
             return walk.WaitUntilIdle();
         },
         3, "u_bow"},
        {"the bow taken again",
         [&] {
             auto take = game.Click("u_bow");
             game.Step();
             return take;
         },
         4, "hat"},
        {"the bow on the hat", [&] { return ClickAndWait("hat"); }, 5, ""},
        {"the hat with the bow found", [&] { return ClickAndWait("i_hat_with_bow"); }, 6, ""},
    };
    for (const Step& s : chain) {
        SCOPED_TRACE(s.event);
        ASSERT_TRUE(s.act());
        EXPECT_EQ(Scene().m_iTutorialStep, s.step);
        EXPECT_EQ(Anchor(), s.anchor);
        if (s.anchor[0] != '\0') {
            EXPECT_EQ(game.Property("tut_text", "Text"), Scene().m_TutorialSteps[size_t(s.step)].second);
        }
    }
    EXPECT_FALSE(game.HasWidget("tut_text")) << "the window is closed past the last step";
}

// The bow dropped at step 4: the window closes and shows step 3 in the same frame, on screen.
TEST_F(Screen03H1Test, TheBowDroppedClosesAndShowsTakeBowInOneFrame) {
    ASSERT_TRUE(EnterScene(1, true));
    ASSERT_TRUE(walk.SeedFlag<TScreen_01>("m_bTutorialAccepted",
                                          [](TScreen_01& swamp) { swamp.m_bTutorialAccepted = true; }));
    ASSERT_TRUE(walk.SeedFlag<TScreen_03H1>("step 3", [](TScreen_03H1& scene) { scene.m_iTutorialStep = 2; }));
    ASSERT_TRUE(ClickAndWait("u_cover2"));
    ASSERT_EQ(Scene().m_iTutorialStep, 3);
    ASSERT_TRUE(game.Click("u_bow"));
    game.Step();
    ASSERT_EQ(Scene().m_iTutorialStep, 4);
    ASSERT_EQ(game.Property("tut_text", "Text"), "And use them on hat...");
    game.ClickAt(700 + gKvManager->GetWidescreenOffset(), 480);
    // The bow flies back to its place; the frame it lands in closes step 4 and shows step 3,
    // so that no frame is without a step.
    for (int pass = 0; pass < 300 && Scene().m_iTutorialStep != 3; ++pass) {
        game.Step();
        ASSERT_TRUE(Tutorial().m_bTutorialVisible) << "pass " << pass;
    }
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(Scene().m_iTutorialStep, 3);
    EXPECT_TRUE(Tutorial().m_bTutorialVisible);
    EXPECT_EQ(Tutorial().m_strTarget, "u_bow");
    ASSERT_TRUE(game.HasWidget("tut_text"));
    EXPECT_EQ(game.Property("tut_text", "Text"), "Some interactions are more complex. To attach bow to hat take bow...");
    EXPECT_TRUE(game.Shown("tut_text"));
}

// The saved element: "version", "m_iCurrentMessage", the seven flags as "1"/"0", the seven
// animations by their file names, then the objects.
TEST_F(Screen03H1Test, TheSavedElement) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(ClickAndWait("u_cover2"));
    Scene().SaveScreenState();
    const TiXmlElement* outer = game.App()->GetSaveRoot()->FirstChildElement("Screen_03H1_State");
    ASSERT_NE(outer, nullptr);
    const TiXmlElement* inner = outer->FirstChildElement("Screen_03H1");
    ASSERT_NE(inner, nullptr);
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = inner->FirstAttribute(); a != nullptr; a = a->Next())
        names.push_back(a->Name());
    const std::vector<std::string> expected = {
        "version",          "m_iCurrentMessage", "m_bCoverClicked",   "m_bBowUsed",
        "m_bMetalButterflyLeftUsed", "m_bPaperCupUsed", "m_bHorseUsed", "m_bSailUsed",
        "m_bPhoneToyClicked",
    };
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + long(expected.size())), expected);
    EXPECT_STREQ(inner->Attribute("m_bCoverClicked"), "1");
    EXPECT_STREQ(inner->Attribute("m_bBowUsed"), "0");
    EXPECT_STREQ(inner->Attribute("m_iCurrentMessage"), "-1");
    std::vector<std::string> children;
    for (const TiXmlElement* e = inner->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        children.push_back(e->Value());
    EXPECT_EQ(children, std::vector<std::string>({"toothbrush", "clown_talk", "hat_with_bow", "metalbutterfly",
                                                  "phone_toy", "toy_horse", "boat_with_sail", "HiddenObjectGame"}));
}

// Both lists walked through by clicks at difficulties 1 and 3 (no hint, no skip), a restart
// after the fifth find, back in scene 03 each time; every text looked up is in the export.
TEST_F(Screen03H1Test, WalkthroughOfBothLists) {
    for (int difficulty : {1, 3}) {
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        vftest::TextLookupRecord texts;
        GameHarness run;
        SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(::EnterScene(run, runWalk, difficulty));
        auto click = [&](const std::string& widget) {
            if (auto clicked = run.Click(widget); !clicked)
                return clicked << " (" << widget << ")";
            return runWalk.WaitUntilIdle();
        };
        auto use = [&](const std::string& usable, const std::string& target) {
            if (auto take = run.Click(usable); !take)
                return take << " (" << usable << ")";
            run.Step();
            return click(target);
        };
        for (const char* object : {"i_ball", "i_yo-yo", "i_cogwheel", "i_curtain_truss", "i_two"})
            ASSERT_TRUE(click(object));
        ASSERT_TRUE(runWalk.RestartAndCompare());
        ASSERT_EQ(run.State(), STATE_SCREEN_03H1);
        for (const char* object : {"i_shell", "i_clown", "i_chess_queen", "i_umbrella"})
            ASSERT_TRUE(click(object));
        ASSERT_TRUE(click("u_cover2"));
        ASSERT_TRUE(click("i_toothbrush"));
        ASSERT_TRUE(use("u_bow", "hat"));
        ASSERT_TRUE(click("i_hat_with_bow"));
        ASSERT_TRUE(use("u_metalbutterfly_left", "Target_use_metalbutterfly_right"));
        ASSERT_TRUE(click("i_metalbutterfly"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        ASSERT_TRUE(runWalk.ClickKey("SOF_OK"));
        ASSERT_TRUE(run.RunUntilState(STATE_SCREEN_03, 400));
        ASSERT_TRUE(runWalk.SceneUp());
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_TRUE(run.App()->m_Inventory.HasItem("inventory_umbrella"));
        EXPECT_EQ(run.Property("Target_Screen_03_h1", "Visible"), "0") << "nothing left to search for now";

        // Scene 07's first cut-scene played: the second list.
        ASSERT_TRUE(runWalk.SeedFlag<TScreen_07>("m_bTrailer1Played",
                                                 [](TScreen_07& seller) { seller.m_bTrailer1Played = true; }));
        ASSERT_TRUE(Reenter03(run, runWalk));
        EXPECT_EQ(run.Property("Target_Screen_03_h1", "Visible"), "1") << "the second list to search";
        ASSERT_TRUE(::EnterScene(run, runWalk));
        for (const char* object : {"i_butterfly", "i_chicken_feet", "i_mouse", "i_sundial", "i_flag"})
            ASSERT_TRUE(click(object));
        ASSERT_TRUE(runWalk.RestartAndCompare());
        ASSERT_EQ(run.State(), STATE_SCREEN_03H1);
        ASSERT_TRUE(use("u_paper_cup", "paper_cup"));
        ASSERT_TRUE(click("i_phone_toy"));
        ASSERT_TRUE(click("Target_use_phone_toy"));
        ASSERT_TRUE(use("u_horse", "horse1"));
        ASSERT_TRUE(click("i_toy_horse"));
        ASSERT_TRUE(use("u_sail", "boat"));
        ASSERT_TRUE(click("i_boat_with_sail"));
        for (const char* object : {"i_moon", "i_rose", "i_chestnut", "i_tentpeg"})
            ASSERT_TRUE(click(object));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        ASSERT_TRUE(runWalk.ClickKey("SOF_OK"));
        ASSERT_TRUE(run.RunUntilState(STATE_SCREEN_03, 400));
        ASSERT_TRUE(runWalk.SceneUp());
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_EQ(run.State(), STATE_SCREEN_03) << "the walk ends in scene 03";
        EXPECT_EQ(run.Property("Target_Screen_03_h1", "Visible"), "0") << "the booth has nothing more";
        EXPECT_TRUE(run.App()->m_Inventory.HasItem("inventory_tentpeg"));
        EXPECT_EQ(FindScene<TScreen_03H1>(run.App())->m_iCurState, TScreen_03H1::STAGE_SECOND_DONE);
        EXPECT_TRUE(vftest::ExportCoversTexts());
    }
}

} // namespace
