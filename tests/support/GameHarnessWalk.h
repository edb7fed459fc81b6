#pragma once
// A walk through the scenes on the game harness, one call per player action: every action is
// a click on the real game (a widget's centre, checked as GameHarness::Click checks it), and
// every wait steps the fake clock. A scene's walkthrough test reads as its walkthrough:
//
//   vftest::GameHarness game;
//   vftest::SceneWalk walk(game);
//   game.SetDrawing(false);                          // draw only for screenshots and Shown
//   ASSERT_TRUE(game.BootToMenu());
//   ASSERT_TRUE(walk.NewGame(1, true));              // difficulty 1, tutorials on
//   ASSERT_TRUE(walk.OpenZoom(1));                   // "Target_zoom_1", the frame at rest
//   ASSERT_TRUE(walk.ClickKey("sof_ok"));            // the widget whose click key this is
//   ASSERT_TRUE(walk.UseItemOn("inventory_coin", "Target_coin_slot"));
//   ASSERT_TRUE(walk.WaitUntilIdle());
//   ASSERT_TRUE(walk.RestartAndCompare());           // quit, come back, the same save
//
// Story mode and seeds. A walk booted without "-screen" plays the story as a player does and
// refuses every seed (the call fails the test, saying so). A walk of one scene boots with
// "-screen" and seeds what its start needs: Seed puts an item into the inventory as the scene
// that gives it would, SeedFlag sets a value of a scene found by FindScene; both are logged
// ("SceneWalk: seeded ...") so that a failing walk shows where its state came from.
//
// Idle. WaitUntilIdle steps the clock 0.1 s a pass (the largest step the game's timing takes)
// until nothing plays out: no animation that plays once runs (fades, flights, a zoom frame's
// appearing, a scene's use animation before its end member, a gate's revealing track, which
// keeps its widget inert until its last frame), no end callback waits, no item flies, the
// cursor owes no release, no cut-scene is up, no loading picture shows and no solved
// sub-scene waits to go back. Looping animations run for ever and do not count.

#include "game/GameApp.h"
#include "game/scenes/SceneTable.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vftest {

// The text without the animations' fractional frames: a restored animation goes on from
// the whole frame it was saved at, on the clock of the new session.
std::string WithoutFrameFractions(std::string text);

class SceneWalk {
public:
    explicit SceneWalk(GameHarness& game) : m_Game(game) {}

    // ---- Starting ------------------------------------------------------------------------
    // From the main menu of a profile without a game: Play, the difficulty dialog's box of
    // that mode (1 to 3) and its OK, then the game up to its first scene's first idle frame.
    // The first scene's tutorial question is answered Yes or No; a scene that asks none but
    // shows a step has it ended, without tutorials, by its skip button (every tutorial off).
    ::testing::AssertionResult NewGame(int difficulty, bool tutorial);
    // NewGame into a first scene that opens with a cut-scene: the same steps up to the scene,
    // then until the cut-scene's skip button ("TrailerSkipBtn" + id) is there to be clicked
    // (the walk is never idle while a cut-scene is up).
    ::testing::AssertionResult NewGameIntoCutScene(int difficulty, int trailerId);
    // The current scene is up: its loading picture gone and the game not paused.
    ::testing::AssertionResult SceneUp(int maxPasses = 2000);
    // The player is the developer profile (game.ini's second one), for the developer
    // shortcuts of the scenes; kept across RestartAndCompare.
    void UseDeveloperProfile();

    // ---- Acting --------------------------------------------------------------------------
    // Clicks the widget whose "OnClickCallback" is the key (compared without letter case) and
    // that is under its own centre; fails naming every widget of that key and what covers it.
    ::testing::AssertionResult ClickKey(const std::string& key);
    // Clicks the exit and waits for its state, the scene up and idle there.
    ::testing::AssertionResult Enter(const std::string& exit, int state);
    // Clicks "Target_zoom_k" and waits until idle: the zoom is open.
    ::testing::AssertionResult OpenZoom(int k);
    // Clicks the close button of the open zoom's frame and waits until idle.
    ::testing::AssertionResult CloseZoom();
    // Holds the item, then opens "Target_zoom_" + k with it on the cursor (closing an open one
    // first): how an item gets into a small frame, whose close field covers the bar.
    ::testing::AssertionResult CarryIntoZoom(const std::string& item, int k);
    // Takes the item from the inventory bar onto the cursor: the bar opened by its button when
    // it is slid out, scrolled by its arrows until the item's slot shows, the item clicked (a
    // member of a stack: the stack's slot, whose shown member the cursor then carries).
    ::testing::AssertionResult HoldItem(const std::string& item);
    // HoldItem, then a click on the target.
    ::testing::AssertionResult UseItemOn(const std::string& item, const std::string& target);
    // Presses on the widget's centre and moves the mouse, at the same height, to the scene x
    // (the canvas x less the wide canvas's margin), releasing there.
    ::testing::AssertionResult Drag(const std::string& widget, int sceneX);
    // The cut-scene's skip button ("TrailerSkipBtn" + id), then idle.
    ::testing::AssertionResult SkipTrailer(int id);
    // A puzzle's skip: the player waits until the skip meter is full and clicks the hint button.
    ::testing::AssertionResult Skip();
    // A hint: the player waits until the hint is charged and clicks the hint button.
    ::testing::AssertionResult Hint();
    // Steps until nothing plays out (see the usage block); fails after maxPasses of 0.1 s
    // naming what still runs.
    ::testing::AssertionResult WaitUntilIdle(int maxPasses = 600);
    // What keeps the game from being idle; "" when it is.
    std::string Busy() const;
    // Waits as a player does for a meter: a second of clock a pass until it holds.
    ::testing::AssertionResult WaitForCharge(const std::function<bool()>& charged, const std::string& what,
                                             int maxSeconds = 400);

