#pragma once
// The application object of our framework layer: the canvas, the fixed 10 ms update loop
// (a backlog of more than 200 ms is dropped), the widget manager, the window through a
// backend (SDL2 or headless), and the virtual hooks through which the game sees input and
// activation before the widgets do.
//
// Life cycle: construct (the sound tracks start), SetCommandLine, Init (switches, canvas
// width, window, display, sound restart), then Start: OnLoadingDone once, then one pass per
// display frame until the closing flag is set. A pass pumps the events, runs the fixed steps
// that are due (UpdateTick each), then UpdatePerFrame (OnFrame first), then re-checks which
// widget lies under the still mouse (RefreshMouseOver), then draws the widget tree into the
// screen image and calls RepaintScreen, whose base presents. Headless, tests
// call BeginRun and then RunPass themselves, moving a FakeClock between passes.
//
// Input: the backend turns system events into the Input... entries below; the headless
// tests call the same entries. Every mouse event is also a move; presses and releases go to
// the hooks first (OnMouseDownHook, OnMouseUpHook), which can consume them.

#include "platform/Backend.h"
#include "platform/DisplayGeometry.h"
#include "platform/FrameDamage.h"
#include "platform/Graphics.h"
#include "platform/Image.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TrackManager;

namespace Sexy {

class Widget;
class WidgetManager;

// The mouse message numbers the hooks receive (OnMouseMessageHook), as the game compares them.
enum MouseMessage {
    MOUSEMSG_MOVE = 512,
    MOUSEMSG_LBUTTONDOWN = 513,
    MOUSEMSG_LBUTTONUP = 514,
    MOUSEMSG_LBUTTONDBLCLK = 515,
    MOUSEMSG_RBUTTONDOWN = 516,
    MOUSEMSG_RBUTTONUP = 517,
    MOUSEMSG_RBUTTONDBLCLK = 518,
    MOUSEMSG_MBUTTONDOWN = 519,
    MOUSEMSG_MBUTTONUP = 520,
};

// Virtual-key numbers the game compares with (letters and digits are their capitals' codes).
enum VirtualKey {
    VK_BACK_KEY = 8, VK_TAB_KEY = 9, VK_RETURN_KEY = 13, VK_SHIFT_KEY = 16, VK_CONTROL_KEY = 17, VK_MENU_KEY = 18,
    VK_PAUSE_KEY = 19, VK_ESCAPE_KEY = 27, VK_SPACE_KEY = 32, VK_PRIOR_KEY = 33, VK_NEXT_KEY = 34, VK_END_KEY = 35,
    VK_HOME_KEY = 36, VK_LEFT_KEY = 37, VK_UP_KEY = 38, VK_RIGHT_KEY = 39, VK_DOWN_KEY = 40, VK_INSERT_KEY = 45,
    VK_DELETE_KEY = 46, VK_F1_KEY = 112,
};

// The message a press of a button (0 left, 1 right, 2 middle) with a system click count
// (1 single, 2 double, 3 triple ...) becomes: even counts are double-clicks, the middle button
// only ever presses.
int MouseMessageForPress(int button, int clicks);
int MouseMessageForRelease(int button);

// Converts the 8-bit window title for the system (by language code page in the game); the
// default passes it through.
using TitleConverter = std::string (*)(const std::string& title);
void SetTitleConverter(TitleConverter converter);
std::string ConvertWindowTitle(const std::string& title);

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
    // Applies the cursor number mCursorNum to the system cursor: kCursorNone hides it, any
    // other number shows the arrow.
    virtual void RefreshCursor();
    // Makes the cursor resource with that number current (see platform/CursorResources.h):
    // its picture, the system arrow for 32512, and no cursor at all for any other number
    // or a picture that is missing (logged once per number).
    void ShowCursorResource(int resourceId);
    virtual void HandleCmdLineOption(const std::string& option, const std::string& value);

    // One fixed step and the per-frame update; the game overrides the application virtuals.
    virtual void UpdateTick();
    virtual void UpdatePerFrame(float fraction);
    virtual void OnLoadingDone() {}
    virtual void OnFrame() {}
    // A request to close the window (not the game ending its own loop).
    virtual void OnShutdownStarting() {}
    // Every key press, before the focus widget; true consumes the key.
    virtual bool OnKeyPressHook(int virtualKey, bool shift, bool ctrl) {
        (void)virtualKey;
        (void)shift;
        (void)ctrl;
        return false;
    }
    // Draws over the painted widget tree, then presents (the base presents).
    virtual void RepaintScreen(const Rect* dirty);

    // The hooks this engine added, in their order.
    virtual void SelectSystemCursor(const char* name);
    // The window icon by resource number (0 none); its picture is WindowIconPictureName(id).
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
    // The widget under the canvas point (none when it is disabled), with local coordinates.
    virtual Widget* WidgetAtPoint(int x, int y, int* localX, int* localY);
    virtual void GetDebugHostString(std::string* out) { out->clear(); }

    // A text of the game by id, with the framework's default (the game looks it up).
    virtual std::string GetString(const std::string& id, const std::string& defaultText) {
        (void)id;
        return defaultText;
    }
    // Ends the process after a fatal command-line error (tests override it).
    virtual void EndProcess(int exitCode);

    // The command line, handed to HandleCmdLineOption switch by switch during Init.
    void SetCommandLine(int argc, char** argv);
    void SetCommandLine(const std::vector<std::string>& args);

