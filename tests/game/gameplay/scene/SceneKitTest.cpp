// The scene kit's tables over the booted game: the attribute writers and their round trip, the
// digits read from widget names, the click table, the item match, the demo scene's use
// animation (resumed after leaving and after a restart, its end run even without its file),
// its gate (inert until revealed, also after a load), what a scene lists of its content, and
// the pending return of a sub-scene, dropped when the player leaves it first.

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/gameplay/demo/DemoPuzzle.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/gameplay/hud/Hud.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

using vftest::GameHarness;

// ---- Digits from widget names --------------------------------------------------------------

TEST(SceneKitDigitsTest, IndexAfterReadsOneNumberInItsRangeOrNothing) {
    struct Case {
        const char* what;
        const char* name;
        const char* prefix;
        int expected;
    };
    const Case cases[] = {
        {"the first", "Target_use_1", "Target_use_", 1},
        {"the last", "Target_use_5", "Target_use_", 5},
        {"below the range", "Target_use_0", "Target_use_", -1},
        {"above the range", "Target_use_6", "Target_use_", -1},
        {"two digits", "Target_use_12", "Target_use_", -1},
        {"no digits", "Target_use_", "Target_use_", -1},
        {"more after the digits", "Target_use_3a", "Target_use_", -1},
        {"another prefix", "Target_click_3", "Target_use_", -1},
        {"the prefix's case", "target_use_3", "Target_use_", -1},
        {"a sign", "Target_use_-3", "Target_use_", -1},
        {"too many digits", "Target_use_0000000000003", "Target_use_", -1},
        {"a leading zero", "Target_use_03", "Target_use_", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IndexAfter(c.name, c.prefix, 1, 5), c.expected) << c.what;
    EXPECT_EQ(IndexAfter("Target_use_12", "Target_use_", 1, 12), 12) << "a wider range";
}

TEST(SceneKitDigitsTest, TheTwoNumberFormsReadRowAndColumnOrLeaveTheirOutputs) {
    struct Case {
        const char* what;
        const char* name;
        bool pair;   // IndexPairAfter ("z1_Target_" row "_" column), else DigitPairAfter ("CELL_" column row)
        bool read;
        int first, second;
    };
    const Case cases[] = {
        {"a grid cell", "z1_Target_2_3", true, true, 2, 3},
        {"the grid's corner", "z1_Target_4_4", true, true, 4, 4},
        {"a row out of range", "z1_Target_5_1", true, false, 0, 0},
        {"a column out of range", "z1_Target_1_0", true, false, 0, 0},
        {"one number", "z1_Target_2", true, false, 0, 0},
        {"no second number", "z1_Target_2_", true, false, 0, 0},
        {"more after", "z1_Target_2_3_1", true, false, 0, 0},
        {"another joint", "z1_Target_2x3", true, false, 0, 0},
        {"a cell", "CELL_71", false, true, 7, 1},
        {"the other corner", "CELL_18", false, true, 1, 8},
        {"a column out of range", "CELL_91", false, false, 0, 0},
        {"a row out of range", "CELL_79", false, false, 0, 0},
        {"one digit", "CELL_7", false, false, 0, 0},
        {"three digits", "CELL_711", false, false, 0, 0},
        {"a letter", "CELL_7a", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        int first = 0, second = 0;
        const bool read = c.pair ? IndexPairAfter(c.name, "z1_Target_", 1, 4, 1, 4, &first, &second)
                                 : DigitPairAfter(c.name, "CELL_", 1, 8, 1, 8, &first, &second);
        EXPECT_EQ(read, c.read) << c.what;
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(second, c.second) << c.what;
    }
}

// ---- The attribute table -------------------------------------------------------------------

// A main scene in the slot of scene 06 with one attribute of every writer, and a puzzle in
// each of the slots of 05P1 and 07P1: the first writes its skip meter by the integer writer,
// the second by the real one.
class TTableScene : public TMainScene {
public:
    static constexpr int kState = STATE_SCREEN_06;
    explicit TTableScene(const TSceneTableRow& row) : TMainScene(Describe(row)) {}

    static constexpr const char* LEVER = "demo\\scene\\use_coin.xml";
    static constexpr const char* HANDLE = "demo\\scene\\hatch_reveal.xml";

    bool m_bLeverUsed = false;
    bool m_bDoorOpen = false;
    int m_iHandle = 0;
    float m_fWaited = 0;
    float m_fBurnt = 0;

private:
    static TSceneDescription Describe(const TSceneTableRow& row) {
        TSceneDescription description = DescribeSceneRow(row);
        description.attributes = {
            SavedAttribute("m_bLeverUsed", &TTableScene::m_bLeverUsed),
            SavedAttribute("m_bDoorOpen", &TTableScene::m_bDoorOpen, ATTR_TEXT01),
            SavedAttribute("m_iHandle", &TTableScene::m_iHandle),
            SavedAttribute("m_fWaited", &TTableScene::m_fWaited),
            SavedAttribute("m_fBurnt", &TTableScene::m_fBurnt, ATTR_REAL),
        };
        // The state shown by two animations: at their end while the lever is used, while the
        // handle has turned twice.
        description.animations = {
            StateAnimation(LEVER, &TTableScene::m_bLeverUsed),
            StateAnimation(HANDLE, &TTableScene::m_iHandle, 2),
        };
        return description;
    }
};

// Two main scenes with one looping animation, in the slots of 04 (piece order: loops before
// the load) and 02 (loops after the music); each notes whether its loop ran during its load,
// and when its own step after the load came.
class TOrderScene : public TMainScene {
public:
    static constexpr const char* LOOP = "demo\\scene\\hatch_reveal.xml";
    TOrderScene(const TSceneTableRow& row, bool loopsBeforeLoad) : TMainScene(Describe(row, loopsBeforeLoad)) {}

    std::vector<std::string> m_Steps;   // "load (loop running)", "load", "after the load"

protected:
    void LoadSceneState(TiXmlElement* inner, bool stateOnly) override {
        (void)inner;
        if (!stateOnly)
            m_Steps.push_back(IsAnimationRunning(LOOP) ? "load (loop running)" : "load");
    }
    void AfterSceneLoad() override { m_Steps.push_back("after the load"); }

private:
    static TSceneDescription Describe(const TSceneTableRow& row, bool loopsBeforeLoad) {
        TSceneDescription description = DescribeSceneRow(row);
        description.loopingAnimations = {LOOP};
        description.loopsBeforeLoad = loopsBeforeLoad;
        return description;
    }
};

class TSkipPuzzle : public TPuzzleScene {
public:
    TSkipPuzzle(const TSceneTableRow& row, TAttributeWriter writer) : TPuzzleScene(Describe(row, writer)) {}

private:
    static TSceneDescription Describe(const TSceneTableRow& row, TAttributeWriter writer) {
        TSceneDescription description = DescribeSceneRow(row);
        description.skipTimeWriter = writer;
        return description;
    }
};

class SceneKitTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
            if (row.state == TTableScene::kState)
                return MakeScene<TTableScene>(row);
            if (row.state == STATE_SCREEN_04)
                return new TOrderScene(row, true);
            if (row.state == STATE_SCREEN_02)
                return new TOrderScene(row, false);
            if (row.state == STATE_SCREEN_05P1)
                return new TSkipPuzzle(row, ATTR_FLOAT_CUT);
            if (row.state == STATE_SCREEN_07P1)
                return new TSkipPuzzle(row, ATTR_REAL);
            return nullptr;
        });
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        app = game.App();
    }
    TiXmlElement* Inner(const char* outer) {
        TiXmlElement* element = app->GetSaveRoot()->FirstChildElement(outer);
        return element != nullptr ? element->FirstChildElement() : nullptr;
    }

    GameHarness game;
    GameApp* app = nullptr;
};

