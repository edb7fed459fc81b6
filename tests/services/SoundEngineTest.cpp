// The sound engine's device, voices, allocation and sound objects, on the recording device
// and the fake clock.

#include "platform/Debug.h"
#include "services/TrackManager.h"
#include "tests/services/SoundTestSupport.h"

#include <gtest/gtest.h>

namespace {

using vftest::SoundEngineTest;
using vftest::TestDevice;

// A slot stores its group's index plus one, and zero means unassigned. That is why index 7, added
// at the end, shows up as group 8.
TEST_F(SoundEngineTest, TheBuiltInGroupsShareOutThirtyOneOfTheThirtyTwoSlots) {
    Start();
    // First slots of the seven groups, followed by the end of the last one. The differences are
    // the group sizes: 12, 3, 4, 3, 3, 3 and 3, together 31.
    const int firstSlot[] = {0, 12, 15, 19, 22, 25, 28, 31};
    for (int group = 0; group < 7; ++group)
        for (int slot = firstSlot[group]; slot < firstSlot[group + 1]; ++slot)
            EXPECT_EQ(Voice(slot).group, group + 1) << "slot " << slot;
    EXPECT_EQ(Voice(31).group, 0) << "the last slot stays unassigned";
    // A request that does not fit must claim nothing: the slot it could have taken is still free
    // for the next call.
    EXPECT_EQ(SndAddVoiceGroup(7, 1e10f, 2), -1) << "one free slot cannot make a group of two";
    EXPECT_EQ(SndAddVoiceGroup(7, 1e10f, 1), 7);
    EXPECT_EQ(Voice(31).group, 8);
}

TEST_F(SoundEngineTest, WithoutADeviceTheSoundsWorkAndNothingGetsAVoice) {
    WriteTone("click");
    Start(TestDevice::None);
    EXPECT_FALSE(SndHasDevice());
    EXPECT_EQ(SndGetEngineFlags() & SND_ENGINE_DEVICE, 0u);
    const int id = SndCreate("click.wav", SND_2D);
    // Ordinary ids start at 128; 1 to 127 are handed out for SND_SYSTEM_ID.
    ASSERT_GE(id, 128);
    SndPlay(SND_LOOP, id);
    Advance(0.2);
    const SoundObject* s = SndFind(id);
    ASSERT_NE(s, nullptr);
    // Playing is a state of the sound and not of a voice: the flag is set and the length is known
    // although nothing can be heard.
    EXPECT_TRUE(s->flags & SND_PLAYING);
    EXPECT_EQ(s->voice, -1);
    EXPECT_DOUBLE_EQ(SndGetLength(id), 1.0);
}

TEST_F(SoundEngineTest, ADeviceThatFailsIsTheNoDevicePath) {
    // The factory has to be in place before SndInit asks it for a device. The test therefore
    // builds the file table and starts the engine by hand instead of calling Start.
    SndSetDeviceFactory([](void*) { return std::unique_ptr<Sexy::AudioDevice>(); });
    WriteTone("click");
    ASSERT_TRUE(BuildFileTable(m_Folder.Path()));
    SndInit(nullptr);
    EXPECT_FALSE(SndHasDevice());
    const int id = SndCreate("click.wav", SND_2D);
    SndPlay(0, id);
    Advance(0.1);
    EXPECT_EQ(SndFind(id)->voice, -1);
}

TEST_F(SoundEngineTest, CreateKeepsTheCallerBitsAndTheFileFormat) {
    WriteTone("click");
    // One second of 16-bit stereo silence. Two channels of two bytes give the four bytes per frame
    // checked below, and the second channel sets SND_STEREO_FILE.
    Write("sounds/stereo.wav", vftest::WaveFile(2, 44100, 16, vftest::Pcm16(44100, 2, [](int) { return 0; })));
    Start();
    const int id3d = SndCreate("click.wav", 0);
    const int id2d = SndCreate("stereo.wav", SND_2D | SND_HELD | SND_LOOP);
    ASSERT_GE(id3d, 128);
    EXPECT_EQ(id2d, id3d + 1);
    // A 3-D sound starts with a maximum distance of 1000, a 2-D sound with none.
    EXPECT_FLOAT_EQ(SndFind(id3d)->maxDistance, 1000.0f);
    EXPECT_FLOAT_EQ(SndFind(id2d)->maxDistance, 0.0f);
    EXPECT_EQ(SndFind(id2d)->flags, uint32_t(SND_2D | SND_STEREO_FILE)) << "held and loop are not kept";
    EXPECT_EQ(SndFind(id2d)->bytesPerFrame, 4);
    EXPECT_EQ(SndFind(id3d)->name, "sounds\\click.wav");
    EXPECT_EQ(SndCreate("missing.wav", 0), 0);
    // Zero is the failure result, never an id. A null name is refused here because the sound is
    // not a stream; with SND_STREAM the same null name is accepted.
    EXPECT_EQ(SndCreate(nullptr, 0), 0);
    // A negative volume is raised to zero instead of being stored.
    SndSetVolume(id3d, -1.0f);
    EXPECT_FLOAT_EQ(SndFind(id3d)->volume, 0.0f);
}

TEST_F(SoundEngineTest, SystemIdsRunFromOneToOneTwentySevenAndWrap) {
    Start();
    // The counter belongs to the process, not to one start of the engine: the tests before
    // this one moved it on. A fresh process starts it at 1.
    SndState().systemIdCounter = 1;
    std::vector<int> ids;
    for (int i = 0; i < 127; ++i)
        ids.push_back(SndCreate(nullptr, SND_STREAM | SND_SYSTEM_ID));
    for (int i = 0; i < 127; ++i)
        ASSERT_EQ(ids[size_t(i)], i + 1);
    EXPECT_EQ(SndCreate(nullptr, SND_STREAM | SND_SYSTEM_ID), 0) << "all 127 taken";
    // With every other id taken, 5 is the one that can be found. The search has to go on past 127
    // and start over at the bottom instead of giving up at the end of the range.
    SndDelete(5);
    EXPECT_EQ(SndFind(5), nullptr);
    EXPECT_EQ(SndCreate(nullptr, SND_STREAM | SND_SYSTEM_ID), 5);
}

TEST_F(SoundEngineTest, BadFilesAreMissingAndTheGameRunsOn) {
    // Twelve bytes with the right tags, but far short of the 44-byte header.
    Write("sounds/short.wav", "RIFF1234WAVE");
    std::string header(44, '\0');
    vftest::WaveFile(1, 22050, 16, "").copy(&header[0], 44);
    Write("sounds/norate.wav", vftest::WaveFile(1, 0, 16, std::string(100, '\0')));
    // A header that promises more than 64 MiB of decoded sound.
    std::string huge = vftest::WaveFile(1, 22050, 16, "");
    // One byte over 64 MiB. The loop writes it into bytes 40 to 43, the header's data size, lowest
    // byte first: 01 00 00 04. The file itself stays tiny, so the refusal must come from the
    // promised size.
    const uint32_t big = 0x4000001;
    for (int i = 0; i < 4; ++i)
        huge[size_t(40 + i)] = char(uint8_t(big >> (8 * i)));
    Write("sounds/huge.ogg", huge + std::string(64, '\0'));
    // Its data chunk says it runs past the end of the file.
    std::string past = vftest::WaveFile(1, 22050, 16, std::string(1000, '\1'));
    // The header still promises 1000 bytes of sound, but 600 less the 44-byte header leaves 556.
    past.resize(600);
    Write("sounds/past.wav", past);
    Start();
    EXPECT_EQ(SndCreate("short.wav", 0), 0);
    EXPECT_EQ(SndCreate("norate.wav", 0), 0);
    EXPECT_EQ(SndCreate("huge.ogg", 0), 0);
    // Creating a sound looks at the header alone, so the cut file passes. The missing data shows
    // when the sample is loaded for playing, and the sound then stays in the playing state without
    // a voice.
    const int id = SndCreate("past.wav", SND_2D);
    ASSERT_NE(id, 0) << "its header alone looks fine";
    SndPlay(SND_LOOP, id);
    Advance(0.1);
    EXPECT_EQ(SndFind(id)->voice, -1) << "the sample is not cached, so it gets no voice";
    // None of the bad files may get as far as the device.
    EXPECT_EQ(m_pLog->Count("CreateBuffer"), 0);
}

TEST_F(SoundEngineTest, AFileWithoutAPlausibleHeaderIsMissingAndSaidSoOnce) {
    const std::string game = vftest::ReadBytes(std::string(VF_GAME_DIR) + "/sounds/click/_click.ogg");
    // The cases cut 44 bytes off this file and patch fields at offsets 24 and 28, so it has to be
    // there and be long enough before they are built.
    ASSERT_GT(game.size(), 100u);
    // A game file's header with one 32-bit field (at the offset) changed.
    auto withField = [&](size_t offset, uint32_t value) {
        // Works on a copy, so every case starts from the intact file. The value is written lowest
        // byte first, as the header stores it; offset 24 is the sample rate and offset 28 the byte
        // rate.
        std::string bytes = game;
        for (int i = 0; i < 4; ++i)
            bytes[offset + size_t(i)] = char(uint8_t(value >> (8 * i)));
        return bytes;
    };
    const std::string pcm = vftest::Pcm16(2205, 1, [](int i) { return int16_t(i * 7); });
    // 2205 frames of 16-bit mono. It is repeated three times for the three-channel case and twice
    // for 32 bits, so the amount of data suits each header and only the format is left to object
    // to.
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"headerless.ogg", game.substr(44), "no sound header"},
        {"megahertz.ogg", withField(24, 503316480), "an implausible sample rate in its header"},
        {"slowbytes.ogg", withField(28, 1000), "a byte rate or frame size in its header that its format does not give"},
        {"threechannels.wav", vftest::WaveFile(3, 22050, 16, pcm + pcm + pcm),
         "no 8- or 16-bit mono or stereo format in its header"},
        {"float.wav", vftest::WaveFile(1, 22050, 32, pcm + pcm), "no 8- or 16-bit mono or stereo format in its header"},
        {"tinyrate.wav", vftest::WaveFile(1, 20, 16, pcm), "an implausible sample rate in its header"},
    };
    for (const auto& c : cases)
        Write(std::string("sounds/") + c.name, c.bytes);
    Write("sounds/good.ogg", game);
    Start();
    // Opened after Start, so it holds what the attempts below say and nothing from starting the
    // engine.
    Sexy::DebugCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("sounds\\") + c.name;
        EXPECT_EQ(SndCreate(c.name, SND_2D), 0);
        // The second create and the music track after it fail in the same way, yet the log may
        // name the file just once for all three attempts.
        EXPECT_EQ(SndCreate(c.name, SND_2D), 0);
        // The same file as a music track plays nothing, and keeps its place in the list.
        TrackManager music;
        EXPECT_EQ(AddMusicTrack(&music, path.c_str(), 1.0f, false), 0);
        DestroyMusic(&music);
        const std::string line = std::string("Sound: ") + c.why + ": " + path + "\n";
        size_t count = 0;
        // Counts whole lines, since the searched text includes the reason, the path and the line
        // break. Starting again at "at + 1" moves the search past the match just found.
        for (size_t at = log.Text().find(line); at != std::string::npos; at = log.Text().find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << log.Text();
    }
    // The game file itself plays.
    const int id = SndCreate("good.ogg", SND_2D);
    // The unchanged file is the control: it loads and gets a voice, so the refusals above come
    // from the altered headers and not from the file they were made from.
    ASSERT_NE(id, 0);
    SndPlay(0, id);
    Advance(0.1);
    EXPECT_NE(SndFind(id)->voice, -1);
}

