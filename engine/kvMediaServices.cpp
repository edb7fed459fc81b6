#include "engine/kvMediaServices.h"

#include "engine/kvGameLinks.h"
#include "engine/kvImageCache.h"
#include "engine/kvManager.h"
#include "engine/kvVideo.h"
#include "services/FontService.h"
#include "services/VideoDecoder.h"

void InstallMediaServices() {
    // Fonts follow the running language: its folder, and UTF-8 texts for Korean and Japanese.
    kvImageCache::SetFontLoader(
        [](const std::string& name) { return LoadLanguageFont(name, GetLanguageIndex()); });
    // Videos: Ogg Theora files opened by the image cache; the editor lifts the skip limit.
    SetVideoOpener(&OpenTheoraVideo);
    SetVideoEditorModeQuery(&IsEditorMode);
    // Each further media service adds its installation here as it arrives.
}
