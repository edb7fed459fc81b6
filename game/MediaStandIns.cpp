#include "game/MediaStandIns.h"

#include "engine/kvCallback.h"

void TTrailer::StartTrailer(TkvFunctorBase* endCallback) {
    // Nothing to show yet: the cut-scene ends at once.
    if (endCallback != nullptr) {
        endCallback->Invoke(nullptr);
        delete endCallback;
    }
}

// ---- Localisation ------------------------------------------------------------------------

LocTable& Loc::Table() {
    static LocTable table;
    return table;
}

const char* Loc::GetC(const char* english) { return english; }

std::string GetInventoryString(const std::string& english) { return english; }

bool LoadLocTable(const std::string& path) {
    (void)path;
    return false;
}
