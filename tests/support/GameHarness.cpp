/*
 * Boots the whole game headless on a fake clock, feeds it input, runs it pass by pass and answers
 * questions about its screen, widgets and log. Boot prepares the profile and starts the game;
 * StepClock then moves the clock and runs one pass, and the waiting helpers are loops over it.
 * Input helpers first ask CanvasPoint whether the target is really under the pointer. Screen
 * questions go through Screen, which draws a skipped frame first, and visibility questions redraw
 * that frame into a copy with a ScreenWatch observing each painting. Failed screen checks save the
 * frame under the running test's name.
 */
#include "tests/support/GameHarness.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/gameplay/hud/GameCursor.h"
#include "game/EntryPoint.h"
#include "game/GameApp.h"
#include "game/Menu.h"
#include "platform/DiskFiles.h"
#include "platform/Folders.h"
#include "platform/ImageLoader.h"
#include "platform/IniFile.h"
#include "platform/ListWidget.h"
#include "platform/Widget.h"
#include "services/TrackManager.h"
#include "platform/WidgetManager.h"
#include "tests/support/GoldenImage.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <map>

namespace vftest {

namespace {

// The name becomes part of a file name, so the slashes of parameterized tests are replaced:
// "Sizes/MenuTest.Fits/3" gives "Sizes_MenuTest.Fits_3". Outside a running test there is no test
// info and the name is "harness".
std::string CurrentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return "harness";
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

} // namespace

// The harness's view of a frame: every painting in order, and for each widget that painted
// the pixel at its drawn centre, which later painting changed it last. Only pixels a
// painting really changed count, so a transparent zone over a button covers nothing.
class ScreenWatch : public Sexy::PaintObserver {
public:
    struct Probe {
        // Kept only to compare identity: a widget made anew under the same name has another
        // address.
        const Sexy::Widget* widget = nullptr;
        int paint = 0;                  // its own painting
        int x = 0, y = 0;               // drawn centre, canvas pixels
        Sexy::Rect drawable;            // what it could draw into: its clip and its layer's
        // A painting number as in m_Painters; -1 while no later painting has changed the pixel.
        int lastChange = -1;            // the last painting that changed the pixel there
    };

    // Drops everything recorded about the previous frame, so painting numbers start at 0 again.
    // The pointer's widgets are collected anew each time, because the cursor layout may have been
    // loaded, changed or removed since; without that layout the list stays empty.
    void OnFrameStart(const Sexy::MemoryImage& screen) override {
        m_pScreen = &screen;
        m_Probes.clear();
        m_ProbeIndex.clear();
        m_Painters.clear();
        m_Pending.clear();
        m_Pointer.clear();
        m_DrawnPointer.clear();
        m_PointerPainting = nullptr;
        if (kvLayoutGroup* cursor = GetLayoutGroup(CURSOR_LAYOUT))
            for (kvWidget* widget : *cursor)
                m_Pointer.push_back(widget->GetSexyWidget());
    }

    // Takes the "before" half of the comparison that OnPaintEnd finishes. Only one painting is
    // tracked at a time, so starts and ends must come in pairs without nesting.
    void OnPaintStart(const Sexy::WidgetContainer* painter, const Sexy::Graphics& g, bool overlay) override {
        const int index = int(m_Painters.size());
        const auto* widget = dynamic_cast<const Sexy::Widget*>(painter);
        // Every painter takes a number, even one that is no widget or has no name, so that a
        // number is always an index into this list.
        m_Painters.push_back(widget != nullptr ? widget->GetWidgetName() : "");
        m_Pending.clear();
        if (widget == nullptr)
            return;
        // Pointer widgets are measured apart and sample no probes. A mouse pointer resting on a
        // button therefore never counts as covering it.
        if (std::find(m_Pointer.begin(), m_Pointer.end(), widget) != m_Pointer.end()) {
            StartPointerPainting(widget, g);
            return;
        }
        // Only probes inside the painter's clip are sampled, as it cannot change the others. The
        // painter's own probe is added after this loop, so its first painting is not taken for a
        // change made over it.
        const Sexy::Rect& clip = g.mClipRect;
        for (size_t i = 0; i < m_Probes.size(); ++i)
            if (clip.Contains(m_Probes[i].x, m_Probes[i].y))
                m_Pending.emplace_back(i, Pixel(m_Probes[i].x, m_Probes[i].y));
        // The first ordinary painting under a name makes the probe. Overlay paintings, unnamed
        // widgets and names already probed make none.
        if (!overlay && !m_Painters.back().empty() && m_ProbeIndex.count(m_Painters.back()) == 0)
            AddProbe(widget, index, g);
    }

