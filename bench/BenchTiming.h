#pragma once
// Timing shared by the benchmark programs for their closing ratio lines: the best of a few
// rounds, so that a short benchmark pass on a busy machine still gives a steady figure.

#include <algorithm>
#include <chrono>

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

} // namespace vfbench
