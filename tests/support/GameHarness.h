#pragma once
// Boots the real game headless for a test: the real entry path (game clock, file table,
// language, GameApp and its initialisation, the kv engine) on a game folder, a temporary
// profile folder and a fake clock, in a window of the canvas size so that display and
// canvas coordinates agree. The test then drives it as a player would.
//
//   vftest::GameHarness game;
//   ASSERT_TRUE(game.Boot());
//   ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
//   ASSERT_TRUE(game.RunUntil([&] { return !game.App()->m_pMenu->IsBusy(); }, "the menu's fade-in"));
//   ASSERT_TRUE(game.Click("MENU_play"));            // a new profile: the difficulty dialog
//
// game.Boot({"-screen", "105"}) makes every Play start in that scene. A walkthrough plays on
// the scene walk (tests/support/GameHarnessWalk.h): one call per player action.
//
// game.SetLanguage(LANG_RUSSIAN) before Boot starts the game in another language.
//
// Profiles: the profile folder starts with the test player "Player" (named in "game.ini",
// an empty save, and settings asking for a window). game.SetPlayer("") before Boot leaves
// the folder empty, a first run; the harness then switches to a window after the boot.
//
// A dialog or demo layout can be loaded over the booted game and driven by its widgets:
//
//   ASSERT_TRUE(game.LoadLayout("demo\\controls.xml"));
//   ASSERT_TRUE(game.Click("controls_edit"));
//   game.Type("Ann");                                  // into the focused edit field
//   ASSERT_TRUE(game.ClickListLine("controls_list", 1));
//   ASSERT_TRUE(game.Drag("controls_slider", 10, 15, 290, 15));
//
// Game time counts from the clock value the entry point takes at boot, and several parts
// of the game take time 0 for "never": the harness moves the clock on by a second after
// the boot, before the first pass.
//
// What the player sees: every frame the harness notes which widget was drawn where, so that a
// test asks what is on screen rather than what the widgets say about themselves.
//
//   ASSERT_TRUE(game.RunUntilIdle());                 // the state's first idle frame ...
//   EXPECT_TRUE(game.NotOneColour());                 // ... is never one colour (a black screen)
//   EXPECT_TRUE(game.Shown("MENU_play"));             // drawn at its centre, nothing over it
//   EXPECT_FALSE(game.Shown("InvItem_Cnt1"));         // hidden, covered, transparent or off screen
//
// Shown holds when the widget was drawn on the last frame (it, its parents and its layer on
// show there), its "Color" (and "AnimColor") alpha is above 0, no widget drawn after it changed
// the pixel at its drawn centre, and the screen's "OverlayColor" is clear. The mouse pointer's
// own widgets ("screen\cursor\layout.xml") never count as covering. On failure it says why,
// naming the widget on top, and saves the screen as a PNG.
//
// Sound: the game plays into an offline device that follows the fake clock (no sound thread;
// Step runs the engine's update whenever 0.1 s of clock have passed). Heard() hands over what
// was mixed since the last call; SetSoundDevice(SoundDeviceKind::None) before Boot runs the
// game without a device.
//
//   game.Step(100);
//   std::vector<int16_t> second = game.Heard();   // one second, interleaved stereo