    // Compares each sampled pixel with its colour before the painting. A painting that left the
    // same colour behind is not recorded, and of several that changed the pixel the last one
    // stays.
    void OnPaintEnd(const Sexy::WidgetContainer* painter, const Sexy::Graphics& g, bool overlay) override {
        (void)g;
        (void)overlay;
        const int index = int(m_Painters.size()) - 1;
        if (painter != nullptr && painter == m_PointerPainting)
            EndPointerPainting();
        for (const auto& pending : m_Pending) {
            Probe& probe = m_Probes[pending.first];
            if (Pixel(probe.x, probe.y) != pending.second)
                probe.lastChange = index;
        }
        m_Pending.clear();
    }

    // Null when no probe was made under the name. The pointer leads into m_Probes and holds only
    // until the next watched frame clears it.
    const Probe* Find(const std::string& name) const {
        const auto it = m_ProbeIndex.find(name);
        return it == m_ProbeIndex.end() ? nullptr : &m_Probes[it->second];
    }
    const std::string& Painter(int index) const { return m_Painters[size_t(index)]; }
    const std::vector<std::string>& DrawnPointer() const { return m_DrawnPointer; }

private:
    // Gives 0 outside the screen, so a probe whose centre lies off the screen reads the same
    // before and after and never appears changed.
    uint32_t Pixel(int x, int y) const {
        if (m_pScreen == nullptr || x < 0 || y < 0 || x >= m_pScreen->GetWidth() || y >= m_pScreen->GetHeight())
            return 0;
        return m_pScreen->GetBits()[y * m_pScreen->GetWidth() + x];
    }

    // A pointer widget counts as drawn when its painting changed a pixel of its rectangle.
    void StartPointerPainting(const Sexy::Widget* widget, const Sexy::Graphics& g) {
        // Works out the rectangle the widget can touch: its size at the painting's origin, cut to
        // the clip and to the screen. The pixels there are then stored row by row.
        m_PointerPainting = widget;
        m_PointerRect = Sexy::Rect(int(g.mTransX), int(g.mTransY), widget->mWidth, widget->mHeight)
                            .Intersection(g.mClipRect);
        if (m_pScreen != nullptr)
            m_PointerRect = m_PointerRect.Intersection(Sexy::Rect(0, 0, m_pScreen->GetWidth(), m_pScreen->GetHeight()));
        m_PointerBefore.clear();
        for (int y = m_PointerRect.mY; y < m_PointerRect.mY + m_PointerRect.mHeight; ++y)
            for (int x = m_PointerRect.mX; x < m_PointerRect.mX + m_PointerRect.mWidth; ++x)
                m_PointerBefore.push_back(Pixel(x, y));
    }

    // Walks the rectangle in the same row order as StartPointerPainting stored it; the running
    // index i matches pixels only while both loops agree. The walk stops at the first difference,
    // since one changed pixel is enough.
    void EndPointerPainting() {
        size_t i = 0;
        bool changed = false;
        for (int y = m_PointerRect.mY; y < m_PointerRect.mY + m_PointerRect.mHeight && !changed; ++y)
            for (int x = m_PointerRect.mX; x < m_PointerRect.mX + m_PointerRect.mWidth && !changed; ++x)
                changed = Pixel(x, y) != m_PointerBefore[i++];
        if (changed)
            m_DrawnPointer.push_back(m_PointerPainting->GetWidgetName());
        m_PointerPainting = nullptr;
    }

