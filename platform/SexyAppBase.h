#pragma once
// The application object of our framework layer: the canvas, the fixed 10 ms update loop
// (a backlog of more than 200 ms is dropped), the widget manager, the window through a
// backend (SDL2 or headless), and the virtual hooks through which the game sees input and
// activation before the widgets do.

#include "platform/Graphics.h"
#include "platform/Image.h"

#include <memory>
#include <string>

namespace Sexy {

class Widget;
class WidgetManager;

class SexyAppBase {
public:
    SexyAppBase();
    virtual ~SexyAppBase();
    SexyAppBase(const SexyAppBase&) = delete;
    SexyAppBase& operator=(const SexyAppBase&) = delete;

    // Framework life cycle.
    virtual void Init();
    virtual void Start();
    virtual void Shutdown();
    virtual void ReportFatalError(const std::string& message);
    virtual void SetWindowedMode(bool windowed);
    virtual void ResetKeyStates();
    virtual void SetCustomCursor(bool custom);
    virtual void HandleCmdLineOption(const std::string& option, const std::string& value);

    // One fixed step and the per-frame update; the game overrides the application virtuals.
    virtual void UpdateTick();
    virtual void UpdatePerFrame(float fraction);
    virtual void OnLoadingDone() {}
    virtual void OnFrame() {}
    virtual void OnShutdownStarting() {}
    virtual void OnKeyPressHook(int virtualKey, bool shift, bool ctrl) { (void)virtualKey; (void)shift; (void)ctrl; }
    // Draws over the painted widget tree, then presents (the base presents).
    virtual void RepaintScreen(const Rect* dirty);

    // The hooks this engine added, in their order.
    virtual void SelectSystemCursor(const char* name);
    virtual int GetWindowIconId() { return 0; }
    virtual bool OnMouseDownHook(int x, int y, int button, int clickCount) { (void)x; (void)y; (void)button; (void)clickCount; return false; }
    virtual void OnMouseMoveHook(int x, int y) { (void)x; (void)y; }
    virtual bool OnMouseUpHook(int x, int y, int button, int clickCount) { (void)x; (void)y; (void)button; (void)clickCount; return false; }
    virtual void OnMouseMessageHook(int message) { (void)message; }
    virtual void OnActivateApp(int active) { (void)active; }
    virtual void OnToggleFullscreenKey();
    // Offset and scale of the scene zoom; the base gives 0, 0 and 1 and zero arrays.
    virtual void GetScreenZoom(float* offsetX, float* offsetY, float* scale, float* arrayA = nullptr,
                               float* arrayB = nullptr);
    virtual void OnNonClientHitTest() {}
    virtual void OnSystemCommand() {}
    virtual Widget* WidgetAtPoint(int x, int y, int* localX, int* localY);
    virtual void GetDebugHostString(std::string* out) { out->clear(); }

    WidgetManager* GetWidgetManager() const { return mWidgetManager; }
    MemoryImage* GetScreenImage() { return &mScreenImage; }
    bool IsClosing() const { return mShutdown; }
    void RequestClose() { mShutdown = true; }

    int mWidth = 1024;
    int mHeight = 768;
    std::string mTitle;
    bool mIsWindowed = true;
    bool mActive = true;
    bool mMinimized = false;
    bool mShutdown = false;          // the closing flag: ends the main loop
    bool mFatalError = false;
    bool mPerFrameUpdates = false;

    // Fields this engine added.
    bool m_bFullscreenFill = false;
    bool m_bWideCanvas = false;
    bool m_bForce16x9 = false;
    bool m_bForce16x10 = false;
    bool m_bForce4x3 = false;
    bool m_bCustomCursor = true;

protected:
    WidgetManager* mWidgetManager = nullptr;
    MemoryImage mScreenImage;
};

// The one application object (set by its constructor, cleared by its destructor).
extern SexyAppBase* gSexyAppBase;

} // namespace Sexy
