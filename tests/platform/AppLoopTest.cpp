/*
 * Drives the application shell through whole passes of its main loop and checks the order of
 * calls, the number of steps, and the window, cursor and mouse state that result. Time comes from
 * the app's own clock, which moves only when a test advances it, and a HeadlessBackend records
 * what a display would have been given. The app, widgets and sound hooks write into one Log of
 * strings, so a single comparison proves both what ran and in which order. Backend, command line
 * and canvas flags are set before Init(); BeginRun() follows, then the clock is advanced and
 * RunPass() called. Sound hooks and the title converter are global, so the tests that install them
 * also remove them.
 */
#include "ShellFixtures.h"
#include "platform/CursorResources.h"

#include "platform/SoundHooks.h"

#include <gtest/gtest.h>

using namespace Sexy;
using vftest::Log;
using vftest::RecordingWidget;
using vftest::TestApp;

namespace {

// A step is 10 ms long. The 25 ms give two ticks and leave 5 ms over, which the next pass adds to
// its own 5 ms to make one more tick. However many steps are due, a pass draws one frame and
// repaints once.
TEST(AppLoop, OnePassRunsTheDueStepsThenTheFrameThenTheRepaint) {
    Log log;
    TestApp app(&log);
    app.Init();
    app.BeginRun();
    app.BeginRun();  // once only
    app.mClock.AdvanceMs(25);
    app.RunPass();
    EXPECT_EQ(log, (Log{"loading done", "tick", "tick", "frame", "repaint"}));
    log.clear();
    app.mClock.AdvanceMs(5);  // 5 ms left over + 5 ms: one more step is due
    app.RunPass();
    EXPECT_EQ(log, (Log{"tick", "frame", "repaint"}));
    log.clear();
    app.RunPass();  // no time passed: a frame without a step
    EXPECT_EQ(log, (Log{"frame", "repaint"}));
}

// The limit is inclusive: 200 ms still runs all 20 steps, while 201 ms throws the backlog away and
// runs a single one. Without such a limit a long stall would be followed by a burst of hundreds of
// steps.
TEST(AppLoop, StepsFollowTheClockAndALongBacklogIsDropped) {
    struct Case {
        const char* name;
        int advanceMs;
        int steps;
    } cases[] = {
        {"less than a step runs none", 9, 0},
        {"exactly one step", 10, 1},
        {"a 200 ms backlog is still caught up", 200, 20},
        {"beyond 200 ms the backlog goes and one step runs", 201, 1},
        {"a long stall also runs one step", 5000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh app for each row keeps leftover milliseconds and the update count of one case
        // out of the next.
        TestApp app;
        app.Init();
        app.BeginRun();
        app.mClock.AdvanceMs(c.advanceMs);
        app.RunPass();
        EXPECT_EQ(app.mUpdateCount, c.steps);
    }
}

// Keeps the values it is given, so the test can check both how often the fractional update ran and
// with what share.
struct FractionWidget : Widget {
    void UpdateF(float f) override { fractions.push_back(f); }
    std::vector<float> fractions;
};

// Of the first 14 ms, one step uses 10 and the remaining 4 ms are 0.4 of a step. After minimising,
// 10 ms more run the second step, but neither a fractional update nor a present follows, so both
// of their counts stay at one.
TEST(AppLoop, TheFractionalUpdateGetsTheShareOfAStepAndStopsWhenMinimised) {
    TestApp app;
    app.mPerFrameUpdates = true;
    app.Init();
    app.BeginRun();
    FractionWidget w;
    app.GetWidgetManager()->AddWidget(&w);
    app.mClock.AdvanceMs(14);
    app.RunPass();
    app.InputMinimize(true);
    app.mClock.AdvanceMs(10);
    app.RunPass();
    ASSERT_EQ(w.fractions.size(), 1u);
    EXPECT_FLOAT_EQ(w.fractions[0], 0.4f);
    EXPECT_EQ(app.mUpdateCount, 2);  // steps still count while minimised
    EXPECT_EQ(app.GetHeadlessBackend()->mPresentCount, 1);
}

// Writes each call that returns nothing into the log. The log is borrowed, so it must outlive this
// object.
class RecordingSound : public SoundHooks {
public:
    explicit RecordingSound(Log* log) : mLog(log) {}
    void StartTracks() override { mLog->push_back("start tracks"); }
    void StopTracks() override { mLog->push_back("stop tracks"); }
    TrackManager* GetMusicTracks() override { return nullptr; }
    TrackManager* GetAmbientTracks() override { return nullptr; }
    void UpdateMusic() override { mLog->push_back("music"); }
    void UpdateAmbient() override { mLog->push_back("ambient"); }
    void LockSound() override { mLog->push_back("lock"); }
    void UnlockSound() override { mLog->push_back("unlock"); }
    void ReleaseAllVoices() override { mLog->push_back("release voices"); }
    void Restart(void* window) override {
        (void)window;
        mLog->push_back("restart");
    }
    void Shutdown() override { mLog->push_back("shutdown"); }
    // The time is logged only on activation. It arrives in microseconds: a clock advanced by 10 ms
    // shows up as 10000.
    void SetAppActive(bool active, int64_t at) override {
        mLog->push_back(active ? "active at " + std::to_string(at) : "inactive");
    }
    Log* mLog;
};

// The app lives in an inner scope because its destruction makes the last two calls, "stop tracks"
// and "shutdown". The hooks must still be installed then, and are removed only afterwards.
TEST(AppLoop, TheSoundEngineIsCalledWhereTheShellPromises) {
    Log log;
    RecordingSound sound(&log);
    SetSoundHooks(&sound);
    {
        TestApp app(&log);
        app.Init();
        app.BeginRun();
        app.mClock.AdvanceMs(10);
        app.RunPass();
        app.SetWindowedMode(false);
        app.mClock.AdvanceMs(1234);
        app.InputActivate(false);
        app.InputActivate(true);
    }
    SetSoundHooks(nullptr);
    // The switch to full screen accounts for the run from the second "lock" to "active at 10000":
    // voices are released under the lock, then sound goes inactive and active again while the
    // clock still stands at 10 ms. The real deactivation comes after 1234 ms more, hence 1244000.
    // In both directions the sound engine hears of the change before the app does.
    EXPECT_EQ(log, (Log{"start tracks", "lock", "unlock", "restart", "loading done", "tick", "music", "ambient",
                        "frame", "repaint", "lock", "release voices", "unlock", "inactive", "active at 10000", "inactive",
                        "activate 0", "active at 1244000", "activate 1", "stop tracks", "shutdown"}));
}

// The canvas width follows the shape of the desktop, not its size: 1680 x 1050 and 1920 x 1080
// both give 1280. The switches override that shape by a fixed priority, whatever their order on
// the command line: -4:3 beats -16:9, and so does -16:10.
TEST(AppLoop, AWideDesktopWidensTheCanvasAtInit) {
    struct Case {
        const char* name;
        int desktopW, desktopH;
        std::vector<std::string> args;
        int width;
    } cases[] = {
        {"16:9 desktop gives 1280", 1920, 1080, {}, 1280},
        {"with -16:9 it gives 1360", 1920, 1080, {"-16:9"}, 1360},
        {"with -4:3 it stays 1024", 1920, 1080, {"-4:3", "-16:9"}, 1024},
        {"-16:10 wins over -16:9", 1920, 1080, {"-16:9", "-16:10"}, 1280},
        {"5:4 desktop stays 1024", 1280, 1024, {}, 1024},
        {"16:10 desktop gives 1280", 1680, 1050, {}, 1280},
        {"4:3 desktop stays 1024", 1600, 1200, {}, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app;
        app.m_bWideCanvas = true;
        auto backend = std::make_unique<HeadlessBackend>();
        backend->mDesktopWidth = c.desktopW;
        backend->mDesktopHeight = c.desktopH;
        app.SetBackend(std::move(backend));
        app.SetCommandLine(c.args);
        app.Init();
        EXPECT_EQ(app.mWidth, c.width);
        // The screen image must have the same width as the app, or drawing and layout would
        // disagree about the canvas.
        EXPECT_EQ(app.GetScreenImage()->GetWidth(), c.width);
    }
}

// The value of -screen may be a separate argument or joined to the switch. An unknown switch must
// set the exit code, the fatal flag and the text, and the backend must be handed that same text
// exactly once.
TEST(AppLoop, CommandLineSwitchesAreAcceptedOrEndTheProcessWithAnError) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;  // -1: the process goes on
    } cases[] = {
        {"-screen with its value apart", {"-screen", "1031"}, -1},
        {"-screen with its value joined", {"-screen1031"}, -1},
        {"-editor and the display switches", {"-editor", "-4:3", "-16:9", "-16:10"}, -1},
        {"an unknown switch is a failed start", {"-bogus"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app;
        app.SetCommandLine(c.args);
        app.Init();
        EXPECT_EQ(app.mEndedWith, c.exitCode);
        EXPECT_EQ(app.mFatalError, c.exitCode != -1);
        if (c.exitCode != -1) {
            EXPECT_EQ(app.mFatalErrorText, "Invalid command line parameter: -bogus");
            EXPECT_EQ(app.GetHeadlessBackend()->mFatalErrors, std::vector<std::string>{app.mFatalErrorText});
        }
    }
}

// The 1280 x 768 canvas fills a 1920 x 1080 display, so the scale is 1.5 across but 1.40625 down.
// Mouse positions have to be divided by each scale separately.
TEST(AppLoop, FullScreenStretchesTheFrameAndMapsTheMouseBack) {
    Log log;
    TestApp app(&log);
    app.m_bWideCanvas = true;
    app.m_bFullscreenFill = true;
    app.mIsWindowed = false;
    app.Init();
    app.BeginRun();
    const DisplayLayout& l = app.GetDisplayLayout();
    EXPECT_EQ(app.mWidth, 1280);
    EXPECT_EQ(l.mDest, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(app.GetHeadlessBackend()->mWindow.mWindowed, false);
    RecordingWidget w("w", &log, 640, 384, 10, 10);
    app.GetWidgetManager()->AddWidget(&w);
    log.clear();
    // Three display pixels right and down of the centre become 3 / 1.5 = 2 and 3 / 1.40625 = 2.13,
    // cut to 2. The widget's corner is at the canvas centre, so it sees 2,2.
    app.InputMousePress(960 + 3, 540 + 3, 0, 1);  // the display centre is the canvas centre
    EXPECT_EQ(log.back(), "w down 2,2 b0 c1");
}

// The frame is taken off the work area before the canvas is fitted. On the laptop 738 - 32 leaves
// 706 rows, and 706 * 1280 / 768 = 1176.7 gives a width of 1176, which keeps the canvas shape. At
// full size no scaling takes place, so filtering stays off.
TEST(AppLoop, AWindowShrunkToFitTheWorkAreaIsScaledWithFiltering) {
    struct Case {
        const char* name;
        int desktopW, desktopH, workH;
        int clientW, clientH;
        bool filtered;
    } cases[] = {
        {"a 1366 x 768 laptop with a panel", 1366, 768, 738, 1176, 706, true},
        {"a desktop with room for the whole canvas", 1920, 1080, 1040, 1280, 768, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app;
        app.m_bWideCanvas = true;
        auto backend = std::make_unique<HeadlessBackend>();
        backend->mDesktopWidth = c.desktopW;
        backend->mDesktopHeight = c.desktopH;
        backend->mWorkArea = Rect(0, 0, c.desktopW, c.workH);
        backend->mFrameWidth = 8;
        backend->mFrameHeight = 32;
        app.SetBackend(std::move(backend));
        app.Init();
        // The local pointer gave up its backend in the move above, so the app has to be asked for
        // it.
        HeadlessBackend* b = app.GetHeadlessBackend();
        EXPECT_EQ(app.mWidth, 1280);
        EXPECT_EQ(b->mWindow.mClientWidth, c.clientW);
        EXPECT_EQ(b->mWindow.mClientHeight, c.clientH);
        EXPECT_EQ(b->PresentsFiltered(), c.filtered);
    }
}

// The cast to unsigned char matters: toupper() is undefined for negative values other than EOF,
// which a plain char above 127 can be.
std::string Shout(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        c = char(toupper(static_cast<unsigned char>(c)));
    return out;
}

TEST(AppLoop, TheWindowGetsItsTitleThroughTheConversionSeamAndItsIcon) {
    struct IconApp : TestApp {
        int GetWindowIconId() override { return 107; }
    } app;
    app.mTitle = "Vesperfell";
    SetTitleConverter(&Shout);
    app.Init();
    // Removed before the last check, which shows that a title passes through unchanged when no
    // converter is installed.
    SetTitleConverter(nullptr);
    EXPECT_EQ(app.GetHeadlessBackend()->mWindow.mTitle, "VESPERFELL");
    EXPECT_EQ(app.GetHeadlessBackend()->mWindow.mIconId, 107);
    EXPECT_EQ(ConvertWindowTitle("Vesperfell"), "Vesperfell");
}

// Turning custom cursors off brings up the system arrow at once, without a pass of the loop.
TEST(AppLoop, TheCursorFollowsTheCustomCursorSwitch) {
    TestApp app;
    app.Init();
    HeadlessBackend* b = app.GetHeadlessBackend();
    EXPECT_EQ(b->mCursor, "");  // the game draws its own
    app.SetCustomCursor(false);
    EXPECT_EQ(b->mCursor, "arrow");
    app.SelectSystemCursor("hand");
    EXPECT_EQ(b->mCursor, "hand");
}

// The framework's cursor number and the cursor resources by number (their pictures live in
// the game folder, which this program has none of: such a resource shows no cursor).
TEST(AppLoop, CursorNumbersAndCursorResources) {
    TestApp app;
    app.SetCustomCursor(false);
    app.Init();
    HeadlessBackend* b = app.GetHeadlessBackend();
    app.mCursorNum = SexyAppBase::kCursorNone;
    app.RefreshCursor();
    EXPECT_EQ(b->mCursor, "");
    app.mCursorNum = 0;
    app.RefreshCursor();
    EXPECT_EQ(b->mCursor, "arrow");
    struct Case {
        int resource;
        const char* shown;
    } cases[] = {{kArrowCursorResource, "arrow"}, {0, ""}, {108, ""}, {111, ""}, {32512, "arrow"}, {120, ""}};
    // LoadAndSetCursor() is a free function, yet its result shows up in this app's backend. A
    // number without a usable cursor replaces the previous one with none instead of leaving it in
    // place.
    for (const Case& c : cases) {
        LoadAndSetCursor(c.resource);
        EXPECT_EQ(b->mCursor, c.shown) << c.resource;
    }
    // These numbers are known even though their pictures can't be loaded here. The assertion also
    // guards the pointer used just below.
    for (int id = 109; id <= 119; ++id)
        ASSERT_NE(FindCursorResource(id), nullptr) << id;
    EXPECT_EQ(FindCursorResource(111)->mSize, 48);
    EXPECT_EQ(FindCursorResource(111)->mHotX, 9);
    EXPECT_EQ(CursorPictureName(116), "cursors\\116");
    HideSystemCursor();
    EXPECT_EQ(b->mCursor, "");
}

} // namespace