// SndPlay on a playing sound adds the loop bit and leaves its start time alone; on a stopped sound
// it sets both afresh. A caller who wants a restart therefore has to stop the sound first.
TEST_F(SoundEngineTest, PlayingAgainDoesNotRestartAndALoopBitLastsOnlyOnePlay) {
    WriteTone("click");
    Start();
    const int id = SndCreate("click.wav", SND_2D);
    SndPlay(0, id);
    const double started = SndFind(id)->startTime;
    Advance(0.3);
    SndPlay(SND_LOOP, id);
    EXPECT_TRUE(SndFind(id)->flags & SND_LOOP) << "a playing sound gains the bit";
    EXPECT_DOUBLE_EQ(SndFind(id)->startTime, started) << "and is not restarted";
    SndStop(id);
    Advance(0.1);
    SndPlay(0, id);
    EXPECT_FALSE(SndFind(id)->flags & SND_LOOP) << "a stopped sound starts as this play asks";
    EXPECT_DOUBLE_EQ(SndFind(id)->startTime, SndClockTime(0));
}

TEST_F(SoundEngineTest, ASoundGetsItsVoiceAtOnceAndPlaysOutOnce) {
    WriteTone("click", 0.5);
    Start();
    Advance(0.1);
    const int id = SndCreate("click.wav", SND_2D);
    SndPlay(0, id);
    Sexy::RecordingAudioBuffer* buffer = BufferOf(id);
    ASSERT_NE(buffer, nullptr) << "SndPlay runs the update itself";
    // The fourth number is the buffer size in bytes: half a second at 22050 Hz is 11025 frames, at
    // two bytes each 22050.
    EXPECT_TRUE(m_pLog->Contains("CreateBuffer 1 22050 16 22050 static pan"));
    EXPECT_TRUE(buffer->mPlaying);
    EXPECT_FALSE(buffer->mLoop);
    EXPECT_EQ(buffer->mVolume, 0);
    Advance(0.3);
    EXPECT_TRUE(SndFind(id)->flags & SND_PLAYING);
    // 0.6 s have now passed since the play, more than the half second the tone lasts.
    Advance(0.3);
    EXPECT_FALSE(SndFind(id)->flags & SND_PLAYING) << "played out after its half second";
    // The sound has ended but still owns its voice; only the buffer is stopped.
    EXPECT_FALSE(BufferOf(id)->mPlaying);
}

