#include "platform/Backend.h"

#include "platform/Debug.h"
#include "platform/PresentPath.h"
#include "platform/PresentScaler.h"
#include "platform/SexyAppBase.h"
#include "platform/TerminationSignals.h"
#include "platform/kvBliter.h"

#include <SDL.h>
#include <pixman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace Sexy {

int VirtualKeyFromSDL(int keycode) {
    if (keycode >= 'a' && keycode <= 'z')
        return keycode - 'a' + 'A';
    if (keycode >= '0' && keycode <= '9')
        return keycode;
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return VK_F1_KEY + (keycode - SDLK_F1);
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24)
        return VK_F1_KEY + 12 + (keycode - SDLK_F13);
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9)
        return 97 + (keycode - SDLK_KP_1);
    switch (keycode) {
    case SDLK_BACKSPACE: return VK_BACK_KEY;
    case SDLK_TAB: return VK_TAB_KEY;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN_KEY;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT_KEY;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL_KEY;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU_KEY;
    case SDLK_PAUSE: return VK_PAUSE_KEY;
    case SDLK_ESCAPE: return VK_ESCAPE_KEY;
    case SDLK_SPACE: return VK_SPACE_KEY;
    case SDLK_PAGEUP: return VK_PRIOR_KEY;
    case SDLK_PAGEDOWN: return VK_NEXT_KEY;
    case SDLK_END: return VK_END_KEY;
    case SDLK_HOME: return VK_HOME_KEY;
    case SDLK_LEFT: return VK_LEFT_KEY;
    case SDLK_UP: return VK_UP_KEY;
    case SDLK_RIGHT: return VK_RIGHT_KEY;
    case SDLK_DOWN: return VK_DOWN_KEY;
    case SDLK_INSERT: return VK_INSERT_KEY;
    case SDLK_DELETE: return VK_DELETE_KEY;
    case SDLK_KP_0: return 96;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: return 93;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: return 0;
    }
}

int VirtualKeyFromSDLKey(int keycode, int scancode) {
    int vk = VirtualKeyFromSDL(keycode);
    if (vk != 0)
        return vk;
    // On a layout whose letters are not Latin (Russian, Greek ...) the key code is the
    // layout's own character; the system's virtual keys name such keys by the Latin letter
    // or digit at that place, so the position decides.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return '0';
    return 0;
}

int CharFromSDLKey(int keycode, bool ctrl) {
    // Characters that arrive with the key rather than as text: the control characters of
    // the editing keys and Ctrl+letter (Ctrl+C is 3, Ctrl+V 22, Ctrl+X 24, Ctrl+Z 26).
    if (ctrl && keycode >= 'a' && keycode <= 'z')
        return keycode - 'a' + 1;
    switch (keycode) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_ESCAPE: return 27;
    default: return 0;
    }
}

