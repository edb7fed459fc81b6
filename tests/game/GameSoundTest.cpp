// The game heard through the offline device on the fake clock: the intro's music and its
// cross-fade into the menu's on a skip, silence while the window is inactive or re-created,
// and a start without any device.

#include "services/SoundEngine.h"
#include "tests/support/AudioMeasure.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using vftest::GameHarness;
using vftest::ToneAmplitude;

constexpr double kIntroHz = 330.0;   // the pitches of content/music/sounds.txt
constexpr double kMenuHz = 440.0;
// At 44100 frames a second, 0.1 s is 4410 frames.
constexpr size_t kTenth = 4410;      // frames in 0.1 s

// Measures the first channel whatever the pitch, for tests that ask only whether there is sound;
// ToneAmplitude tells the two tracks apart.
double Loudness(const std::vector<int16_t>& heard) { return vftest::ChannelRms(heard, 0, kTenth); }

class GameSoundTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a booted
    // game.
    void SetUp() override { ASSERT_TRUE(game.Boot()); }
    // The last tenth of a second after some steps.
    std::vector<int16_t> Listen(int steps) {
        game.Step(steps);
        return game.Heard();
    }
    GameHarness game;
};

TEST_F(GameSoundTest, SkippingTheIntroCrossFadesItsMusicIntoTheMenusWithinTwoSeconds) {
    ASSERT_TRUE(game.RunUntilState(STATE_INTRO1));
    std::vector<int16_t> heard = Listen(50);
    const double intro = ToneAmplitude(heard, kIntroHz, kTenth);
    EXPECT_GT(intro, 3000.0);
    EXPECT_LT(ToneAmplitude(heard, kMenuHz, kTenth), 50.0);
    ASSERT_TRUE(game.Click("INTRO1_skip"));
    // One step is 10 ms of the fake clock, so 100 steps reach the middle of the two-second fade.
    heard = Listen(100);
    const double introHalf = ToneAmplitude(heard, kIntroHz, kTenth), menuHalf = ToneAmplitude(heard, kMenuHz, kTenth);
    EXPECT_GT(introHalf, 500.0) << "one second into the fade both are heard";
    EXPECT_LT(introHalf, intro * 0.6);
    EXPECT_GT(menuHalf, 500.0);
    // 100 + 110 steps make 2.1 s since the click. The tenth of a second heard then begins just as
    // the fade has ended, so none of the intro may be left in it.
    heard = Listen(110);
    EXPECT_LT(ToneAmplitude(heard, kIntroHz, kTenth), 50.0) << "the intro's music is gone after the fade";
    EXPECT_GT(ToneAmplitude(heard, kMenuHz, kTenth), 3 * menuHalf);
    EXPECT_EQ(game.State(), STATE_MAIN_MENU);
}

TEST_F(GameSoundTest, AnInactiveWindowIsSilentAndSoundReturnsATenthAfterActivation) {
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    EXPECT_GT(Loudness(Listen(300)), 1000.0) << "the menu's music";
    game.SetActive(false);
    // The result is dropped because the release falls within these steps, and music from before it
    // may still be in the recording. The next ten steps fill a fresh tenth.
    Listen(11);
    EXPECT_FALSE(SndHasDevice()) << "released at the next update";
    EXPECT_LT(Loudness(Listen(10)), 1.0) << "and silent since";
    EXPECT_LT(Loudness(Listen(100)), 1.0);
    game.SetActive(true);
    // Five steps are 0.05 s, half the wait; the next 20 bring it to 0.25 s.
    EXPECT_LT(Loudness(Listen(5)), 1.0) << "not yet";
    EXPECT_GT(Loudness(Listen(20)), 1000.0) << "back 0.1 s after the activation, at the next update";
    EXPECT_TRUE(SndHasDevice());
}

TEST_F(GameSoundTest, SwitchingTheScreenModeBringsTheSoundBack) {
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    EXPECT_GT(Loudness(Listen(300)), 1000.0);
    const bool windowed = game.App()->mIsWindowed;
    game.PressKey(Sexy::VK_RETURN_KEY, true);
    EXPECT_NE(game.App()->mIsWindowed, windowed) << "Alt+Enter switched";
    // Checked before any Step, as later updates open the device again.
    EXPECT_FALSE(SndHasDevice()) << "the voices and the device went with the old window";
    EXPECT_GT(Loudness(Listen(25)), 1000.0) << "and came back through the lost-device path";
    // The second press switches back, so the recovery is tried in both directions.
    game.PressKey(Sexy::VK_RETURN_KEY, true);
    EXPECT_GT(Loudness(Listen(25)), 1000.0);
}

// Not a GameSoundTest case: that fixture boots in SetUp, and the device kind has to be chosen
// before Boot.
TEST(GameSoundNone, TheGameRunsWithoutASoundDevice) {
    GameHarness game;
    game.SetSoundDevice(SoundDeviceKind::None);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    EXPECT_FALSE(SndHasDevice());
    EXPECT_EQ(vftest::ChannelRms(game.Heard(), 0), 0.0);
    EXPECT_NE(game.App()->m_pMusicTracks->trackA, 0) << "the channels run all the same";
}

} // namespace
