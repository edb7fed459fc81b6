// The boot sequence as a player sees it: logos, the first intro, the main menu.

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vftest::GameHarness;

// The states the log shows the game entering, in order.
std::vector<std::string> EnteredStates(const std::string& log) {
    // The search starts at each "GameApp: state " mark, jumps to the arrow after it and keeps the
    // word behind the arrow. A line reading "GameApp: state A -> B" therefore yields B, and the
    // state being left is never collected.
    std::vector<std::string> states;
    const std::string arrow = " -> ";
    for (size_t at = log.find("GameApp: state "); at != std::string::npos; at = log.find("GameApp: state ", at + 1)) {
        const size_t from = log.find(arrow, at) + arrow.size();
        // If the log ends right after the name, this is npos, and substr then simply takes the
        // rest of the text.
        const size_t to = log.find_first_of(" \n", from);
        states.push_back(log.substr(from, to - from));
    }
    return states;
}

// Shared by the timed run and the run without content: both must enter the same states in the same
// order.
const std::vector<std::string> kBootStates = {"STATE_INIT", "STATE_TARNWELL_LOGO", "STATE_LARKSPIRE_LOGO",
                                              "STATE_INTRO1", "STATE_MAIN_MENU"};

TEST(GameBoot, LogosAndIntroLeadToTheMainMenuWithOnePicturePerState) {
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    const std::string folder = VF_BINARY_DIR "/test-output/boot/";
    // Pictures left by an earlier run would satisfy the existence check at the end.
    std::filesystem::remove_all(folder);
    const int states[] = {STATE_INIT, STATE_TARNWELL_LOGO, STATE_LARKSPIRE_LOGO, STATE_INTRO1, STATE_MAIN_MENU};
    for (int state : states) {
        ASSERT_TRUE(game.RunUntilState(state));
        // Well into the state: past the logo's fade-in.
        game.Step(70);
        // The state is read again after the 70 steps; had it already moved on, the picture would
        // be saved under the wrong name.
        ASSERT_EQ(game.State(), state) << "left " << GetStateName(state) << " too early";
        ASSERT_TRUE(game.SaveScreen(folder + GetStateName(state) + ".png"));
        if (state == STATE_LARKSPIRE_LOGO) {
            // The studio logo in full, centred on the wide canvas: its inner disc.
            EXPECT_TRUE(game.PixelIs(640, 384, 0xff70d090, 2));
        }
    }
    for (int state : states)
        EXPECT_TRUE(std::filesystem::exists(folder + GetStateName(state) + ".png")) << GetStateName(state);
    // Polling for a state can miss one entered twice or passed through between two steps. The log
    // can't, and comparing whole vectors checks order, count and names together.
    EXPECT_EQ(EnteredStates(game.Log()), kBootStates);
    EXPECT_TRUE(game.HasWidget("MENU_play"));
    EXPECT_EQ(game.App()->m_pCurScreen, game.App()->m_pMenu);
}

TEST(GameBoot, TheWindowGetsTheIconPictureItsIconIdNames) {
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    const Sexy::HeadlessBackend* backend = game.App()->GetHeadlessBackend();
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->mWindow.mIconId, 107);
    const Sexy::MemoryImage* icon = backend->mWindow.mIcon;
    ASSERT_NE(icon, nullptr) << Sexy::WindowIconPictureName(107) << " did not load";
    EXPECT_EQ(icon->GetWidth(), 64);
    // The middle of the 64 x 64 picture must match exactly, alpha ff included. The corner below is
    // shifted right by 24 bits, so only its alpha counts.
    EXPECT_EQ(icon->GetPixel(32, 32), 0xff70d090u);
    EXPECT_EQ(icon->GetPixel(0, 0) >> 24, 0u) << "transparent outside the disc";
    // Alt+Enter makes the window again, with the same icon.
    game.App()->OnToggleFullscreenKey();
    // This compares pointers, not pixels: the window must still hold the same picture object after
    // the switch.
    EXPECT_EQ(backend->mWindow.mIcon, icon);
}

