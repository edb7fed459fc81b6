// Our device layer: the mixer's sums, gains, pans, resampling and formats sample by sample;
// buffer cursors, locks and looping; the offline device on the fake clock; SDL's output on
// its dummy driver.

#include "platform/AudioMixer.h"
#include "platform/AudioOffline.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using namespace Sexy;

// The two controls exclude each other: a buffer gets either plain panning or a 3D position. The
// size is in bytes, not frames.
AudioBufferDesc Desc(int channels, int rate, int bits, uint32_t bytes, bool pan = true) {
    AudioBufferDesc d;
    d.mFormat.mChannels = channels;
    d.mFormat.mSampleRate = rate;
    d.mFormat.mBitsPerSample = bits;
    d.mBytes = bytes;
    d.mPanControl = pan;
    d.m3DControl = !pan;
    return d;
}

// Fills a buffer through a whole lock.
void Fill(AudioBuffer* buffer, const void* bytes, uint32_t size) {
    // A lock that starts at 0 and is no longer than the buffer can't wrap, so only the first
    // region is copied. A failed assertion leaves just this helper; the calling test goes on.
    AudioLockRegions r;
    ASSERT_TRUE(buffer->Lock(0, size, &r));
    std::memcpy(r.mPtr1, bytes, r.mBytes1);
    buffer->Unlock(r);
}

// The amplitude must stay within 32767, or the cast to 16 bits would no longer hold the value.
std::vector<int16_t> Tone(int frames, double step, double amplitude) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = int16_t(std::lround(amplitude * std::sin(step * i)));
    return s;
}

// The 1000 mono frames take 2000 bytes. The output is interleaved stereo, so frame i is at 2i on
// the left and 2i + 1 on the right, and a mono source reaches both sides at full level.
TEST(AudioMixer, AToneAtTheOutputRateComesOutSampleForSample) {
    OfflineAudioDevice device;
    const std::vector<int16_t> tone = Tone(1000, 0.07, 12000);
    auto buffer = device.CreateBuffer(Desc(1, 44100, 16, 2000));
    ASSERT_NE(buffer, nullptr);
    Fill(buffer.get(), tone.data(), 2000);
    ASSERT_EQ(buffer->Play(false), AudioResult::Ok);
    const std::vector<int16_t> out = device.Render(1200);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(out[size_t(i) * 2], tone[size_t(i)]) << "left " << i;
        ASSERT_EQ(out[size_t(i) * 2 + 1], tone[size_t(i)]) << "right " << i;
    }
    for (int i = 1000; i < 1200; ++i)
        ASSERT_EQ(out[size_t(i) * 2], 0) << "played once, then silence";
    EXPECT_FALSE(buffer->IsPlaying());
}

// Gain is 10 to the power of value / 2000: -2000 is -20 dB, or 0.1, and -600 is about 0.501. Pan
// only lowers the far side, so +2000 leaves the right at 1.0 and takes the left to 0.1. The end of
// the range, 10000 either way, counts as full silence rather than the tiny gain the formula would
// give.
TEST(AudioMixer, VolumeAndPanAreInHundredthsOfADecibel) {
    struct {
        int volume, pan;
        double left, right;
    } const rows[] = {
        {0, 0, 1.0, 1.0},          {-2000, 0, 0.1, 0.1},   {-600, 0, 0.501, 0.501}, {0, 2000, 0.1, 1.0},
        {0, -4000, 1.0, 0.01},     {-10000, 0, 0.0, 0.0},  {0, 10000, 0.0, 1.0},
    };
    for (const auto& row : rows) {
        OfflineAudioDevice device;
        const std::vector<int16_t> level(100, 10000);
        auto buffer = device.CreateBuffer(Desc(1, 44100, 16, 200));
        Fill(buffer.get(), level.data(), 200);
        buffer->SetVolume(row.volume);
        buffer->SetPan(row.pan);
        buffer->Play(true);
        const std::vector<int16_t> out = device.Render(10);
        EXPECT_NEAR(out[0], 10000 * row.left, 10.0) << row.volume << " " << row.pan;
        EXPECT_NEAR(out[1], 10000 * row.right, 10.0) << row.volume << " " << row.pan;
    }
    EXPECT_FLOAT_EQ(AudioGainFromMB(0), 1.0f);
    EXPECT_FLOAT_EQ(AudioGainFromMB(-10000), 0.0f);
}

