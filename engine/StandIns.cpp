// Stand-ins for the parts below the engine that are not built yet. Each is replaced by the
// code that builds it, which deletes its share of this file.

#include "engine/StandIns.h"

const char* GetSheetStringStandIn(const char* text, const std::string&) { return text; }
