// Scene 08P1, the puzzle stub, played on the real game: no scene leads in, so the "-screen 1081"
// start and a saved game bring the player there. Entered so, no skip shows and its way back leads
// to scene 05; a game saved in play (stage 1) resumes the skip meter at its whole seconds, and
// the skip opens the gate and goes back to scene 05 two seconds later. No hint ever points here.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "game/GameApp.h"
#include "game/gameplay/hud/Hud.h"
#include "game/scenes/Screen_08P1.h"
#include "engine/kvMath.h"
#include "services/XmlFile.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

const char* const kGateOpen = "screen\\Screen_05_p1\\gate_open.xml";

class Screen08P1Test : public ::testing::Test {
protected:
    void SetUp() override { game.SetDrawing(false); }

    // A new game started in the stub ("-screen 1081"), up to its first idle frame (difficulty 2:
    // the professional mode blocks the skip).
    ::testing::AssertionResult EnterScene() {
        if (auto menu = game.BootToMenu({"-screen", "1081"}); !menu)
            return menu;
        if (auto started = walk.NewGame(2, false); !started)
            return started;
        if (game.State() != STATE_SCREEN_08P1)
            return ::testing::AssertionFailure() << "the game began in state " << game.State();
        return walk.WaitUntilIdle();
    }
    // The player's save on the disk made one of a game saved in play at that stage and skip
    // time, then the game continued.
    ::testing::AssertionResult ContinueWithSave(int stage, const char* skipSeconds) {
        game.RequestClose();
        const std::string save = game.ProfileFile("Player.xml");
        TiXmlDocument document;
        if (!LoadXmlDocument(document, save))
            return ::testing::AssertionFailure() << "no save to edit";
        TiXmlElement* outer = document.RootElement()->FirstChildElement("SCREEN_08P1_State");
        TiXmlElement* inner = outer != nullptr ? outer->FirstChildElement("Screen_08P1") : nullptr;
        TiXmlElement* objects = inner != nullptr ? inner->FirstChildElement("HiddenObjectGame") : nullptr;
        if (objects == nullptr)
            return ::testing::AssertionFailure() << "the save holds no stub element";
        objects->SetAttribute("m_iCurState", stage);
        inner->SetAttribute("m_fSkipPassedTime", skipSeconds);
        // A game saved in play has the hint button's skip meter running on the stub's key.
        TiXmlElement* hints = document.RootElement()->FirstChildElement("HintManager");
        if (hints == nullptr)
            return ::testing::AssertionFailure() << "the save holds no hint manager";
        hints->SetAttribute("m_bSkipMode", "1");
        hints->SetAttribute("m_fSkipStartTime", skipSeconds);
        hints->SetAttribute("m_CallBackName", "s_08P1_skip");
        if (!SaveXmlDocument(document, save))
            return ::testing::AssertionFailure() << "the save could not be written";
        if (auto back = game.RestartAndContinue(STATE_SCREEN_08P1); !back)
            return back;
        return walk.SceneUp();
    }
    // The stub's saved skip seconds, as the attribute's text.
    std::string SavedSkipSeconds() const {
        TiXmlDocument document;
        if (!LoadXmlDocument(document, game.ProfileFile("Player.xml")))
            return "(no file)";
        const TiXmlElement* outer = document.RootElement()->FirstChildElement("SCREEN_08P1_State");
        const TiXmlElement* inner = outer != nullptr ? outer->FirstChildElement("Screen_08P1") : nullptr;
        const char* seconds = inner != nullptr ? inner->Attribute("m_fSkipPassedTime") : nullptr;
        return seconds != nullptr ? seconds : "(none)";
    }

    TScreen_08P1& Scene() const { return *FindScene<TScreen_08P1>(game.App()); }
    THintManager& Hints() const { return game.App()->m_HintManager; }

    vftest::GameHarness game;
    vftest::SceneWalk walk{game};
};

