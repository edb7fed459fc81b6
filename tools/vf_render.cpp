// Renders a layout headless and writes its frames as pictures, so that anyone can see what
// the engine draws and how it moves:
//
//   vf_render GAME_FOLDER LAYOUT [--anim ANIMATION] [--frames N] [--steps S] [--out FOLDER]
//             [--size WxH] [--language N] [--loc WORKBOOK] [--window]
//
// LAYOUT and ANIMATION are game paths ("demo\bitmaps.xml"). The animation plays looping
// over its total range. Each frame advances the clock by S fixed 10 ms steps (default 3,
// about 30 frames a second); frame k is written as FOLDER/frame_kkk.png (default folder
// "frames"). N is the language index (default 0): fonts come from "fonts\LANG<N>\" and
// texts of languages 5 and 6 are UTF-8. Label texts are looked up in the localisation
// workbook WORKBOOK (a game path, default "loc.xml"; the demo layouts have their own,
// "demo\loc.xml"), so a layout shows in language N. Pictures and fonts the layout names
// that cannot be loaded are listed.
//
// With --window the layout runs live instead, in an SDL window of the canvas size on the
// real clock, with the mouse and the keyboard, so that a demo can be tried by hand; Escape
// or the window's close button ends it, and no frames are written.
//
// A text label named "demo_values" shows, every frame, the state of each stock control of
// the layout (check box, edit field, list, slider), one line each.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvBitmapWidget.h"
#include "engine/kvCheckBox.h"
#include "engine/kvEditWidget.h"
#include "engine/kvListWidget.h"
#include "engine/kvSlider.h"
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
#include "services/LocTable.h"
#include "services/LocWorkbook.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// One line per stock control of the layout, in name order, for the "demo_values" label.
std::string DescribeControls() {
    std::string text;
    char line[512];
    for (const auto& item : gKvManager->GetWidgets()) {
        line[0] = '\0';
        const char* name = item.first.c_str();
        if (auto* box = dynamic_cast<kvCheckBox*>(item.second))
            std::snprintf(line, sizeof line, "%s: %s", name, box->mChecked ? "checked" : "not checked");
        else if (auto* edit = dynamic_cast<kvEditWidget*>(item.second))
            std::snprintf(line, sizeof line, "%s: \"%s\"", name, edit->mString.c_str());
        else if (auto* list = dynamic_cast<kvListWidget*>(item.second))
            std::snprintf(line, sizeof line, "%s: line %d \"%s\"", name, list->mSelectIdx,
                          list->GetStringAt(list->mSelectIdx).c_str());
        else if (auto* slider = dynamic_cast<kvSlider*>(item.second))
            std::snprintf(line, sizeof line, "%s: %.2f", name, slider->mVal);
        if (line[0] != '\0')
            text += (text.empty() ? "" : "\\n") + std::string(line);
    }
    return text;
}

// The application: animations and the cache's housekeeping run once per frame, and the
// values label follows the controls. Escape ends a windowed run.
class RenderApp : public Sexy::SexyAppBase {
public:
    void OnFrame() override {
        if (gAnimationManager)
            gAnimationManager->UpdateAllAnimations();
        if (gImageCache)
            gImageCache->EvictImages();
        if (kvWidget* values = gKvManager ? FindWidget("demo_values") : nullptr)
            values->SetPropertyTextByName("Text", DescribeControls(), KV_PROP_FORCE_REPORT);
    }
    bool OnKeyPressHook(int virtualKey, bool shift, bool ctrl) override {
        (void)shift;
        (void)ctrl;
        if (virtualKey != Sexy::VK_ESCAPE_KEY || mHeadless)
            return false;
        RequestClose();
        return true;
    }
};

int Usage() {
    std::fprintf(stderr, "usage: vf_render GAME_FOLDER LAYOUT [--anim ANIMATION] [--frames N] [--steps S] "
                         "[--out FOLDER] [--size WxH] [--language N] [--loc WORKBOOK] [--window]\n");
    return 2;
}

// Pictures of bitmaps, emitters, ropes and stock controls that do not load, each named once.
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
        else if (dynamic_cast<kvCheckBox*>(item.second))
            names = {item.second->GetPropertyTextByName("CheckedImage"),
                     item.second->GetPropertyTextByName("UnCheckedImage")};
        else if (dynamic_cast<kvListWidget*>(item.second))
            names = {item.second->GetPropertyTextByName("ItemImage"), item.second->GetPropertyTextByName("SelectImage")};
        else if (dynamic_cast<kvSlider*>(item.second))
            names = {item.second->GetPropertyTextByName("TrackImage"), item.second->GetPropertyTextByName("ThumbImage"),
                     item.second->GetPropertyTextByName("ThumbOverImage")};
        for (const std::string& name : names) {
            if (name.empty() || gImageCache->GetImage(name))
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
    std::string anim, outFolder = "frames", workbook = "loc.xml";
    int frames = 30, steps = 3, width = 1024, height = 768, language = 0;
    bool window = false;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--window") {
            window = true;
            continue;
        }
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
        else if (arg == "--loc")
            workbook = value;
        else
            return Usage();
    }
    if (frames < 1 || steps < 1 || width < 1 || height < 1 || language < 0 || language > 12)
        return Usage();
    SetLanguageIndex(language);

    // Frames on a fake clock are exact; a window runs on the real one.
    Sexy::FakeClock clock;
    if (!window)
        Sexy::SetClock(&clock);
    StartGameClock();
    Sexy::SetProgramFolder(gameFolder);
    if (!BuildFileTable(gameFolder)) {
        std::fprintf(stderr, "vf_render: %s is not a game folder\n", gameFolder.c_str());
        return 1;
    }
    Loc.Reset();
    Loc.m_iFormatVersion = 2;
    if (LoadLocTable(workbook) != LocWorkbookRead::Complete)
        std::fprintf(stderr, "vf_render: the workbook %s was not read whole; texts stay as the layout writes them\n",
                     workbook.c_str());
    Loc.m_Language = uint8_t(language);
    InstallMediaServices();
    RenderApp app;
    app.mHeadless = !window;
    app.mWidth = width;
    app.mHeight = height;
    app.mIsWindowed = true;
    app.mTitle = "vf_render " + layout;
    // The system cursor stays, so that the controls can show theirs.
    app.m_bCustomCursor = !window;
    app.Init();
    if (app.mFatalError || app.IsClosing()) {
        std::fprintf(stderr, "vf_render: no window: %s\n", app.mFatalErrorText.c_str());
        return 1;
    }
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
    if (window) {
        std::set<std::string> reported;
        app.BeginRun();
        ReportMissingPictures(&reported);
        app.Start();
        ShutdownKvEngine();
        FreeFileTable();
        return 0;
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
