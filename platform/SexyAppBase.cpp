#include "platform/SexyAppBase.h"

#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/CursorResources.h"
#include "platform/Debug.h"
#include "platform/ImageLoader.h"
#include "platform/SoundHooks.h"
#include "platform/TerminationSignals.h"
#include "platform/WidgetManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Sexy {

SexyAppBase* gSexyAppBase = nullptr;

namespace {

TitleConverter gTitleConverter = nullptr;

unsigned long U(int v) { return (unsigned long)(v < 0 ? 0 : v); }

} // namespace

void SetTitleConverter(TitleConverter converter) { gTitleConverter = converter; }

std::string ConvertWindowTitle(const std::string& title) {
    return gTitleConverter != nullptr ? gTitleConverter(title) : title;
}

int MouseMessageForPress(int button, int clicks) {
    bool doubleClick = clicks > 0 && clicks % 2 == 0;
    switch (button) {
    case 1:
        return doubleClick ? MOUSEMSG_RBUTTONDBLCLK : MOUSEMSG_RBUTTONDOWN;
    case 2:
        return MOUSEMSG_MBUTTONDOWN;
    default:
        return doubleClick ? MOUSEMSG_LBUTTONDBLCLK : MOUSEMSG_LBUTTONDOWN;
    }
}

int MouseMessageForRelease(int button) {
    switch (button) {
    case 1:
        return MOUSEMSG_RBUTTONUP;
    case 2:
        return MOUSEMSG_MBUTTONUP;
    default:
        return MOUSEMSG_LBUTTONUP;
    }
}

SexyAppBase::SexyAppBase() {
    gSexyAppBase = this;
    const char* headless = std::getenv("VF_HEADLESS");
    mHeadless = headless != nullptr && std::strcmp(headless, "1") == 0;
    SoundHooks& sound = GetSoundHooks();
    sound.StartTracks();
    m_pMusicTracks = sound.GetMusicTracks();
    m_pAmbientTracks = sound.GetAmbientTracks();
    mWidgetManager = new WidgetManager(this);
    mWidgetManager->mWidth = mWidth;
    mWidgetManager->mHeight = mHeight;
}

SexyAppBase::~SexyAppBase() {
    if (mBackend && mBackend->HasMainWindow())
        mBackend->DestroyMainWindow();
    delete mWidgetManager;
    mWidgetManager = nullptr;
    SoundHooks& sound = GetSoundHooks();
    sound.StopTracks();
    m_pMusicTracks = nullptr;
    m_pAmbientTracks = nullptr;
    sound.Shutdown();
    mBackend.reset();
    if (gSexyAppBase == this)
        gSexyAppBase = nullptr;
}

void SexyAppBase::SetBackend(std::unique_ptr<Backend> backend) { mBackend = std::move(backend); }

Backend* SexyAppBase::GetBackend() {
    if (!mBackend) {
        if (mHeadless)
            mBackend = std::make_unique<HeadlessBackend>();
        else
            mBackend = CreateSDLBackend();
    }
    return mBackend.get();
}

HeadlessBackend* SexyAppBase::GetHeadlessBackend() {
    Backend* b = GetBackend();
    return b->IsHeadless() ? static_cast<HeadlessBackend*>(b) : nullptr;
}

void SexyAppBase::SetCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i] != nullptr ? argv[i] : "");
    SetCommandLine(args);
}

void SexyAppBase::SetCommandLine(const std::vector<std::string>& args) { mArgs = args; }

void SexyAppBase::Init() {
    // The debug host text went to a closed debugging library that this build does not have.
    std::string debugHost;
    GetDebugHostString(&debugHost);

    for (const CmdLineSwitch& s : ParseCommandLine(mArgs)) {
        HandleCmdLineOption(s.mName, s.mValue);
        if (mShutdown)
            return;
    }

    Backend* backend = GetBackend();
    if (m_bWideCanvas) {
        int dw = 0, dh = 0;
        backend->GetDesktopSize(&dw, &dh);
        mWidth = WidescreenWidth(mWidth, mHeight, dw, dh, m_bForce4x3, m_bForce16x10, m_bForce16x9);
    }
    mWidgetManager->mWidth = mWidth;
    mWidgetManager->mHeight = mHeight;

    CreateMainWindow();
    if (mShutdown)
        return;
    mActive = true;
    GetSoundHooks().Restart(backend->GetNativeWindow());
    ApplyCursor();
}

