// The SDL backend under SDL's dummy video driver: it opens a window, turns SDL events into
// the same input entries the headless tests drive, and presents.

#include "ShellFixtures.h"

#include "platform/PresentScaler.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace Sexy;
using vftest::Log;
using vftest::RecordingWidget;
using vftest::TestApp;

namespace {

TEST(SDLBackend, OpensPumpsEventsAndPresentsUnderTheDummyDriver) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Log log;
    TestApp app(&log);
    app.mHeadless = false;
    app.SetCustomCursor(false);
    app.Init();
    ASSERT_FALSE(app.mFatalError) << app.mFatalErrorText;
    ASSERT_EQ(app.GetHeadlessBackend(), nullptr);
    ASSERT_TRUE(app.GetBackend()->HasMainWindow());
    app.BeginRun();
    RecordingWidget w("w", &log, 0, 0, 200, 200);
    w.mColor = 0xFF336699;
    app.GetWidgetManager()->AddWidget(&w);

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 2;
    e.button.x = 30;
    e.button.y = 40;
    SDL_PushEvent(&e);
    // The side buttons have no messages in the game: no press, no release.
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event side = e;
        side.type = type;
        side.button.button = SDL_BUTTON_X1;
        side.button.clicks = 1;
        SDL_PushEvent(&side);
    }
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_h;
    SDL_PushEvent(&k);
    app.mClock.AdvanceMs(10);
    app.RunPass();
    // The dummy desktop is small, so the window is shrunk and the mouse scaled back.
    int cx = 0, cy = 0;
    DisplayToCanvas(app.GetDisplayLayout(), 30, 40, &cx, &cy);
    EXPECT_NE(std::find(log.begin(), log.end(), "w down " + RecordingWidget::P(cx, cy) + " b0 c2"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "hook key 72"), log.end());
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("hook down", 0) == 0; }),
              1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("hook up", 0) == 0; }),
              0);
    EXPECT_EQ(app.GetScreenImage()->GetPixel(10, 10), 0xFF336699u);
    EXPECT_TRUE(app.mLastPresented);
    // The shrunk window shows the canvas filtered, not with rows and columns dropped.
    const DisplayLayout& layout = app.GetDisplayLayout();
    ASSERT_NE(layout.mDest.mWidth, layout.mDrawWidth);
    EXPECT_TRUE(app.GetBackend()->PresentsFiltered());

    // Window news count only from the current window: a replaced one still reports its
    // losing focus from the queue.
    const Uint32 ours = SDL_GetWindowID(static_cast<SDL_Window*>(app.GetBackend()->GetNativeWindow()));
    for (Uint32 id : {ours + 100, ours}) {
        SDL_Event f{};
        f.type = SDL_WINDOWEVENT;
        f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        f.window.windowID = id;
        SDL_PushEvent(&f);
    }
    log.clear();
    app.mClock.AdvanceMs(10);
    app.RunPass();
    EXPECT_EQ(std::count(log.begin(), log.end(), "activate 0"), 1);

    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    app.Start();  // returns once the close request has gone through
    EXPECT_TRUE(app.IsClosing());
    EXPECT_EQ(log.back(), "shutdown starting");
}

// A widget that fills its rectangle through the drawing code, so that a pass sees what changed.
class FilledWidget : public Widget {
public:
    FilledWidget(int x, int y, int w, int h, int z, uint32_t argb) : mArgb(argb) {
        Resize(float(x), float(y), w, h);
        mZOrder = z;
    }
    void Paint(Graphics* g) override {
        g->SetColor(Color::FromARGB(mArgb));
        g->FillRect(Rect(0, 0, mWidth, mHeight));
    }
    uint32_t mArgb;
};

// What the window's surface shows against the canvas scaled whole by the present's scaler:
// the first pixel that differs (skipping one), or "".
std::string SurfaceAgainstWholeScale(SexyAppBase& app, int skipX = -1, int skipY = -1) {
    SDL_Surface* surface = SDL_GetWindowSurface(static_cast<SDL_Window*>(app.GetBackend()->GetNativeWindow()));
    if (surface == nullptr)
        return "no window surface";
    const MemoryImage& canvas = *app.GetScreenImage();
    const Rect dest = DestOnOutput(app.GetDisplayLayout(), surface->w, surface->h);
    PresentScaler scaler;
    scaler.Configure(canvas.GetWidth(), canvas.GetHeight(), surface->w, surface->h, dest,
                     PresentsFiltered(app.GetDisplayLayout(), dest));
    std::vector<uint32_t> expected(size_t(surface->w) * size_t(surface->h));
    scaler.ScaleAll(canvas.GetBits(), canvas.GetWidth() * 4, expected.data(), surface->w * 4);
    for (int y = 0; y < surface->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                                size_t(y) * size_t(surface->pitch));
        for (int x = 0; x < surface->w; ++x)
            if ((x != skipX || y != skipY) &&
                (row[x] | 0xFF000000u) != expected[size_t(y) * size_t(surface->w) + size_t(x)])
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") of " + std::to_string(surface->w) + "x" +
                       std::to_string(surface->h);
    }
    return "";
}