// The first built-in group has twelve slots, so thirteen sounds that differ only in distance leave
// one over. The distances run from 10 to 130, which makes the last sound the loser.
TEST_F(SoundEngineTest, ThirteenEqualSoundsGiveTwelveVoicesAndTheLastStartsLateWhereItWouldBe) {
    for (int i = 0; i < 13; ++i)
        WriteTone("s" + std::to_string(i), 4.0);
    WriteTone("late", 4.0);
    Start();
    Advance(0.1);
    std::vector<int> ids;
    for (int i = 0; i < 13; ++i) {
        ids.push_back(SndCreate(("s" + std::to_string(i) + ".wav").c_str(), 0));
        SndSetPosition(ids.back(), SndVector{0, 0, 10.0f * float(i + 1)});
    }
    for (int id : ids)
        SndPlay(0, id);
    // The first SndPlay uses up the hand-out for the next 50 ms, so the others get their voices in
    // this later update.
    Advance(0.1);
    for (int i = 0; i < 12; ++i)
        EXPECT_GE(SndFind(ids[size_t(i)])->voice, 0) << "sound " << i;
    EXPECT_EQ(SndFind(ids[12])->voice, -1) << "the farthest waits";
    Advance(0.4);
    // Stopping the nearest sound frees a voice, and the waiting one takes it in the next update.
    SndStop(ids[0]);
    Advance(0.1);
    Sexy::RecordingAudioBuffer* late = BufferOf(ids[12]);
    ASSERT_NE(late, nullptr) << "the freed voice goes to the farthest";
    const SoundObject* s = SndFind(ids[12]);
    const double elapsed = SndClockTime(0) - s->startTime;
    EXPECT_NEAR(elapsed, 0.6, 1e-6);
    // The late sound joins where it would be had it played all along: 0.6 s at 22050 Hz is frame
    // 13230, which is byte 26460. Rounding to a frame before doubling keeps the offset from
    // splitting a 16-bit sample.
    EXPECT_EQ(late->mPosition, uint32_t(std::floor(22050 * elapsed + 0.5)) * 2);
    EXPECT_TRUE(late->mPlaying);
}