    // ---- Seeds (refused in story mode) ---------------------------------------------------
    // The item in the inventory (TInventory::AddItem) as the giving scene would hand it over.
    [[nodiscard]] ::testing::AssertionResult Seed(const std::string& item, const std::string& displayName,
                                                  const std::string& givingScene);
    // A value of the scene of that class (by its state), set by the setter; `what` names it
    // in the log.
    template <class TScene>
    [[nodiscard]] ::testing::AssertionResult SeedFlag(const std::string& what,
                                                      const std::function<void(TScene&)>& set,
                                                      int state = TScene::kState) {
        if (::testing::AssertionResult refused = Refused(what); !refused)
            return refused;
        TScene* scene = FindScene<TScene>(m_Game.App(), state);
        if (scene == nullptr)
            return ::testing::AssertionFailure() << "no scene of that class in state " << state << " to seed " << what;
        set(*scene);
        Logged("SceneWalk: seeded " + what + " in state " + std::to_string(state));
        return ::testing::AssertionSuccess();
    }
    // Whether the walk plays the story (booted without "-screen"; a walk that started by
    // "-screen" keeps its seeds across RestartAndCompare, whose restart drops it).
    bool StoryMode() const;

    // ---- Restart -------------------------------------------------------------------------
    // The player quits and comes back: idle first (closing saves nothing while an item
    // flies), the window's close button (which must save), a restart without "-screen", Play
    // continuing the save into the same state, the save written again at once; every element
    // under the save's root (each scene's and the HUD's) equals its text before the quit,
    // frame fractions aside, and the hint window's record aside (written, never read: a
    // continued game shows no message). Then the scene is up again.
    ::testing::AssertionResult RestartAndCompare();
    // The named elements under the root of the player's save file, as text; "(no file)" or
    // "(none)" for what is not there.
    std::vector<std::string> SavedElements(const std::vector<std::string>& names) const;
    // Every element under the save file's root by name (a repeated name gets "#2", "#3" ...).
    std::map<std::string, std::string> AllSavedElements() const;

    // ---- Sound ---------------------------------------------------------------------------
    // What was mixed since the last call, interleaved stereo.
    std::vector<int16_t> Heard() { return m_Game.Heard(); }
    // How often the sound effect was asked to play since the boot.
    int GetPlayCount(const std::string& id) const;
    // How many completion sounds the close-ups have played since the boot.
    int Completions() const;

    // ---- Hints ---------------------------------------------------------------------------
    // Whether the last hint's flight ends inside the widget's rectangle (layout coordinates).
    bool HintEndsOn(const std::string& widget) const;

    // ---- Screenshots ---------------------------------------------------------------------
    // Screenshots go into this folder (emptied), numbered in order: "03_name.png".
    void SetShotFolder(const std::string& folder);
    void Shot(const std::string& name);

private:
    ::testing::AssertionResult StartNewGame(int difficulty);
    ::testing::AssertionResult Refused(const std::string& what) const;
    static void Logged(const std::string& text);
    GameApp* App() const { return m_Game.App(); }

    GameHarness& m_Game;
    bool m_bDeveloper = false;
    bool m_bStartedInScene = false;   // booted by "-screen" before a RestartAndCompare
    std::string m_strShots;
    int m_iShot = 0;
};

// Whether the scene holds the widget among its targets; its cursor kind into *cursorKind.
bool HasTarget(const THiddenObjectGame* scene, const std::string& name, int* cursorKind = nullptr);

} // namespace vftest
