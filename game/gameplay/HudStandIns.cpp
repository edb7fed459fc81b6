/*
 * Keeps one process-wide log of HUD calls in call order and searches it by exact text.
 */
#include "game/gameplay/HudStandIns.h"

#include <algorithm>

std::vector<std::string>& HudStandInCalls() {
    static std::vector<std::string> calls;
    return calls;
}

void RecordHudCall(const std::string& call) {
    std::vector<std::string>& calls = HudStandInCalls();
    constexpr size_t kKept = 4096;
    // Trimming in blocks keeps appends cheap: at 8192 entries the oldest 4096 go.
    if (calls.size() >= 2 * kKept)
        calls.erase(calls.begin(), calls.begin() + long(kKept));
    calls.push_back(call);
}

bool HudStandInCalled(const std::string& call) {
    const std::vector<std::string>& calls = HudStandInCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}
