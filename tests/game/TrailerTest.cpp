// Cut-scenes: the phrase text parser, and the demo cut-scenes (content/screen/Trailer_90_1,
// number 90, and Trailer_90_2, number 91, which has no fade-out of its own) played over the
// booted game, owned and stepped by the test as their scene will.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/Trailer.h"
#include "platform/Debug.h"
#include "platform/Widget.h"
#include "services/SoundEngine.h"
#include "services/SoundEngineState.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(TrailerText, GroupsOfFourLines) {
    const struct {
        const char* name;
        const char* text;
        std::vector<TrailerPhrase> phrases;   // text, name, voice
    } cases[] = {
        {"two groups", "a\nHello\na.ogg\n\nb\nBye\nb.ogg\n\n", {{"Hello", "a", "a.ogg"}, {"Bye", "b", "b.ogg"}}},
        {"line ends of either kind go", "a\r\nHello\r\na.ogg\r\nx\r\n", {{"Hello", "a", "a.ogg"}}},
        {"trailing blanks leave the text, inner ones stay", "a\nHi  there \t \nv\n\n", {{"Hi  there", "a", "v"}}},
        {"blanks in name and voice stay", "a \nHi\n v\n\n", {{"Hi", "a ", " v"}}},
        {"an empty voice line", "a\nHi\n\n\n", {{"Hi", "a", ""}}},
        {"a last incomplete group still counts", "a\nHi\n\n\nb\nBye", {{"Hi", "a", ""}, {"Bye", "b", ""}}},
        {"no last line end", "a\nHi\nv", {{"Hi", "a", "v"}}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TrailerPhrase> got = ParseTrailerText(c.text);
        ASSERT_EQ(got.size(), c.phrases.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].m_szName, c.phrases[i].m_szName);
            EXPECT_EQ(got[i].m_szText, c.phrases[i].m_szText);
            EXPECT_EQ(got[i].m_szVoice, c.phrases[i].m_szVoice);
        }
    }
}

// Counts the end callbacks it is asked for.
struct EndCounter {
    int m_iEnds = 0;
    void OnEnd(void*) { ++m_iEnds; }
    TkvFunctorBase* Fresh() { return new TkvFunctor<EndCounter>(this, &EndCounter::OnEnd); }
};

bool Visible(const char* name) {
    kvWidget* widget = FindWidget(name);
    return widget && widget->GetSexyWidget()->mVisible;
}

// Whether the animation of a path is loaded and playing.
bool Playing(const char* path) {
    AnimationContainer* animation = gAnimationManager->FindAnimation(path);
    return animation && animation->IsPlaying();
}

// The booted game in the main menu; the test's cut-scene gets an update after every pass.
class TrailerTest : public ::testing::Test {
protected:
    void Boot(int language = -1) {
        m_Game.SetLanguage(language);
        ASSERT_TRUE(m_Game.Boot());
        ASSERT_TRUE(m_Game.RunUntilState(STATE_MAIN_MENU));
        // Cut-scenes play inside scenes: the main menu's layout would cover the phrase window.
        UnloadAllLayouts();
    }
    void Play(TTrailer* trailer, int passes) {
        for (int i = 0; i < passes; ++i) {
            m_Game.Step(1);
            trailer->UpdatePhrase();
        }
    }
    vftest::GameHarness m_Game;
    EndCounter m_Ends;
};