void SexyAppBase::CreateMainWindow() {
    Backend* backend = GetBackend();
    SoundHooks& sound = GetSoundHooks();
    // The sound thread must not run while its device is released and the window changes.
    sound.LockSound();
    const bool recreating = backend->HasMainWindow();
    if (recreating) {
        sound.ReleaseAllVoices();
        backend->DestroyMainWindow();
    }

    for (int attempt = 0; attempt < 2; ++attempt) {
        WindowSpec wanted;
        wanted.mTitle = ConvertWindowTitle(mTitle);
        wanted.mWindowed = mIsWindowed;
        wanted.mIconId = GetWindowIconId();
        wanted.mIcon = GetWindowIcon(wanted.mIconId);
        if (mIsWindowed) {
            int fw = 0, fh = 0;
            backend->GetWindowFrameSize(&fw, &fh);
            Rect work = backend->GetWorkArea();
            ClientSize client = FitWindowToWorkArea(mWidth, mHeight, fw, fh, work.mWidth, work.mHeight);
            wanted.mClientWidth = client.mWidth;
            wanted.mClientHeight = client.mHeight;
            PlaceWindow(client.mWidth + fw, client.mHeight + fh, work, mHasSavedWindowPos, mSavedWindowX,
                        mSavedWindowY, &wanted.mX, &wanted.mY);
        } else {
            backend->GetDesktopSize(&wanted.mClientWidth, &wanted.mClientHeight);
        }
        if (backend->CreateMainWindow(wanted)) {
            InitDisplay(wanted.mClientWidth, wanted.mClientHeight);
            sound.UnlockSound();
            // The voices and the device went with the old window, and nothing else brings
            // them back before the player leaves and re-enters the game: take the path of a
            // lost device, which re-creates them a moment after (re)activation.
            if (recreating) {
                sound.SetAppActive(false, 0);
                if (mActive) {
                    mActivationCounter = GetPerformanceCounter();
                    sound.SetAppActive(true, mActivationCounter);
                }
            }
            return;
        }
        // Full screen failed: fall back to a window and keep it.
        if (!mIsWindowed) {
            OutputDebugText("Full screen unavailable, falling back to window mode\n");
            mIsWindowed = true;
            mScreenModeLocked = true;
            continue;
        }
        break;
    }
    sound.UnlockSound();
    const std::string problem = backend->GetDisplayProblem();
    ReportFatalError("Unable to create the main window" + (problem.empty() ? std::string() : ": " + problem));
}

std::string WindowIconPictureName(int iconId) { return "icons\\" + std::to_string(iconId); }

const MemoryImage* SexyAppBase::GetWindowIcon(int iconId) {
    if (iconId == 0)
        return nullptr;
    // Read once: the window is made again on every switch between window and full screen.
    if (mWindowIconId != iconId) {
        mWindowIconId = iconId;
        mWindowIcon = LoadImage(WindowIconPictureName(iconId));
    }
    return mWindowIcon.get();
}

void SexyAppBase::InitDisplay(int clientWidth, int clientHeight) {
    Backend* backend = GetBackend();
    Aspect canvasAspect = ReduceAspect(mWidth, mHeight);
    OutputDebugFormat("Application requests %4lu x %4lu [%2d:%2d]\n", U(mWidth), U(mHeight), canvasAspect.mX,
                      canvasAspect.mY);
    if (mIsWindowed) {
        mLayout = ComputeWindowedLayout(mWidth, mHeight, clientWidth, clientHeight);
        OutputDebugFormat("Window is            %4lu x %4lu [%2d:%2d]\n", U(clientWidth), U(clientHeight),
                          mLayout.mDrawAspect.mX, mLayout.mDrawAspect.mY);
    } else {
        int dw = 0, dh = 0;
        backend->GetDesktopSize(&dw, &dh);
        Aspect desktop = ReduceAspect(dw, dh);
        OutputDebugFormat("Desktop is           %4lu x %4lu [%2d:%2d]\n", U(dw), U(dh), desktop.mX, desktop.mY);
        mLayout = ComputeFullscreenLayout(mWidth, mHeight, dw, dh, m_bFullscreenFill, m_bWideCanvas);
        OutputDebugFormat("Display is           %4lu x %4lu [%2d:%2d]\n", U(dw), U(dh), mLayout.mDisplayAspect.mX,
                          mLayout.mDisplayAspect.mY);
    }
    OutputDebugFormat("Draw buffer is       %4lu x %4lu [%2d:%2d]\n", U(mLayout.mDrawWidth), U(mLayout.mDrawHeight),
                      mLayout.mDrawAspect.mX, mLayout.mDrawAspect.mY);

    int hz = backend->GetRefreshRate();
    bool adjusted = false;
    int rate = ClampRefreshRate(hz, &adjusted);
    if (adjusted)
        OutputDebugFormat("Refresh rate %d Hz adjusted to %d Hz\n", hz, rate);
    mFrameTimeMs = FrameTimeMs(rate);

    if (mScreenImage.GetWidth() != mLayout.mDrawWidth || mScreenImage.GetHeight() != mLayout.mDrawHeight)
    {
        // An opaque screen keeps every draw on the fast opaque-destination path.
        mScreenImage.Create(mLayout.mDrawWidth, mLayout.mDrawHeight);
        mScreenImage.Clear(0xFF000000);
    }
    backend->InitDisplay(mLayout);
}

