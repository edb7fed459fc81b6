// Stream sounds: Ogg blocks decoded into the ring buffer, repeat blocks, one-shot play-out,
// stall recovery and lock retries. The blocks are the generated music files (stereo 44.1 kHz
// tones: "music\intro1.ogg" lasts 3 s) and the demo's short loops ("demo\loop_50ms.ogg" ...).

#include "tests/services/SoundTestSupport.h"
#include "tests/support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using vftest::SoundEngineTest;
using vftest::TestDevice;

class SoundStreamTest : public SoundEngineTest {
protected:
    void SetUp() override {
        SoundEngineTest::SetUp();
        const std::string text = vftest::ReadBytes(std::string(VF_GAME_DIR) + "/music/intro1.ogg");
        m_File.assign(text.begin(), text.end());
        ASSERT_GT(m_File.size(), size_t(kAudioFileHeaderSize));
        uint8_t header[kAudioFileHeaderSize];
        FindAudioDataChunk(header, m_File.data(), m_File.size());
        m_Pcm.resize(size_t(kAudioFileHeaderSize) + ParseAudioHeader(header).dataSize);
        DecodeOggToMemory(uint32_t(m_Pcm.size()), m_Pcm.data(), m_File.data(), m_File.size());
        m_Pcm.erase(m_Pcm.begin(), m_Pcm.begin() + kAudioFileHeaderSize);
    }

    // A stereo music stream over the block; looping queues it inside a repeat block.
    int MakeStream(bool looping) {
        SndSetStreamFormat(44100, 16);
        const int id = SndCreate("MUSIC TRACK", SND_2D | SND_NOT_SILENCED | SND_STREAM | SND_SYSTEM_ID | SND_STEREO);
        if (looping)
            SndQueueRepeatBegin(id);
        SndQueueOggBlock(id, m_File.data(), uint32_t(m_File.size()));
        if (looping)
            SndQueueRepeatEnd(id);
        return id;
    }