namespace {

// The game's button number, or -1 for buttons it has no messages for (the side buttons).
int ButtonFromSDL(int sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// SDL's clipboard speaks UTF-8 and the game's texts are 8-bit: code points up to 255 become
// that byte and the others are dropped, as typed text drops them; a malformed byte is dropped.
std::string ClipboardBytesFromUtf8(const char* utf8) {
    std::string text;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        unsigned cp = *p;
        int extra = 0;
        if (*p >= 0xF0)
            extra = 3;
        else if (*p >= 0xE0)
            extra = 2;
        else if (*p >= 0xC0)
            extra = 1;
        else if (*p >= 0x80)
            cp = 0x110000;   // a continuation byte without its lead
        if (extra > 0)
            cp = *p & (0x3F >> extra);
        ++p;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                cp = 0x110000;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (cp < 256)
            text += char(cp);
    }
    return text;
}

// The bytes as the code points 0..255 they stand for, in UTF-8.
std::string ClipboardUtf8FromBytes(const std::string& text) {
    std::string utf8;
    for (unsigned char c : text) {
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// "vesperfell" for the running program, for the advice texts.
std::string ProgramName() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "the program";
    path[n] = '\0';
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// SDL's own drivers that open no window anyone can see; taken only when asked for by name.
bool IsInvisibleDriver(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

class SDLBackend : public Backend {
public:
    SDLBackend() {
        // Ctrl+C and SIGTERM are the program's (platform/TerminationSignals.h): SDL would turn
        // them into a close request, which ends the game with success, or lose them inside
        // a message box.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            OutputDebugFormat("SDL: unable to start video: %s\n", SDL_GetError());
            mDisplayProblem = std::string("no display could be opened (") + SDL_GetError() + ")";
        } else {
            mVideoReady = true;
        }
        // Without a display SDL falls back to a driver that draws into nothing: the game would
        // run unseen until killed. Such a driver is for tests and tools that name it.
        const char* driver = mVideoReady ? SDL_GetCurrentVideoDriver() : nullptr;
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (IsInvisibleDriver(driver) && (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
            OutputDebugFormat("SDL: only the invisible \"%s\" video driver is available\n", driver);
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            mVideoReady = false;
            mDisplayProblem = "no display was found (DISPLAY and WAYLAND_DISPLAY name none that can be reached)";
        }
        if (!mDisplayProblem.empty())
            mDisplayProblem += "; on a machine without a display, start it under xvfb-run: xvfb-run -a ./" +
                               ProgramName();
    }

    ~SDLBackend() override {
        DestroyMainWindow();
        for (auto& c : mCursors)
            if (c.second != nullptr)
                SDL_FreeCursor(c.second);
        for (auto& c : mImageCursors)
            if (c.second != nullptr)
                SDL_FreeCursor(c.second);
        if (mVideoReady)
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // The last one out lets SDL release what it keeps for the whole process.
        if (SDL_WasInit(0) == 0)
            SDL_Quit();
    }

    bool IsHeadless() const override { return false; }

    void GetDesktopSize(int* width, int* height) override {
        SDL_DisplayMode mode;
        if (mVideoReady && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            *width = mode.w;
            *height = mode.h;
        } else {
            *width = 1024;
            *height = 768;
        }
    }

    Rect GetWorkArea() override {
        SDL_Rect r;
        if (mVideoReady && SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0)
            return Rect(r.x, r.y, r.w, r.h);
        int w = 0, h = 0;
        GetDesktopSize(&w, &h);
        return Rect(0, 0, w, h);
    }

    int GetRefreshRate() override {
        SDL_DisplayMode mode;
        if (mVideoReady && SDL_GetDesktopDisplayMode(0, &mode) == 0)
            return mode.refresh_rate;
        return 0;
    }

    void GetWindowFrameSize(int* width, int* height) override {
        // The title bar and borders are the window manager's; until a window exists their
        // size is unknown, and a typical frame is assumed.
        int top = 0, left = 0, bottom = 0, right = 0;
        if (mWindow != nullptr && SDL_GetWindowBordersSize(mWindow, &top, &left, &bottom, &right) == 0) {
            *width = left + right;
            *height = top + bottom;
        } else {
            *width = 8;
            *height = 32;
        }
    }

    bool CreateMainWindow(const WindowSpec& wanted) override {
        if (!mVideoReady)
            return false;
        Uint32 flags = SDL_WINDOW_SHOWN;
        if (!wanted.mWindowed)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        int x = wanted.mWindowed ? wanted.mX : 0;
        int y = wanted.mWindowed ? wanted.mY : 0;
        mWindow = SDL_CreateWindow(wanted.mTitle.c_str(), x, y, wanted.mClientWidth, wanted.mClientHeight, flags);
        if (mWindow == nullptr) {
            OutputDebugFormat("SDL: unable to create the window: %s\n", SDL_GetError());
            return false;
        }
        if (wanted.mIcon != nullptr)
            SetWindowIcon(*wanted.mIcon);
        mRenderer = CreatePresentingRenderer();
        if (mRenderer == nullptr) {
            OutputDebugFormat("SDL: unable to create a renderer: %s\n", SDL_GetError());
            DestroyMainWindow();
            return false;
        }
        mLastPresentTicks = SDL_GetTicks();
        return true;
    }

    // The renderer of the window's present path (see platform/PresentPath.h): the accelerated
    // one unless forcing, its absence or a software OpenGL rasteriser says the framebuffer.
    SDL_Renderer* CreatePresentingRenderer() {
        const PresentForce force = ParsePresentForce(std::getenv("VF_PRESENT"));
        SDL_Renderer* renderer = nullptr;
        std::string glRenderer;
        if (force != PresentForce::Framebuffer) {
            renderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (renderer != nullptr)
                glRenderer = OpenGLRendererName(renderer);
        }
        const PresentPath path =
            ChoosePresentPath(force, renderer != nullptr, glRenderer.empty() ? nullptr : glRenderer.c_str());
        if (path == PresentPath::Framebuffer) {
            if (renderer != nullptr)
                SDL_DestroyRenderer(renderer);
            // The window's own surface, not one that SDL would in turn present through OpenGL.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
        }
        SDL_RendererInfo info;
        mPresentsToSurface = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
                             info.name != nullptr && std::strcmp(info.name, "software") == 0;
        OutputDebugFormat("SDL: presenting through the %s path%s%s%s\n", PresentPathName(path),
                          glRenderer.empty() ? "" : " (OpenGL renderer \"", glRenderer.c_str(),
                          glRenderer.empty() ? "" : "\")");
        return renderer;
    }

    // The GL_RENDERER string of an OpenGL renderer, read through its current context; empty
    // for any other renderer or when it cannot be read.
    static std::string OpenGLRendererName(SDL_Renderer* renderer) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
            std::strncmp(info.name, "opengl", 6) != 0)
            return std::string();
        using GetString = const unsigned char* (*)(unsigned int);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned int GL_RENDERER_NAME = 0x1F01;   // GL_RENDERER
        const unsigned char* name = getString != nullptr ? getString(GL_RENDERER_NAME) : nullptr;
        return name != nullptr ? std::string(reinterpret_cast<const char*>(name)) : std::string();
    }

    void DestroyMainWindow() override {
        mBliter.Release();
        if (mRenderer != nullptr)
            SDL_DestroyRenderer(mRenderer);
        if (mWindow != nullptr)
            SDL_DestroyWindow(mWindow);
        mRenderer = nullptr;
        mWindow = nullptr;
        mSurfaceScaled = false;
    }

    bool HasMainWindow() const override { return mWindow != nullptr; }
    void* GetNativeWindow() override { return mWindow; }

    bool InitDisplay(const DisplayLayout& layout) override {
        if (mRenderer == nullptr)
            return false;
        mLostPresent = true;
        mSurfaceScaled = false;
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(mRenderer, &ow, &oh) != 0)
            ow = oh = 0;
        const bool linear = Sexy::PresentsFiltered(layout, DestOnOutput(layout, ow, oh));
        return mBliter.Init(mRenderer, layout.mDrawWidth, layout.mDrawHeight, linear);
    }

    bool Present(const MemoryImage& drawBuffer, const DisplayLayout& layout) override {
        if (mRenderer == nullptr)
            return false;
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(mRenderer, &ow, &oh) != 0)
            ow = oh = 0;
        // A changed output (the window manager gave the window another size) can change the
        // filtering too: set the scaler up again.
        if (!mBliter.mReady || drawBuffer.GetWidth() != mBliter.mSourceWidth ||
            drawBuffer.GetHeight() != mBliter.mSourceHeight || ow != mBliter.mOutputWidth ||
            oh != mBliter.mOutputHeight) {
            if (!InitDisplay(layout))
                return false;
        }
        const Rect dest = DestOnOutput(layout, mBliter.mOutputWidth, mBliter.mOutputHeight);
        if (mPresentsToSurface && !IsOneToOne(drawBuffer, dest)) {
            if (ScaleIntoSurface(drawBuffer, layout, dest, nullptr)) {
                mLostPresent = false;
                return true;
            }
            // A window surface the scaler cannot write: SDL's own stretch of the whole frame.
        }
        mSurfaceScaled = false;
        if (!mBliter.Blit(drawBuffer, dest))
            return false;
        SDL_RenderPresent(mRenderer);
        mLostPresent = false;
        return true;
    }