void SexyAppBase::Start() {
    // From here on a signal is answered at the top of the loop, the first states included.
    SetOrderlyTermination(true);
    BeginRun();
    Backend* backend = GetBackend();
    while (!mShutdown) {
        if (const int signalNumber = PendingTerminationSignal()) {
            // Ctrl+C or SIGTERM: close as when the player closes the window, but never
            // report that as a success.
            InputCloseRequest();
            mShutdown = true;
            mExitCode = ExitCodeForSignal(signalNumber);
            break;
        }
        RunPass();
        if (!mShutdown)
            backend->WaitForFrame(mFrameTimeMs);
    }
    SetOrderlyTermination(false);
    // A signal that came while the loop was ending by itself still ends a run that was cut.
    if (const int signalNumber = PendingTerminationSignal(); signalNumber != 0 && mExitCode == 0)
        mExitCode = ExitCodeForSignal(signalNumber);
}

void SexyAppBase::BeginRun() {
    if (mRunStarted)
        return;
    mRunStarted = true;
    mLastCounter = GetPerformanceCounter();
    mBacklogMicros = 0;
    // The first moment widgets may exist.
    OnLoadingDone();
}

void SexyAppBase::RunPass(bool draw) {
    if (!mRunStarted)
        BeginRun();
    GetBackend()->PumpEvents(this);
    if (mShutdown)
        return;
    RunDueSteps();
    UpdatePerFrame(float(mBacklogMicros) / float(kStepMs * 1000));
    mWidgetManager->FlushDeletions();
    // The steps and the per-frame update move, hide, cover and delete widgets under a mouse
    // that has not moved: without this re-check the widget left behind would keep its hover
    // (and the one now under the mouse miss its enter) until the player moves the mouse.
    if (!mShutdown && !mMinimized)
        mWidgetManager->RefreshMouseOver();
    if (draw)
        DrawFrame();
    ++mFrameCount;
}

void SexyAppBase::DrawFrame() {
    if (mMinimized)
        return;
    // The draws of the frame are recorded, and done when the repaint presents.
    mFrameRecorder.Begin(&mScreenImage);
    mWidgetManager->DrawScreen(&mScreenImage);
    Rect whole(0, 0, mScreenImage.GetWidth(), mScreenImage.GetHeight());
    RepaintScreen(&whole);
    if (mFrameRecorder.IsRecording())
        PresentRecordedFrame();
}

void SexyAppBase::RunDueSteps() {
    int64_t now = GetPerformanceCounter();
    int64_t freq = GetPerformanceFrequency();
    int64_t delta = now - mLastCounter;
    mLastCounter = now;
    if (delta < 0 || freq <= 0)
        delta = 0;
    mBacklogMicros += int64_t((__int128)delta * 1000000 / freq);
    const int64_t step = int64_t(kStepMs) * 1000;
    // After a stall (loading, a dragged window) the game does not race to catch up: the
    // backlog goes and one step runs.
    if (mBacklogMicros > int64_t(kMaxBacklogMs) * 1000)
        mBacklogMicros = step;
    while (mBacklogMicros >= step && !mShutdown) {
        UpdateTick();
        mBacklogMicros -= step;
    }
}

void SexyAppBase::UpdateTick() {
    ++mUpdateCount;
    if (!mMinimized && mWidgetManager->UpdateFrame())
        ++mChangedUpdateCount;
    SoundHooks& sound = GetSoundHooks();
    sound.UpdateMusic();
    sound.UpdateAmbient();
}

void SexyAppBase::UpdatePerFrame(float fraction) {
    OnFrame();
    if (mPerFrameUpdates && !mMinimized)
        mWidgetManager->RunFractionalUpdate(fraction);
}

void SexyAppBase::RepaintScreen(const Rect* dirty) {
    (void)dirty;  // a pass presents what its recorded frame changed; a repaint of its own, all
    if (mFrameRecorder.IsRecording()) {
        PresentRecordedFrame();
        return;
    }
    mLastPresented = GetBackend()->Present(mScreenImage, mLayout);
}