TEST_F(TrailerTest, PlaysThroughByClicksAndEndsOnceAfterUnloading) {
    Boot();
    TTrailer trailer(0, 90, "screen\\Trailer_90_1", false);
    trailer.StartTrailer(m_Ends.Fresh());
    // No opening animation: the first phrase begins at once, with its voice.
    ASSERT_EQ(trailer.GetPhrases().size(), 2u);
    EXPECT_EQ(trailer.GetPhraseIndex(), 1);
    EXPECT_NE(trailer.GetMusicId(), 0);
    EXPECT_TRUE(Visible("t90_gate"));
    EXPECT_FALSE(Visible("t90_lamp"));
    EXPECT_TRUE(Visible("Phraset90_gate"));
    EXPECT_EQ(FindWidget("Phraset90_gate")->GetPropertyTextByName("Text"), "The gate has been open since dawn.");
    EXPECT_EQ(FindWidget("PhraseWindow")->GetPropertyIntByName("Layer"), 12);
    const int voice = trailer.GetVoiceId();
    ASSERT_NE(voice, 0);
    EXPECT_NEAR(SndGetLength(voice), 1.0, 0.05);
    m_Game.Heard();
    Play(&trailer, 50);
    EXPECT_TRUE(Visible("TrailerContinue"));
    EXPECT_NE(trailer.GetVoiceEndTime(), 0.0f);
    int loud = 0;
    for (int16_t sample : m_Game.Heard())
        loud = std::max(loud, std::abs(int(sample)));
    EXPECT_GT(loud, 1000);   // the voice and the music
    // The voice runs out after its second.
    Play(&trailer, 60);
    EXPECT_EQ(trailer.GetVoiceEndTime(), 0.0f);

    ASSERT_TRUE(m_Game.Click("PhraseWindow"));
    EXPECT_EQ(trailer.GetPhraseIndex(), 2);
    EXPECT_FALSE(Visible("t90_gate"));
    EXPECT_TRUE(Visible("t90_lamp"));
    EXPECT_NE(trailer.GetVoiceId(), voice);
    // A click on the phrase's picture ends the last phrase: the fade-out plays, then the
    // layout goes and the callback runs, once.
    ASSERT_TRUE(m_Game.Click("t90_lamp"));
    EXPECT_EQ(trailer.GetPhraseIndex(), 3);
    EXPECT_EQ(trailer.GetVoiceId(), 0);
    EXPECT_EQ(m_Ends.m_iEnds, 0);
    ASSERT_TRUE(m_Game.RunUntil(
        [&] {
            trailer.UpdatePhrase();
            return m_Ends.m_iEnds > 0;
        },
        "the end callback"));
    EXPECT_EQ(FindWidget("PhraseWindow"), nullptr);
    Play(&trailer, 100);
    EXPECT_EQ(m_Ends.m_iEnds, 1);
}

TEST_F(TrailerTest, ARestartedCutSceneBeginsAgain) {
    Boot();
    TTrailer trailer(0, 90, "screen\\Trailer_90_1", false);
    trailer.StartTrailer(m_Ends.Fresh());
    ASSERT_TRUE(m_Game.Click("PhraseWindow"));
    ASSERT_EQ(trailer.GetPhraseIndex(), 2);
    // Started again (a scene entered anew) with a fresh callback: the first one is the
    // trailer's to delete, the phrases are read once, and the first phrase is current.
    trailer.StartTrailer(m_Ends.Fresh());
    EXPECT_EQ(trailer.GetPhrases().size(), 2u);
    EXPECT_EQ(trailer.GetPhraseIndex(), 1);
    EXPECT_TRUE(Visible("t90_gate"));
    EXPECT_FALSE(Visible("t90_lamp"));
    EXPECT_EQ(m_Ends.m_iEnds, 0);
}

TEST_F(TrailerTest, APhrasesLoopEndsWithARestartAndWithTheFadeOut) {
    const char* const gateLoop = "screen\\Trailer_90_1\\t90_gate.xml";
    const char* const lampLoop = "screen\\Trailer_90_1\\t90_lamp.xml";
    Boot();
    TTrailer trailer(0, 90, "screen\\Trailer_90_1", false);
    trailer.StartTrailer(m_Ends.Fresh());
    EXPECT_TRUE(Playing(gateLoop));
    ASSERT_TRUE(m_Game.Click("PhraseWindow"));
    EXPECT_FALSE(Playing(gateLoop));
    EXPECT_TRUE(Playing(lampLoop));
    Play(&trailer, 5);

    // Started again in the second phrase: the lamp stops flickering, the gate's shadow moves.
    trailer.StartTrailer(m_Ends.Fresh());
    EXPECT_FALSE(Playing(lampLoop));
    EXPECT_TRUE(Playing(gateLoop));
    const std::string lamp = m_Game.Property("t90_lamp", "Color");
    for (int i = 0; i < 4; ++i) {
        Play(&trailer, 3);
        EXPECT_EQ(m_Game.Property("t90_lamp", "Color"), lamp) << "pass " << 3 * (i + 1);
    }

    // Played to its end: the last phrase's loop stops with the fade-out, not after it.
    ASSERT_TRUE(m_Game.Click("PhraseWindow"));
    EXPECT_TRUE(Playing(lampLoop));
    ASSERT_TRUE(m_Game.Click("t90_lamp"));
    EXPECT_FALSE(Playing(lampLoop));
    const std::string fading = m_Game.Property("t90_lamp", "Color");
    Play(&trailer, 6);
    EXPECT_EQ(m_Game.Property("t90_lamp", "Color"), fading);
    ASSERT_TRUE(m_Game.RunUntil(
        [&] {
            trailer.UpdatePhrase();
            return m_Ends.m_iEnds > 0;
        },
        "the end callback"));
    EXPECT_FALSE(Playing(lampLoop));
    EXPECT_FALSE(Playing(gateLoop));
}