    bool PresentRects(const MemoryImage& drawBuffer, const DisplayLayout& layout,
                      const std::vector<Rect>& changed) override {
        if (mRenderer == nullptr)
            return false;
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(mRenderer, &ow, &oh) != 0)
            ow = oh = 0;
        if (mLostPresent || !mBliter.mReady || drawBuffer.GetWidth() != mBliter.mSourceWidth ||
            drawBuffer.GetHeight() != mBliter.mSourceHeight || ow != mBliter.mOutputWidth ||
            oh != mBliter.mOutputHeight)
            return Present(drawBuffer, layout);
        const Rect dest = DestOnOutput(layout, mBliter.mOutputWidth, mBliter.mOutputHeight);
        if (mPresentsToSurface && !IsOneToOne(drawBuffer, dest)) {
            // The surface keeps what it showed: only the output the changed rectangles reach is
            // scaled again and sent to the display.
            if (mSurfaceScaled && ScaleIntoSurface(drawBuffer, layout, dest, &changed))
                return true;
            return Present(drawBuffer, layout);
        }
        mSurfaceScaled = false;
        if (mPresentsToSurface) {
            // The window's own surface keeps what it showed: only the changed rectangles are
            // copied into it and sent to the display.
            if (mBliter.CopyChanged(drawBuffer, changed)) {
                std::vector<SDL_Rect> rects;
                for (const Rect& r : changed)
                    rects.push_back(SDL_Rect{r.mX, r.mY, r.mWidth, r.mHeight});
                if (SDL_UpdateWindowSurfaceRects(mWindow, rects.data(), int(rects.size())) == 0)
                    return true;
            }
            return Present(drawBuffer, layout);
        }
        // Only the changed rectangles are uploaded; the texture keeps the rest of the frame.
        if (!mBliter.BlitChanged(drawBuffer, DestOnOutput(layout, mBliter.mOutputWidth, mBliter.mOutputHeight),
                                 changed))
            return false;
        SDL_RenderPresent(mRenderer);
        return true;
    }

    bool NeedsFullPresent() override { return mLostPresent; }

    bool PresentsFiltered() override {
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        return mBliter.mReady && SDL_GetTextureScaleMode(mBliter.mTexture, &mode) == 0 && mode != SDL_ScaleModeNearest;
    }

    void PumpEvents(SexyAppBase* app) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                app->InputCloseRequest();
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(app, e.window);
                break;
            case SDL_MOUSEMOTION:
                app->InputMouseMove(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ButtonFromSDL(e.button.button) >= 0)
                    app->InputMousePress(e.button.x, e.button.y, ButtonFromSDL(e.button.button), e.button.clicks);
                break;
            case SDL_MOUSEBUTTONUP:
                if (ButtonFromSDL(e.button.button) >= 0)
                    app->InputMouseRelease(e.button.x, e.button.y, ButtonFromSDL(e.button.button));
                break;
            case SDL_MOUSEWHEEL:
                app->InputMouseWheel(e.wheel.y);
                break;
            case SDL_KEYDOWN: {
                bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
                int vk = VirtualKeyFromSDLKey(e.key.keysym.sym, e.key.keysym.scancode);
                if (vk != 0)
                    app->InputKeyDown(vk, alt);
                // Ctrl+letter follows the virtual key, whatever the layout's letter is.
                int sym = vk >= 'A' && vk <= 'Z' ? vk - 'A' + 'a' : int(e.key.keysym.sym);
                int c = alt ? 0 : CharFromSDLKey(sym, ctrl);
                if (c != 0)
                    app->InputChar(char(c));
                break;
            }
            case SDL_KEYUP: {
                int vk = VirtualKeyFromSDLKey(e.key.keysym.sym, e.key.keysym.scancode);
                if (vk != 0)
                    app->InputKeyUp(vk);
                break;
            }
            case SDL_TEXTINPUT:
                HandleText(app, e.text.text);
                break;
            default:
                break;
            }
            if (app->IsClosing())
                break;
        }
    }

    void WaitForFrame(int frameTimeMs) override {
        // With vsync the present has already waited; otherwise (or when the driver ignores
        // it) sleep out the clamped frame time.
        Uint32 now = SDL_GetTicks();
        Uint32 elapsed = now - mLastPresentTicks;
        if (frameTimeMs > 0 && elapsed < Uint32(frameTimeMs))
            SDL_Delay(Uint32(frameTimeMs) - elapsed);
        mLastPresentTicks = SDL_GetTicks();
    }

    void SetSystemCursor(const char* name) override {
        std::string key = name != nullptr ? name : "arrow";
        auto it = mCursors.find(key);
        if (it == mCursors.end())
            it = mCursors.emplace(key, SDL_CreateSystemCursor(SystemCursorId(key))).first;
        // Without that system cursor the current one shows.
        ShowCursor(it->second, true);
    }

    void HideCursor() override { ShowCursor(nullptr, false); }

    void SetImageCursor(int resourceId, const MemoryImage& picture, int hotX, int hotY) override {
        auto it = mImageCursors.find(resourceId);
        if (it == mImageCursors.end())
            it = mImageCursors.emplace(resourceId, CreateColorCursor(picture, hotX, hotY)).first;
        ShowCursor(it->second, it->second != nullptr);
    }

    std::string GetClipboardText() override {
        char* utf8 = mVideoReady ? SDL_GetClipboardText() : nullptr;
        if (utf8 == nullptr)
            return std::string();
        std::string text = ClipboardBytesFromUtf8(utf8);
        SDL_free(utf8);
        return text;
    }

    void SetClipboardText(const std::string& text) override {
        if (mVideoReady && SDL_SetClipboardText(ClipboardUtf8FromBytes(text).c_str()) != 0)
            OutputDebugFormat("SDL: clipboard not set: %s\n", SDL_GetError());
    }

    void ShowFatalError(const std::string& title, const std::string& message) override {
        // The report is already on stderr. Started from a terminal, that is where the player
        // looks, and a box waiting for OK would only hold up a script; started from a desktop
        // launcher, stderr goes nowhere visible, so the box says it. Without a real display
        // (tests, a server) there is nothing to show it on.
        if (isatty(STDERR_FILENO))
            return;
        const char* driver = mVideoReady ? SDL_GetCurrentVideoDriver() : nullptr;
        if (driver == nullptr || IsInvisibleDriver(driver))
            return;
        OutputDebugText("SDL: the fatal error waits in a message box for OK\n");
        // SDL shows the box from a process of its own: a signal that ends the program now
        // must end that one too.
        SetEndChildProcessesWithProgram(true);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), mWindow);
        SetEndChildProcessesWithProgram(false);
    }

    std::string GetDisplayProblem() override { return mDisplayProblem; }

