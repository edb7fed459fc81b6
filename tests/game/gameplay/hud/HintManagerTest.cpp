// The hint and skip button over the booted game: the recharge and skip meters per
// difficulty, the flights' durations and fades, the click rules, the "HintManager" element,
// the skip keys a save may name, and the hint targeting of the scene base (the drawn point
// on generated pictures, the pending-work walk between scenes, the demo scene's hint).

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/Menu.h"
#include "game/gameplay/hud/HintManager.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/demo/DemoHOScene.h"
#include "game/gameplay/demo/DemoPuzzle.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using vftest::GameHarness;

// A hint maker that answers as told and counts what it is asked.
class FakeMaker : public THintMakerInterface {
public:
    bool MakeHint() override {
        ++hints;
        return answer;
    }
    void OnHintAvailable() override { ++available; }
    bool answer = true;
    int hints = 0, available = 0;
};

// Counts the runs of a callback key while it lives.
class CountingKey : public TkvFunctorBase {
public:
    explicit CountingKey(std::string key) : m_strKey(std::move(key)) { kvRegisterCallback::Register(m_strKey, this); }
    ~CountingKey() override { kvRegisterCallback::Unregister(m_strKey); }
    void Invoke(void*) override { ++runs; }
    int runs = 0;

private:
    std::string m_strKey;
};

class HintManagerTest : public vftest::DemoSceneTest {
protected:
    void SetUp() override {
        DemoSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        hints = &app->m_HintManager;
    }
    void SetDifficulty(int difficulty) { app->m_pMenu->m_Difficulty.m_iDifficulty = difficulty; }
    // A scene of the given state with the HUD layout, the manager bound to the fake maker.
    void EnterWithMaker(int state) {
        app->SetState(state);
        game.Step();
        hints->SetHintMaker(&maker);
    }
    // Advances the game clock and lets the manager see one frame.
    void Pass(double seconds) {
        game.Clock().AdvanceSeconds(seconds);
        hints->UpdateFrame();
    }
    TiXmlElement* SavedElement() {
        hints->SaveState();
        return app->GetSaveRoot()->FirstChildElement("HintManager");
    }
    std::string Meter() { return game.Property("GAMEMENU_hint_meter", "Width"); }

    THintManager* hints = nullptr;
    FakeMaker maker;
};

// ---- Meters ----------------------------------------------------------------------------------

TEST_F(HintManagerTest, TheMetersFillInTheTimesOfEachDifficulty) {
    struct Row {
        int difficulty;
        float recharge, skip;
    };
    for (const Row& row : {Row{1, 20, 45}, Row{2, 40, 90}, Row{3, 40, 90}}) {
        SCOPED_TRACE("difficulty " + std::to_string(row.difficulty));
        SetDifficulty(row.difficulty);
        EXPECT_FLOAT_EQ(hints->GetHintRechargeTime(), row.recharge);
        EXPECT_FLOAT_EQ(hints->GetSkipTime(), row.skip);
        hints->ResetState();
        hints->SetHintMaker(&maker);
        maker.available = 0;
        Pass(row.recharge - 0.05);
        EXPECT_FALSE(hints->IsHintAvailable());
        Pass(0.1);
        EXPECT_TRUE(hints->IsHintAvailable());
        EXPECT_EQ(maker.available, 1);
        Pass(1);
        EXPECT_EQ(maker.available, 1) << "told once";

        hints->StartSkipMode("s_05P1_skip", 0);
        Pass(row.skip - 0.05);
        EXPECT_FALSE(hints->IsSkipMeterFull());
        Pass(0.1);
        EXPECT_TRUE(hints->IsSkipMeterFull());
        hints->StopSkipMode();
    }
}