TEST_F(SoundEngineTest, ARestartLateSoundBeginsFromItsStartWhenItsVoiceComesLate) {
    for (int i = 0; i < 13; ++i)
        WriteTone("s" + std::to_string(i), 4.0);
    Start();
    Advance(0.1);
    std::vector<int> ids;
    for (int i = 0; i < 13; ++i) {
        // Only the farthest sound carries SND_RESTART_LATE, and it is the one that has to wait for
        // a voice.
        ids.push_back(SndCreate(("s" + std::to_string(i) + ".wav").c_str(), i == 12 ? uint32_t(SND_RESTART_LATE) : 0u));
        SndSetPosition(ids.back(), SndVector{0, 0, 10.0f * float(i + 1)});
        SndPlay(0, ids.back());
    }
    Advance(0.5);
    SndStop(ids[0]);
    Advance(0.1);
    ASSERT_NE(BufferOf(ids[12]), nullptr);
    EXPECT_EQ(BufferOf(ids[12])->mPosition, 0u);
    // The start time moves along with the buffer position. If only the buffer began at zero, the
    // clock would put the sound half a second ahead of what is heard.
    EXPECT_DOUBLE_EQ(SndFind(ids[12])->startTime, SndClockTime(0)) << "its clock starts again";
}

TEST_F(SoundEngineTest, AllocationHandsOutAtMostOncePer50ms) {
    WriteTone("a");
    WriteTone("b");
    Start();
    Advance(0.1);
    const int a = SndCreate("a.wav", SND_2D);
    const int b = SndCreate("b.wav", SND_2D);
    // The play runs an update, so this is the hand-out from which the 50 ms are counted.
    SndPlay(SND_LOOP, a);
    ASSERT_NE(BufferOf(a), nullptr);
    m_Clock.AdvanceMs(20);
    SndPlay(SND_LOOP, b);
    EXPECT_EQ(BufferOf(b), nullptr) << "20 ms after the last hand-out";
    SndSetVolume(a, 0.5f);
    SndUpdate();
    EXPECT_EQ(BufferOf(a)->mVolume, -963) << "owned voices are still updated";
    // 20 and 31 ms make 51, just past the limit, and the waiting sound gets its voice.
    m_Clock.AdvanceMs(31);
    SndUpdate();
    EXPECT_NE(BufferOf(b), nullptr);
}