TEST_F(SceneKitTableTest, EachAttributeIsWrittenByItsWriterAfterTheSkeletonsAndReadBack) {
    TTableScene* scene = FindScene<TTableScene>(app);
    ASSERT_NE(scene, nullptr);
    app->SetState(TTableScene::kState);
    scene->m_bLeverUsed = true;
    scene->m_bDoorOpen = true;
    scene->m_iHandle = -3;
    scene->m_fWaited = 37.9f;
    scene->m_fBurnt = 37.9f;
    app->SetState(STATE_MAIN_MENU);
    TiXmlElement* inner = Inner("Screen_06State");
    ASSERT_NE(inner, nullptr);
    std::vector<std::pair<std::string, std::string>> attributes;
    for (const TiXmlAttribute* a = inner->FirstAttribute(); a != nullptr; a = a->Next())
        attributes.push_back({a->Name(), a->Value()});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"version", "1"},    {"m_bLeverUsed", "1"}, {"m_bDoorOpen", "1"},
        {"m_iHandle", "-3"}, {"m_fWaited", "37"},   {"m_fBurnt", "37.9"},
    };
    EXPECT_EQ(attributes, expected);

    // Read back by the progress load of a continued game; a missing attribute keeps its member.
    scene->m_bLeverUsed = false;
    scene->m_bDoorOpen = false;
    scene->m_iHandle = 0;
    scene->m_fWaited = 0;
    scene->m_fBurnt = 0;
    inner->RemoveAttribute("m_iHandle");
    scene->m_iHandle = 7;
    scene->LoadScreenState(true);
    EXPECT_TRUE(scene->m_bLeverUsed);
    EXPECT_TRUE(scene->m_bDoorOpen);
    EXPECT_EQ(scene->m_iHandle, 7) << "missing: unchanged";
    EXPECT_FLOAT_EQ(scene->m_fWaited, 37.0f) << "the whole seconds written";
    EXPECT_FLOAT_EQ(scene->m_fBurnt, 37.9f);
}