TEST_F(HintManagerTest, TheMeterShowsTheChargeAndTheLabelsTheButton) {
    SetDifficulty(2);
    EnterWithMaker(STATE_SCREEN_04);
    hints->ResetState();
    Pass(10);   // a quarter of 40 s: frame 25 of a bar 64 wide
    EXPECT_EQ(Meter(), "16");
    EXPECT_EQ(game.Property("GAMEMENU_hint_text", "Visible"), "1");
    EXPECT_EQ(game.Property("GAMEMENU_skip_text", "Visible"), "0");
    hints->StartSkipMode("s_05P1_skip", 45);
    Pass(0);
    EXPECT_EQ(Meter(), "32");
    EXPECT_EQ(game.Property("GAMEMENU_hint_text", "Visible"), "0");
    EXPECT_EQ(game.Property("GAMEMENU_skip_text", "Visible"), "1");
    // The recharge ran on meanwhile: back from skip mode the meter is full at once.
    Pass(40);
    hints->StopSkipMode();
    EXPECT_EQ(Meter(), "64");
}

TEST_F(HintManagerTest, ASkipStartedBeyondItsTimeIsReadyInTheNextFrame) {
    SetDifficulty(2);
    CountingKey skip("s_05P1_test");
    THintManager::RegisterSkipKey("s_05P1_test");
    hints->StartSkipMode("s_05P1_test", 100);
    EXPECT_FALSE(hints->IsSkipMeterFull());
    Pass(0);
    EXPECT_TRUE(hints->IsSkipMeterFull());
    hints->OnGameMenuGetHint(nullptr);
    EXPECT_EQ(skip.runs, 1);
    THintManager::UnregisterSkipKey("s_05P1_test");
}

// Early in a session the game clock shows less than the puzzle's saved elapsed time: the
// meter still fills from there, and a click skips only once it is full.
TEST_F(HintManagerTest, APuzzleResumedWithMoreTimeThanTheClockShowsFillsOnFromThere) {
    SetDifficulty(2);
    EnterWithMaker(STATE_SCREEN_04);
    ASSERT_LT(GetGameTime(), 60.0f);
    CountingKey skip("s_05P1_test");
    THintManager::RegisterSkipKey("s_05P1_test");
    hints->StartSkipMode("s_05P1_test", 60);
    Pass(0);
    EXPECT_EQ(Meter(), "42") << "60 s of 90 s: frame 66";
    hints->OnGameMenuGetHint(nullptr);
    EXPECT_EQ(skip.runs, 0) << "not full yet";
    Pass(15);
    EXPECT_EQ(Meter(), "53");
    Pass(16);
    EXPECT_TRUE(hints->IsSkipMeterFull());
    hints->OnGameMenuGetHint(nullptr);
    EXPECT_EQ(skip.runs, 1);

    // The same through a save read back at the start of a session.
    hints->StartSkipMode("s_05P1_test", 0);
    Pass(0);
    TiXmlElement* element = SavedElement();
    ASSERT_NE(element, nullptr);
    element->SetAttribute("m_bSkipMode", "1");
    element->SetAttribute("m_fSkipStartTime", 60);
    hints->LoadState();
    EXPECT_TRUE(hints->IsSkipMode());
    EXPECT_NEAR(hints->GetSkipElapsed(), 60.0f, 0.01f);
    Pass(0);
    EXPECT_EQ(Meter(), "42");
    THintManager::UnregisterSkipKey("s_05P1_test");
}

// The program quits mid-puzzle and starts again: the skip meter goes on from the saved
// minute although the new session's clock shows only a second or two.
TEST_F(HintManagerTest, APuzzleContinuedAfterARestartKeepsItsSkipMeter) {
    SetDifficulty(2);
    app->SetState(STATE_SCREEN_05P1);
    game.Clock().AdvanceSeconds(60.5);
    game.Step();
    ASSERT_TRUE(app->m_pMenu->SavePlayerProgress());
    ASSERT_TRUE(game.Restart());
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    app = game.App();
    hints = &app->m_HintManager;
    ASSERT_LT(GetGameTime(), 60.0f);
    ASSERT_TRUE(app->LoadGame(app->m_pMenu->GetSaveFilePath()));
    EXPECT_EQ(game.State(), STATE_SCREEN_05P1);
    EXPECT_TRUE(hints->IsSkipMode());
    game.Step();
    EXPECT_EQ(Meter(), "42") << "60 s of 90 s";
    game.Clock().AdvanceSeconds(30.5);
    game.Step();
    EXPECT_TRUE(hints->IsSkipMeterFull());
}

