#pragma once
// What the application object needs of the machine: the desktop, one main window (windowed
// or full screen), presenting the draw buffer, the events, the cursor and frame pacing. The
// SDL2 backend does it for real; the headless backend records instead of applying, so tests
// run the very same application code without a display.

#include "platform/DisplayGeometry.h"
#include "platform/Graphics.h"
#include "platform/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace Sexy {

class SexyAppBase;

struct WindowSpec {
    std::string mTitle;            // already converted for the system (see SetTitleConverter)
    bool mWindowed = true;
    int mX = 0, mY = 0;            // window mode: top-left corner on the desktop
    int mClientWidth = 0, mClientHeight = 0;
    int mIconId = 0;
    const MemoryImage* mIcon = nullptr;  // the picture of that icon, or none; the caller keeps it
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool IsHeadless() const = 0;

    // The desktop: its resolution, the work area a window should fit, and its refresh rate
    // (0 when unknown).
    virtual void GetDesktopSize(int* width, int* height) = 0;
    virtual Rect GetWorkArea() = 0;
    virtual int GetRefreshRate() = 0;
    // What the window frame adds to the client size.
    virtual void GetWindowFrameSize(int* width, int* height) = 0;

    // Creates the main window (replacing none: the caller destroys the old one first).
    virtual bool CreateMainWindow(const WindowSpec& wanted) = 0;
    virtual void DestroyMainWindow() = 0;
    virtual bool HasMainWindow() const = 0;
    // The native handle handed to the sound engine (null headless).
    virtual void* GetNativeWindow() = 0;
    // Sets up presenting for the layout (the full-screen scaler included).
    virtual bool InitDisplay(const DisplayLayout& layout) = 0;
    // Shows the draw buffer as the layout says; false when nothing was presented.
    virtual bool Present(const MemoryImage& drawBuffer, const DisplayLayout& layout) = 0;
    // The same when only the rectangles of the draw buffer changed since the last present.
    virtual bool PresentRects(const MemoryImage& drawBuffer, const DisplayLayout& layout,
                              const std::vector<Rect>& changed) {
        (void)changed;
        return Present(drawBuffer, layout);
    }
    // Whether the display lost what was presented (a new scaler, an exposed window), so that
    // the next pass presents the whole frame even when nothing in it changed.
    virtual bool NeedsFullPresent() { return false; }
    // Whether the display as set up last scales the frame with linear filtering.
    virtual bool PresentsFiltered() = 0;

    // Turns the pending system events into the application's input entries
    // (SexyAppBase::Input...), the same ones the headless tests call.
    virtual void PumpEvents(SexyAppBase* app) = 0;
    // Waits out the rest of the frame after a present (vsync or the clamped frame time).
    virtual void WaitForFrame(int frameTimeMs) = 0;

    // Cursor: a system cursor by name ("arrow", "hand", "wait", "ibeam", ...), or none (the
    // game draws its own).
    virtual void SetSystemCursor(const char* name) = 0;
    virtual void HideCursor() = 0;
    // A colour cursor made from the picture (ARGB) with its hot spot, and made current. It is
    // kept under its resource number: the first call converts the picture, later ones reuse it.
    virtual void SetImageCursor(int resourceId, const MemoryImage& picture, int hotX, int hotY) = 0;
    // The system clipboard as an 8-bit text of the game (characters beyond 255 are dropped,
    // as typed text drops them); "" when it holds no text.
    virtual std::string GetClipboardText() = 0;
    // Puts the 8-bit text on the system clipboard.
    virtual void SetClipboardText(const std::string& text) = 0;
    // Tells the player why the program cannot go on (a message box where there is a display).
    virtual void ShowFatalError(const std::string& title, const std::string& message) = 0;
    // Why no window can be opened at all (no display), with advice; empty when one can.
    virtual std::string GetDisplayProblem() { return std::string(); }
};

// No window: everything is recorded for tests to read. The desktop is 1920 x 1080 at 60 Hz
// with a full-height work area unless a test sets other values before Init.
class HeadlessBackend : public Backend {
public:
    bool IsHeadless() const override { return true; }
    void GetDesktopSize(int* width, int* height) override;
    Rect GetWorkArea() override { return mWorkArea; }
    int GetRefreshRate() override { return mRefreshRate; }
    void GetWindowFrameSize(int* width, int* height) override;
    bool CreateMainWindow(const WindowSpec& wanted) override;
    void DestroyMainWindow() override { mHasWindow = false; }
    bool HasMainWindow() const override { return mHasWindow; }
    void* GetNativeWindow() override { return nullptr; }
    bool InitDisplay(const DisplayLayout& layout) override;
    bool Present(const MemoryImage& drawBuffer, const DisplayLayout& layout) override;
    bool PresentRects(const MemoryImage& drawBuffer, const DisplayLayout& layout,
                      const std::vector<Rect>& changed) override;
    // As a real display of the layout's size would (no high-density output here).
    bool PresentsFiltered() override {
        return mLayout.mDrawWidth > 0 && Sexy::PresentsFiltered(mLayout, mLayout.mDest);
    }
    void PumpEvents(SexyAppBase* app) override { (void)app; }
    void WaitForFrame(int frameTimeMs) override { (void)frameTimeMs; }
    void SetSystemCursor(const char* name) override;
    void HideCursor() override;
    void SetImageCursor(int resourceId, const MemoryImage& picture, int hotX, int hotY) override;
    // The clipboard is mClipboard, for tests to read and fill.
    std::string GetClipboardText() override { return mClipboard; }
    void SetClipboardText(const std::string& text) override { mClipboard = text; }
    void ShowFatalError(const std::string& title, const std::string& message) override {
        (void)title;
        mFatalErrors.push_back(message);
    }

    int mDesktopWidth = 1920, mDesktopHeight = 1080;
    Rect mWorkArea = Rect(0, 0, 1920, 1080);
    int mRefreshRate = 60;
    int mFrameWidth = 0, mFrameHeight = 0;

    // What the application asked for.
    bool mHasWindow = false;
    int mWindowsCreated = 0;
    WindowSpec mWindow;
    DisplayLayout mLayout;
    int mPresentCount = 0;
    std::vector<Rect> mLastPresentedRects;   // what the last present showed (all of it: one rectangle)
    // What the display shows: the frame's pixels as the presents so far copied them, as a
    // window's surface keeps them (a present of rectangles copies only those).
    MemoryImage mShown;
    std::string mCursor = "arrow";   // "" when hidden, "#111" for the cursor resource 111
    int mCursorHotX = 0, mCursorHotY = 0;          // the hot spot of a resource cursor
    int mCursorWidth = 0, mCursorHeight = 0;       // and the size of its picture
    std::string mClipboard;
    std::vector<std::string> mFatalErrors;
};

// The SDL2 backend (window, events, presenting through the scaler, cursor).
std::unique_ptr<Backend> CreateSDLBackend();
// The virtual-key number of an SDL key code (0 for keys the game has no number for).
int VirtualKeyFromSDL(int keycode);
// The same for a key event: keys whose code names no virtual key (the letters of a non-Latin
// layout) go by their position, the Latin letter or digit there.
int VirtualKeyFromSDLKey(int keycode, int scancode);
// The character a key press brings with it (Enter 13, Backspace 8, Tab 9, Escape 27, and
// Ctrl+letter 1..26), or 0 when its character comes as text input.
int CharFromSDLKey(int keycode, bool ctrl);

} // namespace Sexy