    // The backend: headless when mHeadless is set (or VF_HEADLESS=1 in the environment),
    // else SDL2; a test may install its own before Init.
    void SetBackend(std::unique_ptr<Backend> backend);
    Backend* GetBackend();
    // Whether a backend exists yet (GetBackend would make one).
    bool HasBackend() const { return mBackend != nullptr; }
    // The headless backend's records, or null under SDL.
    HeadlessBackend* GetHeadlessBackend();

    // The main loop, split for tests: BeginRun once (OnLoadingDone), then RunPass per frame.
    // A pass without drawing runs its steps and its frame update alone and leaves the screen
    // as the last drawn pass left it; DrawFrame then draws (and presents) the frame as a
    // pass would. The next drawn frame still draws only what differs from the last drawn one.
    void BeginRun();
    void RunPass(bool draw = true);
    void DrawFrame();

    // Input entries in display coordinates (window client, or desktop in full screen).
    // Buttons 0 left, 1 right, 2 middle; clicks as the system counts them (1, 2, 3 ...).
    void InputMouseMove(int x, int y);
    void InputMousePress(int x, int y, int button, int clicks = 1);
    void InputMouseRelease(int x, int y, int button);
    void InputMouseWheel(int delta);
    void InputMouseLeave();
    // Keys by virtual-key number; alt with Enter toggles the screen mode.
    void InputKeyDown(int virtualKey, bool alt = false);
    void InputKeyUp(int virtualKey);
    void InputChar(char c);
    void InputActivate(bool active);
    void InputMinimize(bool minimized);
    void InputCloseRequest();
    // The queued dispatch of one mouse message in canvas coordinates.
    void DispatchMouseMessage(int message, int x, int y);

    bool IsKeyDown(int virtualKey) const;
    const DisplayLayout& GetDisplayLayout() const { return mLayout; }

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
    bool mHeadless = false;
    bool mScreenModeLocked = false;  // a display failure forced the current mode
    bool mHasSavedWindowPos = false;
    int mSavedWindowX = 0, mSavedWindowY = 0;
    std::string mFatalErrorText;
    int mExitCode = 0;               // 1 after a bad command line, 128 + n after signal n

    // The loop's counters.
    int64_t mUpdateCount = 0;        // fixed steps run
    int64_t mChangedUpdateCount = 0; // steps in which the widget tree changed
    int64_t mFrameCount = 0;         // passes run
    int mFrameTimeMs = 16;           // from the clamped refresh rate
    int64_t mActivationCounter = 0;  // the counter at the last activation
    bool mLastPresented = false;     // whether the last repaint reached the display
    // A pass draws and presents only where its frame differs from the one before (see
    // platform/FrameDamage.h); with this set every pass draws and presents the whole frame.
    bool mForceFullRedraw = false;
    // The recorder of the passes' frames (its counters and its checking are for tests and
    // benchmarks).
    FrameRecorder& GetFrameRecorder() { return mFrameRecorder; }

    // Fields this engine added.
    TrackManager* m_pMusicTracks = nullptr;
    TrackManager* m_pAmbientTracks = nullptr;
    bool m_bFullscreenFill = false;
    bool m_bWideCanvas = false;
    bool m_bForce16x9 = false;
    bool m_bForce16x10 = false;
    bool m_bForce4x3 = false;
    bool m_bCustomCursor = true;
    // The framework's cursor number. Our framework knows two looks: kCursorNone (no system
    // cursor over the window, for a game that draws its own) and every other number the arrow.
    int mCursorNum = 0;
    static constexpr int kCursorNone = 11;

    static const int kStepMs = 10;
    static const int kMaxBacklogMs = 200;

protected:
    // Creates (or re-creates) the main window for the current mode, under the sound lock.
    virtual void CreateMainWindow();
    // Sets up the display for the window: the layout, the draw buffer and the frame time.
    void InitDisplay(int clientWidth, int clientHeight);
    // The picture of the icon with that resource number, loaded on first use; null for 0 or
    // when the picture is missing (the window then keeps the system's icon).
    const MemoryImage* GetWindowIcon(int iconId);

    WidgetManager* mWidgetManager = nullptr;
    MemoryImage mScreenImage;
    FrameRecorder mFrameRecorder;

private:
    // Draws the recorded frame where it changed and presents that.
    void PresentRecordedFrame();
    void RunDueSteps();
    void ApplyCursor();

    std::unique_ptr<Backend> mBackend;
    std::unique_ptr<MemoryImage> mWindowIcon;
    std::map<int, std::unique_ptr<MemoryImage>> mCursorPictures;   // by resource number; null when missing
    int mWindowIconId = 0;
    std::vector<std::string> mArgs;
    DisplayLayout mLayout;
    bool mKeyDown[256] = {};
    bool mRunStarted = false;
    int64_t mLastCounter = 0;
    int64_t mBacklogMicros = 0;
};

// The one application object (set by its constructor, cleared by its destructor).
extern SexyAppBase* gSexyAppBase;

// The program's icons are pictures in the game folder named by their resource number, the
// place of the executable's icon resources on the system this game came from: "icons\107"
// (probed as .png, then .jpg) for the icon 107.
std::string WindowIconPictureName(int iconId);

// The game cursor's system cursors, on the application object: the cursor resource with
// that number (SexyAppBase::ShowCursorResource), or none at all.
void LoadAndSetCursor(int resourceId);
void HideSystemCursor();

} // namespace Sexy