// ---- Clicks ----------------------------------------------------------------------------------

TEST_F(HintManagerTest, AClickUsesTheHintOnlyWhenTheSceneGaveOne) {
    SetDifficulty(1);
    EnterWithMaker(STATE_SCREEN_04);
    hints->ResetState();
    hints->SetHintMaker(&maker);
    hints->OnGameMenuGetHint(nullptr);
    EXPECT_EQ(maker.hints, 0) << "still recharging";
    Pass(20.5);
    ASSERT_TRUE(hints->IsHintAvailable());
    AnimationContainer* glow = gAnimationManager->GetAnimation(THintManager::GLOW_ANIMATION);
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->IsPlaying());

    maker.answer = false;
    hints->OnGameMenuGetHint(nullptr);
    EXPECT_EQ(maker.hints, 1);
    EXPECT_TRUE(hints->IsHintAvailable()) << "no hint given: the charge stays";
    EXPECT_TRUE(hints->IsHintCharged());
    EXPECT_TRUE(glow->IsPlaying());

    maker.answer = true;
    hints->OnGameMenuGetHint(nullptr);
    EXPECT_EQ(maker.hints, 2);
    EXPECT_FALSE(hints->IsHintAvailable());
    EXPECT_FALSE(glow->IsPlaying());
    Pass(10.1);
    EXPECT_EQ(Meter(), "32") << "the recharge started at the click";

    // The developer key hints without touching the meter.
    EXPECT_TRUE(hints->ForceHint());
    EXPECT_EQ(maker.hints, 3);
    EXPECT_FALSE(hints->IsHintAvailable());
}

TEST_F(HintManagerTest, NothingHappensWithTheJournalOpenInProfessionalModeOrWithoutAMaker) {
    SetDifficulty(1);
    EnterWithMaker(STATE_SCREEN_04);
    Pass(25);
    ASSERT_TRUE(hints->IsHintAvailable());
    app->m_InGameMenu.OpenJournal();
    hints->OnGameMenuGetHint(nullptr);
    EXPECT_EQ(maker.hints, 0);
    app->m_InGameMenu.MarkJournalClosed();

    SetDifficulty(3);
    hints->OnGameMenuGetHint(nullptr);
    EXPECT_EQ(maker.hints, 0);
    EXPECT_EQ(app->m_HintWindow.GetHintBoxText(), "Hint and skip function is blocked in professional mode...");

    // A new game forgets the maker: clicks, the developer key and the frames go on safely.
    SetDifficulty(1);
    hints->ResetState();
    Pass(25);
    EXPECT_TRUE(hints->IsHintAvailable());
    hints->OnGameMenuGetHint(nullptr);
    EXPECT_FALSE(hints->ForceHint());
    EXPECT_TRUE(hints->IsHintAvailable());
}

// A key the save names runs only when a puzzle scene registered it as its skip key.
TEST_F(HintManagerTest, ASaveNamingAForeignSkipKeyLeavesSkipModeOff) {
    SetDifficulty(1);
    CountingKey foreign("GameMenuForeignKey");
    auto loadSkip = [&](const char* key) {
        TiXmlElement* element = SavedElement();
        element->SetAttribute("m_bSkipMode", "1");
        element->SetAttribute("m_fSkipStartTime", 0);
        element->SetAttribute("m_CallBackName", key);
        hints->LoadState();
    };
    loadSkip("GameMenuForeignKey");
    EXPECT_FALSE(hints->IsSkipMode());
    hints->OnGameMenuGetHint(nullptr);
    hints->ForceSkip();
    EXPECT_EQ(foreign.runs, 0);
    // Even in skip mode the button runs no key but a puzzle's.
    hints->StartSkipMode("GameMenuForeignKey", 1000);
    hints->OnGameMenuGetHint(nullptr);
    hints->ForceSkip();
    EXPECT_EQ(foreign.runs, 0);

    loadSkip("s_05P1_skip");
    EXPECT_TRUE(hints->IsSkipMode()) << "the puzzle 05P1 registered its key";
    EXPECT_TRUE(hints->IsSkipMeterFull());
}