private:
    static bool IsOneToOne(const MemoryImage& drawBuffer, const Rect& dest) {
        return dest == Rect(0, 0, drawBuffer.GetWidth(), drawBuffer.GetHeight());
    }

    // Scales the draw buffer into the window's own surface and sends it to the display: the
    // whole output (black outside dest) without changed, else only the output those canvas
    // rectangles reach. False, with nothing sent, when the surface is not one the scaler
    // writes (its size is not the renderer's output, or its pixels are not 32-bit RGB).
    bool ScaleIntoSurface(const MemoryImage& drawBuffer, const DisplayLayout& layout, const Rect& dest,
                          const std::vector<Rect>* changed) {
        mSurfaceScaled = false;
        if (drawBuffer.GetBits() == nullptr)
            return false;
        // Whatever the renderer still holds goes to the surface first, not over the frame.
        SDL_RenderFlush(mRenderer);
        SDL_Surface* surface = SDL_GetWindowSurface(mWindow);
        const Uint32 format = surface != nullptr && surface->format != nullptr ? surface->format->format : 0;
        if (surface == nullptr || surface->w != mBliter.mOutputWidth || surface->h != mBliter.mOutputHeight ||
            (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888)) {
            if (!mScalerRefusalLogged)
                OutputDebugFormat("SDL: the window surface (%s) is scaled by SDL, whole frames only\n",
                                  surface == nullptr ? SDL_GetError() : SDL_GetPixelFormatName(format));
            mScalerRefusalLogged = true;
            return false;
        }
        const bool linear = Sexy::PresentsFiltered(layout, dest);
        const int sw = drawBuffer.GetWidth(), sh = drawBuffer.GetHeight();
        if (!mScaler.Matches(sw, sh, surface->w, surface->h, dest, linear)) {
            // Another mapping moves every pixel: the whole output then.
            mScaler.Configure(sw, sh, surface->w, surface->h, dest, linear);
            changed = nullptr;
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
            return false;
        uint32_t* pixels = static_cast<uint32_t*>(surface->pixels);
        const uint32_t* source = drawBuffer.GetBits();
        int result = 0;
        if (changed == nullptr) {
            mScaler.ScaleAll(source, sw * 4, pixels, surface->pitch);
        } else {
            // The output the rectangles reach overlaps where the filter reaches across their
            // edges: each pixel of it is scaled once.
            pixman_region32_t reach;
            pixman_region32_init(&reach);
            for (const Rect& r : *changed) {
                const Rect out = mScaler.OutputAreaOf(r);
                if (!out.IsEmpty())
                    pixman_region32_union_rect(&reach, &reach, out.mX, out.mY, unsigned(out.mWidth),
                                               unsigned(out.mHeight));
            }
            int count = 0;
            const pixman_box32_t* boxes = pixman_region32_rectangles(&reach, &count);
            mSurfaceRects.clear();
            for (int i = 0; i < count; ++i) {
                const Rect out(boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1, boxes[i].y2 - boxes[i].y1);
                mScaler.Scale(source, sw * 4, pixels, surface->pitch, out);
                mSurfaceRects.push_back(SDL_Rect{out.mX, out.mY, out.mWidth, out.mHeight});
            }
            pixman_region32_fini(&reach);
        }
        if (SDL_MUSTLOCK(surface))
            SDL_UnlockSurface(surface);
        if (changed == nullptr)
            result = SDL_UpdateWindowSurface(mWindow);
        else if (!mSurfaceRects.empty())
            result = SDL_UpdateWindowSurfaceRects(mWindow, mSurfaceRects.data(), int(mSurfaceRects.size()));
        if (result != 0)
            return false;
        // The renderer's texture no longer holds the frame the window shows.
        mBliter.mTextureComplete = false;
        mSurfaceScaled = true;
        return true;
    }

    void SetWindowIcon(const MemoryImage& icon) {
        if (icon.GetBits() == nullptr)
            return;
        // SDL copies the pixels, so the surface only borrows them for this call.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(icon.GetBits()), icon.GetWidth(), icon.GetHeight(), 32, icon.GetWidth() * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr) {
            OutputDebugFormat("SDL: unable to set the window icon: %s\n", SDL_GetError());
            return;
        }
        SDL_SetWindowIcon(mWindow, surface);
        SDL_FreeSurface(surface);
    }

    // Makes the cursor (when there is one) current and shows or hides the mouse cursor. The
    // game cursor asks for its system cursor every frame, so only a change reaches the system.
    static void ShowCursor(SDL_Cursor* cursor, bool show) {
        if (cursor != nullptr && cursor != SDL_GetCursor())
            SDL_SetCursor(cursor);
        const int wanted = show ? SDL_ENABLE : SDL_DISABLE;
        if (SDL_ShowCursor(SDL_QUERY) != wanted)
            SDL_ShowCursor(wanted);
    }

    // Null (logged) when SDL refuses the picture; the pixels are copied by SDL.
    static SDL_Cursor* CreateColorCursor(const MemoryImage& picture, int hotX, int hotY) {
        if (picture.GetBits() == nullptr)
            return nullptr;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(picture.GetBits()), picture.GetWidth(), picture.GetHeight(), 32,
            picture.GetWidth() * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Cursor* cursor = surface != nullptr ? SDL_CreateColorCursor(surface, hotX, hotY) : nullptr;
        if (cursor == nullptr)
            OutputDebugFormat("SDL: unable to make a cursor of a %dx%d picture: %s\n", picture.GetWidth(),
                              picture.GetHeight(), SDL_GetError());
        if (surface != nullptr)
            SDL_FreeSurface(surface);
        return cursor;
    }

    static SDL_SystemCursor SystemCursorId(const std::string& name) {
        if (name == "hand")
            return SDL_SYSTEM_CURSOR_HAND;
        if (name == "wait")
            return SDL_SYSTEM_CURSOR_WAIT;
        if (name == "ibeam")
            return SDL_SYSTEM_CURSOR_IBEAM;
        if (name == "cross")
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        if (name == "no")
            return SDL_SYSTEM_CURSOR_NO;
        return SDL_SYSTEM_CURSOR_ARROW;
    }

    void HandleWindowEvent(SexyAppBase* app, const SDL_WindowEvent& w) {
        // A window replaced by Alt+Enter still reports its own going (focus lost, hidden)
        // from the queue; those are no news for the application.
        if (mWindow == nullptr || w.windowID != SDL_GetWindowID(mWindow))
            return;
        switch (w.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // What the window showed may be gone: the next pass presents the whole frame.
            mLostPresent = true;
            break;
        case SDL_WINDOWEVENT_CLOSE: app->InputCloseRequest(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: app->InputActivate(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: app->InputActivate(false); break;
        case SDL_WINDOWEVENT_MINIMIZED: app->InputMinimize(true); break;
        case SDL_WINDOWEVENT_RESTORED:
            mLostPresent = true;
            app->InputMinimize(false);
            break;
        case SDL_WINDOWEVENT_LEAVE: app->InputMouseLeave(); break;
        default: break;
        }
    }

    static void HandleText(SexyAppBase* app, const char* utf8) {
        // Texts are 8-bit in the game: code points up to 255 pass as that byte, others are
        // dropped. Control characters come with their keys instead.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
        while (*p != 0) {
            unsigned cp = 0;
            int extra = 0;
            if (*p < 0x80) {
                cp = *p;
            } else if ((*p & 0xE0) == 0xC0) {
                cp = *p & 0x1F;
                extra = 1;
            } else if ((*p & 0xF0) == 0xE0) {
                cp = *p & 0x0F;
                extra = 2;
            } else {
                cp = *p & 0x07;
                extra = 3;
            }
            ++p;
            for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p)
                cp = (cp << 6) | (*p & 0x3F);
            if (cp >= 32 && cp < 256 && cp != 127)
                app->InputChar(char(cp));
        }
    }

    bool mVideoReady = false;
    std::string mDisplayProblem;
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    kvBliter mBliter;
    PresentScaler mScaler;               // the framebuffer path's scaled presents
    std::vector<SDL_Rect> mSurfaceRects;
    bool mSurfaceScaled = false;         // the window surface holds the last frame, scaled by mScaler
    bool mScalerRefusalLogged = false;
    Uint32 mLastPresentTicks = 0;
    bool mLostPresent = true;   // the window may not show the last frame presented
    bool mPresentsToSurface = false;   // the renderer draws into the window's own surface
    std::map<std::string, SDL_Cursor*> mCursors;
    std::map<int, SDL_Cursor*> mImageCursors;   // resource cursors by number
};

} // namespace

std::unique_ptr<Backend> CreateSDLBackend() { return std::make_unique<SDLBackend>(); }

} // namespace Sexy
