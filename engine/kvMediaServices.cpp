#include "engine/kvMediaServices.h"

void InstallMediaServices() {
    // Each media service adds its installation here as it arrives (fonts, video).
}
