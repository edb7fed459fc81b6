// Renders a layout headless and writes its frames as pictures, so that anyone can see what
// the engine draws and how it moves:
//
//   vf_render GAME_FOLDER LAYOUT [--anim ANIMATION] [--frames N] [--steps S] [--out FOLDER]
//             [--size WxH] [--language N]
//
// LAYOUT and ANIMATION are game paths ("demo\bitmaps.xml"). The animation plays looping
// over its total range. Each frame advances the clock by S fixed 10 ms steps (default 3,
// about 30 frames a second); frame k is written as FOLDER/frame_kkk.png (default folder
// "frames"). N is the language index (default 0): fonts come from "fonts\LANG<N>\" and
// texts of languages 5 and 6 are UTF-8. Pictures and fonts the layout names that cannot be
// loaded are listed.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvBitmapWidget.h"
#include "engine/kvGameLinks.h"
#include "engine/kvTextLabel.h"
#include "engine/kvEngine.h"
#include "engine/kvMediaServices.h"
#include "engine/kvImageCache.h"
#include "engine/kvManager.h"
#include "engine/kvParticleSource.h"
#include "engine/kvRope.h"
#include "engine/kvMath.h"
#include "engine/kvLayout.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Font.h"
#include "platform/ImageLoader.h"
#include "platform/SexyAppBase.h"
#include "services/FileTable.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// The application: animations and the cache's housekeeping run once per frame.
class RenderApp : public Sexy::SexyAppBase {
public:
    void OnFrame() override {
        if (gAnimationManager)
            gAnimationManager->UpdateAllAnimations();
        if (gImageCache)
            gImageCache->EvictImages();
    }
};

int Usage() {
    std::fprintf(stderr, "usage: vf_render GAME_FOLDER LAYOUT [--anim ANIMATION] [--frames N] [--steps S] "
                         "[--out FOLDER] [--size WxH] [--language N]\n");
    return 2;
}

// Pictures of bitmaps, emitters and ropes that do not load, each named once.
int ReportMissingPictures(std::set<std::string>* reported) {
    int missing = 0;
    for (const auto& item : gKvManager->GetWidgets()) {
        if (auto* label = dynamic_cast<kvTextLabel*>(item.second)) {
            const std::string& font = label->m_strFontName;
            Sexy::Font* loaded = font.empty() ? nullptr : gImageCache->GetFont(font);
            if ((!loaded || !loaded->IsLoaded()) && reported->insert(font).second) {
                std::printf("missing font: %s (widget %s)\n", font.c_str(), item.first.c_str());
                ++missing;
            }
            continue;
        }
        auto* bitmap = dynamic_cast<kvBitmapWidget*>(item.second);
        std::vector<std::string> names;
        if (bitmap)
            names = {bitmap->GetImageName(), bitmap->GetHoverImageName(), bitmap->m_strMaskImage};
        else if (dynamic_cast<kvParticleSource*>(item.second) || dynamic_cast<kvRope*>(item.second))
            names = {item.second->GetPropertyTextByName("Image")};
        for (const std::string& name : names) {
            if (name.empty() || name.find(".ogg") != std::string::npos || gImageCache->GetImage(name))
                continue;
            if (reported->insert(name).second) {
                std::printf("missing picture: %s (widget %s)\n", name.c_str(), item.first.c_str());
                ++missing;
            }
        }
    }
    return missing;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return Usage();
    const std::string gameFolder = argv[1], layout = argv[2];
    std::string anim, outFolder = "frames";
    int frames = 30, steps = 3, width = 1024, height = 768, language = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (arg == "--anim")
            anim = value;
        else if (arg == "--frames")
            frames = std::atoi(value);
        else if (arg == "--steps")
            steps = std::atoi(value);
        else if (arg == "--out")
            outFolder = value;
        else if (arg == "--size" && std::sscanf(value, "%dx%d", &width, &height) == 2)
            continue;
        else if (arg == "--language")
            language = std::atoi(value);
        else
            return Usage();
    }
    if (frames < 1 || steps < 1 || width < 1 || height < 1 || language < 0 || language > 12)
        return Usage();
    SetLanguageIndex(language);

    Sexy::FakeClock clock;
    Sexy::SetClock(&clock);
    StartGameClock();
    Sexy::SetProgramFolder(gameFolder);
    if (!BuildFileTable(gameFolder)) {
        std::fprintf(stderr, "vf_render: %s is not a game folder\n", gameFolder.c_str());
        return 1;
    }
    InstallMediaServices();
    RenderApp app;
    app.mHeadless = true;
    app.mWidth = width;
    app.mHeight = height;
    app.Init();
    InitKvEngine(&app, false);
    if (!LoadLayout(layout.c_str(), true)) {
        std::fprintf(stderr, "vf_render: cannot load the layout %s\n", layout.c_str());
        return 1;
    }
    if (!anim.empty()) {
        AnimationContainer* container = gAnimationManager->GetAnimation(anim);
        if (!container) {
            std::fprintf(stderr, "vf_render: cannot load the animation %s\n", anim.c_str());
            return 1;
        }
        container->PlayTotalRange(nullptr, true);
    }
    mkdir(outFolder.c_str(), 0755);
    app.BeginRun();
    std::set<std::string> reported;
    int missing = 0;
    for (int k = 0; k < frames; ++k) {
        clock.AdvanceMs(10 * steps);
        app.RunPass();
        missing += ReportMissingPictures(&reported);
        char path[4096];
        std::snprintf(path, sizeof path, "%s/frame_%03d.png", outFolder.c_str(), k);
        if (!Sexy::WritePNG(*app.GetScreenImage(), path)) {
            std::fprintf(stderr, "vf_render: cannot write %s\n", path);
            return 1;
        }
    }
    std::printf("%d frames of %s written to %s/%s\n", frames, layout.c_str(), outFolder.c_str(),
                missing ? " (with missing pictures or fonts)" : "");
    ShutdownKvEngine();
    FreeFileTable();
    Sexy::SetClock(nullptr);
    return 0;
}
