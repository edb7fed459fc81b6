#include "engine/kvMediaServices.h"

#include "engine/kvGameLinks.h"
#include "engine/kvImageCache.h"
#include "services/FontService.h"

void InstallMediaServices() {
    // Fonts follow the running language: its folder, and UTF-8 texts for Korean and Japanese.
    kvImageCache::SetFontLoader(
        [](const std::string& name) { return LoadLanguageFont(name, GetLanguageIndex()); });
    // Each further media service adds its installation here as it arrives (video).
}
