// The search for a drawn point of a hint target, at its worst: an object whose picture is
// transparent everywhere, so that every ring up to the object's larger side is walked. The
// search runs only when the player asks for a hint, and reads at most (2 x the larger side)^2
// pixels of one picture.
//
// It prints, per size, "hint_point_pixels_read: SIZE N of M" (pixels read, the bound) and
// "hint_point_search_ms: SIZE T" (the best time of one search), and last
// "hint_point_reads_within_bound: 1" when every size kept to the bound.

#include "bench/BenchMain.h"
#include "bench/BenchTiming.h"
#include "game/gameplay/scene/HintTargeting.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// One worst-case search on a transparent square picture; the pixels it read.
long SearchEmpty(const std::vector<uint32_t>& pixels, int side) {
    int x = side / 2, y = side / 2;
    long reads = 0;
    FindOpaquePoint(pixels.data(), side, side, side, &x, &y, &reads);
    return reads;
}

void BM_HintPointEmpty(benchmark::State& state) {
    const int side = int(state.range(0));
    const std::vector<uint32_t> pixels(size_t(side) * size_t(side), 0x00FFFFFFu);
    long reads = 0;
    for (auto _ : state) {
        reads = SearchEmpty(pixels, side);
        benchmark::DoNotOptimize(reads);
    }
    state.counters["pixels_read"] = double(reads);
}
BENCHMARK(BM_HintPointEmpty)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!vfbench::RunRegisteredBenchmarks(&argc, argv))
        return 1;
    bool withinBound = true;
    for (int side : {64, 256, 1024}) {
        const std::vector<uint32_t> pixels(size_t(side) * size_t(side), 0x00FFFFFFu);
        const long reads = SearchEmpty(pixels, side);
        const long bound = 4L * side * side;
        withinBound = withinBound && reads <= bound;
        const double best = vfbench::BestSeconds([&] { benchmark::DoNotOptimize(SearchEmpty(pixels, side)); }, 9);
        std::printf("hint_point_pixels_read: %d %ld of %ld\n", side, reads, bound);
        std::printf("hint_point_search_ms: %d %.3f\n", side, best * 1e3);
    }
    vfbench::PrintFigure("hint_point_reads_within_bound", withinBound ? 1 : 0, 0, "= 1");
    return withinBound ? 0 : 1;
}
