#pragma once
// Timing shared by the benchmark programs for their closing figure lines. A figure must hold
// still between back-to-back runs on a machine that is busy with other work, so that a
// regression of 20 % shows: each run of a workload is timed on its own and the best of a
// round counts (other work only ever adds time), and a ratio is taken per round from two
// workloads timed right after each other (so a slower machine slows both), then the median
// over the rounds (so a round that was disturbed anyway does not decide).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

namespace vfbench {

// The best time of `runs` single runs of work, in seconds.
template <class F>
double BestSeconds(F work, int runs) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The same with an untimed preparation before each run (emptying a cache, unloading).
template <class P, class F>
double BestSecondsPrepared(P prepare, F work, int runs) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The best times of two jobs over rounds that run them in turn (a busy moment slows both
// alike): first and second, in seconds.
template <class A, class B>
std::pair<double, double> BestInterleaved(A first, B second, int rounds, int runsPerRound) {
    std::pair<double, double> best{1e9, 1e9};
    for (int round = 0; round < rounds; ++round) {
        best.first = std::min(best.first, BestSeconds(first, runsPerRound));
        best.second = std::min(best.second, BestSeconds(second, runsPerRound));
    }
    return best;
}

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// A ratio of two workloads and the best time each reached.
struct RatioFigure {
    double ratio = 0.0;        // the median of the rounds' ratios a / b
    double bestA = 0.0, bestB = 0.0;
};

// Rounds of `runs` single runs of a, then as many of b: each round's ratio is a's best over
// b's best, taken within the same few milliseconds. Each function runs its workload once and
// returns the seconds it took (see TimedRun). Runs of one workload follow each other, so
// each finds the caches and the heap as it leaves them, the same in every round.
template <class A, class B>
RatioFigure MedianRatio(A runA, B runB, int rounds, int runs) {
    RatioFigure f;
    f.bestA = f.bestB = 1e9;
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        double a = 1e9, b = 1e9;
        for (int i = 0; i < runs; ++i)
            a = std::min(a, double(runA()));
        for (int i = 0; i < runs; ++i)
            b = std::min(b, double(runB()));
        f.bestA = std::min(f.bestA, a);
        f.bestB = std::min(f.bestB, b);
        if (b > 0.0)
            ratios.push_back(a / b);
    }
    f.ratio = Median(ratios);
    return f;
}

// The median over rounds of the best of `runs` single runs of a workload whose function runs
// it once and returns the seconds it took: one figure of absolute time that a disturbed
// round does not move.
template <class A>
double MedianOfBest(A run, int rounds, int runs) {
    std::vector<double> bests;
    for (int r = 0; r < rounds; ++r) {
        double best = 1e9;
        for (int i = 0; i < runs; ++i)
            best = std::min(best, double(run()));
        bests.push_back(best);
    }
    return Median(bests);
}

// One closing figure line, "name: value", and where the figure has a goal, the goal beside
// it: "busy_frame_vs_reference: 0.360 (goal <= 2)". A reader of the log sees at once whether
// it holds.
inline void PrintFigure(const char* name, double value, int decimals, const char* goal = nullptr) {
    if (goal != nullptr)
        std::printf("%s: %.*f (goal %s)\n", name, decimals, value, goal);
    else
        std::printf("%s: %.*f\n", name, decimals, value);
}

// The seconds one run of work takes.
template <class F>
double TimedRun(F work) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace vfbench
