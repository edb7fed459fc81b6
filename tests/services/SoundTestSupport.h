#pragma once
// A sound engine over a temporary game folder, on a fake clock, with a chosen device: the
// recording fake (every device call in a log the test reads), the offline mixer, or none.
// Sounds are plain ".wav" files the test writes, or game files copied from the build's game
// folder (generated Ogg Vorbis tones).

#include "platform/AudioOffline.h"
#include "platform/Clock.h"
#include "services/AudioFile.h"
#include "services/FileTable.h"
#include "services/SoundEngineState.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace vftest {

// A RIFF/WAVE file: the header, optional chunks before "data", then the data.
inline std::string WaveFile(int channels, int rate, int bits, const std::string& data,
                            const std::string& chunksBefore = std::string()) {
    std::string out;
    auto le = [&out](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(char(uint8_t(v >> (8 * i))));
    };
    const int block = channels * bits / 8;
    out += "RIFF";
    le(uint32_t(36 + chunksBefore.size() + data.size()), 4);
    out += "WAVEfmt ";
    le(16, 4);
    le(1, 2);
    le(uint32_t(channels), 2);
    le(uint32_t(rate), 4);
    le(uint32_t(rate * block), 4);
    le(uint32_t(block), 2);
    le(uint32_t(bits), 2);
    out += chunksBefore;
    out += "data";
    le(uint32_t(data.size()), 4);
    out += data;
    return out;
}

// A chunk of a tag and bytes, with the pad byte after an odd size.
inline std::string Chunk(const std::string& tag, const std::string& bytes) {
    std::string out = tag;
    for (int i = 0; i < 4; ++i)
        out.push_back(char(uint8_t(bytes.size() >> (8 * i))));
    out += bytes;
    if (bytes.size() % 2 == 1)
        out.push_back('\0');
    return out;
}

// 16-bit PCM of frames x channels samples from a function of the frame.
inline std::string Pcm16(int frames, int channels, const std::function<int16_t(int)>& sample) {
    std::string out;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const uint16_t v = uint16_t(sample(i));
            out.push_back(char(v & 0xff));
            out.push_back(char(v >> 8));
        }
    return out;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

enum class TestDevice { Recording, Offline, None };

class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sexy::SetClock(&m_Clock);
        m_Clock.SetMicros(10 * 1000000);   // ten seconds in: "0" means never to the engine
        SndSetClockReaders(nullptr, nullptr);
    }
    void TearDown() override {
        SndShutdown();
        SndSetDeviceFactory(nullptr);
        FreeFileTable();
        Sexy::SetClock(nullptr);
    }

    void Write(const std::string& rel, const std::string& bytes) { m_Folder.Write(rel, bytes); }
    // A game file of the build's game folder, copied under the same relative path.
    void CopyGameFile(const std::string& rel) { Write(rel, ReadBytes(std::string(VF_GAME_DIR) + "/" + rel)); }
    // A one-second 16-bit mono tone at 22050 Hz as "sounds\<name>.wav".
    void WriteTone(const std::string& name, double seconds = 1.0) {
        const int frames = int(22050 * seconds);
        Write("sounds/" + name + ".wav", WaveFile(1, 22050, 16, Pcm16(frames, 1, [](int i) {
                                               return int16_t(8000.0 * std::sin(i * 0.05));
                                           })));
    }

    // Builds the file table and starts the engine on the device.
    void Start(TestDevice device = TestDevice::Recording) {
        ASSERT_TRUE(BuildFileTable(m_Folder.Path()));
        switch (device) {
        case TestDevice::Recording: {
            std::shared_ptr<Sexy::AudioCallLog> log = m_pLog;
            SndSetDeviceFactory([log](void*) { return std::make_unique<Sexy::RecordingAudioDevice>(log); });
            break;
        }
        case TestDevice::Offline: {
            std::shared_ptr<Sexy::OfflineCapture> capture = m_pCapture;
            SndSetDeviceFactory([capture](void*) { return std::make_unique<Sexy::OfflineAudioDevice>(capture); });
            break;
        }
        case TestDevice::None:
            SndSetDeviceFactory(nullptr);
            break;
        }
        SndInit(nullptr);
    }
    // Moves the clock and runs the engine's update.
    void Advance(double seconds) {
        m_Clock.AdvanceSeconds(seconds);
        SndUpdate();
    }
    SoundVoice& Voice(int slot) { return SndState().voices[slot]; }
    // The recording buffer of the voice a sound holds, or null.
    Sexy::RecordingAudioBuffer* BufferOf(int id) {
        SoundObject* s = SndFind(id);
        if (s == nullptr || s->voice < 0)
            return nullptr;
        return static_cast<Sexy::RecordingAudioBuffer*>(Voice(s->voice).buffer.get());
    }

    Sexy::FakeClock m_Clock;
    TempFolder m_Folder;
    std::shared_ptr<Sexy::AudioCallLog> m_pLog = std::make_shared<Sexy::AudioCallLog>();
    std::shared_ptr<Sexy::OfflineCapture> m_pCapture = std::make_shared<Sexy::OfflineCapture>();
};

} // namespace vftest
