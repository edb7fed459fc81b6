// The framebuffer path's scaled present: a 1280 x 768 canvas filtered onto a 1226 x 736
// window (a window the desktop made smaller), the whole output against the output one changed
// 64 x 64 sprite reaches, and the whole output against one plain copy of the canvas.
//
// Closing lines: "scaled_present_whole_ms: T", "sprite_vs_whole_scaled_present: R" (goal: a
// pass that changed one sprite costs at most a twentieth of a whole present) and
// "whole_scaled_present_vs_frame_copy: R" (reported).

#include "bench/BenchMain.h"
#include "bench/BenchTiming.h"
#include "platform/PresentScaler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

const int kCanvasWidth = 1280, kCanvasHeight = 768;
const int kOutputWidth = 1226, kOutputHeight = 736;

struct Setup {
    std::vector<uint32_t> canvas, output, copy;
    Sexy::PresentScaler scaler;
    Sexy::Rect spriteReach;
    Setup()
        : canvas(size_t(kCanvasWidth) * kCanvasHeight), output(size_t(kOutputWidth) * kOutputHeight),
          copy(canvas.size()) {
        std::mt19937 rng(5);
        for (uint32_t& p : canvas)
            p = uint32_t(rng());
        scaler.Configure(kCanvasWidth, kCanvasHeight, kOutputWidth, kOutputHeight,
                         Sexy::Rect(0, 0, kOutputWidth, kOutputHeight), true);
        spriteReach = scaler.OutputAreaOf(Sexy::Rect(600, 300, 64, 64));
    }
    void Whole() { scaler.ScaleAll(canvas.data(), kCanvasWidth * 4, output.data(), kOutputWidth * 4); }
    void Sprite() { scaler.Scale(canvas.data(), kCanvasWidth * 4, output.data(), kOutputWidth * 4, spriteReach); }
    void Copy() { std::memcpy(copy.data(), canvas.data(), canvas.size() * 4); }
};

void BM_ScaledPresentWhole(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.Whole();
        benchmark::DoNotOptimize(s.output.data());
    }
}
BENCHMARK(BM_ScaledPresentWhole)->Unit(benchmark::kMillisecond);

void BM_ScaledPresentSprite(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.Sprite();
        benchmark::DoNotOptimize(s.output.data());
    }
}
BENCHMARK(BM_ScaledPresentSprite)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char** argv) {
    if (!vfbench::RunRegisteredBenchmarks(&argc, argv))
        return 1;
    Setup s;
    auto whole = [&] {
        return vfbench::TimedRun([&] {
            s.Whole();
            benchmark::DoNotOptimize(s.output.data());
        });
    };
    auto sprite = [&] {
        // One sprite's present is short: ten of them timed together, a tenth counted.
        return vfbench::TimedRun([&] {
                   for (int i = 0; i < 10; ++i) {
                       s.Sprite();
                       benchmark::DoNotOptimize(s.output.data());
                   }
               }) /
               10.0;
    };
    auto copy = [&] {
        return vfbench::TimedRun([&] {
            s.Copy();
            benchmark::DoNotOptimize(s.copy.data());
        });
    };
    const vfbench::RatioFigure spriteFigure = vfbench::MedianRatio(sprite, whole, 7, 5);
    const vfbench::RatioFigure copyFigure = vfbench::MedianRatio(whole, copy, 7, 5);
    vfbench::PrintFigure("scaled_present_whole_ms", spriteFigure.bestB * 1e3, 3);
    vfbench::PrintFigure("whole_scaled_present_vs_frame_copy", copyFigure.ratio, 2);
    vfbench::PrintFigure("sprite_vs_whole_scaled_present", spriteFigure.ratio, 4, "<= 0.05");
    return 0;
}