// ---- Save ------------------------------------------------------------------------------------

TEST_F(HintManagerTest, TheElementHoldsWholeSecondsAgoAndComesBack) {
    SetDifficulty(2);
    EnterWithMaker(STATE_SCREEN_04);
    hints->ResetState();
    game.Clock().AdvanceSeconds(12.7);
    TiXmlElement* element = SavedElement();
    ASSERT_NE(element, nullptr);
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
        names.push_back(a->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"m_fLastHintUse", "m_bSkipMode", "m_fSkipStartTime",
                                               "m_CallBackName", "m_iCoinsCount", "m_bHintAvailable"}));
    EXPECT_STREQ(element->Attribute("m_fLastHintUse"), "12");
    EXPECT_STREQ(element->Attribute("m_bSkipMode"), "0");
    EXPECT_STREQ(element->Attribute("m_fSkipStartTime"), "0");

    // Later, loaded: the meter goes on from 12 s (frame 30 of 40 s).
    game.Clock().AdvanceSeconds(100);
    hints->LoadState();
    Pass(0);
    EXPECT_EQ(Meter(), "19");
    EXPECT_FALSE(hints->IsHintAvailable());

    // Charged: no "m_fLastHintUse", and a load shows the full meter.
    Pass(40);
    ASSERT_TRUE(hints->IsHintCharged());
    element = SavedElement();
    EXPECT_FALSE(element->Attribute("m_fLastHintUse"));
    EXPECT_STREQ(element->Attribute("m_bHintAvailable"), "1");
    hints->ResetState();
    Pass(0);
    hints->LoadState();
    EXPECT_TRUE(hints->IsHintCharged());
    EXPECT_TRUE(hints->IsHintAvailable());
    EXPECT_EQ(Meter(), "64");
    // A scene entered with a charged button shows it full and glowing.
    app->SetState(STATE_SCREEN_02);
    EXPECT_EQ(Meter(), "64");
    EXPECT_TRUE(gAnimationManager->GetAnimation(THintManager::GLOW_ANIMATION)->IsPlaying());
    // Written again, only one element stays.
    hints->SaveState();
    hints->SaveState();
    int count = 0;
    for (TiXmlElement* e = app->GetSaveRoot()->FirstChildElement("HintManager"); e != nullptr;
         e = e->NextSiblingElement("HintManager"))
        ++count;
    EXPECT_EQ(count, 1);
}

// Broken elements read without harm and leave a button that works.
TEST_F(HintManagerTest, ABrokenElementLeavesAWorkingButton) {
    SetDifficulty(1);
    const std::vector<std::vector<std::pair<const char*, const char*>>> broken = {
        {{"m_fLastHintUse", "soon"}, {"m_bSkipMode", "yes"}, {"m_fSkipStartTime", "x"}},
        {{"m_fLastHintUse", "-100000"}, {"m_fSkipStartTime", "-5"}, {"m_iCoinsCount", "99999999999999"}},
        {{"m_fLastHintUse", "2147483647"}, {"m_bHintAvailable", "7"}, {"m_CallBackName", "\xff\xfe"}},
        {{"m_bSkipMode", "1"}},
    };
    for (size_t i = 0; i < broken.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        XmlRemoveChild(app->GetSaveRoot(), "HintManager");
        auto* element = new TiXmlElement("HintManager");
        for (const auto& attribute : broken[i])
            element->SetAttribute(attribute.first, attribute.second);
        app->GetSaveRoot()->LinkEndChild(element);
        hints->LoadState();
        hints->SetHintMaker(&maker);
        Pass(0);
        hints->StopSkipMode();
        Pass(100);   // any recharge completes
        EXPECT_TRUE(hints->IsHintAvailable());
        const int before = maker.hints;
        hints->OnGameMenuGetHint(nullptr);
        EXPECT_EQ(maker.hints, before + 1);
        hints->SaveState();
    }
    // No element at all leaves the state as it was.
    XmlRemoveChild(app->GetSaveRoot(), "HintManager");
    Pass(100);
    hints->LoadState();
    EXPECT_TRUE(hints->IsHintAvailable());
}