// After a full load the animations that show a state stand at their end while their flag is
// set or their counter has reached its value; the others are left where they are.
TEST_F(SceneKitTableTest, AFullLoadReposesTheAnimationsThatShowAState) {
    struct Case {
        bool lever;
        int handle;
        bool leverAtEnd, handleAtEnd;
    };
    const Case cases[] = {
        {false, 0, false, false},
        {true, 1, true, false},
        {false, 2, false, true},
    };
    TTableScene* scene = FindScene<TTableScene>(app);
    ASSERT_NE(scene, nullptr);
    for (const Case& c : cases) {
        app->SetState(TTableScene::kState);
        scene->m_bLeverUsed = c.lever;
        scene->m_iHandle = c.handle;
        app->SetState(STATE_MAIN_MENU);
        for (const char* path : {TTableScene::LEVER, TTableScene::HANDLE})
            gAnimationManager->GetAnimation(path)->SetFrame(0, 0, false);
        app->SetState(TTableScene::kState);
        EXPECT_EQ(gAnimationManager->FindAnimation(TTableScene::LEVER)->currentFrame == 20, c.leverAtEnd) << c.lever;
        EXPECT_EQ(gAnimationManager->FindAnimation(TTableScene::HANDLE)->currentFrame == 15, c.handleAtEnd) << c.handle;
        app->SetState(STATE_MAIN_MENU);
    }
}

// 37.9 s on the skip meter: written as 37 by a puzzle of the integer writer, 37.9 by one of the
// real writer, and the meter goes on from what was written.
TEST_F(SceneKitTableTest, ThePuzzlesSkipMeterIsWrittenByTheScenesWriter) {
    struct Case {
        int state;
        const char* outer;
        const char* written;
        float readBack;
    };
    const Case cases[] = {
        {STATE_SCREEN_05P1, "SCREEN_05P1_State", "37", 37.0f},
        {STATE_SCREEN_07P1, "SCREEN_07P1_State", "37.9", 37.9f},
    };
    for (const Case& c : cases) {
        const std::string key = "s_" + std::string(c.outer).substr(7, 4) + "_skip";
        app->SetState(c.state);
        app->m_HintManager.StartSkipMode(key, 37.9f);
        app->SetState(STATE_MAIN_MENU);
        TiXmlElement* inner = Inner(c.outer);
        ASSERT_NE(inner, nullptr) << c.outer;
        EXPECT_STREQ(inner->Attribute("m_fSkipPassedTime"), c.written) << c.outer;
        app->SetState(c.state);
        EXPECT_NEAR(app->m_HintManager.GetSkipElapsed(), c.readBack, 0.01f) << c.outer;
        app->SetState(STATE_MAIN_MENU);
    }
}