    // Whether the ring holds the decoded PCM from a frame, for a number of frames. The decoder
    // seeks by time, which may land one frame before the rounded frame count.
    ::testing::AssertionResult RingHolds(const Sexy::RecordingAudioBuffer* ring, uint32_t ringByte,
                                         uint32_t pcmFrame, uint32_t frames) {
        for (uint32_t from : {pcmFrame, pcmFrame - 1}) {
            bool same = true;
            for (uint32_t i = 0; i < frames * 4 && same; ++i)
                same = ring->mData[(ringByte + i) % ring->mData.size()] == m_Pcm[size_t(from) * 4 + i];
            if (same)
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the ring from byte " << ringByte << " is not the block from frame "
                                             << pcmFrame;
    }

    std::vector<uint8_t> m_File;   // the whole file, as a track holds it
    std::vector<uint8_t> m_Pcm;    // its decoded PCM
};

TEST_F(SoundStreamTest, TheBlockDecodesToItsHeadersLength) {
    EXPECT_EQ(m_Pcm.size(), size_t(3 * 44100 * 4));
}

TEST_F(SoundStreamTest, ALoopingWindowAcrossTheBlockEndGetsTheEndAndTheBeginning) {
    Start();
    Advance(0.1);
    const int id = MakeStream(true);
    SndPlayFrom(SND_LOOP, id, 2.8);
    Sexy::RecordingAudioBuffer* ring = BufferOf(id);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(m_pLog->Contains("CreateBuffer 2 44100 16 176400 stream pan"));
    EXPECT_TRUE(m_pLog->Contains("#1 Lock 0 70560")) << "the first fill writes 40 % of the ring";
    EXPECT_TRUE(ring->mPlaying);
    EXPECT_TRUE(ring->mLoop);
    // 0.2 s of the block's end, then its beginning.
    const uint32_t start = uint32_t(std::floor(44100 * 2.8 + 0.5));
    const uint32_t tail = 132300 - start;
    EXPECT_TRUE(RingHolds(ring, 0, start, tail));
    EXPECT_TRUE(RingHolds(ring, tail * 4, 0, 8000));

    // The next fill continues where the last one ended: no jump, no repeat.
    const uint32_t written = SndState().voices[SndFind(id)->voice].writeCursor;
    ring->mPosition = 17640;   // 0.1 s played
    Advance(0.1);
    EXPECT_TRUE(RingHolds(ring, written, written / 4 - tail, 4000)) << "0.1 s more";
}

TEST_F(SoundStreamTest, AStalledStreamRestartsItsRingWhereItShouldBeNow) {
    Start();
    Advance(0.1);
    const int id = MakeStream(true);
    SndPlay(SND_LOOP, id);
    ASSERT_NE(BufferOf(id), nullptr);
    m_Clock.AdvanceSeconds(2.0);   // the update thread was held up
    m_pLog->Clear();
    SndUpdate();
    EXPECT_TRUE(m_pLog->Contains("#1 SetCurrentPosition 0"));
    EXPECT_TRUE(m_pLog->Contains("#1 Lock 0 70560"));
    const SoundObject* s = SndFind(id);
    const double elapsed = SndClockTime(0) - s->startTime;
    EXPECT_GT(s->streamTime, elapsed);
    // It plays on from two seconds in.
    const uint32_t from = uint32_t(std::floor(44100 * elapsed + 0.5));
    EXPECT_TRUE(RingHolds(BufferOf(id), 0, from, 8000));
}

TEST_F(SoundStreamTest, ALockThatFailsTwiceSucceedsWithFortyNinePercent) {
    Start();
    Advance(0.1);
    const int id = MakeStream(true);
    m_pLog->mLockFailures = 2;
    SndPlay(SND_LOOP, id);
    EXPECT_TRUE(m_pLog->Contains("#1 Lock 0 70560 failed"));
    EXPECT_TRUE(m_pLog->Contains("#1 Lock 0 49392 failed"));
    EXPECT_TRUE(m_pLog->Contains("#1 Lock 0 34572"));
    EXPECT_TRUE(m_pLog->Contains("#1 Lock 34568 53632")) << "the next pass tops the ring up to half";
}

TEST_F(SoundStreamTest, AStreamPlayedWithoutLoopStopsAtTheFirstPass) {
    Start();
    Advance(0.1);
    const int id = MakeStream(true);
    SndPlay(0, id);
    EXPECT_FALSE(SndFind(id)->flags & SND_PLAYING) << "a stream's length is 0";
}

TEST_F(SoundStreamTest, AOneShotStreamPlaysOnceThenStopsWhenItsWindowIsWellPastTheEnd) {
    Start(TestDevice::Offline);
    Advance(0.1);
    const int id = MakeStream(false);
    SndPlay(SND_LOOP, id);
    m_pCapture->Take();
    double windowBefore = 0.0;
    bool stopped = false;
    for (int i = 0; i < 80 && !stopped; ++i) {
        const double previous = windowBefore;
        windowBefore = SndFind(id)->streamTime - 3.0;
        Advance(0.1);
        if (!(SndFind(id)->flags & SND_PLAYING)) {
            stopped = true;
            // The window of this update's fills passed 1.1 s after the block; the last one had not.
            EXPECT_GT(windowBefore + 0.1, 1.1);
            EXPECT_LE(previous, 1.1);
        }
    }
    EXPECT_TRUE(stopped);
    const std::vector<int16_t> heard = m_pCapture->Take();
    // The tone for three seconds, then silence.
    const size_t threeSeconds = size_t(44100 * 3);
    ASSERT_GT(heard.size() / 2, threeSeconds + 4410);
    std::vector<int16_t> early(heard.begin() + 44100 * 2, heard.begin() + 44100 * 4);
    std::vector<int16_t> late(heard.begin() + std::ptrdiff_t(threeSeconds * 2 + 8820), heard.end());
    EXPECT_GT(vftest::ChannelRms(early, 0), 1000.0);
    EXPECT_LT(vftest::ChannelRms(late, 0), 1.0);
}

TEST_F(SoundStreamTest, ALoopOfAnyLengthKeepsPlaying) {
    Start(TestDevice::Offline);
    Advance(0.1);
    for (const char* file : {"demo/loop_50ms.ogg", "demo/loop_100ms.ogg", "demo/loop_150ms.ogg"}) {
        SCOPED_TRACE(file);
        const std::string text = vftest::ReadBytes(std::string(VF_GAME_DIR) + "/" + file);
        m_File.assign(text.begin(), text.end());
        ASSERT_GT(m_File.size(), size_t(kAudioFileHeaderSize));
        const int id = MakeStream(true);
        SndPlay(SND_LOOP, id);
        m_pCapture->Take();
        for (int i = 0; i < 20; ++i)
            Advance(0.1);
        const std::vector<int16_t> heard = m_pCapture->Take();
        ASSERT_GE(heard.size(), size_t(2 * 44100 * 2));
        // Every 50 ms of the two seconds holds the tone, the passes after the first included.
        for (size_t from = 0; from + 2205 <= heard.size() / 2; from += 2205) {
            const std::vector<int16_t> piece(heard.begin() + std::ptrdiff_t(from * 2),
                                             heard.begin() + std::ptrdiff_t((from + 2205) * 2));
            EXPECT_GT(vftest::ChannelRms(piece, 0), 1000.0) << "at " << double(from) / 44100.0 << " s";
        }
        SndDelete(id);
    }
}

} // namespace