TEST_F(HintManagerTest, ASkipMeterSavedInItsFirstSecondIsNotFullAfterLoading) {
    SetDifficulty(2);
    hints->StartSkipMode("s_05P1_skip", 0);
    game.Clock().AdvanceSeconds(0.4);
    TiXmlElement* element = SavedElement();
    EXPECT_STREQ(element->Attribute("m_fSkipStartTime"), "1");
    hints->LoadState();
    EXPECT_TRUE(hints->IsSkipMode());
    EXPECT_FALSE(hints->IsSkipMeterFull());
}

// ---- Flights ---------------------------------------------------------------------------------

TEST_F(HintManagerTest, AFlightLastsBySquareRootOfItsLengthAndEndsInARingThatFades) {
    hints->HintAtPoint(945 + 1260, 630, 0);
    EXPECT_NEAR(hints->GetFlightDuration(1), 1.4f, 1e-5f);
    hints->SecondHintAtPoint(945, 630 + 315, 0);
    EXPECT_NEAR(hints->GetFlightDuration(2), 0.7f, 1e-5f);

    // The flight parts are particle sources: placed, their emitters sit on the point.
    EnterWithMaker(STATE_SCREEN_04);
    hints->HintAtPoint(945 - 1260, 630, 0);   // straight to the left: 1.4 s
    ASSERT_TRUE(game.HasWidget("particle1_hint_line"));
    auto emitter = [&](const char* widget) {
        return std::make_pair(std::stoi(game.Property(widget, "SourceX")), std::stoi(game.Property(widget, "SourceY")));
    };
    Pass(0);
    EXPECT_EQ(game.Property("particle1_hint_line", "Visible"), "0") << "starts in the next frame";
    Pass(0.7);
    EXPECT_EQ(game.Property("particle1_hint_line", "Visible"), "1");
    EXPECT_EQ(game.Property("particle1_hint_line", "Layer"), "12");
    EXPECT_EQ(game.Property("particle1_hint_round", "Visible"), "0");
    // Halfway along the 1160 pixels the line covers (it stops 100 short of its target).
    EXPECT_NEAR(emitter("particle1_hint_line").first, 945 - 580, 1);
    EXPECT_NEAR(emitter("particle1_hint_line").second, 630, 1);
    Pass(0.56);   // p = 0.9: the ring has come
    EXPECT_EQ(game.Property("particle1_hint_round", "Visible"), "1");
    EXPECT_NEAR(emitter("particle1_hint_round").first, -315, 1);
    Pass(0.01);   // placed again each frame, it stays on the target
    EXPECT_NEAR(emitter("particle1_hint_round").first, -315, 1);
    Pass(0.3);
    EXPECT_EQ(game.Property("particle1_hint_line", "Visible"), "0");
    EXPECT_EQ(game.Property("particle1_hint_round", "Visible"), "1") << "the ring stays until the next flight";
}

// The fades' colour texts: alpha over white in unsigned 32 bits.
TEST(HintColourTest, TheFadeTextsHoldTheAlphaInTheTopByte) {
    EXPECT_EQ(THintManager::FadeColorText(1.0f), "0xffffffff");
    EXPECT_EQ(THintManager::FadeColorText(0.5f), "0x7fffffff");
    EXPECT_EQ(THintManager::FadeColorText(0.8f), "0xccffffff");
    EXPECT_EQ(THintManager::FadeColorText(0.0f), "0xffffff");
    EXPECT_EQ(THintManager::FadeColorText(-1.0f), "0xffffff");
}

// ---- Hint targeting --------------------------------------------------------------------------

