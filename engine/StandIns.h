#pragma once
// Stand-ins for the parts below the engine that are not built yet (engine/StandIns.cpp).

#include <string>

// Stand-in for the localisation table's sheet lookup: until the table is read every text
// shows as it was written.
const char* GetSheetStringStandIn(const char* text, const std::string& sheet);