TEST(SDLBackend, AScaledWindowOnTheFramebufferPathRescalesOnlyWhatAChangeReaches) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("VF_PRESENT", "framebuffer", 1);
    TestApp app;
    app.mHeadless = false;
    app.SetCustomCursor(false);
    app.Init();
    unsetenv("VF_PRESENT");
    ASSERT_FALSE(app.mFatalError) << app.mFatalErrorText;
    app.BeginRun();
    FilledWidget back(0, 0, app.GetScreenImage()->GetWidth(), app.GetScreenImage()->GetHeight(), 0, 0xFF204060u);
    FilledWidget stripes(0, 0, 300, 200, 1, 0xFFE0C080u);
    FilledWidget sprite(600, 400, 40, 30, 2, 0xFF10A0F0u);
    for (Widget* w : {static_cast<Widget*>(&back), static_cast<Widget*>(&stripes), static_cast<Widget*>(&sprite)})
        app.GetWidgetManager()->AddWidget(w);
    auto pass = [&] {
        app.mClock.AdvanceMs(10);
        app.RunPass();
    };
    pass();
    ASSERT_TRUE(app.mLastPresented);
    // The dummy desktop shrinks the window: the frame is scaled, filtered.
    SDL_Window* window = static_cast<SDL_Window*>(app.GetBackend()->GetNativeWindow());
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->w, app.GetScreenImage()->GetWidth());
    EXPECT_TRUE(app.GetBackend()->PresentsFiltered());
    EXPECT_EQ(SurfaceAgainstWholeScale(app), "");

    // A pixel far from the sprite is spoiled in the surface: a pass that changed only the
    // sprite writes the output around it and leaves that pixel alone.
    const int farX = surface->w - 3, farY = 2;
    uint32_t* far =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + size_t(farY) * size_t(surface->pitch)) +
        farX;
    *far = 0xFF00FF00u;
    sprite.mArgb = 0xFFF04010u;
    sprite.Move(610, 404);
    pass();
    ASSERT_TRUE(app.mLastPresented);
    EXPECT_EQ(*far, 0xFF00FF00u);
    EXPECT_EQ(SurfaceAgainstWholeScale(app, farX, farY), "");

    // A resized window is presented whole again, on its new mapping.
    SDL_SetWindowSize(window, 700, 520);
    pass();
    ASSERT_TRUE(app.mLastPresented);
    surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 700);
    EXPECT_EQ(SurfaceAgainstWholeScale(app), "");
    stripes.Resize(0, 0, 320, 210);
    pass();
    EXPECT_EQ(SurfaceAgainstWholeScale(app), "");
}

TEST(SDLBackend, KeysBecomeVirtualKeysAndCharacters) {
    struct Case {
        int keycode;
        bool ctrl;
        int vk, ch;
    } cases[] = {
        {SDLK_h, false, 72, 0},        {SDLK_RETURN, false, 13, 13}, {SDLK_ESCAPE, false, 27, 27},
        {SDLK_F1, false, 112, 0},      {SDLK_c, true, 'C', 3},       {SDLK_v, true, 'V', 22},
        {SDLK_x, true, 'X', 24},       {SDLK_z, true, 'Z', 26},      {SDLK_7, false, '7', 0},
        {SDLK_LEFT, false, 37, 0},     {SDLK_SPACE, false, 32, 0},   {SDLK_BACKSPACE, false, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keycode);
        EXPECT_EQ(VirtualKeyFromSDL(c.keycode), c.vk);
        EXPECT_EQ(CharFromSDLKey(c.keycode, c.ctrl), c.ch);
    }
}

TEST(SDLBackend, KeysOfANonLatinLayoutGoByTheirPosition) {
    struct Case {
        int keycode, scancode, vk;
    } cases[] = {
        {0x0440, SDL_SCANCODE_H, 'H'},       // Russian "er" on the H key
        {0x0441, SDL_SCANCODE_C, 'C'},       // Russian "es" on the C key
        {'"', SDL_SCANCODE_2, '2'},          // a layout whose digit row gives punctuation
        {SDLK_h, SDL_SCANCODE_J, 'H'},       // a Latin letter keeps its own key, wherever it sits
        {0x00E9, SDL_SCANCODE_F13, 0},       // neither names a key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keycode);
        EXPECT_EQ(VirtualKeyFromSDLKey(c.keycode, c.scancode), c.vk);
    }
}

} // namespace