TEST_F(Screen08P1Test, TheScreenStartEntersWithoutTheSkipAndItsWayBackLeadsToSceneFive) {
    vftest::TextLookupRecord texts;
    game.SetDrawing(true);
    ASSERT_TRUE(EnterScene());
    EXPECT_EQ(game.State(), STATE_SCREEN_08P1);
    EXPECT_EQ(Scene().GetStateId(), 0);
    EXPECT_TRUE(Scene().IsSubScene());
    EXPECT_EQ(Scene().m_iCurState, 0);
    EXPECT_FALSE(Hints().IsSkipMode()) << "nothing here arms the skip";
    EXPECT_TRUE(game.NotOneColour());
    EXPECT_TRUE(game.Shown("Target_Back"));
    EXPECT_TRUE(game.Shown("p1_gate"));
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), "");
    ASSERT_TRUE(walk.RestartAndCompare());
    EXPECT_FALSE(Hints().IsSkipMode());

    ASSERT_TRUE(walk.Enter("Target_Back", STATE_SCREEN_05));
    EXPECT_EQ(game.State(), STATE_SCREEN_05) << "to scene 05, not to 08";
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

TEST_F(Screen08P1Test, AGameSavedInPlayResumesTheSkipMeterAtItsWholeSecondsAndTheSkipLeadsToFive) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(ContinueWithSave(TScreen_08P1::STATE_PLAYING, "12"));
    EXPECT_EQ(Scene().m_iCurState, TScreen_08P1::STATE_PLAYING);
    ASSERT_TRUE(Hints().IsSkipMode());
    EXPECT_GE(Hints().GetSkipElapsed(), 12.0f);
    EXPECT_LT(Hints().GetSkipElapsed(), 12.3f) << "from the saved seconds on";

    // 12.7 s of meter are saved as 12 and resume from 12.
    ASSERT_TRUE(game.RunUntil([&] { return Hints().GetSkipElapsed() >= 12.7f; }, "12.7 s of skip meter"));
    ASSERT_LT(Hints().GetSkipElapsed(), 13.0f);
    game.RequestClose();
    EXPECT_EQ(SavedSkipSeconds(), "12");
    {
        TiXmlDocument document;
        ASSERT_TRUE(LoadXmlDocument(document, game.ProfileFile("Player.xml")));
        const TiXmlElement* inner =
            document.RootElement()->FirstChildElement("SCREEN_08P1_State")->FirstChildElement("Screen_08P1");
        std::vector<std::string> names;
        for (const TiXmlAttribute* a = inner->FirstAttribute(); a != nullptr; a = a->Next())
            names.push_back(a->Name());
        EXPECT_EQ(names, (std::vector<std::string>{"version", "m_fSkipPassedTime"}));
        ASSERT_NE(inner->FirstChildElement("HiddenObjectGame"), nullptr);
        EXPECT_STREQ(inner->FirstChildElement("HiddenObjectGame")->Attribute("m_iCurState"), "1");
    }
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_08P1));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(Hints().IsSkipMode());
    EXPECT_GE(Hints().GetSkipElapsed(), 12.0f);
    EXPECT_LT(Hints().GetSkipElapsed(), 12.3f) << "from 12, not 12.7";

    // The skip: the gate opens, the stub is done, and two seconds later the player is in 05.
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(walk.Skip());
    const float skipped = GetGameTime();
    EXPECT_EQ(Scene().m_iCurState, TScreen_08P1::STATE_COMPLETED);
    EXPECT_FALSE(Hints().IsSkipMode());
    EXPECT_TRUE(TSceneSkeleton::IsAnimationRunning(kGateOpen));
    ASSERT_TRUE(game.RunUntil([&] { return Scene().IsScreenChangePending(); }, "the way back", 400));
    EXPECT_NEAR(GetGameTime() - skipped, 2.0f, 0.15f);
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_05));
}

TEST_F(Screen08P1Test, ItNeverHasPendingWork) {
    ASSERT_TRUE(EnterScene());
    std::vector<int> visited;
    EXPECT_FALSE(Scene().HasPendingWork(&visited)) << "not even on the first question";
    EXPECT_EQ(visited, std::vector<int>{1081});
    EXPECT_FALSE(Scene().HasPendingWork(&visited));
    EXPECT_EQ(visited, std::vector<int>{1081}) << "joins the walk once";
    // Stage 1 changes nothing.
    Scene().m_iCurState = TScreen_08P1::STATE_PLAYING;
    visited.clear();
    EXPECT_FALSE(Scene().HasPendingWork(&visited));
}

}   // namespace