// The piece order starts the looping animations before the load, the other after it; both run
// the scene's own step right after the load, also on a first visit (no element to load).
TEST_F(SceneKitTableTest, TheLoopsStartBeforeOrAfterTheLoadAsTheScenesOrderHasIt) {
    struct Case {
        int state;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {STATE_SCREEN_04, {"after the load", "load (loop running)", "after the load"}},
        {STATE_SCREEN_02, {"after the load", "load", "after the load"}},
    };
    for (const Case& c : cases) {
        TOrderScene* scene = FindScene<TOrderScene>(app, c.state);
        ASSERT_NE(scene, nullptr);
        app->SetState(c.state);
        game.Step();
        EXPECT_TRUE(TSceneSkeleton::IsAnimationRunning(TOrderScene::LOOP)) << "started in either order";
        app->SetState(STATE_MAIN_MENU);
        app->SetState(c.state);
        EXPECT_EQ(scene->m_Steps, c.steps) << GetStateName(c.state);
        app->SetState(STATE_MAIN_MENU);
    }
}

// ---- The demo scene on the kit ---------------------------------------------------------------

// The demo scene with the kit's protected operations in reach of the tests.
class TKitDemoScene : public TDemoScene {
public:
    using TSceneSkeleton::DispatchClick;
    using TSceneSkeleton::HeldItem;
    using TSceneSkeleton::PlaySceneAnimation;

    static constexpr const char* MISSING_USE = "demo\\scene\\no_such_use.xml";
    // A use animation more, whose file the game folder lacks.
    void AddMissingUse() {
        m_Description.animations.push_back(UseAnimation(MISSING_USE, &TKitDemoScene::OnMissingUseEnd));
    }
    void OnMissingUseEnd(void* arg) {
        EXPECT_EQ(arg, nullptr);
        ++m_iMissingUseEnds;
    }
    int m_iMissingUseEnds = 0;
};

class SceneKitDemoTest : public vftest::DemoSceneTest {
protected:
    SceneKitDemoTest() { m_bDemoPuzzle = true; }
    void SetUp() override {
        game.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
            if (row.state == TDemoScene::kState)
                return new TKitDemoScene();
            return MakeDemoScenes(row);
        });
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        app = game.App();
    }
    // The demo scene entered and past its fade-in, so that every press reaches it.
    TKitDemoScene* EnterPlayable() {
        app->SetState(STATE_SCREEN_01);
        EXPECT_TRUE(Settled());
        game.Step(60);
        // The bar shows the items once the task list is empty.
        app->m_HOList.ClearItems();
        return Scene();
    }
    TKitDemoScene* Scene() const { return FindScene<TKitDemoScene>(app, STATE_SCREEN_01); }
    ::testing::AssertionResult Settled() {
        return game.RunUntil([&] { return !IsGamePaused() && !game.HasWidget("LOADING_picture"); }, "the scene");
    }
    // The coin taken, carried from the bar and put into its slot.
    void UseTheCoin() {
        ASSERT_TRUE(game.Click("i_coin"));
        ASSERT_TRUE(game.RunUntil([&] { return app->m_Inventory.GetFlyInList().empty(); }, "the coin's flight"));
        game.MoveTo(600, 700);   // the bar's rows keep the panel open
        game.Step();
        ASSERT_TRUE(game.Click(TDemoScene::COIN_ITEM));
        ASSERT_TRUE(game.Click(TDemoScene::COIN_SLOT));
    }
    // A click at the hatch's centre, whatever lies there.
    void ClickWhereTheHatchIs() {
        kvWidget* hatch = FindWidget(TDemoScene::HATCH);
        ASSERT_NE(hatch, nullptr);
        game.ClickAt(TruncateToInt(hatch->GetLeft()) + hatch->GetWidth() / 2 + GetWidescreenOffset(),
                     TruncateToInt(hatch->GetTop()) + hatch->GetHeight() / 2);
        game.Step();
    }
    AnimationContainer* Animation(const char* path) const { return gAnimationManager->FindAnimation(path); }
    bool Playing(const char* path) const {
        const AnimationContainer* animation = Animation(path);
        return animation != nullptr && animation->IsPlaying();
    }
    ::testing::AssertionResult Revealed() {
        return game.RunUntil([&] { return !Playing(TDemoScene::USE_COIN) && !Playing(TDemoScene::HATCH_REVEAL); },
                             "the coin's use and the hatch's reveal");
    }
};

