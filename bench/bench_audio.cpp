// The sound engine at work, offline: twelve static voices (22.05 kHz mono effects, resampled,
// each with its own gain and pan) and two cross-fading Ogg Vorbis music streams, ten seconds
// of audio on a fake clock. It reads the generated sounds of the build's game folder
// (build/release/game beside this program's folder).
//
// Besides the benchmark figures it prints:
//   engine_realtime_fraction: F   CPU seconds of the whole engine (updates, stream decoding,
//                                 mixing) per second of audio; the goal is F <= 0.02
//   mix_vs_sum: R                 (last) the mixer's time for the same fourteen buffers over a
//                                 plain loop that sums them, already 44.1 kHz stereo, into
//                                 floats with one gain each and clamps to 16 bits; goal R <= 2

#include "bench/BenchTiming.h"
#include "platform/AudioOffline.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "services/AudioFile.h"
#include "services/FileTable.h"
#include "services/SoundEngineState.h"
#include "services/TrackManager.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kEffects[12] = {
    "click\\_click.ogg",  "click\\clk9.ogg",      "click\\clk10.ogg",    "click\\clk13.ogg",
    "menu\\success1.ogg", "menu\\success2.ogg",   "menu\\success3.ogg",  "amb\\clock.ogg",
    "amb\\wolf.ogg",      "objects\\chest.ogg",   "objects\\bell.ogg",   "objects\\gong.ogg",
};
constexpr int kAudioSeconds = 10;

double ThreadCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string GameFolder() { return Sexy::GetProgramFolder() + "/../game"; }

int gVoicesPlaying = 0;   // at the end of the last engine run

// Ten seconds of the engine: every 0.1 s the channel's update, the engine's update (voice
// updates, stream fills) and the mix of that tenth. CPU seconds of it all.
double RunEngine() {
    Sexy::FakeClock clock;
    Sexy::SetClock(&clock);
    clock.SetMicros(5000000);
    SndSetClockReaders(nullptr, nullptr);
    auto capture = std::make_shared<Sexy::OfflineCapture>();
    SndSetDeviceFactory([capture](void*) { return std::make_unique<Sexy::OfflineAudioDevice>(capture); });
    SndInit(nullptr);
    // All 32 voices for category 0, so that the fourteen sounds play at once.
    {
        std::lock_guard<std::recursive_mutex> lock(SndEngineLock());
        SoundEngineState& st = SndState();
        for (SoundVoice& v : st.voices)
            v.group = 0;
        for (SoundCategory& c : st.categories)
            c = SoundCategory();
        st.groupCount = 0;
        SndAddVoiceGroup(0, 1e10f, kSoundVoices);
    }
    TrackManager music;
    AddMusicTrack(&music, "music\\menu.ogg", 1.0f, false);
    AddMusicTrack(&music, "music\\cave.ogg", 0.8f, false);
    clock.AdvanceMs(100);
    for (int i = 0; i < 12; ++i) {
        const int id = SndCreate(kEffects[i], SND_2D);
        SndSetVolume(id, 0.3f + 0.05f * float(i));
        SndSetPosition(id, SndVector{float(i - 6) * 50.0f, 0.0f, 300.0f});
        SndPlay(SND_LOOP, id);
    }
    PlayMusicTrack(&music, 1);
    const double start = ThreadCpuSeconds();
    for (int tenth = 0; tenth < kAudioSeconds * 10; ++tenth) {
        if (tenth % 20 == 1)
            PlayMusicTrack(&music, music.trackA == 1 ? 2 : 1);   // a new two-second cross-fade
        clock.AdvanceMs(100);
        UpdateMusic(&music);
        SndUpdate();
        capture->Take();
    }
    const double cpu = ThreadCpuSeconds() - start;
    gVoicesPlaying = static_cast<Sexy::AudioMixer*>(SndGetDevice())->CountPlaying();
    DestroyMusic(&music);
    SndShutdown();
    SndSetDeviceFactory(nullptr);
    Sexy::SetClock(nullptr);
    return cpu;
}

// The fourteen buffers as the mixer plays them, and the same at 44.1 kHz stereo.
struct MixSetup {
    Sexy::OfflineAudioDevice device;
    std::vector<std::unique_ptr<Sexy::AudioBuffer>> buffers;
    std::vector<std::vector<int16_t>> plain;   // 44.1 kHz stereo
    std::vector<float> gains;
};

std::vector<int16_t> Upsampled(const std::vector<int16_t>& mono) {
    std::vector<int16_t> out(mono.size() * 4);
    for (size_t i = 0; i < mono.size(); ++i) {
        const int16_t a = mono[i], b = mono[(i + 1) % mono.size()];
        const int16_t mid = int16_t((int(a) + int(b)) / 2);
        out[i * 4] = out[i * 4 + 1] = a;
        out[i * 4 + 2] = out[i * 4 + 3] = mid;
    }
    return out;
}

