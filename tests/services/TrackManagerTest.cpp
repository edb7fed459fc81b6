// The music and ambience channels: switching, cross-fades, looping entry points, missing
// tracks, and the streaming thread.

#include "services/SoundService.h"
#include "services/TrackManager.h"
#include "tests/services/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using vftest::SoundEngineTest;
using vftest::TestDevice;

// Adds a music and an ambience channel to the engine fixture. Tests call the channel functions
// directly and read the slots: A holds the current or outgoing track, B the incoming one during a
// fade.
class TrackManagerTest : public SoundEngineTest {
protected:
    void SetUp() override {
        SoundEngineTest::SetUp();
        // The files have to be in place before Start, which builds the file table from this
        // folder.
        for (const char* name : {"empty", "menu", "intro1", "search1", "cave"})
            CopyGameFile(std::string("music/") + name + ".ogg");
    }
    void TearDown() override {
        // The channels refer to engine streams by id, so they are destroyed while the engine still
        // runs; the base class shuts it down.
        DestroyMusic(&m_Music);
        DestroyAmbient(&m_Ambient);
        SoundEngineTest::TearDown();
    }
    // Five music tracks: 1 empty, 2 menu (1.0), 3 intro1 (one-shot, 0.6), 4 search1 (0.5),
    // 5 cave (0.5).
    void FillMusic() {
        // Ids follow the order of adding, from 1. The tests use these numbers as literals, so a
        // new track belongs at the end.
        EXPECT_EQ(AddMusicTrack(&m_Music, "music\\empty.ogg", 0.5f, false), 1);
        EXPECT_EQ(AddMusicTrack(&m_Music, "music\\menu.ogg", 1.0f, false), 2);
        EXPECT_EQ(AddMusicTrack(&m_Music, "music\\intro1.ogg", 0.6f, true), 3);
        EXPECT_EQ(AddMusicTrack(&m_Music, "music\\search1.ogg", 0.5f, false), 4);
        EXPECT_EQ(AddMusicTrack(&m_Music, "music\\cave.ogg", 0.5f, false), 5);
    }
    // A deleted stream gives -1, so it cannot pass for one that has faded to 0.
    float VolumeOf(int stream) {
        const SoundObject* s = SndFind(stream);
        return s != nullptr ? s->volume : -1.0f;
    }
    // Steps the channel as the framework does, in 10 ms steps, for some seconds.
    void Run(TrackManager* m, double seconds) {
        // The half rounds to the nearest step: a product that lands just under a whole number
        // would otherwise lose one when truncated. 2.05 s makes 205 steps.
        for (int i = 0; i < int(seconds * 100 + 0.5); ++i) {
            m_Clock.AdvanceMs(10);
            UpdateMusic(m);
        }
    }

    TrackManager m_Music;
    TrackManager m_Ambient;
};

TEST_F(TrackManagerTest, SwitchesThatAreIgnored) {
    Start();
    FillMusic();
    EXPECT_TRUE(PlayMusicTrack(&m_Music, 2));
    EXPECT_FALSE(PlayMusicTrack(&m_Music, 2)) << "the current track";
    EXPECT_FALSE(PlayMusicTrack(&m_Music, 0));
    EXPECT_FALSE(PlayMusicTrack(&m_Music, 6)) << "past the list";
    EXPECT_FALSE(PlayMusicTrack(nullptr, 2));
    EXPECT_EQ(m_Music.trackA, 2);
    // None of the refused calls may have begun a fade.
    EXPECT_EQ(m_Music.streamB, 0);
}