TEST_F(SoundEngineTest, GainsBecomeDeviceVolumesAndDistancesFollowTheTable) {
    // The expected volumes fit 3200 times the base-ten logarithm of the gain, cut toward zero: 0.5
    // gives -963.3 and so -963, 0.25 gives -1926.6 and so -1926. A gain of 0.01 reaches the floor
    // of -6400, which also stands in for zero, where the logarithm has no value. Gains above 1 are
    // held at 0.
    struct {
        float gain;
        int volume;
    } const volumes[] = {{1.0f, 0}, {0.5f, -963}, {0.25f, -1926}, {0.01f, -6400}, {0.0f, -6400}, {2.0f, 0}};
    for (const auto& row : volumes)
        EXPECT_EQ(SndVolumeFromGain(row.gain), row.volume) << "gain " << row.gain;
    // At round distances the gain is the square of what remains: at 500 of 1000 that is 0.5
    // squared, 0.25. In between it runs in a straight line: 550 lies halfway from 0.25 to the 0.16
    // at 600 and gives 0.205, where the square itself would give 0.2025. The tolerance is tight
    // enough to tell them apart.
    struct {
        float distance;
        float gain;
    } const distances[] = {{0, 1.0f}, {100, 0.81f}, {500, 0.25f}, {550, 0.205f}, {900, 0.01f}, {999.9f, 0.0001f}};
    for (const auto& row : distances)
        EXPECT_NEAR(SndDistanceGain(row.distance, 1000.0f), row.gain, 1e-4) << "distance " << row.distance;
}