MixSetup& Mixes() {
    static MixSetup* setup = nullptr;
    if (setup != nullptr)
        return *setup;
    setup = new MixSetup();
    SampleCache cache;
    auto add = [](const std::vector<uint8_t>& bytes, int channels, int rate, int volume, int pan) {
        Sexy::AudioBufferDesc desc;
        desc.mFormat.mChannels = channels;
        desc.mFormat.mSampleRate = rate;
        desc.mFormat.mBitsPerSample = 16;
        desc.mBytes = uint32_t(bytes.size() - 44) & ~3u;
        desc.mPanControl = true;
        auto buffer = setup->device.CreateBuffer(desc);
        Sexy::AudioLockRegions r;
        buffer->Lock(0, desc.mBytes, &r);
        std::copy(bytes.begin() + 44, bytes.begin() + 44 + r.mBytes1, r.mPtr1);
        buffer->Unlock(r);
        buffer->SetVolume(volume);
        buffer->SetPan(pan);
        buffer->Play(true);
        std::vector<int16_t> samples(desc.mBytes / 2);
        std::copy(bytes.begin() + 44, bytes.begin() + 44 + desc.mBytes, reinterpret_cast<uint8_t*>(samples.data()));
        setup->plain.push_back(channels == 1 ? Upsampled(samples) : samples);
        setup->gains.push_back(Sexy::AudioGainFromMB(volume));
        setup->buffers.push_back(std::move(buffer));
    };
    for (int i = 0; i < 12; ++i) {
        const std::string name = std::string("sounds\\") + kEffects[i];
        SampleCacheLoad(name, &cache, 0.0);
        const SampleCacheEntry* e = SampleCacheFind(name, &cache, 0.0);
        if (e != nullptr)
            add(e->bytes, 1, 22050, -100 * i, (i - 6) * 500);
    }
    for (const char* track : {"music\\menu.ogg", "music\\cave.ogg"}) {
        std::vector<uint8_t> file;
        if (!ReadWholeFile(track, &file) || file.size() < size_t(kAudioFileHeaderSize))
            continue;
        uint8_t header[kAudioFileHeaderSize];
        FindAudioDataChunk(header, file.data(), file.size());
        std::vector<uint8_t> pcm(44 + ParseAudioHeader(header).dataSize);
        DecodeOggToMemory(uint32_t(pcm.size()), pcm.data(), file.data(), file.size());
        add(pcm, 2, 44100, -300, 0);
    }
    return *setup;
}

constexpr int kChunk = 1024;
constexpr int kFrames = kAudioSeconds * 44100;

void MixTenSeconds(MixSetup& s) {
    std::vector<int16_t> out(size_t(kChunk) * 2);
    for (int done = 0; done < kFrames; done += kChunk)
        s.device.Mix(out.data(), std::min(kChunk, kFrames - done));
    benchmark::DoNotOptimize(out.data());
}

// The plain loop: each buffer already 44.1 kHz stereo, one gain each, a float sum, a clamp.
void SumTenSeconds(MixSetup& s) {
    static std::vector<size_t> positions;
    positions.assign(s.plain.size(), 0);
    std::vector<float> accum(size_t(kChunk) * 2);
    std::vector<int16_t> out(size_t(kChunk) * 2);
    for (int done = 0; done < kFrames; done += kChunk) {
        const int frames = std::min(kChunk, kFrames - done);
        std::fill(accum.begin(), accum.end(), 0.0f);
        for (size_t b = 0; b < s.plain.size(); ++b) {
            const std::vector<int16_t>& src = s.plain[b];
            const float gain = s.gains[b];
            size_t pos = positions[b];
            for (int i = 0; i < frames * 2; ++i) {
                accum[size_t(i)] += float(src[pos]) * gain;
                if (++pos == src.size())
                    pos = 0;
            }
            positions[b] = pos;
        }
        for (int i = 0; i < frames * 2; ++i) {
            const float v = std::nearbyint(accum[size_t(i)]);
            out[size_t(i)] = int16_t(v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : int(v));
        }
    }
    benchmark::DoNotOptimize(out.data());
}

void BM_EngineTenSeconds(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(RunEngine());
}
BENCHMARK(BM_EngineTenSeconds)->Unit(benchmark::kMillisecond);

void BM_MixerTenSeconds(benchmark::State& state) {
    MixSetup& s = Mixes();
    for (auto _ : state)
        MixTenSeconds(s);
}
BENCHMARK(BM_MixerTenSeconds)->Unit(benchmark::kMillisecond);

void BM_PlainSumTenSeconds(benchmark::State& state) {
    MixSetup& s = Mixes();
    for (auto _ : state)
        SumTenSeconds(s);
}
BENCHMARK(BM_PlainSumTenSeconds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!BuildFileTable(GameFolder())) {
        std::fprintf(stderr, "bench_audio: the game folder %s cannot be read\n", GameFolder().c_str());
        return 1;
    }
    MixSetup& s = Mixes();
    if (s.buffers.size() != 14) {
        std::fprintf(stderr, "bench_audio: %zu of the 14 sounds found in %s\n", s.buffers.size(), GameFolder().c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Ten seconds of audio take a few milliseconds: the median of rounds holds still where a
    // single best would follow the machine's load.
    const double engine = vfbench::MedianOfBest(RunEngine, 7, 2);
    // The median of the rounds' ratios (bench/BenchTiming.h): steady on a busy machine.
    const vfbench::RatioFigure f = vfbench::MedianRatio([&] { return vfbench::TimedRun([&] { MixTenSeconds(s); }); },
                                                        [&] { return vfbench::TimedRun([&] { SumTenSeconds(s); }); },
                                                        11, 3);
    const double mixer = f.bestA, plain = f.bestB;
    std::printf("ten_seconds_ms: engine=%.2f mixer=%.2f plain_sum=%.2f (voices playing: %d)\n", engine * 1e3,
                mixer * 1e3, plain * 1e3, gVoicesPlaying);
    vfbench::PrintFigure("engine_realtime_fraction", engine / kAudioSeconds, 4, "<= 0.02");
    vfbench::PrintFigure("mix_vs_sum", f.ratio, 3, "<= 2");
    FreeFileTable();
    return 0;
}