// The gate's widget stays unseen and lets clicks through until the coin has opened it, on the
// first visit, after leaving and coming back, and in a continued game; once revealed it stays
// revealed and takes its click.
TEST_F(SceneKitDemoTest, TheHatchIsInertUntilTheCoinRevealsItAlsoAfterALoad) {
    TKitDemoScene* scene = EnterPlayable();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(game.Shown(TDemoScene::HATCH));
    EXPECT_FALSE(game.Click(TDemoScene::HATCH)) << "the backdrop lies under the point";
    ClickWhereTheHatchIs();
    EXPECT_FALSE(scene->m_bHatchOpened) << "the click went through";

    app->SetState(STATE_MAIN_MENU);
    scene = EnterPlayable();
    EXPECT_FALSE(game.Shown(TDemoScene::HATCH)) << "an unplayed gate comes back at its frame 0";
    ClickWhereTheHatchIs();
    EXPECT_FALSE(scene->m_bHatchOpened);

    game.RequestClose();
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_01));
    app = game.App();
    ASSERT_TRUE(Settled());
    game.Step(60);
    app->m_HOList.ClearItems();
    scene = Scene();
    EXPECT_FALSE(game.Shown(TDemoScene::HATCH)) << "nor in a continued game";
    ClickWhereTheHatchIs();
    EXPECT_FALSE(scene->m_bHatchOpened);

    EXPECT_FALSE(scene->IsSceneAnimating());
    ASSERT_NO_FATAL_FAILURE(UseTheCoin());
    EXPECT_TRUE(scene->m_bCoinUsed);
    EXPECT_TRUE(Playing(TDemoScene::USE_COIN));
    EXPECT_TRUE(scene->IsSceneAnimating()) << "the use runs";
    ASSERT_TRUE(game.RunUntil([&] { return Playing(TDemoScene::HATCH_REVEAL); }, "the reveal"));
    EXPECT_TRUE(scene->IsSceneAnimating()) << "the gate runs";
    ASSERT_TRUE(Revealed());
    EXPECT_FALSE(scene->IsSceneAnimating());
    game.Step();
    EXPECT_TRUE(game.Shown(TDemoScene::HATCH));

    app->SetState(STATE_MAIN_MENU);
    scene = EnterPlayable();
    EXPECT_TRUE(game.Shown(TDemoScene::HATCH)) << "the revealed gate comes back revealed";
    ASSERT_TRUE(game.Click(TDemoScene::HATCH));
    EXPECT_TRUE(scene->m_bHatchOpened);
    game.Step();
    EXPECT_FALSE(game.Shown(TDemoScene::HATCH)) << "opened, it goes";
}

// Left while the coin sinks, the scene plays the rest of the use from its saved frame and then
// its end, the hatch's reveal; so does a game continued from a save made during it.
class SceneKitUseTest : public SceneKitDemoTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SceneKitUseTest, AUseAnimationCutOffByLeavingOrARestartResumesToItsEndMember) {
    const bool restart = GetParam();
    TKitDemoScene* scene = EnterPlayable();
    ASSERT_NE(scene, nullptr);
    ASSERT_NO_FATAL_FAILURE(UseTheCoin());
    game.Step(30);   // about half of the coin's 20 frames
    ASSERT_TRUE(Playing(TDemoScene::USE_COIN));
    const int cutAt = Animation(TDemoScene::USE_COIN)->currentFrame;
    EXPECT_GT(cutAt, 0);
    EXPECT_LT(cutAt, 20);
    if (restart) {
        game.RequestClose();
        ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_01));
        app = game.App();
    } else {
        app->SetState(STATE_MAIN_MENU);
        EXPECT_FALSE(Playing(TDemoScene::USE_COIN)) << "leaving stops it";
        app->SetState(STATE_SCREEN_01);
    }
    scene = Scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(Playing(TDemoScene::USE_COIN)) << "it plays on";
    EXPECT_GE(Animation(TDemoScene::USE_COIN)->currentFrame, cutAt) << "from where it was cut off";
    EXPECT_FALSE(game.Shown(TDemoScene::HATCH));
    ASSERT_TRUE(Revealed());
    ASSERT_TRUE(Settled());
    game.Step(60);
    EXPECT_TRUE(game.Shown(TDemoScene::HATCH)) << "its end member ran";
    ASSERT_TRUE(game.Click(TDemoScene::HATCH));
    EXPECT_TRUE(scene->m_bHatchOpened);
}