TEST_F(SoundEngineTest, AThreeDSoundFadesToTheFloorAtItsMaximumAndIsCulledBeyondTwice) {
    WriteTone("far");
    Start();
    Advance(0.1);
    const int id = SndCreate("far.wav", 0);
    SndSetPosition(id, SndVector{0, 0, 500});
    SndPlay(SND_LOOP, id);
    ASSERT_NE(BufferOf(id), nullptr);
    EXPECT_EQ(BufferOf(id)->mVolume, SndVolumeFromGain(0.25f));
    EXPECT_EQ(BufferOf(id)->mMaxDistance, 1e10f) << "the device's own distance law is off";
    // Both distances are at or past the maximum of 1000 but below twice that. The sound stays at
    // the floor volume, keeps its voice, and its device position is still updated.
    for (float z : {1000.0f, 1900.0f}) {
        SndSetPosition(id, SndVector{0, 0, z});
        Advance(0.1);
        ASSERT_NE(BufferOf(id), nullptr) << z;
        EXPECT_EQ(BufferOf(id)->mVolume, -6400) << z;
        EXPECT_FLOAT_EQ(BufferOf(id)->mZ, z);
    }
    // 2100 lies beyond twice the maximum, so the sound is now flagged and its buffer stopped,
    // though it keeps the voice.
    SndSetPosition(id, SndVector{0, 0, 2100});
    Advance(0.1);
    EXPECT_TRUE(SndFind(id)->flags & SND_OUT_OF_RANGE);
    EXPECT_FALSE(BufferOf(id)->mPlaying) << "out of range is inaudible";
}

TEST_F(SoundEngineTest, TwoDSoundsPanByTheirDirection) {
    WriteTone("pan");
    Start();
    Advance(0.1);
    const int id = SndCreate("pan.wav", SND_2D);
    SndPlay(SND_LOOP, id);
    // The pan is the sideways part of the direction times 9000, cut to a whole number: at 45
    // degrees 0.7071 times 9000 gives 6363. Front and back both give the centre. A sound almost
    // straight overhead is centred too; its tiny x and z taken alone would point at 45 degrees and
    // pan it to 6363.
    struct {
        SndVector position;
        int pan;
    } const rows[] = {{{300, 0, 0}, 9000}, {{-300, 0, 0}, -9000}, {{0, 0, 300}, 0}, {{0, 0, -300}, 0},
                      {{0.0005f, 50, 0.0005f}, 0}, {{300, 0, 300}, 6363}};
    for (const auto& row : rows) {
        SndSetPosition(id, row.position);
        Advance(0.1);
        EXPECT_EQ(BufferOf(id)->mPan, row.pan) << row.position.x << " " << row.position.z;
    }
}

TEST_F(SoundEngineTest, SoundsThatGoFirstAreOrderedByWhatFollows) {
    // A result of -1 puts the first argument ahead, 1 puts it behind. The rules apply in turn:
    // SND_ALWAYS_FIRST, then the higher priority, then 2-D before 3-D, then the nearer sound. Each
    // pair here ties on the earlier rules, apart from the one that tests the flag itself.
    SoundObject a, b, c;
    a.flags = b.flags = SND_ALWAYS_FIRST;
    a.priority = 1;
    b.priority = 5;
    EXPECT_EQ(SndCompareVoiceCandidates(&a, &b), 1);
    EXPECT_EQ(SndCompareVoiceCandidates(&b, &a), -1);
    EXPECT_EQ(SndCompareVoiceCandidates(&a, &c), -1);
    c.flags = SND_2D;
    SoundObject d;
    EXPECT_EQ(SndCompareVoiceCandidates(&c, &d), -1) << "2-D before 3-D at equal priority";
    d.position = SndVector{0, 0, 10};
    SoundObject e;
    e.position = SndVector{0, 0, 20};
    EXPECT_EQ(SndCompareVoiceCandidates(&d, &e), -1);
    EXPECT_EQ(SndCompareVoiceCandidates(&e, &d), 1);
}