    // Records where the widget is drawn and what may clip it. With the origin at (100, 50) and a
    // size of 41 by 20 the probe sits at (120, 60), as the halves are whole numbers.
    void AddProbe(const Sexy::Widget* widget, int index, const Sexy::Graphics& g) {
        Probe probe;
        probe.widget = widget;
        probe.paint = index;
        // The painting's origin is where the widget is drawn, zoom and offsets included.
        probe.x = int(g.mTransX) + widget->mWidth / 2;
        probe.y = int(g.mTransY) + widget->mHeight / 2;
        probe.drawable = g.mClipRect;
        // The layer's clip applies only if the name leads back to this very object; otherwise the
        // painting's clip alone bounds the probe.
        kvWidget* kv = FindWidget(widget->GetWidgetName());
        if (kv != nullptr && kv->GetSexyWidget() == widget && gKvManager != nullptr) {
            // The layer's clip as the widget's own drawing applies it (kvWidgetEx::ClipToLayer).
            float x = 0, y = 0, scale = 1;
            kv->GetScreenTransform(&x, &y, &scale);
            // Taking the transform's position off the painting's origin gives the point the
            // layer's rectangle is measured from. With an origin of 300, a position of 120 after
            // the widescreen offset and r.x of 10, the layer starts at 190. Only the width and
            // height are scaled: 400 at scale 1.5 becomes 600.
            x -= float(gKvManager->GetWidescreenOffset());
            // A layer number outside the range is treated as the last layer, which keeps the
            // lookup within bounds.
            const int layer = kv->GetLayer() >= 0 && kv->GetLayer() < KV_LAYER_COUNT ? kv->GetLayer()
                                                                                    : KV_LAYER_COUNT - 1;
            const kvLayerRect r = gKvManager->GetLayerRect(layer);
            const Sexy::Rect layerRect(int(g.mTransX) + r.x - int(x), int(g.mTransY) + r.y - int(y),
                                       int(float(r.w) * scale), int(float(r.h) * scale));
            probe.drawable = probe.drawable.Intersection(layerRect);
        }
        // The size before push_back is the index the new probe will get, so these two lines must
        // keep their order.
        m_ProbeIndex[widget->GetWidgetName()] = m_Probes.size();
        m_Probes.push_back(probe);
    }