INSTANTIATE_TEST_SUITE_P(LeftOrRestarted, SceneKitUseTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Restarted") : std::string("Left");
                         });

// An end-member animation whose file is missing still runs its member, on the next update step
// (never inside the call that plays it); a save made before that step keeps it waiting, and
// the load that finds the file missing runs the member the same way.
TEST_F(SceneKitDemoTest, AMissingEndAnimationStillRunsItsEndMember) {
    TKitDemoScene* scene = EnterPlayable();
    ASSERT_NE(scene, nullptr);
    scene->AddMissingUse();
    EXPECT_EQ(scene->PlaySceneAnimation(TKitDemoScene::MISSING_USE), nullptr);
    EXPECT_EQ(scene->m_iMissingUseEnds, 0) << "not inside the call";
    EXPECT_TRUE(scene->IsSceneAnimating()) << "its end waits";
    game.Step();
    EXPECT_EQ(scene->m_iMissingUseEnds, 1) << "on the next step";
    EXPECT_FALSE(scene->IsSceneAnimating());
    game.Step(10);
    EXPECT_EQ(scene->m_iMissingUseEnds, 1) << "once";

    // Played again and saved before that step: the member waits in the save and runs after the load.
    scene->PlaySceneAnimation(TKitDemoScene::MISSING_USE);
    app->SetState(STATE_MAIN_MENU);
    TiXmlElement* outer = app->GetSaveRoot()->FirstChildElement("Screen_90State");
    ASSERT_NE(outer, nullptr);
    TiXmlElement* saved = outer->FirstChildElement("Screen_90State")->FirstChildElement("no_such_use");
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->Attribute("bPaused"), "0");
    game.Step(10);
    EXPECT_EQ(scene->m_iMissingUseEnds, 1) << "leaving dropped the waiting end";
    app->SetState(STATE_SCREEN_01);
    EXPECT_EQ(scene->m_iMissingUseEnds, 1);
    game.Step();
    EXPECT_EQ(scene->m_iMissingUseEnds, 2) << "the load ran the end of the missing use";
}

// The click table runs the first row a name matches, a prefix row by the name's start; a name
// no row matches does nothing. The item match takes the same name, or one containing it.
TEST_F(SceneKitDemoTest, TheClickTableAndTheItemMatch) {
    TKitDemoScene* scene = EnterPlayable();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->DispatchClick("Target_nowhere"));
    EXPECT_FALSE(scene->DispatchClick("target_zoom_1")) << "names compare exactly";
    EXPECT_TRUE(scene->DispatchClick("Target_Screen_nowhere")) << "the prefix row takes it, and does nothing";
    EXPECT_FALSE(scene->IsScreenChangePending());
    ASSERT_TRUE(game.Click("Target_zoom_1"));
    EXPECT_TRUE(scene->IsZoomOpen(0));
    ASSERT_TRUE(game.RunUntil([&] { return !app->m_pZoomFrame->IsAnimating(); }, "the zoom's appear"));

    EXPECT_EQ(scene->HeldItem("inventory_coin", ITEM_EXACT), "") << "nothing held";
    ASSERT_TRUE(game.Click("global_zoom_frame_close_button2"));
    ASSERT_TRUE(game.RunUntil([&] { return !app->m_pZoomFrame->IsAnimating(); }, "the zoom's close"));
    EXPECT_FALSE(scene->IsZoomOpen(0));
    ASSERT_TRUE(game.Click("i_shell1"));
    ASSERT_TRUE(game.RunUntil([&] { return app->m_Inventory.GetFlyInList().empty(); }, "the shell's flight"));
    game.MoveTo(600, 700);
    game.Step();
    ASSERT_TRUE(game.Click("inventory_shell_cnt1"));
    struct Case {
        const char* item;
        TItemMatch match;
        const char* held;
    };
    const Case cases[] = {
        {"inventory_shell_cnt1", ITEM_EXACT, "inventory_shell_cnt1"},
        {"inventory_shell", ITEM_EXACT, ""},
        {"inventory_shell", ITEM_CONTAINS, "inventory_shell_cnt1"},
        {"shell", ITEM_CONTAINS, "inventory_shell_cnt1"},
        {"inventory_coin", ITEM_CONTAINS, ""},
        {"", ITEM_CONTAINS, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene->HeldItem(c.item, c.match), c.held) << c.item << " " << int(c.match);
    // The wrong item on the coin slot: nothing used, the shell stays held.
    ASSERT_TRUE(game.Click(TDemoScene::COIN_SLOT));
    EXPECT_FALSE(scene->m_bCoinUsed);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_shell_cnt1"));
}