// Each output frame moves half a source frame, so every second value is the mean of two
// neighbours: between 1000 and -2000 it is -500. After the last sample there is no neighbour to
// blend with and 3000 is held for one more frame.
TEST(AudioMixer, AHalfRateBufferIsResampledLinearly) {
    OfflineAudioDevice device;
    const int16_t samples[4] = {0, 1000, -2000, 3000};
    auto buffer = device.CreateBuffer(Desc(1, 22050, 16, 8));
    Fill(buffer.get(), samples, 8);
    buffer->Play(false);
    const std::vector<int16_t> out = device.Render(8);
    const int16_t expected[8] = {0, 500, 1000, -500, -2000, 500, 3000, 3000};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[size_t(i) * 2], expected[i]) << i;
}

// Eight-bit samples are unsigned around 0x80, so 0xff becomes 127 * 256 = 32512.
TEST(AudioMixer, EightBitAndStereoFormatsAndTheClampOfTheSum) {
    OfflineAudioDevice device;
    const uint8_t eight[2] = {0x80, 0xff};
    auto a = device.CreateBuffer(Desc(1, 44100, 8, 2));
    Fill(a.get(), eight, 2);
    const int16_t stereo[2] = {30000, -30000};
    auto b = device.CreateBuffer(Desc(2, 44100, 16, 4));
    Fill(b.get(), stereo, 4);
    a->Play(true);
    std::vector<int16_t> out = device.Render(2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 127 * 256);
    b->Play(true);
    // The first buffer is two frames long, so the earlier render brought it back to its start and
    // both frames line up again. The stereo buffer is a single frame and repeats in each. On the
    // right of the second frame 32512 - 30000 = 2512 fits and isn't clamped.
    out = device.Render(2);
    EXPECT_EQ(out[0], 30000);
    EXPECT_EQ(out[2], 32767) << "30000 + 32512 clamps";
    EXPECT_EQ(out[1], -30000);
    EXPECT_EQ(out[3], 32512 - 30000);
    EXPECT_EQ(device.CountPlaying(), 2);
}

// A stereo 16-bit frame is 4 bytes, so position 4 is the second frame. Three frames from there
// advance 12 bytes, and 16 wraps to 0 in an 8-byte buffer. Setting a position past the end clamps
// instead of wrapping.
TEST(AudioMixer, LoopingWrapsAndTheCursorFollowsTheFrames) {
    OfflineAudioDevice device;
    const int16_t samples[4] = {1, 2, 3, 4};
    auto buffer = device.CreateBuffer(Desc(2, 44100, 16, 8));
    Fill(buffer.get(), samples, 8);
    buffer->SetCurrentPosition(4);
    EXPECT_EQ(buffer->GetCurrentPosition(), 4u);
    buffer->Play(true);
    const std::vector<int16_t> out = device.Render(3);
    const int16_t expected[6] = {3, 4, 1, 2, 3, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[size_t(i)], expected[i]) << i;
    EXPECT_EQ(buffer->GetCurrentPosition(), 0u);
    buffer->SetCurrentPosition(1000);
    EXPECT_EQ(buffer->GetCurrentPosition(), 4u) << "clamped to the last frame";
    buffer->Stop();
    EXPECT_FALSE(buffer->IsPlaying());
}

// Locking 8 bytes at offset 12 of 16 gives 4 bytes at the end and 4 at the start. A caller that
// wrote only the first region would lose the rest.
TEST(AudioMixer, ALockWrapsIntoTwoRegions) {
    OfflineAudioDevice device;
    auto buffer = device.CreateBuffer(Desc(1, 44100, 16, 16));
    AudioLockRegions r;
    ASSERT_TRUE(buffer->Lock(12, 8, &r));
    EXPECT_EQ(r.mBytes1, 4u);
    EXPECT_EQ(r.mBytes2, 4u);
    EXPECT_NE(r.mPtr2, nullptr);
    std::memset(r.mPtr1, 0x11, 4);
    std::memset(r.mPtr2, 0x22, 4);
    buffer->Unlock(r);
    ASSERT_TRUE(buffer->Lock(0, 16, &r));
    EXPECT_EQ(r.mPtr1[0], 0x22);
    // Bytes 4 to 11 lie outside both regions and still hold the zeros of a new buffer.
    EXPECT_EQ(r.mPtr1[4], 0x00);
    EXPECT_EQ(r.mPtr1[12], 0x11);
    buffer->Unlock(r);
    // A lock may not be longer than the buffer, nor start at its end, even for one byte.
    EXPECT_FALSE(buffer->Lock(0, 17, &r));
    EXPECT_FALSE(buffer->Lock(16, 1, &r));
    EXPECT_EQ(device.CreateBuffer(Desc(3, 44100, 16, 16)), nullptr) << "three channels";
    EXPECT_EQ(device.CreateBuffer(Desc(1, 44100, 12, 16)), nullptr);
}