// A transparent centre: the nearest ring with a drawn pixel, its columns left to right
// (upper before lower), then its rows top to bottom (left before right).
TEST(HintPointTest, TheRingsAreSearchedInTheirOrder) {
    constexpr int W = 9, H = 9;
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> drawn;
        int x, y;
    };
    const std::vector<Case> cases = {
        {"the centre itself", {{4, 4}, {3, 3}}, 4, 4},
        {"the nearer ring first", {{0, 0}, {5, 4}}, 5, 4},
        {"columns left to right", {{5, 2}, {3, 2}}, 3, 2},
        {"upper before lower", {{4, 6}, {4, 2}}, 4, 2},
        {"a lower pixel before the next column", {{2, 6}, {3, 2}}, 2, 6},
        {"columns before rows", {{2, 4}, {6, 6}}, 6, 6},
        {"rows top to bottom, left before right", {{6, 3}, {2, 4}, {6, 4}}, 6, 3},
        {"left before right in one row", {{6, 5}, {2, 5}}, 2, 5},
        {"nothing drawn", {}, 4, 4},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels(W * H, 0x80FFFFFFu);
        for (const auto& p : c.drawn)
            pixels[size_t(p.second * W + p.first)] = 0xB0000000u;
        int x = 4, y = 4;
        FindOpaquePoint(pixels.data(), W, H, W, &x, &y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << c.what;
    }
}

// Nothing drawn: every pixel the rings reach is read once (a ring's corners twice), never more than
// (2 x the larger side)^2 of them, wherever the search starts.
TEST(HintPointTest, ASearchReadsAtMostTwiceTheLargerSideSquared) {
    struct Case {
        int w, h, x, y;
    };
    for (const Case& c : {Case{40, 40, 20, 20}, Case{64, 16, 32, 8}, Case{16, 64, 0, 63}, Case{1, 1, 0, 0},
                          Case{30, 30, 29, 0}}) {
        const std::vector<uint32_t> pixels(size_t(c.w * c.h), 0x00FFFFFFu);
        int x = c.x, y = c.y;
        long reads = 0;
        EXPECT_FALSE(FindOpaquePoint(pixels.data(), c.w, c.h, std::max(c.w, c.h), &x, &y, &reads));
        const long side = 2L * std::max(c.w, c.h);
        EXPECT_LE(reads, side * side) << c.w << "x" << c.h;
        EXPECT_LE(reads, long(c.w) * c.h + 4L * std::max(c.w, c.h)) << "each pixel once, a ring's corners twice";
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y));
    }
    // A start far outside the picture: the rings begin where they can reach it.
    const std::vector<uint32_t> pixels(16, 0xFF000000u);
    int x = 1 << 30, y = 1 << 30;
    long reads = 0;
    EXPECT_FALSE(FindOpaquePoint(pixels.data(), 4, 4, 1000, &x, &y, &reads));
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(FindOpaquePoint(pixels.data(), 4, 4, 1 << 30, &x, &y, &reads));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(3, 3));
    EXPECT_EQ(reads, 1);
}

TEST_F(HintManagerTest, GeneratedPicturesWithATransparentCentreGetTheirPointOnTheNearestRing) {
    ASSERT_TRUE(game.LoadLayout("demo\\hint\\layout.xml"));
    struct Row {
        const char* widget;
        int x, y;
    };
    for (const Row& row : {Row{"hint_hole", 9, 9}, Row{"hint_lower", 10, 30}, Row{"hint_sides", 31, 15},
                           Row{"hint_faint", 20, 20}}) {
        kvWidget* widget = FindWidget(row.widget);
        ASSERT_NE(widget, nullptr) << row.widget;
        int x = 20, y = 20;
        FindHintPoint(widget, &x, &y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(row.x, row.y)) << row.widget;
    }
    // Partly clipped by its layer, the search starts from the centre of what shows.
    kvWidget* hole = FindWidget("hint_hole");
    kvLayerRect clip;
    clip.x = 120;   // the left 20 pixels of the widget are cut off
    SetLayerRect(0, clip);
    int x = 20, y = 20;
    FindHintPoint(hole, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(31, 19)) << "from (30, 20) the first ring meets column 31";
    // Wholly clipped: the point stays as passed.
    clip.x = 500;
    SetLayerRect(0, clip);
    x = 7, y = 8;
    FindHintPoint(hole, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(7, 8));
    ResetLayerRect(0);
}