TEST_F(TrackManagerTest, ACrossFadeIsLinearAndHalfWayAtOneSecond) {
    Start();
    FillMusic();
    PlayMusicTrack(&m_Music, 2);
    UpdateMusic(&m_Music);
    // The id is kept because slot A holds another stream once the fade is over.
    const int menu = m_Music.streamA;
    EXPECT_FLOAT_EQ(VolumeOf(menu), 1.0f);
    const SoundObject* stream = SndFind(menu);
    EXPECT_EQ(stream->priority, 20);
    EXPECT_EQ(stream->volumeGroup, VOLUME_MUSIC);
    EXPECT_EQ(stream->clockCategory, 3);
    EXPECT_EQ(stream->name, "STREAM: MUSIC TRACK");
    EXPECT_TRUE(PlayMusicTrack(&m_Music, 5));
    Run(&m_Music, 1.0);
    EXPECT_NEAR(VolumeOf(menu), 0.5f, 1e-3);
    EXPECT_NEAR(VolumeOf(m_Music.streamB), 0.25f, 1e-3) << "half of the cave's own 0.5";
    EXPECT_FALSE(PlayMusicTrack(&m_Music, 2)) << "music: the outgoing track is ignored mid-fade";
    // 2.05 s in all, just past the two-second fade. The incoming stream has then moved from slot B
    // to slot A, which is where the cave is read below.
    Run(&m_Music, 1.05);
    EXPECT_EQ(m_Music.trackA, 5);
    EXPECT_EQ(m_Music.streamB, 0);
    EXPECT_EQ(SndFind(menu), nullptr) << "the faded-out stream is deleted";
    EXPECT_FLOAT_EQ(VolumeOf(m_Music.streamA), 0.5f);
}

TEST_F(TrackManagerTest, AThirdSwitchMidFadeDropsTheOutgoingTrackAndFadesFromTheIncoming) {
    Start();
    FillMusic();
    PlayMusicTrack(&m_Music, 2);
    PlayMusicTrack(&m_Music, 4);
    Run(&m_Music, 0.5);
    // Both ids are read before the switch, which deletes the first and moves the second into slot
    // A.
    const int outgoing = m_Music.streamA, incoming = m_Music.streamB;
    EXPECT_TRUE(PlayMusicTrack(&m_Music, 5));
    EXPECT_EQ(SndFind(outgoing), nullptr);
    EXPECT_EQ(m_Music.streamA, incoming);
    EXPECT_EQ(m_Music.trackA, 4);
    EXPECT_EQ(m_Music.trackB, 5);
    Run(&m_Music, 1.0);
    // The third switch comes a quarter into the fade, when the search track has reached about
    // 0.125. Half of its full 0.5 one second later shows that the new fade starts from the track's
    // own volume, not from the level it had reached.
    EXPECT_NEAR(VolumeOf(incoming), 0.25f, 1e-3) << "a new two-second fade from the search track's 0.5";
}

TEST_F(TrackManagerTest, TheAmbienceFadesBackWhenTheOutgoingTrackIsChosenAgain) {
    Start();
    ASSERT_EQ(AddAmbientTrack(&m_Ambient, "music\\menu.ogg", 1.0f), 1);
    ASSERT_EQ(AddAmbientTrack(&m_Ambient, "music\\cave.ogg", 1.0f), 2);
    PlayAmbientTrack(&m_Ambient, 1);
    PlayAmbientTrack(&m_Ambient, 1);
    EXPECT_EQ(m_Ambient.streamB, 0) << "the current track without a fade is ignored";
    PlayAmbientTrack(&m_Ambient, 2);
    m_Clock.AdvanceSeconds(0.5);
    UpdateAmbient(&m_Ambient);
    // Choosing the outgoing track again is refused on the music channel but accepted here: the
    // tracks trade places, and track 1 comes in as the new incoming one.
    PlayAmbientTrack(&m_Ambient, 1);
    EXPECT_EQ(m_Ambient.trackA, 2);
    EXPECT_EQ(m_Ambient.trackB, 1) << "fading back to the first";
    const SoundObject* s = SndFind(m_Ambient.streamA);
    EXPECT_EQ(s->volumeGroup, VOLUME_SFX);
    EXPECT_EQ(s->clockCategory, 0);
    EXPECT_EQ(s->name, "STREAM: AMBIENT TRACK");
    EXPECT_FALSE(s->flags & SND_SYSTEM_ID);
}