#include "game/EntryPoint.h"
#include "game/scenes/SceneTable.h"
#include "game/GameApp.h"
#include "platform/AudioOffline.h"
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vftest {

class ScreenWatch;

class GameHarness {
public:
    // Headless desktop size (the canvas widens on wide desktops: 1920 x 1080 gives 1280).
    explicit GameHarness(int desktopWidth = 1920, int desktopHeight = 1080);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Starts the game with these arguments (no program path) on a game folder, up to its
    // first state. False when the start failed: ExitCode() then says why.
    bool Boot(const std::vector<std::string>& args = {}, const std::string& gameFolder = VF_GAME_DIR);
    // Boots with these arguments straight into the main menu (the logos and the first intro
    // skipped) and runs to the end of the menu's fade-in.
    ::testing::AssertionResult BootToMenu(const std::vector<std::string>& args = {});
    // A scene factory for the next Boot (asked for every row before the shipping class);
    // the harness clears it again when it goes.
    void SetSceneFactory(TSceneFactoryOverride factory) { m_SceneFactory = std::move(factory); }
    // The language the next Boot starts in, in place of the game folder's "game.ini"
    // (a LanguageId; -1, the default, reads "game.ini").
    void SetLanguage(int language) { m_iLanguage = language; }
    // Ends the running game as the program's end does and boots again with these arguments
    // on the same profile folder (the player's files stay): a restart of the program.
    bool Restart(const std::vector<std::string>& args = {}, const std::string& gameFolder = VF_GAME_DIR);
    // The player comes back: a restart on the same profile folder, the logos and intro run to
    // the menu, and Play continues the save up to the given state.
    ::testing::AssertionResult RestartAndContinue(int state, int maxPasses = 300);
    // The window's close button: the framework's close request (saving when it is safe).
    void RequestClose();
    // The current player the next Boot finds in the profile folder; "" for a first run.
    void SetPlayer(const std::string& name) { m_strPlayer = name; }
    // The OS path of a file in the profile folder.
    std::string ProfileFile(const std::string& fileName) const { return m_Profile.Path() + "/" + fileName; }
    int ExitCode() const { return m_iExitCode; }
    GameApp* App() const { return m_pApp; }
    Sexy::FakeClock& Clock() { return m_Clock; }
    const TempFolder& ProfileFolder() const { return m_Profile; }

    // The sound device of the next Boot (offline unless changed).
    void SetSoundDevice(SoundDeviceKind kind) { m_SoundDevice = kind; }
    // What the offline device mixed since the last call, interleaved stereo at 44.1 kHz.
    std::vector<int16_t> Heard();
    const std::shared_ptr<Sexy::OfflineCapture>& Capture() const { return m_pCapture; }

    // Passes of the main loop, each 10 ms of clock: one fixed step, one frame, one draw (while
    // drawing is on), and the sound engine's update when it is due.
    void Step(int passes = 1);
    // One pass after the clock moved on by that many milliseconds (its fixed steps all run,
    // up to the loop's backlog limit, then one frame).
    void StepClock(int milliseconds);
    // Whether passes draw (the default). A walkthrough that only looks at its screenshots and
    // Shown checks steps without drawing: Screen, SaveScreen, PixelAt and Shown draw the frame
    // first whenever passes ran undrawn since the last one drawn.
    void SetDrawing(bool on) { m_bDrawing = on; }
    bool IsDrawing() const { return m_bDrawing; }
    // Steps until the condition holds; fails after maxPasses, naming what was awaited and
    // the state the game is in.
    ::testing::AssertionResult RunUntil(const std::function<bool()>& condition, const std::string& what,
                                        int maxPasses = 2000);
    ::testing::AssertionResult RunUntilState(int state, int maxPasses = 2000);
    // Steps to the first idle frame: no animation that plays once is running (looping ones
    // run for ever) and no end callback of a missing animation waits.
    ::testing::AssertionResult RunUntilIdle(int maxPasses = 2000);

    // Input through the application's own entries (canvas coordinates).
    // A left click at the centre of the widget's framework rectangle, after checking that
    // the widget under that point is that one; otherwise fails naming the one covering it.
    ::testing::AssertionResult Click(const std::string& widgetName, int button = 0);
    void ClickAt(int x, int y, int button = 0);
    // Presses the left button at a widget-local point of the widget (checked as Click checks
    // the centre), moves in `moves` even steps to the second widget-local point (which may
    // lie outside the widget) and releases there.
    ::testing::AssertionResult Drag(const std::string& widgetName, int fromX, int fromY, int toX, int toY,
                                    int moves = 4);
    // Clicks the middle of a line of a framework list widget (after checking that the list is
    // under that point and the line is on show).
    ::testing::AssertionResult ClickListLine(const std::string& listName, int line, int button = 0);
    void MoveTo(int x, int y);
    void Type(const std::string& text);
    // A press and release; with alt the press comes with the Alt key (Alt+Enter switches
    // the screen mode).
    void PressKey(int virtualKey, bool alt = false);
    void SetActive(bool active);

    // Loads a layout over the booted game, as a dialog is loaded; false when it cannot be.
    bool LoadLayout(const std::string& path);

    // Reading the game.
    int State() const;
    bool HasWidget(const std::string& name) const;
    // A widget property's text; "" for a missing widget.
    std::string Property(const std::string& widgetName, const std::string& property) const;
    const std::string& Log() const { return m_Log.Text(); }
    bool LogContains(const std::string& text) const { return m_Log.Contains(text); }
    // How often the text occurs in the log.
    int LogCount(const std::string& text) const;
    // How many saves of the player's progress were written since the boot.
    int SaveCount() const { return LogCount("GameApp: saved "); }
    // The screen image as last drawn.
    const Sexy::MemoryImage& Screen() const;
    uint32_t PixelAt(int x, int y) const;
    // The pixel (ARGB) within the tolerance per channel; on failure the screen is written
    // as a PNG under the test output folder.
    ::testing::AssertionResult PixelIs(int x, int y, uint32_t argb, int tolerance = 0) const;
    // Writes the screen as a PNG (OS path; folders are created).
    bool SaveScreen(const std::string& fullPath) const;
    // The widget is on show at its centre on the last frame (see the usage block).
    ::testing::AssertionResult Shown(const std::string& widgetName) const;
    // The mouse pointer the player sees: the widgets of "screen\cursor\layout.xml" whose
    // drawing changed the last frame, in drawing order ("cursor_goback" over a zoom's margin).
    std::vector<std::string> ShownPointer() const;
    // The last frame holds more than one colour.
    ::testing::AssertionResult NotOneColour() const;

private:
    std::string SaveFailureScreen() const;
    // The canvas point of a widget-local point of the named widget, failing when the widget
    // is missing, disabled or not the one under that point.
    ::testing::AssertionResult CanvasPoint(const std::string& widgetName, int localX, int localY, int* x,
                                           int* y) const;

    int m_iDesktopWidth, m_iDesktopHeight;
    Sexy::FakeClock m_Clock;
    TempFolder m_Profile;
    Sexy::DebugCapture m_Log;
    GameApp* m_pApp = nullptr;
    int m_iExitCode = 0;
    SoundDeviceKind m_SoundDevice = SoundDeviceKind::Offline;
    std::shared_ptr<Sexy::OfflineCapture> m_pCapture = std::make_shared<Sexy::OfflineCapture>();
    int m_iLanguage = -1;
    std::string m_strPlayer = "Player";
    TSceneFactoryOverride m_SceneFactory;
    std::unique_ptr<ScreenWatch> m_pWatch;
    bool m_bDrawing = true;
    mutable bool m_bFrameStale = false;   // passes ran undrawn since the screen was last drawn
    // Draws the current frame when the screen is stale.
    void DrawIfStale() const;
    // Draws the last frame again, whole, into a copy of the screen with m_pWatch watching.
    void WatchLastFrame() const;
};

} // namespace vftest