// Two scenes that are each other's neighbour: the question ends, and finds work either side.
class NeighbourScene : public THiddenObjectGame {
public:
    explicit NeighbourScene(int location) : m_iLocation(location) {}
    bool MakeHint() override { return false; }
    void OnHintAvailable() override {}
    bool HasPendingWork(std::vector<int>* visited) override {
        ++asked;
        if (!VisitLocation(visited, m_iLocation))
            return false;
        if (work)
            return true;
        return neighbour != nullptr && neighbour->HasPendingWork(visited);
    }
    int m_iLocation;
    NeighbourScene* neighbour = nullptr;
    bool work = false;
    int asked = 0;
};

TEST(PendingWorkTest, TwoScenesNamingEachOtherAnswerWithoutLooping) {
    NeighbourScene a(104), b(1051);
    a.neighbour = &b;
    b.neighbour = &a;
    EXPECT_FALSE(SceneHasPendingWork(104, &b)) << "b asks a, which is the asking scene";
    EXPECT_EQ(b.asked, 1);
    EXPECT_EQ(a.asked, 1);
    EXPECT_FALSE(SceneHasPendingWork(999, &a)) << "a, b, then a again: the second visit says no";
    EXPECT_EQ(a.asked, 3);
    a.work = true;
    EXPECT_TRUE(SceneHasPendingWork(999, &b)) << "found through the neighbour";
    EXPECT_FALSE(SceneHasPendingWork(104, nullptr));
}

// The demo's sub-scenes over the booted game: the puzzle has work until it is solved, the
// hidden-object scene until its second list is done (between the lists the second can start),
// asked on behalf of the puzzle that leads there.
TEST(PendingWorkTest, TheDemoSubScenesHaveWorkUntilTheBoardAndBothListsAreDone) {
    vftest::GameHarness game;
    game.SetSceneFactory(MakeDemoScenes);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    GameApp* app = game.App();
    auto* puzzle = FindScene<TDemoPuzzle>(app, STATE_SCREEN_01P1);
    auto* ho = FindScene<TDemoHOScene>(app, STATE_SCREEN_03H1);
    ASSERT_NE(puzzle, nullptr);
    ASSERT_NE(ho, nullptr);
    const auto settle = [&](int state) {
        return game.RunUntil([&] { return game.State() == state && !IsGamePaused() && !game.HasWidget("LOADING_picture"); },
                             "the scene", 600);
    };
    EXPECT_TRUE(SceneHasPendingWork(190, puzzle));
    EXPECT_TRUE(SceneHasPendingWork(1901, ho));
    EXPECT_FALSE(SceneHasPendingWork(1902, ho)) << "the asking scene itself is never asked";

    // Each list by the developer skip, its reward by the window's OK; back to the puzzle.
    app->SetState(STATE_SCREEN_01P1);
    ASSERT_TRUE(settle(STATE_SCREEN_01P1));
    for (int list = 0; list < 2; ++list) {
        ASSERT_TRUE(game.Click("Target_Screen_90H1"));
        ASSERT_TRUE(settle(STATE_SCREEN_03H1));
        if (list == 1) {
            ASSERT_TRUE(game.RunUntil([&] { return ho->m_bTrailer3Played; }, "the cut-scene", 600));
        }
        ASSERT_TRUE(game.RunUntilIdle());
        ho->DebugSkip();
        EXPECT_EQ(SceneHasPendingWork(1901, ho), list == 0) << "list " << list + 1 << " done";
        ASSERT_TRUE(game.Click("sof_ok"));
        ASSERT_TRUE(settle(STATE_SCREEN_01P1));
    }
    EXPECT_EQ(ho->m_iCurState, TDemoHOScene::STAGE_SECOND_DONE);
    EXPECT_FALSE(SceneHasPendingWork(1901, ho));

    EXPECT_TRUE(SceneHasPendingWork(190, puzzle));
    kvRegisterCallback::Run(TDemoPuzzle::SKIP_KEY, nullptr);
    EXPECT_FALSE(SceneHasPendingWork(190, puzzle)) << "solved";
}

