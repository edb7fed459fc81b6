// The game heard through the offline device on the fake clock: the intro's music, its
// cross-fade into the menu's on a skip, silence while the window is inactive or re-created.

#include "services/SoundEngine.h"
#include "tests/support/AudioMeasure.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using vftest::GameHarness;
using vftest::ToneAmplitude;

constexpr double kIntroHz = 330.0;   // content/music/sounds.txt
constexpr double kMenuHz = 440.0;
constexpr size_t kWindow = 4410;     // the last 0.1 s

TEST(GameSound, Probe) {
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntilState(STATE_INTRO1));
    game.Step(50);
    std::vector<int16_t> heard = game.Heard();
    printf("heard %zu intro %f menu %f\n", heard.size(), ToneAmplitude(heard, kIntroHz, kWindow), ToneAmplitude(heard, kMenuHz, kWindow));
    ASSERT_TRUE(game.Click("INTRO1_skip"));
    for (int i = 0; i < 25; ++i) {
        game.Step(10);
        heard = game.Heard();
        printf("t=%d state %d intro %f menu %f\n", i, game.State(), ToneAmplitude(heard, kIntroHz, kWindow), ToneAmplitude(heard, kMenuHz, kWindow));
    }
}

} // namespace
