#include "game/MediaStandIns.h"

#include "engine/kvCallback.h"

void TTrailer::StartTrailer(TkvFunctorBase* endCallback) {
    // Nothing to show yet: the cut-scene ends at once.
    if (endCallback != nullptr) {
        endCallback->Invoke(nullptr);
        delete endCallback;
    }
}