void SexyAppBase::PresentRecordedFrame() {
    const std::vector<Rect> drawn = mFrameRecorder.Finish(mForceFullRedraw);
    Backend* backend = GetBackend();
    if (!drawn.empty())
        mLastPresented = backend->PresentRects(mScreenImage, mLayout, drawn);
    else if (backend->NeedsFullPresent())
        mLastPresented = backend->Present(mScreenImage, mLayout);
}

void SexyAppBase::Shutdown() { mShutdown = true; }

void SexyAppBase::ReportFatalError(const std::string& message) {
    mFatalError = true;
    mFatalErrorText = message;
    mShutdown = true;
    // The player sees it on stderr, once.
    OutputDebugText(message + "\n");
    if (!DebugOutputIsStderr())
        std::fprintf(stderr, "%s\n", message.c_str());
    GetBackend()->ShowFatalError(mTitle.empty() ? "Error" : mTitle, message);
}

void SexyAppBase::EndProcess(int exitCode) {
    std::fflush(nullptr);
    std::exit(exitCode);
}

void SexyAppBase::HandleCmdLineOption(const std::string& option, const std::string& value) {
    (void)value;
    if (option == "-editor")
        return;
    if (option == "-4:3") {
        m_bForce4x3 = true;
    } else if (option == "-16:9") {
        m_bForce16x9 = true;
    } else if (option == "-16:10") {
        m_bForce16x10 = true;
    } else if (option.find("-screen") != std::string::npos) {
        // The entry point reads the start location itself (this also takes the framework's
        // "-screensaver", whose mode has no effect in this game).
    } else {
        ReportFatalError(GetString("INVALID_COMMANDLINE_PARAM", "Invalid command line parameter: ") + option);
        // A bad command line is a failed start, whatever the report said.
        mExitCode = 1;
        EndProcess(mExitCode);
    }
}

void SexyAppBase::SetWindowedMode(bool windowed) {
    if (windowed == mIsWindowed)
        return;
    mIsWindowed = windowed;
    if (GetBackend()->HasMainWindow())
        CreateMainWindow();
}

void SexyAppBase::ResetKeyStates() {
    for (bool& down : mKeyDown)
        down = false;
}

bool SexyAppBase::IsKeyDown(int virtualKey) const {
    return virtualKey >= 0 && virtualKey < 256 && mKeyDown[virtualKey];
}

void SexyAppBase::SetCustomCursor(bool custom) {
    m_bCustomCursor = custom;
    ApplyCursor();
}

void SexyAppBase::ApplyCursor() {
    if (m_bCustomCursor)
        GetBackend()->HideCursor();
    else
        GetBackend()->SetSystemCursor("arrow");
}

void SexyAppBase::SelectSystemCursor(const char* name) { GetBackend()->SetSystemCursor(name); }

void SexyAppBase::RefreshCursor() {
    if (mCursorNum == kCursorNone)
        GetBackend()->HideCursor();
    else
        GetBackend()->SetSystemCursor("arrow");
}

void SexyAppBase::ShowCursorResource(int resourceId) {
    Backend* backend = GetBackend();
    if (resourceId == kArrowCursorResource) {
        backend->SetSystemCursor("arrow");
        return;
    }
    const CursorResource* resource = FindCursorResource(resourceId);
    if (resource == nullptr) {
        backend->HideCursor();
        return;
    }
    auto it = mCursorPictures.find(resourceId);
    if (it == mCursorPictures.end()) {
        // Loaded once: the game cursor asks for its system cursor every frame.
        it = mCursorPictures.emplace(resourceId, LoadImage(CursorPictureName(resourceId))).first;
        if (it->second == nullptr)
            OutputDebugFormat("Cursor resource %d: picture %s is missing; no cursor shows\n", resourceId,
                              CursorPictureName(resourceId).c_str());
    }
    if (it->second == nullptr)
        backend->HideCursor();
    else
        backend->SetImageCursor(resourceId, *it->second, resource->mHotX, resource->mHotY);
}

void LoadAndSetCursor(int resourceId) {
    if (gSexyAppBase != nullptr)
        gSexyAppBase->ShowCursorResource(resourceId);
}

void HideSystemCursor() {
    if (gSexyAppBase != nullptr)
        gSexyAppBase->GetBackend()->HideCursor();
}

void SexyAppBase::OnToggleFullscreenKey() {
    SetWindowedMode(!mIsWindowed);
    ResetKeyStates();
}

