#pragma once
// A trace of what the scenes asked of the HUD objects, as "Class::Operation" (oldest first):
// the HUD objects write the steps of a scene's set-up and teardown into it, so that tests
// and a developer reading a log can see the order in which a scene reached the HUD. It keeps
// the last few thousand entries: a long run must not grow it without end.

#include <string>
#include <vector>

// The entries, oldest first.
std::vector<std::string>& HudCalls();
// Appends one entry.
void RecordHudCall(const std::string& call);
// Whether the trace holds the entry.
bool HudCalled(const std::string& call);