TEST_F(SoundEngineTest, APlayThatTheDeviceLosesTwiceIsTriedAgainLater) {
    WriteTone("lost");
    Start();
    Advance(0.1);
    const int id = SndCreate("lost.wav", SND_2D);
    // Every group's pass of an update updates the voices, so each of the seven tries twice.
    m_pLog->mLostPlays = 14;
    SndPlay(SND_LOOP, id);
    ASSERT_NE(BufferOf(id), nullptr);
    // Seven passes with two tries each use up exactly the fourteen losses, so no try in this
    // update succeeds. The sound keeps its voice all the same.
    EXPECT_EQ(m_pLog->Count("#1 Play lost"), 14);
    // The voice must not claim to be playing, or the next update would have no reason to start it.
    EXPECT_FALSE(Voice(SndFind(id)->voice).flags & kVoicePlaying) << "not marked playing";
    Advance(0.1);
    EXPECT_TRUE(BufferOf(id)->mPlaying) << "the next update starts it";
    EXPECT_TRUE(Voice(SndFind(id)->voice).flags & kVoicePlaying);
}

TEST_F(SoundEngineTest, DeactivationReleasesTheDeviceAndActivationBringsItBackAtTheVirtualPosition) {
    WriteTone("loop", 2.0);
    Start();
    Advance(0.1);
    const int id = SndCreate("loop.wav", SND_2D);
    SndPlay(SND_LOOP, id);
    ASSERT_NE(BufferOf(id), nullptr);
    SndSetAppActive(false);
    EXPECT_TRUE(SndHasDevice()) << "nothing happens before the next update";
    // SndSetAppActive only records the change; this update releases the buffers and the device and
    // takes the voice from the sound, which goes on as playing.
    Advance(0.1);
    EXPECT_FALSE(SndHasDevice());
    EXPECT_EQ(SndFind(id)->voice, -1);
    EXPECT_TRUE(m_pLog->mLive.empty());
    Advance(0.5);
    EXPECT_FALSE(SndHasDevice()) << "inactive: the device stays away";
    SndSetAppActive(true);
    Advance(0.05);
    EXPECT_FALSE(SndHasDevice()) << "less than 0.1 s after the activation";
    // Clears the first start from the log, so that the count of one below stands for the new
    // device.
    m_pLog->Clear();
    // The second 0.05 s completes the 0.1 s wait after the activation.
    Advance(0.05);
    EXPECT_TRUE(SndHasDevice());
    EXPECT_EQ(m_pLog->Count("CreateDevice"), 1);
    ASSERT_NE(BufferOf(id), nullptr) << "the playing sound gets its voice in the same update";
    const SoundObject* s = SndFind(id);
    // The advances since the play add up to at most 0.7 s, less than the two-second tone, so the
    // expected position needs no wrapping round the loop.
    const double elapsed = SndClockTime(0) - s->startTime;
    EXPECT_EQ(BufferOf(id)->mPosition, uint32_t(std::floor(22050 * elapsed + 0.5)) * 2);
    EXPECT_TRUE(BufferOf(id)->mPlaying);
}