TEST(GameBoot, WithoutLogoContentTheChainReachesTheMainMenuAtOnce) {
    // Declared before the game so that it is destroyed after it: the folder outlives everything
    // that may read from it.
    vftest::TempFolder empty;
    GameHarness game;
    ASSERT_TRUE(game.Boot({}, empty.Path()));
    // Read before any Step, so the whole chain has to run through inside Boot.
    EXPECT_EQ(game.State(), STATE_MAIN_MENU);
    EXPECT_EQ(EnteredStates(game.Log()), kBootStates);
    EXPECT_EQ(game.LogCount("TMenu: entered"), 1) << "the nested state changes must not be overwritten";
    // A state change still waiting for an update would show up within these steps.
    game.Step(5);
    EXPECT_EQ(game.State(), STATE_MAIN_MENU);
}

TEST(GameBoot, AClickSkipsEachLogo) {
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    game.Step(3);
    // Each pair holds the state before the click and the one expected after it, and begins where
    // the previous pair ended.
    const int chain[][2] = {{STATE_INIT, STATE_TARNWELL_LOGO},
                            {STATE_TARNWELL_LOGO, STATE_LARKSPIRE_LOGO},
                            {STATE_LARKSPIRE_LOGO, STATE_INTRO1}};
    for (const auto& link : chain) {
        ASSERT_EQ(game.State(), link[0]);
        game.ClickAt(500, 400);
        // The test makes no Step of its own between the click and this check, so the change may
        // not wait for a later one.
        EXPECT_EQ(game.State(), link[1]) << "a click in " << GetStateName(link[0]);
        game.Step();
    }
}

TEST(GameBoot, StartLocationIsTakenFromTheCommandLine) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int location;
    } cases[] = {
        {"blank before the number", {"-screen", "1031"}, 1031},
        {"number written on", {"-screen1031"}, 1031},
        {"option alone", {"-screen"}, 0},
    };
    // Every case boots a game of its own, so no start location carries over from the case before.
    for (const Case& c : cases) {
        GameHarness game;
        ASSERT_TRUE(game.Boot(c.args)) << c.name;
        EXPECT_EQ(game.App()->m_iStartScreen, c.location) << c.name;
    }
}

TEST(GameBoot, AnUnknownSwitchFailsTheStart) {
    GameHarness game;
    EXPECT_FALSE(game.Boot({"-nonsense"}));
    // The harness must stay readable after a failed Boot: exit code and log are both asked for
    // afterwards.
    EXPECT_NE(game.ExitCode(), 0);
    EXPECT_TRUE(game.LogContains("Invalid command line parameter: -nonsense"));
}

TEST(GameBoot, EditorModeWaitsWithoutStatesOrMusic) {
    GameHarness game;
    ASSERT_TRUE(game.Boot({"-editor"}));
    game.Step(3);
    EXPECT_EQ(game.State(), STATE_NONE);
    EXPECT_TRUE(game.App()->m_bEditorMode);
    // The track list objects must exist in editor mode too, since they are dereferenced here; only
    // their contents are missing.
    EXPECT_TRUE(game.App()->m_pMusicTracks->tracks.empty());
    EXPECT_TRUE(game.App()->m_pAmbientTracks->tracks.empty());
    EXPECT_TRUE(game.HasWidget("Screen"));
}

TEST(GameBoot, TrackListsAreInPlace) {
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    const std::vector<AudioTrack>& music = game.App()->m_pMusicTracks->tracks;
    const std::vector<AudioTrack>& ambience = game.App()->m_pAmbientTracks->tracks;
    // Fatal checks, because the ids below index straight into these vectors.
    ASSERT_EQ(music.size(), 14u);
    ASSERT_EQ(ambience.size(), 15u);
    // Track ids count from 1 and the vectors from 0, hence the "- 1" in each lookup.
    for (int id : {MUSIC_INTRO1, MUSIC_INTRO2, MUSIC_DIALOG1, MUSIC_DIALOG2})
        EXPECT_TRUE(music[id - 1].oneShot) << "music " << id;
    EXPECT_FALSE(music[MUSIC_MENU - 1].oneShot);
    EXPECT_FALSE(music[MUSIC_MENU - 1].bytes.empty()) << "the menu track's file is in the game folder";
    EXPECT_EQ(ambience[AMB_TOWN2 - 1].bytes, ambience[AMB_TOWN - 1].bytes);
    // Two empty tracks would also compare equal above, so this makes sure there is sound in them.
    EXPECT_FALSE(ambience[AMB_TOWN - 1].bytes.empty());
    EXPECT_FLOAT_EQ(ambience[AMB_WOOD_121 - 1].volume, 0.3f);
    EXPECT_FLOAT_EQ(music[MUSIC_MENU - 1].volume, 1.0f);
}

} // namespace
