// The sound-effect table of the running game: its rows, its sounds, plays and stops.

#include "game/SoundEffectTable.h"
#include "services/SoundEngine.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using vftest::GameHarness;

// Reads the static rows alone, with no game booted. The sets drop duplicates, so their sizes
// compared with the row count show how many ids and files are distinct.
TEST(SoundEffectRows, TwoHundredTwentyThreeIdsAndTwentyFivePositional) {
    int count = 0;
    const SoundEffectDef* defs = GetSoundEffectDefs(&count);
    ASSERT_EQ(count, 223);
    std::set<std::string> ids, files;
    int positional = 0;
    for (int i = 0; i < count; ++i) {
        ids.insert(defs[i].id);
        std::string file = defs[i].path;
        // Lower case makes two paths that differ only in case count as one file.
        for (char& c : file)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        files.insert(file);
        positional += defs[i].positional ? 1 : 0;
        EXPECT_GE(defs[i].volume, 0.1f) << defs[i].id;
        EXPECT_LE(defs[i].volume, 1.0f) << defs[i].id;
    }
    EXPECT_EQ(ids.size(), 223u);
    EXPECT_EQ(files.size(), 221u) << "two files serve two ids each";
    EXPECT_EQ(positional, 25);
}

// Boots a new game to the main menu for each test, so no sound or loop record carries over from
// one test to the next.
class SoundEffectTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    }
    TSoundEffectTable& Table() { return game.App()->m_SoundEffects; }
    // The id must name a row: the result of Find is dereferenced unchecked, and Find gives null
    // for an id it doesn't know.
    const SoundObject* SoundOf(const char* id) { return SndFind(Table().Find(id)->m_iSoundId); }
    GameHarness game;
};

TEST_F(SoundEffectTableTest, EveryRowHasItsOwnSoundFromTheGameFolder) {
    ASSERT_EQ(Table().Size(), 223u);
    int count = 0;
    const SoundEffectDef* defs = GetSoundEffectDefs(&count);
    // Ids that share a file must still get separate sounds, so 223 distinct sound ids are expected
    // here although the rows name only 221 files.
    std::set<int> sounds;
    for (int i = 0; i < count; ++i) {
        const SoundEffect* effect = Table().Find(defs[i].id);
        ASSERT_NE(effect, nullptr) << defs[i].id;
        EXPECT_NE(effect->m_iSoundId, 0) << defs[i].id << ": " << defs[i].path;
        sounds.insert(effect->m_iSoundId);
    }
    EXPECT_EQ(sounds.size(), 223u);
    EXPECT_FLOAT_EQ(SoundOf("SE_MOTOR")->volume, 1.0f);
    EXPECT_FLOAT_EQ(SoundOf("SE_MOTOR_FAR")->volume, 0.4f);
    EXPECT_EQ(Table().Find("se_motor"), nullptr) << "ids compare exactly";
}

// An unchanged start time is the proof that the second request left the playing sound alone.
TEST_F(SoundEffectTableTest, PlayingAgainWhileItSoundsDoesNotRestart) {
    Table().PlaySound("SE_CLICK_HO", false);
    const double started = SoundOf("SE_CLICK_HO")->startTime;
    EXPECT_TRUE(SoundOf("SE_CLICK_HO")->flags & SND_PLAYING);
    game.Step(5);
    Table().PlaySound("SE_CLICK_HO", false);
    EXPECT_DOUBLE_EQ(SoundOf("SE_CLICK_HO")->startTime, started);
    // An unknown id has nothing to check afterwards; both calls just have to return.
    Table().PlaySound("SE_NO_SUCH_EFFECT", true);
    Table().StopSound("SE_NO_SUCH_EFFECT");
    game.Step(30);
    EXPECT_FALSE(SoundOf("SE_CLICK_HO")->flags & SND_PLAYING) << "a quarter-second click has played out";
}

TEST_F(SoundEffectTableTest, APositionalEffectSoundsFromTheCircleAroundTheListener) {
    const SoundObject* crow = SoundOf("SE_CROW");
    EXPECT_TRUE(crow->flags & SND_2D) << "made 2-D: no sample was decoded when the table was built";
    SndVector first;
    for (int round = 0; round < 2; ++round) {
        Table().PlaySound("SE_CROW", false);
        // A copy, since crow points at the live sound, whose position the next play overwrites.
        const SndVector p = crow->position;
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 300.0, 1e-3);
        EXPECT_FLOAT_EQ(p.y, 0.0f);
        EXPECT_FLOAT_EQ(crow->maxDistance, 1000.0f);
        if (round == 0)
            first = p;
        else
            EXPECT_FALSE(first.x == p.x && first.z == p.z) << "a new angle on every play";
        // Without the stop, the second round would find the sound still playing and would not
        // start it anew at another angle.
        Table().StopSound("SE_CROW");
    }
}

// Two loop marks are told apart: m_bLoop in the table's record, which follows the latest request,
// and SND_LOOP on the sound itself, set when it starts. StopLoopingSounds goes by the record, so
// SE_CLOCK, asked for with true and then false, plays on.
TEST_F(SoundEffectTableTest, LeavingAScenesStopsItsLoopsAndOnlyThose) {
    Table().PlaySound("SE_FIREPLACE", true);
    Table().PlaySound("SE_CLOCK", true);
    Table().PlaySound("SE_CLOCK", false);   // the last request decides the record
    EXPECT_TRUE(Table().Find("SE_FIREPLACE")->m_bLoop);
    EXPECT_FALSE(Table().Find("SE_CLOCK")->m_bLoop);
    EXPECT_TRUE(SoundOf("SE_CLOCK")->flags & SND_LOOP) << "the playing sound kept its loop bit";
    Table().StopLoopingSounds();
    EXPECT_FALSE(SoundOf("SE_FIREPLACE")->flags & SND_PLAYING);
    EXPECT_FALSE(Table().Find("SE_FIREPLACE")->m_bLoop);
    EXPECT_TRUE(SoundOf("SE_CLOCK")->flags & SND_PLAYING) << "not recorded as looping, so not stopped";
    // Stopped first so that the next request is a real start, which sets the loop bit afresh.
    Table().StopSound("SE_CLOCK");
    Table().PlaySound("SE_CLOCK", false);
    EXPECT_FALSE(SoundOf("SE_CLOCK")->flags & SND_LOOP) << "a new play loops only when it asks";
    Table().PlayRandomSuccessSound();
    // The pick is random, so the test counts how many of the three play instead of naming one.
    int playing = 0;
    for (const char* id : {"SE_SUCCESS1", "SE_SUCCESS2", "SE_SUCCESS3"})
        playing += (SoundOf(id)->flags & SND_PLAYING) ? 1 : 0;
    EXPECT_EQ(playing, 1);
}

} // namespace