void SexyAppBase::GetScreenZoom(float* offsetX, float* offsetY, float* scale, float* arrayA, float* arrayB) {
    *offsetX = 0;
    *offsetY = 0;
    *scale = 1;
    for (float* a : {arrayA, arrayB})
        if (a != nullptr)
            for (int i = 0; i < 16; ++i)
                a[i] = 0;
}

Widget* SexyAppBase::WidgetAtPoint(int x, int y, int* localX, int* localY) {
    return mWidgetManager->FindEnabledWidgetAt(x, y, localX, localY);
}

void SexyAppBase::DispatchMouseMessage(int message, int x, int y) {
    // Every mouse message is also a move, so the widget under the mouse is current before a
    // press or release is routed.
    mWidgetManager->MouseMove(x, y);
    OnMouseMessageHook(message);
    switch (message) {
    case MOUSEMSG_LBUTTONDOWN: mWidgetManager->MouseDown(x, y, 1); break;
    case MOUSEMSG_LBUTTONUP: mWidgetManager->MouseUp(x, y, 1); break;
    case MOUSEMSG_LBUTTONDBLCLK: mWidgetManager->MouseDown(x, y, 2); break;
    case MOUSEMSG_RBUTTONDOWN: mWidgetManager->MouseDown(x, y, -1); break;
    case MOUSEMSG_RBUTTONUP: mWidgetManager->MouseUp(x, y, -1); break;
    case MOUSEMSG_RBUTTONDBLCLK: mWidgetManager->MouseDown(x, y, -2); break;
    case MOUSEMSG_MBUTTONDOWN: mWidgetManager->MouseDown(x, y, 3); break;
    case MOUSEMSG_MBUTTONUP: mWidgetManager->MouseUp(x, y, 3); break;
    default: break;
    }
}

void SexyAppBase::InputMouseMove(int x, int y) {
    int cx = 0, cy = 0;
    DisplayToCanvas(mLayout, x, y, &cx, &cy);
    DispatchMouseMessage(MOUSEMSG_MOVE, cx, cy);
}

void SexyAppBase::InputMousePress(int x, int y, int button, int clicks) {
    int cx = 0, cy = 0;
    DisplayToCanvas(mLayout, x, y, &cx, &cy);
    DispatchMouseMessage(MouseMessageForPress(button, clicks), cx, cy);
}

void SexyAppBase::InputMouseRelease(int x, int y, int button) {
    int cx = 0, cy = 0;
    DisplayToCanvas(mLayout, x, y, &cx, &cy);
    DispatchMouseMessage(MouseMessageForRelease(button), cx, cy);
}

void SexyAppBase::InputMouseWheel(int delta) { mWidgetManager->MouseWheel(delta); }

void SexyAppBase::InputMouseLeave() { mWidgetManager->MouseExit(); }

void SexyAppBase::InputKeyDown(int virtualKey, bool alt) {
    if (alt && virtualKey == VK_RETURN_KEY && !mScreenModeLocked) {
        OnToggleFullscreenKey();
        return;
    }
    if (virtualKey >= 0 && virtualKey < 256)
        mKeyDown[virtualKey] = true;
    if (!OnKeyPressHook(virtualKey, IsKeyDown(VK_SHIFT_KEY), IsKeyDown(VK_CONTROL_KEY)))
        mWidgetManager->KeyDown(virtualKey);
}

void SexyAppBase::InputKeyUp(int virtualKey) {
    if (virtualKey >= 0 && virtualKey < 256)
        mKeyDown[virtualKey] = false;
    mWidgetManager->KeyUp(virtualKey);
}

void SexyAppBase::InputChar(char c) { mWidgetManager->KeyChar(c); }

void SexyAppBase::InputActivate(bool active) {
    mActive = active;
    SoundHooks& sound = GetSoundHooks();
    if (active) {
        // The sound engine re-creates its device a little after this moment.
        mActivationCounter = GetPerformanceCounter();
        sound.SetAppActive(true, mActivationCounter);
    } else {
        sound.SetAppActive(false, 0);
        ResetKeyStates();
    }
    OnActivateApp(active ? 1 : 0);
    OutputDebugFormat("WM_ACTIVATEAPP = %d %d\n", 0, active ? 1 : 0);
}

void SexyAppBase::InputMinimize(bool minimized) { mMinimized = minimized; }

void SexyAppBase::InputCloseRequest() {
    // Only a request that starts the closing reaches the game: once its own exit (or an
    // earlier request) has set the closing flag, nothing is left to save.
    if (mShutdown)
        return;
    OnShutdownStarting();
    mShutdown = true;
}

} // namespace Sexy