    // Set at the start of a frame and read only while its paintings run. Find, Painter and
    // DrawnPointer use recorded data alone, so the image may be gone by the time they are called.
    const Sexy::MemoryImage* m_pScreen = nullptr;
    std::vector<Probe> m_Probes;
    std::map<std::string, size_t> m_ProbeIndex;           // by widget name
    std::vector<std::string> m_Painters;                  // per painting, the painter's name
    std::vector<std::pair<size_t, uint32_t>> m_Pending;   // probes under the running painting
    std::vector<const Sexy::Widget*> m_Pointer;           // the mouse pointer's widgets
    std::vector<std::string> m_DrawnPointer;              // those whose painting changed the frame
    const Sexy::Widget* m_PointerPainting = nullptr;      // the one painting now
    Sexy::Rect m_PointerRect;                             // its rectangle on the screen
    std::vector<uint32_t> m_PointerBefore;                // the pixels there before it painted
};

// The clock and the user data folder are set for the whole process before any game starts, so the
// game reads the fake time and keeps its settings in this harness's own profile.
GameHarness::GameHarness(int desktopWidth, int desktopHeight)
    : m_iDesktopWidth(desktopWidth), m_iDesktopHeight(desktopHeight) {
    Sexy::SetClock(&m_Clock);
    Sexy::SetUserDataFolder(m_Profile.Path());
}

// The game ends first, while the fake clock, the folders and the scene factory are still in place
// for its shutdown. The clock is a member of this object, so the process must let go of it before
// the object is gone. After a failed Boot there is no game to end.
GameHarness::~GameHarness() {
    if (m_pApp != nullptr) {
        m_pApp->GetWidgetManager()->SetPaintObserver(nullptr);
        EndGame(m_pApp);
    }
    m_pApp = nullptr;
    if (m_SceneFactory)
        SetSceneFactoryOverride(nullptr);
    Sexy::SetProgramFolder("");
    Sexy::SetUserDataFolder("");
    Sexy::SetClock(nullptr);
}

// Writes the player's files, then starts the game with its options and the first run. The files
// have to exist before StartGame, which is where the game comes up with them. False means the game
// did not start, and m_iExitCode then holds what StartGame reported.
bool GameHarness::Boot(const std::vector<std::string>& args, const std::string& gameFolder) {
    // A window of the canvas size keeps display and canvas coordinates one: the test
    // player's settings ask for it.
    if (!m_strPlayer.empty()) {
        Sexy::IniWriteString(ProfileFile("game.ini"), "Game", "PlayerName", m_strPlayer);
        Sexy::IniWriteInt(ProfileFile(m_strPlayer + ".ini"), "Game", "Windowed", 1);
        const std::string save = ProfileFile(m_strPlayer + ".xml");
        // An existing save is kept, so a Restart carries on from what the earlier run wrote; only
        // a missing one is created, empty.
        if (!std::filesystem::exists(save))
            vf::WriteFileReplacing(save, "");
    }
    Sexy::SetProgramFolder(gameFolder);
    // The application object's constructor makes the scenes.
    if (m_SceneFactory)
        SetSceneFactoryOverride(m_SceneFactory);
    GameStartOptions options;
    options.args = args;
    options.gameFolder = gameFolder;
    options.headless = true;
    options.soundDevice = m_SoundDevice;
    options.offlineCapture = m_pCapture;
    // With no sound thread running, StepClock does that thread's work once per pass, which keeps
    // sound in step with the fake clock.
    options.soundThread = false;
    options.language = m_iLanguage;
    const int width = m_iDesktopWidth, height = m_iDesktopHeight;
    // The sizes are captured by value, so the callback does not depend on this harness. Display
    // size and work area are made equal: the pretend desktop has no task bar.
    options.prepare = [width, height](GameApp* app) {
        auto backend = std::make_unique<Sexy::HeadlessBackend>();
        backend->mDesktopWidth = width;
        backend->mDesktopHeight = height;
        backend->mWorkArea = Sexy::Rect(0, 0, width, height);
        app->SetBackend(std::move(backend));
    };
    m_pApp = StartGame(options, &m_iExitCode);
    m_bFrameStale = false;
    if (m_pApp == nullptr)
        return false;
    // The observer is made here but not attached; WatchLastFrame attaches it for one redraw at a
    // time.
    m_pWatch = std::make_unique<ScreenWatch>();
    // A first run has no settings, so the game started full screen.
    if (m_strPlayer.empty())
        m_pApp->SetWindowedMode(true);
    m_Clock.AdvanceSeconds(1.0);
    m_pApp->BeginRun();
    return true;
}

// Ends the running game and boots again on the same profile, clock and scene factory, so saved
// progress survives. The log is cleared in between, and LogCount then counts the new run only.
bool GameHarness::Restart(const std::vector<std::string>& args, const std::string& gameFolder) {
    if (m_pApp != nullptr) {
        m_pApp->GetWidgetManager()->SetPaintObserver(nullptr);
        EndGame(m_pApp);
    }
    m_pApp = nullptr;
    m_Log.Clear();
    return Boot(args, gameFolder);
}

void GameHarness::RequestClose() { m_pApp->InputCloseRequest(); }

// Stops early once the game is closing, so fewer passes than asked for may run.
void GameHarness::Step(int passes) {
    for (int i = 0; i < passes && !m_pApp->IsClosing(); ++i)
        StepClock(Sexy::SexyAppBase::kStepMs);
}

// The clock moves before the pass, so the pass sees the new time. With drawing off the frame is
// only marked stale, and DrawIfStale makes up for it when somebody looks at the screen.
void GameHarness::StepClock(int milliseconds) {
    if (m_pApp->IsClosing())
        return;
    m_Clock.AdvanceMs(milliseconds);
    m_pApp->RunPass(m_bDrawing);
    m_bFrameStale = !m_bDrawing;
    RunSoundThreadPass();
}

// Lets tests run many passes without drawing and still see the current frame. The flag is cleared
// first, so repeated looks between two passes draw once.
void GameHarness::DrawIfStale() const {
    if (!m_bFrameStale || m_pApp == nullptr)
        return;
    m_bFrameStale = false;
    m_pApp->DrawFrame();
}

// Needs m_pCapture to be set, which has to happen before Boot, where it is handed to the game's
// sound.
std::vector<int16_t> GameHarness::Heard() { return m_pCapture->Take(); }

::testing::AssertionResult GameHarness::RunUntil(const std::function<bool()>& condition, const std::string& what,
                                                 int maxPasses) {
    // The condition is tested before each pass, so one that already holds costs no pass, and one
    // that comes true on the pass that closes the game still succeeds.
    for (int i = 0; i < maxPasses; ++i) {
        if (condition())
            return ::testing::AssertionSuccess();
        if (m_pApp->IsClosing())
            return ::testing::AssertionFailure() << "the game closed while waiting for " << what;
        Step();
    }
    // The last pass may have fulfilled the condition, so it is tested once more: with maxPasses of
    // 3 there are 3 passes and up to 4 tests.
    if (condition())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "after " << maxPasses << " passes still waiting for " << what
                                         << "; the game is in " << GetStateName(State());
}

::testing::AssertionResult GameHarness::RestartAndContinue(int state, int maxPasses) {
    // Goes the player's way back into a saved game: restart, main menu, play button. Each stage
    // returns its own failure, so the message tells where it stopped. The click waits until the
    // menu is no longer busy, and the passes that follow it are run by the final RunUntilState.
    if (!Restart())
        return ::testing::AssertionFailure() << "the game did not start again";
    if (::testing::AssertionResult menu = RunUntilState(STATE_MAIN_MENU); !menu)
        return menu;
    TMenu* menu = App()->m_pMenu;
    if (::testing::AssertionResult idle = RunUntil([menu] { return !menu->IsBusy(); }, "the menu's fade-in"); !idle)
        return idle;
    if (::testing::AssertionResult play = Click("MENU_play"); !play)
        return play;
    return RunUntilState(state, maxPasses);
}

::testing::AssertionResult GameHarness::BootToMenu(const std::vector<std::string>& args) {
    if (!Boot(args))
        return ::testing::AssertionFailure() << "the game did not start";
    gAnimationManager->StopAllAnimations();   // the first logo must not end into the logo chain
    // Jumps straight to the menu instead of playing through the logos, then waits for the fade-in,
    // so that a test starts with a menu that is not busy.
    App()->SetState(STATE_MAIN_MENU);
    TMenu* menu = App()->m_pMenu;
    return RunUntil([menu] { return !menu->IsBusy(); }, "the end of the menu's fade-in", 300);
}

::testing::AssertionResult GameHarness::RunUntilState(int state, int maxPasses) {
    return RunUntil([this, state] { return State() == state; }, std::string("state ") + GetStateName(state),
                    maxPasses);
}

::testing::AssertionResult GameHarness::RunUntilIdle(int maxPasses) {
    // Idle means that no end callback is pending and no container that ends by itself is playing.
    // Looping containers are passed over, since waiting for them would use up every pass.
    return RunUntil(
        [] {
            if (gAnimationManager == nullptr)
                return true;
            // Tested apart from the containers: an animation may have stopped while its end
            // callback, which can start the next one, is still to run.
            if (gAnimationManager->PendingEndCallbackCount() != 0)
                return false;
            for (const auto& entry : gAnimationManager->GetContainers())
                if (entry.second != nullptr && entry.second->IsPlaying() && !entry.second->bLoop)
                    return false;
            return true;
        },
        "the first idle frame", maxPasses);
}

::testing::AssertionResult GameHarness::CanvasPoint(const std::string& widgetName, int localX, int localY, int* x,
                                                    int* y) const {
    // Turns a point inside the widget into canvas coordinates and checks that input there would
    // reach it. A widget at (200.7, 80) with local point (10, 5) gives (210, 85). The outputs are
    // written before the checks, so they are untouched only when the widget does not exist.
    kvWidget* widget = FindWidget(widgetName);
    if (widget == nullptr)
        return ::testing::AssertionFailure() << "no widget named " << widgetName;
    Sexy::Widget* target = widget->GetSexyWidget();
    float left = 0, top = 0;
    target->GetAbsPos(&left, &top);
    *x = int(left) + localX;
    *y = int(top) + localY;
    // Asks the widget manager for the widget at the point, so a popup or another widget on top
    // makes the helper fail with its name instead of letting the click land elsewhere.
    Sexy::Widget* under = m_pApp->GetWidgetManager()->FindWidgetAt(*x, *y);
    if (under != target) {
        const std::string cover = under == nullptr ? std::string("nothing") : std::string("\"") +
                                                                                   under->GetWidgetName() + "\"";
        return ::testing::AssertionFailure() << "widget " << widgetName << " is not under (" << *x << ", " << *y
                                             << "): " << cover << " is";
    }
    if (target->mDisabled)
        return ::testing::AssertionFailure() << "widget " << widgetName << " is disabled";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameHarness::Click(const std::string& widgetName, int button) {
    kvWidget* widget = FindWidget(widgetName);
    if (widget == nullptr)
        return ::testing::AssertionFailure() << "no widget named " << widgetName;
    // The size is needed here to aim at the middle; CanvasPoint then does the checks. A widget
    // whose centre is covered cannot be clicked this way even if its edge is free.
    Sexy::Widget* target = widget->GetSexyWidget();
    int x = 0, y = 0;
    ::testing::AssertionResult under = CanvasPoint(widgetName, target->mWidth / 2, target->mHeight / 2, &x, &y);
    if (!under)
        return under;
    ClickAt(x, y, button);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameHarness::Drag(const std::string& widgetName, int fromX, int fromY, int toX, int toY,
                                             int moves) {
    // Only the starting point must lie on the widget. The end is reached by the distance between
    // the two local points and may lie anywhere, for instance on a drop target.
    int x = 0, y = 0;
    ::testing::AssertionResult under = CanvasPoint(widgetName, fromX, fromY, &x, &y);
    if (!under)
        return under;
    m_pApp->InputMouseMove(x, y);
    m_pApp->InputMousePress(x, y, 0, 1);
    const int endX = x + (toX - fromX), endY = y + (toY - fromY);
    // At least one move is made, which also keeps the division below from dividing by zero.
    moves = moves < 1 ? 1 : moves;
    // Spreads the way evenly and ends exactly on the target: from 100 to 190 in 3 moves the
    // pointer passes 130, 160 and 190.
    for (int i = 1; i <= moves; ++i)
        m_pApp->InputMouseMove(x + (endX - x) * i / moves, y + (endY - y) * i / moves);
    m_pApp->InputMouseRelease(endX, endY, 0);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameHarness::ClickListLine(const std::string& listName, int line, int button) {
    kvWidget* widget = FindWidget(listName);
    auto* list = widget == nullptr ? nullptr : dynamic_cast<Sexy::ListWidget*>(widget->GetSexyWidget());
    if (list == nullptr)
        return ::testing::AssertionFailure() << "no list widget named " << listName;
    const int lineHeight = list->GetLineHeight();
    const int top = int((double(line) - list->GetScrollPosition()) * double(lineHeight));
    if (line < 0 || line >= list->GetLineCount() || lineHeight <= 0 || top < 0 || top + lineHeight > list->mHeight)
        return ::testing::AssertionFailure() << "line " << line << " of " << listName << " is not on show ("
                                             << list->GetLineCount() << " lines)";
    int x = 0, y = 0;
    ::testing::AssertionResult under = CanvasPoint(listName, list->mWidth / 2, top + lineHeight / 2, &x, &y);
    if (!under)
        return under;
    ClickAt(x, y, button);
    return ::testing::AssertionSuccess();
}

// Sends the whole click at once, with no pass between press and release, and checks nothing about
// what lies there.
void GameHarness::ClickAt(int x, int y, int button) {
    m_pApp->InputMouseMove(x, y);
    m_pApp->InputMousePress(x, y, button, 1);
    m_pApp->InputMouseRelease(x, y, button);
}

void GameHarness::MoveTo(int x, int y) { m_pApp->InputMouseMove(x, y); }

// Sends the text byte by byte, so a character of several bytes arrives as several inputs.
void GameHarness::Type(const std::string& text) {
    for (char c : text)
        m_pApp->InputChar(c);
}

void GameHarness::PressKey(int virtualKey, bool alt) {
    m_pApp->InputKeyDown(virtualKey, alt);
    m_pApp->InputKeyUp(virtualKey);
}

void GameHarness::SetActive(bool active) { m_pApp->InputActivate(active); }

// The leading :: is needed: inside the class the plain name means this method, not the engine's
// function.
bool GameHarness::LoadLayout(const std::string& path) { return ::LoadLayout(path.c_str(), true); }

int GameHarness::LogCount(const std::string& text) const {
    int count = 0;
    const std::string& log = m_Log.Text();
    // Counts matches that do not overlap: "aa" is found twice in "aaaa". An empty text counts as
    // 0; without that test the search would never move on and the loop would not end.
    for (size_t at = log.find(text); at != std::string::npos && !text.empty(); at = log.find(text, at + text.size()))
        ++count;
    return count;
}

int GameHarness::State() const { return m_pApp->m_iState; }

bool GameHarness::HasWidget(const std::string& name) const { return FindWidget(name) != nullptr; }

// A missing widget gives an empty text, the same as an empty property; HasWidget tells the two
// apart.
std::string GameHarness::Property(const std::string& widgetName, const std::string& property) const {
    kvWidget* widget = FindWidget(widgetName);
    return widget == nullptr ? std::string() : widget->GetPropertyTextByName(property.c_str());
}

const Sexy::MemoryImage& GameHarness::Screen() const {
    DrawIfStale();
    return *m_pApp->GetScreenImage();
}

// A point outside the screen reads as 0, so it cannot be told from a pixel whose value is 0.
uint32_t GameHarness::PixelAt(int x, int y) const {
    const Sexy::MemoryImage& screen = Screen();
    if (x < 0 || y < 0 || x >= screen.GetWidth() || y >= screen.GetHeight())
        return 0;
    return screen.GetBits()[y * screen.GetWidth() + x];
}

::testing::AssertionResult GameHarness::PixelIs(int x, int y, uint32_t argb, int tolerance) const {
    const uint32_t actual = PixelAt(x, y);
    // Compares the four channels one by one, alpha included. With a tolerance of 2, 0xff122030
    // passes for 0xff102030 and 0xff132030 fails.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xff), e = int((argb >> shift) & 0xff);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08x, expected 0x%08x", actual, argb);
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << text
                                                 << "; screen saved as " << SaveFailureScreen();
        }
    }
    return ::testing::AssertionSuccess();
}

bool GameHarness::SaveScreen(const std::string& fullPath) const {
    std::error_code ec;
    // The error code keeps a failure here from throwing; a folder that could not be made shows in
    // the result of writing the picture.
    std::filesystem::create_directories(std::filesystem::path(fullPath).parent_path(), ec);
    return Sexy::WritePNG(Screen(), fullPath);
}

void GameHarness::WatchLastFrame() const {
    // A pass draws only where its frame changed, so the paintings of one pass do not show
    // who drew each pixel. The last frame is drawn once more, whole and watched, into a copy
    // of the screen: the same pixels (a frame equals its whole redraw), the screen untouched.
    Sexy::MemoryImage scratch(Screen());
    Sexy::WidgetManager* manager = m_pApp->GetWidgetManager();
    manager->SetPaintObserver(m_pWatch.get());
    manager->DrawScreen(&scratch);
    // Detached at once, so ordinary passes are not observed and the record stays that of this
    // redraw.
    manager->SetPaintObserver(nullptr);
}

// Names the pointer widgets that really changed pixels, in drawing order; empty before the game
// has booted.
std::vector<std::string> GameHarness::ShownPointer() const {
    if (!m_pWatch || m_pApp == nullptr)
        return {};
    WatchLastFrame();
    return m_pWatch->DrawnPointer();
}

::testing::AssertionResult GameHarness::Shown(const std::string& widgetName) const {
    // Goes from the plainest reason to the subtlest: no such widget, not drawn, centre clipped
    // away, transparent, under the screen's overlay, covered by a later painting. The first that
    // applies is reported, so a later message implies that the earlier checks passed.
    kvWidget* widget = FindWidget(widgetName);
    if (widget != nullptr && m_pWatch)
        WatchLastFrame();
    if (widget == nullptr)
        return ::testing::AssertionFailure() << "no widget named " << widgetName;
    const ScreenWatch::Probe* probe = m_pWatch ? m_pWatch->Find(widgetName) : nullptr;
    if (probe == nullptr || probe->widget != widget->GetSexyWidget()) {
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << widgetName << " was not drawn on the last frame: ";
        // The walk goes on up to the root and keeps the last hidden widget it meets, so the
        // outermost hidden parent is the one named, even when the widget itself is hidden too.
        const Sexy::Widget* hidden = nullptr;
        for (const Sexy::WidgetContainer* c = widget->GetSexyWidget(); c != nullptr; c = c->mParent)
            if (const auto* w = dynamic_cast<const Sexy::Widget*>(c); w != nullptr && !w->mVisible)
                hidden = w;
        if (hidden == widget->GetSexyWidget())
            failure << "it is hidden";
        else if (hidden != nullptr)
            failure << "its parent " << hidden->GetWidgetName() << " is hidden";
        else if (probe == nullptr)
            failure << "it is not in the drawn tree";
        else
            failure << "it was made anew since";
        return failure;
    }
    char where[64];
    std::snprintf(where, sizeof where, "(%d, %d)", probe->x, probe->y);
    const Sexy::MemoryImage& screen = Screen();
    if (!probe->drawable.Contains(probe->x, probe->y) ||
        !Sexy::Rect(0, 0, screen.GetWidth(), screen.GetHeight()).Contains(probe->x, probe->y))
        return ::testing::AssertionFailure() << widgetName << ": its centre " << where
                                             << " lies outside the screen, its clip or its layer";
    // The top byte of the colour is its alpha. Only 0 fails: 0x00ffffff is refused while
    // 0x01ffffff passes. An empty text, as from a widget without such a property, is skipped.
    for (const char* colour : {"Color", "AnimColor"}) {
        const std::string text = widget->GetPropertyTextByName(colour);
        if (!text.empty() && (ParsePropertyColorValue(text) >> 24) == 0)
            return ::testing::AssertionFailure() << widgetName << ": its " << colour << " " << text
                                                 << " is fully transparent";
    }
    // Here any alpha above 0 fails, however faint, because the overlay tints the whole screen,
    // this widget included.
    if (kvWidget* root = FindWidget("Screen")) {
        const std::string overlay = root->GetPropertyTextByName("OverlayColor");
        if (!overlay.empty() && (ParsePropertyColorValue(overlay) >> 24) != 0)
            return ::testing::AssertionFailure() << widgetName << ": the screen's overlay " << overlay
                                                 << " lies over everything; screen saved as " << SaveFailureScreen();
    }
    // With its own painting 4 and a last change by painting 9 of "Popup", the widget is covered. A
    // lastChange of -1 never passes the first test, and a change by the widget's own second
    // painting is excused by the name.
    if (probe->lastChange > probe->paint && m_pWatch->Painter(probe->lastChange) != widgetName) {
        const std::string& cover = m_pWatch->Painter(probe->lastChange);
        return ::testing::AssertionFailure() << widgetName << ": "
                                             << (cover.empty() ? std::string("an unnamed widget") : "\"" + cover + "\"")
                                             << " is drawn over its centre " << where << "; screen saved as "
                                             << SaveFailureScreen();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameHarness::NotOneColour() const {
    const Sexy::MemoryImage& screen = Screen();
    const uint32_t* bits = screen.GetBits();
    const size_t count = size_t(screen.GetWidth()) * size_t(screen.GetHeight());
    // Compares every pixel with the first and ignores alpha. A frame of no pixels or a single one
    // ends in the failure below, where the count is tested before bits[0] is read.
    for (size_t i = 1; i < count; ++i)
        if ((bits[i] & 0xffffff) != (bits[0] & 0xffffff))
            return ::testing::AssertionSuccess();
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%06x", count == 0 ? 0u : bits[0] & 0xffffff);
    return ::testing::AssertionFailure() << "the whole frame is one colour, " << colour << "; screen saved as "
                                         << SaveFailureScreen();
}

// The name depends on the test alone, so a second failure in the same test overwrites the first
// picture. The path is returned whether or not the picture could be written.
std::string GameHarness::SaveFailureScreen() const {
    const std::string path = TestOutputFolder() + "/" + CurrentTestName() + "_screen.png";
    SaveScreen(path);
    return path;
}

} // namespace vftest