TEST_F(TrailerTest, TheSkipButtonEndsACutSceneWithoutAFadeOutAtTheNextUpdate) {
    Boot();
    TTrailer trailer(0, 91, "screen\\Trailer_90_2", false);
    trailer.StartTrailer(m_Ends.Fresh());
    ASSERT_EQ(trailer.GetPhraseIndex(), 1);
    Sexy::DebugCapture log;
    ASSERT_TRUE(m_Game.Click("T91_skip"));
    EXPECT_TRUE(log.Contains("TTrailer: animation screen\\Trailer_90_2\\fadeout.xml is missing; ending\n"))
        << log.Text();
    EXPECT_EQ(m_Ends.m_iEnds, 0);
    trailer.UpdatePhrase();
    EXPECT_EQ(m_Ends.m_iEnds, 1);
    EXPECT_EQ(FindWidget("T91_skip"), nullptr);
    // Skipping again once it has ended does nothing.
    trailer.OnSkipClick(nullptr);
    Play(&trailer, 10);
    EXPECT_EQ(m_Ends.m_iEnds, 1);
}

TEST_F(TrailerTest, ASecondCutSceneOfTheSameNumberLeavesTheFirstOnesKeys) {
    Boot();
    TTrailer trailer(0, 91, "screen\\Trailer_90_2", false);
    {
        Sexy::DebugCapture log;
        TTrailer again(0, 91, "screen\\Trailer_90_2", false);
        EXPECT_TRUE(log.Contains("TTrailer: callback key TrailerSkipBtn91 is taken; not registered\n")) << log.Text();
    }
    trailer.StartTrailer(m_Ends.Fresh());
    ASSERT_TRUE(m_Game.Click("T91_skip"));
    trailer.UpdatePhrase();
    EXPECT_EQ(m_Ends.m_iEnds, 1) << "the skip button still reaches the first cut-scene";
}

TEST_F(TrailerTest, AStandaloneCutSceneSwitchesTheStateAtItsEnd) {
    Boot();
    TTrailer trailer(STATE_INTRO2, 91, "screen\\Trailer_90_2", true);
    trailer.StartTrailer(nullptr);
    EXPECT_TRUE(m_Game.HasWidget("T91_skip"));
    EXPECT_FALSE(m_Game.HasWidget("MENU_play"));   // the other layouts went
    // Without a fade-out of its own (and no update steps for it), it ends at once.
    ASSERT_TRUE(m_Game.Click("T91_skip"));
    EXPECT_EQ(m_Game.State(), STATE_INTRO2);
    EXPECT_EQ(trailer.GetMusicId(), 0);
}

std::string GameFileBytes(const std::string& rel) {
    std::ifstream in(std::string(VF_GAME_DIR) + "/" + rel, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(TrailerMusic, AFileWithoutItsSoundHeaderIsMissingAndSaidSoOnce) {
    // The demo cut-scene in a game folder of its own, its music a bare Ogg stream.
    vftest::TempFolder folder;
    for (const char* file : {"layout.xml", "text", "fadeout.xml"})
        folder.Write(std::string("screen/Trailer_90_1/") + file, GameFileBytes(std::string("screen/Trailer_90_1/") + file));
    folder.Write("sounds/trailer/Trailer_90_1.ogg", GameFileBytes("sounds/trailer/Trailer_90_1.ogg").substr(44));
    vftest::GameHarness game;
    ASSERT_TRUE(game.Boot({}, folder.Path()));
    UnloadAllLayouts();
    TTrailer trailer(0, 90, "screen\\Trailer_90_1", false);
    for (int run = 0; run < 2; ++run) {
        trailer.StartTrailer(nullptr);
        ASSERT_NE(trailer.GetMusicId(), 0);
        game.Step(20);
        const SoundObject* music = SndFind(trailer.GetMusicId());
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->commands.First(), nullptr) << "run " << run << ": nothing was queued";
    }
    EXPECT_EQ(game.LogCount("Sound: no sound header: sounds\\trailer\\Trailer_90_1.ogg\n"), 1) << game.Log();
}

TEST(TrailerVoices, ComeFromTheRunningLanguagesFolder) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        vftest::GameHarness game;
        game.SetLanguage(language);
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        TTrailer trailer(0, 90, "screen\\Trailer_90_1", false);
        trailer.StartTrailer(nullptr);
        ASSERT_FALSE(trailer.GetPhrases().empty());
        EXPECT_EQ(trailer.VoiceName(trailer.GetPhrases()[0]),
                  std::string("voices\\LANG0") + char('0' + language) + "\\t90_gate.ogg");
        EXPECT_NE(trailer.GetVoiceId(), 0);   // the file is there
    }
}

} // namespace