TEST_F(HintManagerTest, TheDemoScenesHintLandsOnTheRightObjects) {
    SetDifficulty(1);
    app->SetState(STATE_SCREEN_01);
    game.Step();
    TDemoScene* scene = FindScene<TDemoScene>(app, STATE_SCREEN_01);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(hints->GetHintMaker(), static_cast<THintMakerInterface*>(scene));
    hints->ResetState();
    hints->SetHintMaker(scene);
    game.Clock().AdvanceSeconds(20);
    game.Step();
    ASSERT_TRUE(hints->IsHintAvailable());
    ASSERT_TRUE(game.Click("GAMEMENU_hint_button"));
    EXPECT_FALSE(hints->IsHintAvailable());
    // The lamp (a pickable) comes first: its centre is drawn.
    EXPECT_FLOAT_EQ(hints->GetFlightTarget(1).x, float(488 + 32));
    EXPECT_FLOAT_EQ(hints->GetFlightTarget(1).y, float(550 + 48));
    ASSERT_TRUE(game.RunUntil([&] { return game.Property("particle1_hint_round", "Visible") == "1"; },
                              "the ring at the lamp"));
    EXPECT_NEAR(std::stoi(game.Property("particle1_hint_round", "SourceX")), 520, 1);
    EXPECT_NEAR(std::stoi(game.Property("particle1_hint_round", "SourceY")), 598, 1);

    // A lamp that takes no clicks gets no hint: the rope and the post it is used on come next.
    FindWidget("i_lamp")->SetPropertyTextByName("IgnoreMouseClicks", "1", 0);
    // The inventory's pickables (the coin and the two shells) are left out the same way.
    for (const char* pickable : {"i_coin", "i_shell1", "i_shell2"})
        FindWidget(pickable)->SetPropertyTextByName("IgnoreMouseClicks", "1", 0);
    EXPECT_TRUE(scene->MakeHint());
    EXPECT_FLOAT_EQ(hints->GetFlightTarget(1).x, float(60 + 20));
    EXPECT_FLOAT_EQ(hints->GetFlightTarget(1).y, float(180 + 60));
    EXPECT_FLOAT_EQ(hints->GetFlightTarget(2).x, float(600 + 32));
    EXPECT_FLOAT_EQ(hints->GetFlightTarget(2).y, float(200 + 100));
    // Then the first cup; an object scrolled off the left edge gets none.
    scene->HideUsableObject("u_rope");
    FindWidget("i_cup1")->SetLeft(-70);
    EXPECT_TRUE(scene->MakeHint());
    EXPECT_FLOAT_EQ(hints->GetFlightTarget(1).x, float(708 + 32)) << "the second cup";
    // Off the right edge an object can still be hinted (its centre, the layer clips it all).
    FindWidget("i_cup2")->SetLeft(1300);
    EXPECT_TRUE(scene->MakeHint());
    EXPECT_FLOAT_EQ(hints->GetFlightTarget(1).x, float(1300 + 32));
    // With every required object found only the optional feather is left: nothing to do.
    for (const HiddenObject& record : scene->GetHiddenObjects())
        for (const HiddenObjectInstance& instance : record.instances)
            if (record.displayName != "*Feather")
                scene->FindInstance(instance.widget)->bFound = true;
    // The inventory bar, open and free to close (no task list holds it), is told to close.
    app->m_HOList.ClearItems();
    app->m_Inventory.OnINVOPENMenuButtonClick();
    EXPECT_FALSE(scene->MakeHint());
    EXPECT_EQ(app->m_HintWindow.GetHintBoxText(), "Nothing to do here now...");
    EXPECT_FLOAT_EQ(hints->GetFlightTarget(1).x, 509.0f);
    EXPECT_FLOAT_EQ(hints->GetFlightTarget(1).y, 631.0f);
    EXPECT_FALSE(app->m_Inventory.IsHudOpen());
}

} // namespace
