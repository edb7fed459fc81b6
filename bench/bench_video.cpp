// The video service against libtheora alone: 300 frames of the 1024 x 768 benchmark clip
// (60 frames, played through five times, so four rewinds) decoded and converted into an
// image through the controller, as the image cache asks for them, and the same packets
// decoded by libtheora's older interface with nothing else (packet in, picture out, the
// decoder rebuilt for every pass as a rewind does).
//
// Prints "video_fps: N" (our frames a second, one core) and last "video_vs_theora: R", our
// time over libtheora's, best of interleaved rounds.

#include "bench/BenchMain.h"
#include "bench/BenchTiming.h"
#include "platform/Image.h"
#include "services/VideoDecoder.h"

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theora.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const int kFrames = 300;

struct Packet {
    std::vector<uint8_t> bytes;
    bool bos = false;
    int64_t granule = 0;
    int64_t number = 0;
};

struct Setup {
    std::vector<uint8_t> file;
    std::vector<Packet> headers, frames;   // the Theora stream's packets
    Sexy::MemoryImage image;
    bool ok = false;

    Setup() {
        std::ifstream in(VF_GAME_DIR "/video/texture_1024.ogg", std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        std::copy(file.begin(), file.end(), ogg_sync_buffer(&sync, long(file.size())));
        ogg_sync_wrote(&sync, long(file.size()));
        ogg_stream_state stream;
        bool open = false;
        ogg_page page;
        while (ogg_sync_pageout(&sync, &page) == 1) {
            if (!open) {
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                open = true;
            }
            ogg_stream_pagein(&stream, &page);
            ogg_packet p;
            while (ogg_stream_packetout(&stream, &p) == 1) {
                Packet copy{std::vector<uint8_t>(p.packet, p.packet + p.bytes), p.b_o_s != 0, p.granulepos,
                            p.packetno};
                (headers.size() < 3 ? headers : frames).push_back(std::move(copy));
            }
        }
        if (open)
            ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
        ok = headers.size() == 3 && frames.size() == 60;
        if (!ok)
            std::fprintf(stderr, "bench_video: the clip %s is missing or not as built\n",
                         VF_GAME_DIR "/video/texture_1024.ogg");
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

ogg_packet AsOgg(Packet& p) {
    ogg_packet op;
    op.packet = p.bytes.data();
    op.bytes = long(p.bytes.size());
    op.b_o_s = p.bos ? 1 : 0;
    op.e_o_s = 0;
    op.granulepos = p.granule;
    op.packetno = p.number;
    return op;
}

// Ours: the frames one after another through the controller, converted into the image.
int64_t DecodeOurs(Setup& s) {
    kvTheoraVideoController video(s.file);
    int64_t checksum = 0;
    for (int n = 0; n < kFrames; ++n) {
        int out = 0;
        video.GetFrame(n % 60, &s.image, nullptr, &out);
        checksum += s.image.GetPixel(512, 384) & 0xFF;
    }
    return checksum;
}

// libtheora alone: the same packets in, the picture planes out, nothing converted.
int64_t DecodeTheora(Setup& s) {
    int64_t checksum = 0;
    for (int pass = 0; pass < kFrames / 60; ++pass) {
        theora_info info;
        theora_comment comment;
        theora_state state;
        theora_info_init(&info);
        theora_comment_init(&comment);
        for (Packet& h : s.headers) {
            ogg_packet op = AsOgg(h);
            theora_decode_header(&info, &comment, &op);
        }
        theora_decode_init(&state, &info);
        int level = 0;
        theora_control(&state, TH_DECCTL_SET_PPLEVEL, &level, sizeof level);
        for (Packet& f : s.frames) {
            ogg_packet op = AsOgg(f);
            theora_decode_packetin(&state, &op);
            yuv_buffer yuv;
            theora_decode_YUVout(&state, &yuv);
            checksum += yuv.y[0];
        }
        theora_clear(&state);
        theora_comment_clear(&comment);
        theora_info_clear(&info);
    }
    return checksum;
}

void BM_VideoOurs(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("no clip");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeOurs(s));
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_VideoOurs)->Unit(benchmark::kMillisecond);

void BM_VideoTheoraOnly(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("no clip");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeTheora(s));
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_VideoTheoraOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!vfbench::RunRegisteredBenchmarks(&argc, argv))
        return 1;
    Setup& s = Shared();
    if (!s.ok)
        return 1;
    // Both figures from the same rounds: the frame rate is the median of the rounds' best
    // (not one lucky run), the ratio the median of the rounds' ratios.
    std::vector<double> oursRounds;
    const vfbench::RatioFigure f = vfbench::MedianRatio(
        [&] {
            const double t = vfbench::TimedRun([&] { benchmark::DoNotOptimize(DecodeOurs(s)); });
            oursRounds.push_back(t);
            return t;
        },
        [&] { return vfbench::TimedRun([&] { benchmark::DoNotOptimize(DecodeTheora(s)); }); }, 5, 1);
    const double ours = vfbench::Median(oursRounds);
    std::printf("frame_ms: ours=%.3f theora=%.3f\n", f.bestA * 1e3 / kFrames, f.bestB * 1e3 / kFrames);
    vfbench::PrintFigure("video_fps", kFrames / ours, 1, ">= 120");
    vfbench::PrintFigure("video_vs_theora", f.ratio, 3, "<= 1.5");
    return 0;
}
