// A small program on the application shell alone: a window with a tree of coloured boxes
// that light up under the mouse and change colour when clicked (left: next colour, right:
// previous), Alt+Enter between window and full screen, Escape or the window's close button to
// quit.
//
//   shell_demo [-autoquit N] [-dump FILE]
//
// -autoquit ends after N frames; -dump writes the last frame as a binary PPM on the way out.

#include "platform/Graphics.h"
#include "platform/SexyAppBase.h"
#include "platform/Widget.h"
#include "platform/WidgetManager.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Sexy;

namespace {

const uint32_t kPalette[] = {0xFFC0392B, 0xFF27AE60, 0xFF2980B9, 0xFF8E44AD, 0xFFF39C12, 0xFF16A085};
const int kPaletteSize = int(sizeof(kPalette) / sizeof(kPalette[0]));

// Fills through the clip of the graphics with plain pixel writes.
void Fill(Graphics* g, int x, int y, int w, int h, uint32_t argb) {
    MemoryImage* img = g->mDestImage;
    Rect r = Rect(int(g->mTransX) + x, int(g->mTransY) + y, w, h).Intersection(g->mClipRect);
    for (int py = r.mY; py < r.mY + r.mHeight; ++py)
        for (int px = r.mX; px < r.mX + r.mWidth; ++px)
            img->SetPixel(px, py, argb);
}

uint32_t Lighten(uint32_t argb) {
    uint32_t out = argb & 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t c = (argb >> shift) & 0xFF;
        c = c + (255 - c) / 3;
        out |= c << shift;
    }
    return out;
}

class ColourBox : public Widget {
public:
    ColourBox(std::string name, float x, float y, int w, int h, int colour) : mName(std::move(name)), mColour(colour) {
        Resize(x, y, w, h);
    }
    const char* GetWidgetName() const override { return mName.c_str(); }
    bool IsClickable() const override { return true; }
    void Paint(Graphics* g) override {
        uint32_t c = kPalette[mColour];
        Fill(g, 0, 0, mWidth, mHeight, mIsOver ? Lighten(c) : c);
        // A dark frame, thicker while pressed.
        int t = mIsDown ? 4 : 2;
        Fill(g, 0, 0, mWidth, t, 0xFF202020);
        Fill(g, 0, mHeight - t, mWidth, t, 0xFF202020);
        Fill(g, 0, 0, t, mHeight, 0xFF202020);
        Fill(g, mWidth - t, 0, t, mHeight, 0xFF202020);
    }
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override {
        (void)x;
        (void)y;
        (void)clickCount;
        mColour = (mColour + (button == MOUSE_RIGHT ? kPaletteSize - 1 : 1)) % kPaletteSize;
        std::printf("%s clicked (button %d, count %d) -> colour %d\n", mName.c_str(), button, clickCount, mColour);
    }

private:
    std::string mName;
    int mColour;
};

class DemoApp : public SexyAppBase {
public:
    DemoApp() {
        mTitle = "Vesperfell shell demo";
        m_bFullscreenFill = true;
        m_bCustomCursor = false;
    }

    void HandleCmdLineOption(const std::string& option, const std::string& value) override {
        if (option == "-autoquit")
            mAutoQuit = std::atoi(value.c_str());
        else if (option == "-dump")
            mDumpPath = value;
        else
            SexyAppBase::HandleCmdLineOption(option, value);
    }

    void OnLoadingDone() override {
        mBoxes.push_back(std::make_unique<ColourBox>("background", 0, 0, mWidth, mHeight, 2));
        mBoxes.push_back(std::make_unique<ColourBox>("panel", 112, 84, 500, 400, 5));
        mBoxes.push_back(std::make_unique<ColourBox>("left", 40, 40, 180, 140, 0));
        mBoxes.push_back(std::make_unique<ColourBox>("right", 260, 40, 200, 140, 1));
        mBoxes.push_back(std::make_unique<ColourBox>("inner", 30, 30, 120, 60, 4));
        mBoxes.push_back(std::make_unique<ColourBox>("overlapping", 560, 300, 300, 300, 3));
        mBoxes[1]->mZOrder = 1;
        mBoxes[5]->mZOrder = 2;
        // Half of this one sticks out of the panel and is clipped away, for the eye and the mouse.
        mBoxes.push_back(std::make_unique<ColourBox>("clipped", 400, 250, 200, 100, 0));
        WidgetManager* wm = GetWidgetManager();
        wm->AddWidget(mBoxes[0].get());
        wm->AddWidget(mBoxes[1].get());
        mBoxes[1]->AddWidget(mBoxes[2].get());
        mBoxes[1]->AddWidget(mBoxes[3].get());
        mBoxes[3]->AddWidget(mBoxes[4].get());
        mBoxes[1]->AddWidget(mBoxes[6].get());
        wm->AddWidget(mBoxes[5].get());
    }

    bool OnKeyPressHook(int virtualKey, bool shift, bool ctrl) override {
        (void)shift;
        (void)ctrl;
        if (virtualKey == VK_ESCAPE_KEY)
            RequestClose();
        return false;
    }

    void OnToggleFullscreenKey() override {
        SexyAppBase::OnToggleFullscreenKey();
        std::printf("now %s\n", mIsWindowed ? "windowed" : "full screen");
    }

    void OnFrame() override {
        if (mAutoQuit > 0 && mFrameCount + 1 >= mAutoQuit)
            RequestClose();
    }

    void OnShutdownStarting() override { std::printf("window closed\n"); }

    void DumpFrame() {
        if (mDumpPath.empty())
            return;
        MemoryImage* img = GetScreenImage();
        FILE* f = std::fopen(mDumpPath.c_str(), "wb");
        if (f == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", mDumpPath.c_str());
            return;
        }
        std::fprintf(f, "P6\n%d %d\n255\n", img->GetWidth(), img->GetHeight());
        for (int y = 0; y < img->GetHeight(); ++y)
            for (int x = 0; x < img->GetWidth(); ++x) {
                uint32_t p = img->GetPixel(x, y);
                unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
                std::fwrite(rgb, 1, 3, f);
            }
        std::fclose(f);
    }

    int mAutoQuit = 0;
    std::string mDumpPath;
    std::vector<std::unique_ptr<ColourBox>> mBoxes;
};

} // namespace

int main(int argc, char** argv) {
    DemoApp app;
    app.SetCommandLine(argc, argv);
    app.Init();
    if (app.mFatalError)
        return 1;
    app.Start();
    app.DumpFrame();
    // The boxes go before the application and its widget manager.
    app.GetWidgetManager()->RemoveAllWidgets();
    app.mBoxes.clear();
    std::printf("closed cleanly\n");
    return 0;
}
