#pragma once
// Timing shared by the benchmark programs for their closing ratio lines: the best of a few
// rounds, so that a short benchmark pass on a busy machine still gives a steady figure.

#include <algorithm>
#include <chrono>
#include <utility>

namespace vfbench {

template <class F>
double BestSeconds(F draw, int rounds) {
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        draw();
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

} // namespace vfbench