// What the demo scene names of its content: its layouts, the use animation with its end member
// (saved), the gate (saved), and the targets its click table names.
TEST_F(SceneKitDemoTest, TheSceneListsItsTablesContent) {
    TSceneContentRefs refs;
    Scene()->ListContent(&refs);
    EXPECT_EQ(refs.layouts,
              (std::vector<std::string>{TDemoScene::LAYOUT, TDemoScene::ZOOM_LAYOUT, TDemoScene::ZOOM2_LAYOUT}));
    ASSERT_EQ(refs.animations.size(), 2u);
    EXPECT_EQ(refs.animations[0].path, TDemoScene::USE_COIN);
    EXPECT_TRUE(refs.animations[0].endMember);
    EXPECT_TRUE(refs.animations[0].saved);
    EXPECT_FALSE(refs.animations[0].gate);
    EXPECT_FALSE(refs.animations[0].looping);
    EXPECT_EQ(refs.animations[1].path, TDemoScene::HATCH_REVEAL);
    EXPECT_TRUE(refs.animations[1].gate);
    EXPECT_TRUE(refs.animations[1].saved);
    EXPECT_FALSE(refs.animations[1].endMember);
    std::vector<std::string> widgets;
    for (const TSceneWidgetRef& widget : refs.widgets)
        widgets.push_back(widget.name);
    EXPECT_EQ(widgets, (std::vector<std::string>{"Target_zoom_1", "Target_zoom_2", "z2_gem", "Target_coin_slot",
                                                 "Target_hatch", "Target_exit_left", "Target_exit_back"}));
    TSceneAnimation row;
    row.path = "screen\\screen_09\\zoom_1\\use_lever.xml";
    EXPECT_EQ(row.Key(), "use_lever");
}

// A solved puzzle left by "Target_Back" before its return to the parent: the pending return is
// dropped, so the next entry stays in the puzzle.
TEST_F(SceneKitDemoTest, ASolvedSubSceneLeftEarlyDoesNotSendThePlayerBackOnTheNextEntry) {
    ASSERT_NE(EnterPlayable(), nullptr);
    ASSERT_TRUE(game.Click("Target_Screen_90P1"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
    ASSERT_TRUE(Settled());
    game.Step(60);
    TDemoPuzzle* puzzle = FindScene<TDemoPuzzle>(app, STATE_SCREEN_01P1);
    ASSERT_NE(puzzle, nullptr);
    ASSERT_TRUE(game.Click("p90_piece"));
    ASSERT_TRUE(game.Click("p90_piece"));
    ASSERT_TRUE(game.Click("p90_solve"));
    EXPECT_EQ(puzzle->m_iCurState, TDemoPuzzle::STATE_SOLVED);
    EXPECT_NE(puzzle->m_fLeaveTime, 0.0f) << "the return in 2 s";
    ASSERT_TRUE(game.Click("Target_Back"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 100)) << "back before the return came due";
    EXPECT_EQ(puzzle->m_fLeaveTime, 0.0f);
    ASSERT_TRUE(Settled());
    game.Step(300);

    ASSERT_TRUE(game.Click("Target_Screen_90P1"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
    game.Step(400);
    EXPECT_EQ(game.State(), STATE_SCREEN_01P1) << "the player stays in the puzzle";
    EXPECT_TRUE(game.Shown("p90_piece"));
}

}   // namespace