TEST_F(SoundEngineTest, ReleasingEveryVoiceForANewWindowKeepsTheSoundsForTheLostDevicePath) {
    WriteTone("loop", 2.0);
    Start();
    Advance(0.1);
    const int id = SndCreate("loop.wav", SND_2D);
    SndPlay(SND_LOOP, id);
    // Unlike a deactivation, this takes effect at once, without waiting for an update.
    SndReleaseAllVoices();
    EXPECT_FALSE(SndHasDevice());
    ASSERT_NE(SndFind(id), nullptr) << "no sound is deleted";
    Advance(0.1);
    EXPECT_FALSE(SndHasDevice()) << "silent until the lost-device path runs";
    // What the shell does after building the new window.
    SndSetAppActive(false);
    // No update runs between the two calls, and the pair still has to lead to a new device: going
    // inactive is remembered even though the engine is active again by the next update.
    SndSetAppActive(true);
    Advance(0.1);
    EXPECT_TRUE(SndHasDevice());
    ASSERT_NE(BufferOf(id), nullptr);
    EXPECT_TRUE(BufferOf(id)->mPlaying);
}

TEST_F(SoundEngineTest, SilencedClockCategoriesAndGroupGainsMakeSoundsInaudible) {
    WriteTone("a");
    Start();
    Advance(0.1);
    const int id = SndCreate("a.wav", SND_2D);
    SndPlay(SND_LOOP, id);
    ASSERT_TRUE(BufferOf(id)->mPlaying);
    // The argument is a set of bits, one per clock category; bit 0 is the category this sound
    // belongs to.
    SndSetSilencedCategories(0x1);
    EXPECT_EQ(SndGetSilencedCategories(), 0x1);
    Advance(0.1);
    // A silenced sound keeps its voice with the buffer stopped, so the pointer stays valid here
    // and the sound can resume.
    EXPECT_FALSE(BufferOf(id)->mPlaying);
    SndSetSilencedCategories(0);
    // Group gains are held to at most 1, as the next line reads back.
    SndSetGroupVolume(VOLUME_SFX, 2.0f);
    EXPECT_FLOAT_EQ(SndGetGroupVolume(VOLUME_SFX), 1.0f);
    SndSetGroupVolume(VOLUME_SFX, 0.5f);
    Advance(0.1);
    EXPECT_TRUE(BufferOf(id)->mPlaying) << "it starts again where it would be";
    EXPECT_EQ(BufferOf(id)->mVolume, -963);
    SndSetGroupVolume(VOLUME_SFX, 0.0f);
    // A gain of zero stops the buffer instead of playing it at the floor volume.
    Advance(0.1);
    EXPECT_FALSE(BufferOf(id)->mPlaying);
}

TEST_F(SoundEngineTest, DeletedSoundsLeaveTheirListsAtThePurgeOnly) {
    WriteTone("a");
    Start();
    // Nodes already waiting for deletion would be freed by the purge further down and spoil the
    // comparison with the starting count.
    SndPurgeLazyLists();
    const int64_t before = LiveLazyNodes();
    const int id = SndCreate("a.wav", SND_2D);
    EXPECT_EQ(LiveLazyNodes(), before + 2) << "its id and its category node";
    SndDelete(id);
    // The id is dead as soon as the sound is deleted, although its nodes remain. Code that walks
    // the lists before the purge has to expect flagged nodes.
    EXPECT_EQ(SndFind(id), nullptr);
    EXPECT_EQ(LiveLazyNodes(), before + 2) << "flagged, not freed";
    EXPECT_GE(PendingLazyDeletions(), 2);
    SndPurgeLazyLists();
    EXPECT_EQ(LiveLazyNodes(), before);
    EXPECT_EQ(PendingLazyDeletions(), 0);
}

TEST_F(SoundEngineTest, ARestartDeletesEverySound) {
    WriteTone("a");
    Start();
    const int id = SndCreate("a.wav", SND_2D);
    // A restart returns 1 on success and keeps no sound, so ids from before it are invalid and
    // their sounds have to be created again.
    EXPECT_EQ(SndRestart(nullptr), 1);
    EXPECT_EQ(SndFind(id), nullptr);
    EXPECT_TRUE(SndHasDevice());
}

} // namespace