TEST_F(TrackManagerTest, AOneShotFadesInATenthAndPlaysOnce) {
    Start(TestDevice::Offline);
    FillMusic();
    PlayMusicTrack(&m_Music, 2);
    PlayMusicTrack(&m_Music, 3);
    EXPECT_FLOAT_EQ(m_Music.fadeDuration, 0.1f);
    // Eleven steps make 0.11 s, just enough to finish the tenth of a second that a one-shot gets
    // in place of two seconds.
    Run(&m_Music, 0.11);
    EXPECT_EQ(m_Music.trackA, 3);
    const int stream = m_Music.streamA;
    // Up to six seconds for a three-second track, because a stream is stopped only once its window
    // is well past the end. Run steps the channel alone, so the engine's update is called here as
    // well.
    for (int i = 0; i < 60; ++i) {
        Run(&m_Music, 0.1);
        SndUpdate();
    }
    EXPECT_FALSE(SndFind(stream)->flags & SND_PLAYING) << "played out after its three seconds";
}

TEST_F(TrackManagerTest, ALoopingTrackEntersWhereItWouldBeHadItPlayedSinceTheStart) {
    Start();
    FillMusic();
    m_Clock.SetMicros(130500000);   // 130.5 s: the six-second menu track is 4.5 s in
    PlayMusicTrack(&m_Music, 2);
    const SoundObject* s = SndFind(m_Music.streamA);
    // The entry point is set by dating the start back: 130.5 s less 21 passes of 6 s leaves 4.5 s
    // on the music clock.
    EXPECT_NEAR(SndClockTime(3) - s->startTime, 4.5, 1e-4);
}

TEST_F(TrackManagerTest, AMissingTrackKeepsItsIdAndPlaysNothing) {
    // In spite of its name this is a WAVE file with a rate of 0. It is written before Start so
    // that the file exists and only its header makes the track count as missing.
    Write("music/zero.ogg", vftest::WaveFile(2, 0, 16, std::string(64, '\0')));
    Start();
    EXPECT_EQ(AddMusicTrack(&m_Music, "music\\empty.ogg", 0.5f, false), 1);
    EXPECT_EQ(AddMusicTrack(&m_Music, "music\\nothere.ogg", 0.5f, false), 0);
    EXPECT_EQ(AddMusicTrack(&m_Music, "music\\zero.ogg", 0.5f, false), 0) << "a zero rate is missing too";
    // Each failed add returns 0 yet uses up an id: 2 and 3 are taken, so the menu gets 4.
    EXPECT_EQ(AddMusicTrack(&m_Music, "music\\menu.ogg", 1.0f, false), 4) << "the menu keeps its id";
    PlayMusicTrack(&m_Music, 4);
    const int menu = m_Music.streamA;
    // A silent track is still a valid choice, and the switch to it fades the old one out as usual.
    EXPECT_TRUE(PlayMusicTrack(&m_Music, 2));
    EXPECT_EQ(m_Music.trackB, 2);
    EXPECT_EQ(m_Music.streamB, 0) << "no stream for a silent track";
    Run(&m_Music, 2.05);
    EXPECT_EQ(SndFind(menu), nullptr) << "the channel faded out";
    EXPECT_EQ(m_Music.trackA, 2);
}

TEST_F(TrackManagerTest, TheStreamingThreadRunsTheUpdateAndStopsOnDestroy) {
    Start();
    SoundEngineHooks hooks(true);
    hooks.StartTracks();
    ASSERT_TRUE(hooks.GetMusicTracks()->thread.joinable());
    // The test itself makes no update call from here on, so a later update time can only come from
    // the thread.
    const double before = SndLastUpdateTime();
    m_Clock.AdvanceSeconds(0.5);
    // The thread wakes every 10 ms; wait for its update without sleeping.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline runs on real time because the fake clock stands still; a thread that never
    // updates fails the check below instead of hanging the test.
    while (SndLastUpdateTime() == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_GT(SndLastUpdateTime(), before);
    hooks.StopTracks();
    EXPECT_EQ(hooks.GetMusicTracks(), nullptr);
}

} // namespace
