/*
 * One vector, built on first use, backs both recording and the linear exact-match lookup.
 */
#include "game/gameplay/hud/HudCallLog.h"

#include <algorithm>

std::vector<std::string>& HudCalls() {
    static std::vector<std::string> calls;
    return calls;
}

void RecordHudCall(const std::string& call) {
    std::vector<std::string>& calls = HudCalls();
    constexpr size_t kKept = 4096;
    // At 8192 entries the oldest 4096 go in one erase, so shifting is rare; HudCalled no longer
    // finds them.
    if (calls.size() >= 2 * kKept)
        calls.erase(calls.begin(), calls.begin() + long(kKept));
    calls.push_back(call);
}

bool HudCalled(const std::string& call) {
    const std::vector<std::string>& calls = HudCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}