// Positive x is to the right. Only the far side is lowered, by the sine of the angle from straight
// ahead: at 45 degrees the left gets 1 - 0.7071 = 0.2929. A source at the listener's own position
// has no direction and plays fully on both sides.
TEST(AudioMixer, AMonoThreeDBufferIsPannedByItsAzimuth) {
    struct {
        float x, z;
        double left, right;
    } const rows[] = {{300, 0, 0.0, 1.0}, {-300, 0, 1.0, 0.0}, {0, 300, 1.0, 1.0}, {0, 0, 1.0, 1.0},
                      {300, 300, 1.0 - 0.7071, 1.0}};
    for (const auto& row : rows) {
        OfflineAudioDevice device;
        const std::vector<int16_t> level(10, 10000);
        auto buffer = device.CreateBuffer(Desc(1, 44100, 16, 20, false));
        Fill(buffer.get(), level.data(), 20);
        buffer->Set3DPosition(row.x, 0, row.z);
        // Both distances are far beyond the 300 units used here, so only the direction changes the
        // gain.
        buffer->Set3DDistances(1e10f, 1e10f);
        buffer->Play(true);
        const std::vector<int16_t> out = device.Render(2);
        EXPECT_NEAR(out[0], 10000 * row.left, 2.0) << row.x << " " << row.z;
        EXPECT_NEAR(out[1], 10000 * row.right, 2.0) << row.x << " " << row.z;
    }
}

// Sound is produced by advancing the clock, not by calling Render(). After 150 ms the capture
// holds 6615 stereo frames. Taking them empties it, so a second call at the same time returns
// nothing.
TEST(AudioMixer, AnOfflineDeviceWithACaptureFollowsTheClock) {
    FakeClock clock;
    SetClock(&clock);
    auto capture = std::make_shared<OfflineCapture>();
    {
        OfflineAudioDevice device(capture);
        const std::vector<int16_t> level(44100, 5000);
        auto buffer = device.CreateBuffer(Desc(1, 44100, 16, 88200));
        Fill(buffer.get(), level.data(), 88200);
        buffer->Play(true);
        clock.AdvanceMs(100);
        // The position counts source bytes: 4410 mono frames of 2 bytes each.
        EXPECT_EQ(buffer->GetCurrentPosition(), 4410u * 2) << "0.1 s played";
        clock.AdvanceMs(50);
        const std::vector<int16_t> heard = capture->Take();
        EXPECT_EQ(heard.size(), size_t(6615 * 2));
        EXPECT_EQ(heard.back(), 5000);
        EXPECT_TRUE(capture->Take().empty());
    }
    // The capture is shared and outlives the device. It keeps following the clock, so these 100 ms
    // add 4410 silent frames to the total.
    clock.AdvanceMs(100);
    const std::vector<int16_t> silence = capture->Take();
    EXPECT_EQ(silence.size(), size_t(4410 * 2)) << "without a device the listener hears silence";
    EXPECT_EQ(std::count(silence.begin(), silence.end(), int16_t(0)), std::ptrdiff_t(silence.size()));
    EXPECT_EQ(capture->FramesMixed(), 6615 + 4410);
    // The installed clock is a local of this test and must not stay in use after it ends.
    SetClock(nullptr);
}

// The caller owns the buffer, so it may be destroyed after its device. Calls on it must then not
// reach back into the device that is gone.
TEST(AudioMixer, ABufferOutlivingItsDeviceAnswersAlone) {
    std::unique_ptr<AudioBuffer> buffer;
    {
        OfflineAudioDevice device;
        buffer = device.CreateBuffer(Desc(1, 44100, 16, 16));
        buffer->Play(true);
    }
    buffer->Stop();
    EXPECT_FALSE(buffer->IsPlaying());
}

TEST(SDLAudio, TheDummyDriverOpensOnceAndAnUnknownDriverIsNoDevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(CreateSDLAudioDevice(), nullptr);
    // Closes whatever the failed attempt left behind, so the next open starts afresh with the new
    // driver name.
    ShutdownSDLAudio();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<AudioDevice> device = CreateSDLAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(GetSDLAudioDriverName(), "dummy");
    auto buffer = device->CreateBuffer(Desc(2, 44100, 16, 17640));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Play(true), AudioResult::Ok);
    // The buffer is still playing at this point, and a second logical device must be obtainable
    // all the same. Only ShutdownSDLAudio() ends the output, after buffer and device have been
    // released.
    device.reset();   // logical: the output stays open
    std::unique_ptr<AudioDevice> again = CreateSDLAudioDevice();
    EXPECT_NE(again, nullptr);
    buffer.reset();
    again.reset();
    ShutdownSDLAudio();
    EXPECT_EQ(GetSDLAudioDriverName(), "");
}

} // namespace
