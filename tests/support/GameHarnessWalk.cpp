/*
 * Plays the game through the harness, one call per player action, and reports the first step that
 * fails as an assertion result. Actions click widgets by name or by click key and mostly end in
 * WaitUntilIdle, which polls Busy until nothing that finishes by itself is under way. Items reach
 * the cursor through HoldItem, on which UseItemOn and CarryIntoZoom build. Seeding puts items
 * straight into the inventory and is refused to a walk that plays the story. RestartAndCompare
 * quits, continues and checks that the save written again equals the one left behind.
 */
#include "tests/support/GameHarnessWalk.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/Difficulty.h"
#include "game/Menu.h"
#include "game/MessageBoxes.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/scene/SceneSkeleton.h"
#include "platform/Debug.h"
#include "platform/Widget.h"
#include "platform/WidgetManager.h"
#include "tests/support/FileText.h"
#include "tests/support/XmlText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace vftest {

namespace {

// A wait's pass: the largest step of the game clock its timing takes.
constexpr int kIdleStepMs = 100;
// The cut-scenes' skip keys begin so ("TrailerSkipBtn" + the cut-scene's id).
constexpr const char* kTrailerSkipKey = "TrailerSkipBtn";

// Equal apart from letter case. The size test comes first so that std::equal never reads past the
// end of b. The casts are needed because std::tolower is undefined for negative char values.
bool SameKey(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWithKey(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && SameKey(text.substr(0, prefix.size()), prefix);
}

// Null when there is no game, no current screen, or a screen of another class, so callers can use
// it both as a test and as a lookup.
TSceneSkeleton* CurrentScene(const GameApp* app) {
    return app == nullptr ? nullptr : dynamic_cast<TSceneSkeleton*>(app->m_pCurScreen);
}

// The save file's root element, parsed into the document; null without a file or a root.
const TiXmlElement* SaveRoot(const GameHarness& game, TiXmlDocument* document) {
    const std::string bytes = ReadFile(game.ProfileFile("Player.xml"));
    if (bytes.empty())
        return nullptr;
    // The element returned below belongs to the document, so the caller's document must outlive
    // every use of it.
    document->Parse(bytes.c_str());
    return document->RootElement();
}

// The hint window's element is written and never read back (a continued game shows no
// message): it takes no part in comparing a save with the save written after a load.
void RemoveWriteOnlyRecords(TiXmlElement* element) {
    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr;) {
        // The next sibling is fetched first because RemoveChild deletes the child, after which its
        // links can't be read.
        TiXmlElement* next = child->NextSiblingElement();
        if (std::string(child->Value()) == "HintWindow")
            element->RemoveChild(child);
        else
            RemoveWriteOnlyRecords(child);
        child = next;
    }
}

// An element's text as a continued game must write it again.
std::string Comparable(const std::string& text) {
    // Both sides of a comparison go through the same parse and print, so only content counts. Text
    // that yields no root element is compared as it stands, less its frame positions.
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (TiXmlElement* root = document.RootElement()) {
        RemoveWriteOnlyRecords(root);
        return WithoutFrameFractions(Print(root));
    }
    return WithoutFrameFractions(text);
}

} // namespace

// Cuts each m_fCurrentFrame attribute out whole, so saves that differ only in it compare equal.
// For example, m_fCurrentFrame="3.25" x="1" becomes x="1" with the space before it left in place.
std::string WithoutFrameFractions(std::string text) {
    const std::string key = "m_fCurrentFrame=\"";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        const size_t end = text.find('"', at + key.size());
        text.erase(at, end + 1 - at);
    }
    return text;
}

// ---- Starting ---------------------------------------------------------------------------------

// From the main menu through the difficulty dialog until the first scene is up.
::testing::AssertionResult SceneWalk::StartNewGame(int difficulty) {
    if (m_Game.State() != STATE_MAIN_MENU)
        return ::testing::AssertionFailure() << "a new game starts from the main menu, not from "
                                             << GetStateName(m_Game.State());
    TMenu* menu = App()->m_pMenu;
    // The click on Play has to wait until the menu is no longer busy with its fade.
    if (auto ready = m_Game.RunUntil([menu] { return !menu->IsBusy(); }, "the menu's fade-in"); !ready)
        return ready;
    if (auto play = m_Game.Click("MENU_play"); !play)
        return play;
    // The dialog is looked for right after the click, with no pass in between.
    if (!m_Game.HasWidget("difficulty_OK"))
        return ::testing::AssertionFailure() << "Play showed no difficulty dialog: the profile has a game";
    if (auto shown = m_Game.RunUntil([] { return !IsAnimationPlaying(DIFFICULTY_BEGIN); }, "the dialog's opening");
        !shown)
        return shown;
    if (auto box = m_Game.Click("difficulty_checkbox_" + std::to_string(difficulty)); !box)
        return box;
    if (auto ok = m_Game.Click("difficulty_OK"); !ok)
        return ok;
    GameApp* app = App();
    // A scene object can exist while the loading picture still covers it, so this wait only finds
    // the scene and SceneUp then waits until it can be played. The limit of 3000 passes is 30
    // seconds of game clock.
    if (auto entered = m_Game.RunUntil([app] { return CurrentScene(app) != nullptr; }, "the first scene", 3000);
        !entered)
        return entered;
    return SceneUp();
}

::testing::AssertionResult SceneWalk::NewGame(int difficulty, bool tutorial) {
    if (auto started = StartNewGame(difficulty); !started)
        return started;
    if (auto idle = WaitUntilIdle(); !idle)
        return idle;
    TTutorialWindow& steps = App()->m_TutorialWindow;
    // The tutorial choice comes in one of two ways. Either a yes/no box asks, and it is answered
    // for both values of the parameter, or the tutorial window is already showing and is skipped
    // only when no tutorial is wanted.
    if (App()->m_DlgYN.IsShown() && App()->m_DlgYN.GetKind() == YN_TUTORIAL) {
        if (auto answer = ClickKey(tutorial ? "YN_Yes" : "YN_No"); !answer)
            return answer;
        return WaitUntilIdle();
    }
    if (!tutorial && steps.m_bTutorialVisible) {
        if (auto skip = ClickKey("TUT_SKIP"); !skip)
            return skip;
        if (auto closed = WaitUntilIdle(); !closed)
            return closed;
        // Closing the window is not enough: tutorials must be off too, or a later one could get in
        // the way of the walk's clicks.
        if (steps.IsEnabled())
            return ::testing::AssertionFailure() << "the tutorial's skip button left tutorials on";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SceneWalk::NewGameIntoCutScene(int difficulty, int trailerId) {
    // Stops while the cut-scene is still running. There is no wait for idle here, because Busy
    // counts a cut-scene's skip button as busy and the wait would run through what the caller came
    // to see.
    if (auto started = StartNewGame(difficulty); !started)
        return started;
    const std::string key = kTrailerSkipKey + std::to_string(trailerId);
    return m_Game.RunUntil(
        [&key] {
            // The whole key is compared, not just its beginning, so waiting for cut-scene 1 is not
            // satisfied by the button of cut-scene 12.
            for (const auto& entry : gKvManager->GetWidgets())
                if (entry.second != nullptr && SameKey(entry.second->GetPropertyTextByName("OnClickCallback"), key))
                    return true;
            return false;
        },
        "the cut-scene's skip button " + key);
}

::testing::AssertionResult SceneWalk::Enter(const std::string& exit, int state) {
    if (auto click = m_Game.Click(exit); !click)
        return click;
    // Reaching the state comes first, then the end of loading, then idle. Waiting for idle alone
    // could succeed in the scene being left, before the change has begun.
    if (auto entered = m_Game.RunUntilState(state); !entered)
        return entered;
    if (auto up = SceneUp(); !up)
        return up;
    return WaitUntilIdle();
}

::testing::AssertionResult SceneWalk::SceneUp(int maxPasses) {
    GameHarness& game = m_Game;
    return game.RunUntil([&game] { return !IsGamePaused() && !game.HasWidget("LOADING_picture"); }, "the scene",
                         maxPasses);
}

void SceneWalk::UseDeveloperProfile() {
    // The flag outlives the running game: the name below is set on the GameApp, so
    // RestartAndCompare calls this again for the game it has restarted.
    m_bDeveloper = true;
    App()->m_strDeveloperProfile2 = App()->m_pMenu->GetPlayerName();
    Logged("SceneWalk: the player " + App()->m_strDeveloperProfile2 + " is the developer profile");
}

// ---- Acting -----------------------------------------------------------------------------------

::testing::AssertionResult SceneWalk::ClickKey(const std::string& key) {
    if (gKvManager == nullptr)
        return ::testing::AssertionFailure() << "no engine to find the key " << key << " in";
    // The names are gathered before anything is clicked, because a click can add or remove widgets
    // while the engine's container is being walked.
    std::vector<std::string> names;
    for (const auto& entry : gKvManager->GetWidgets())
        if (entry.second != nullptr && SameKey(entry.second->GetPropertyTextByName("OnClickCallback"), key))
            names.push_back(entry.second->GetName());
    if (names.empty())
        return ::testing::AssertionFailure() << "no widget has the click key " << key;
    // Sorting makes the order of the attempts the same on every run, whatever order the container
    // has.
    std::sort(names.begin(), names.end());
    std::ostringstream why;
    // Several widgets may share a key while only one can be reached. The first click that succeeds
    // ends the search, and the reasons of the refused ones are kept for the failure message.
    for (const std::string& name : names) {
        ::testing::AssertionResult click = m_Game.Click(name);
        if (click)
            return click;
        why << "\n  " << click.message();
    }
    return ::testing::AssertionFailure() << "no widget of the click key " << key << " can be clicked:" << why.str();
}

::testing::AssertionResult SceneWalk::OpenZoom(int k) {
    if (auto click = m_Game.Click("Target_zoom_" + std::to_string(k)); !click)
        return click;
    if (auto idle = WaitUntilIdle(); !idle)
        return idle;
    TSceneSkeleton* scene = CurrentScene(App());
    // Zooms count from 1 in widget names and from 0 in the scene, so k = 2 clicks "Target_zoom_2"
    // and checks IsZoomOpen(1). For a k outside the scene's description, or without such a scene,
    // the check is left out and only the click counts.
    if (scene != nullptr && k >= 1 && k <= int(scene->GetDescription().zooms.size()) && !scene->IsZoomOpen(k - 1))
        return ::testing::AssertionFailure() << "zoom " << k << " did not open";
    return ::testing::AssertionSuccess();
}

// Takes the item, then opens close-up k with it on the cursor: a small frame's close field lies
// over the whole bar while it is open, so the player brings the item in. Frame by frame while the
// frame opens: the press's release falls due (and is dropped) before the frame has opened.
::testing::AssertionResult SceneWalk::CarryIntoZoom(const std::string& item, int k) {
    TSceneSkeleton* scene = CurrentScene(App());
    // A close-up that is already open is closed first, so that the bar is free for taking the item
    // and the click below really opens the frame.
    if (scene != nullptr && k >= 1 && scene->IsZoomOpen(k - 1))
        if (auto closed = CloseZoom(); !closed)
            return closed;
    if (auto hold = HoldItem(item); !hold)
        return hold;
    if (auto open = m_Game.Click("Target_zoom_" + std::to_string(k)); !open)
        return open;
    // Five passes of 10 ms come before WaitUntilIdle, whose steps are 100 ms each. Going straight
    // to those would take the release and the opening in one jump.
    m_Game.Step(5);
    if (auto idle = WaitUntilIdle(); !idle)
        return idle;
    if (App()->m_Cursor.GetAttachment() == nullptr)
        return ::testing::AssertionFailure() << item << " did not stay on the cursor";
    // Looked up again because the passes since the first lookup may have replaced the current
    // screen.
    scene = CurrentScene(App());
    if (scene != nullptr && k >= 1 && k <= int(scene->GetDescription().zooms.size()) && !scene->IsZoomOpen(k - 1))
        return ::testing::AssertionFailure() << "zoom " << k << " did not open";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SceneWalk::CloseZoom() {
    // The large frame is asked first, so if both were open its button would be the one clicked.
    // The check at the end covers both frames, so a second one still open counts as a failure.
    const char* button = nullptr;
    if (App()->m_pZoomFrame->IsZoomOpen())
        button = "global_zoom_frame_close_button2";
    else if (App()->m_pMiniZoomFrame->IsZoomOpen())
        button = "global_minizoom_close_button";
    if (button == nullptr)
        return ::testing::AssertionFailure() << "no zoom is open";
    if (auto click = m_Game.Click(button); !click)
        return click;
    if (auto idle = WaitUntilIdle(); !idle)
        return idle;
    if (App()->m_pZoomFrame->IsZoomOpen() || App()->m_pMiniZoomFrame->IsZoomOpen())
        return ::testing::AssertionFailure() << "the zoom stayed open after " << button;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SceneWalk::HoldItem(const std::string& item) {
    TInventory& inventory = App()->m_Inventory;
    if (!inventory.HasItem(item))
        return ::testing::AssertionFailure() << item << " is not in the inventory";
    // The bar follows the inventory on its next frame (a seed adds items between frames).
    m_Game.Step();
    // A bar open under a mouse above it slides out a second later: the button brings it back.
    for (int tries = 0; tries < 3; ++tries) {
        // Each try opens the bar if needed and waits for idle. Since the bar may slide out during
        // that wait, it is asked again afterwards, and three rounds are allowed before giving up.
        if (!inventory.IsHudOpen())
            if (auto open = m_Game.Click("GAMEMENU_TARGETINVOPEN"); !open)
                return open;
        if (auto idle = WaitUntilIdle(); !idle)
            return idle;
        if (inventory.IsHudOpen())
            break;
    }
    if (!inventory.IsHudOpen())
        return ::testing::AssertionFailure() << "the inventory bar does not stay open";
    if (m_Game.Property("GAMEMENU_ListTarget", "Visible") == "1")
        return ::testing::AssertionFailure() << "the bar shows the hidden-object list, not the items: no "
                                             << item << " to take";
    // The bar's entry of the item: a stack shows in one entry, by the widget of its first member.
    std::vector<TInventoryItem> list;
    inventory.BuildDisplayList(&list);
    const TInventoryItem wanted{"", item};
    int entry = -1;
    // The first entry that is the item itself or belongs to its stack wins. From here on the
    // widget of that entry is the one to click, and it may have another name than the item asked
    // for.
    for (size_t i = 0; i < list.size() && entry < 0; ++i)
        if (list[i].inventoryWidgetName == item || IsSameStackGroup(list[i], wanted))
            entry = int(i);
    if (entry < 0)
        return ::testing::AssertionFailure() << item << " has no entry in the bar";
    const std::string shown = list[size_t(entry)].inventoryWidgetName;
    // Scrolls one arrow click at a time towards the entry, reading the first visible index afresh
    // each round. The limit of 100 clicks ends the loop if the bar stops moving; the wait for the
    // slot's position then follows.
    for (int clicks = 0; clicks < 100; ++clicks) {
        const int first = inventory.GetFirstVisible();
        if (entry >= first && entry < first + TInventory::kVisibleSlots)
            break;
        if (auto arrow = m_Game.Click(entry < first ? "GAMEMENU_LArrow" : "GAMEMENU_RArrow"); !arrow)
            return arrow;
        m_Game.Step();
    }
    // The bar slides to its new place before the slot is clicked.
    const double left = (entry - inventory.GetFirstVisible()) * 80 + 202;
    GameHarness& game = m_Game;
    // Slots are 80 apart from 202 on, so entry 3 with entry 1 first in view should rest at (3 - 1)
    // * 80 + 202 = 362. Less than one unit off counts as arrived, and an empty property, as for a
    // missing widget, keeps the wait going for up to 600 passes.
    if (auto settled = game.RunUntil(
            [&] {
                const std::string text = game.Property(shown, "Left");
                return !text.empty() && std::abs(std::atof(text.c_str()) - left) < 1.0;
            },
            shown + "'s slot", 600);
        !settled)
        return settled;
    if (auto click = m_Game.Click(shown); !click)
        return click;
    // A click that was accepted doesn't prove that the item was picked up, so the cursor is asked
    // what it holds.
    kvWidget* attached = App()->m_Cursor.GetAttachment();
    if (attached == nullptr || std::string(attached->GetName()) != shown)
        return ::testing::AssertionFailure() << "the click on " << shown << " left "
                                             << (attached == nullptr ? std::string("nothing") : attached->GetName())
                                             << " on the cursor";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SceneWalk::UseItemOn(const std::string& item, const std::string& target) {
    // Returns right after the click on the target; waiting for what the use sets off is left to
    // the caller.
    if (auto held = HoldItem(item); !held)
        return held;
    return m_Game.Click(target);
}

::testing::AssertionResult SceneWalk::Drag(const std::string& widget, int sceneX) {
    kvWidget* found = FindWidget(widget);
    if (found == nullptr)
        return ::testing::AssertionFailure() << "no widget named " << widget;
    Sexy::Widget* target = found->GetSexyWidget();
    float left = 0, top = 0;
    target->GetAbsPos(&left, &top);
    // The harness wants widget-local points, so the scene coordinate is moved by the widescreen
    // margin and then made relative to the widget's left edge. With a margin of 100 and a widget
    // at 300, scene x 400 becomes 400 + 100 - 300 = 200. The drag starts at the widget's centre
    // and keeps its height.
    const int margin = gKvManager->GetWidescreenOffset();
    const int fromX = target->mWidth / 2, y = target->mHeight / 2;
    return m_Game.Drag(widget, fromX, y, sceneX + margin - int(left), y);
}

::testing::AssertionResult SceneWalk::SkipTrailer(int id) {
    if (auto skip = ClickKey(kTrailerSkipKey + std::to_string(id)); !skip)
        return skip;
    return WaitUntilIdle();
}

::testing::AssertionResult SceneWalk::Skip() {
    THintManager& hints = App()->m_HintManager;
    // Hint and skip share one button, so the mode is checked first; otherwise the click would ask
    // for a hint instead.
    if (!hints.IsSkipMode())
        return ::testing::AssertionFailure() << "no skip: the hint button is not in skip mode here";
    if (auto full = WaitForCharge([&hints] { return hints.IsSkipMeterFull(); }, "the skip meter"); !full)
        return full;
    return m_Game.Click("GAMEMENU_hint_button");
}

::testing::AssertionResult SceneWalk::Hint() {
    THintManager& hints = App()->m_HintManager;
    // Only the charge is awaited here, and the call returns straight after the click, while the
    // hint may still be in flight.
    if (auto charged = WaitForCharge([&hints] { return hints.IsHintAvailable(); }, "the hint's charge"); !charged)
        return charged;
    return m_Game.Click("GAMEMENU_hint_button");
}

// Names the first thing found that still has to finish, or returns an empty text when the game is
// idle. The text ends up in WaitUntilIdle's failure message, so a new kind of activity needs a
// description of its own here.
std::string SceneWalk::Busy() const {
    const GameApp* app = App();
    if (app == nullptr)
        return "no game";
    if (gKvManager != nullptr)
        for (const auto& entry : gKvManager->GetWidgets())
            if (entry.second != nullptr &&
                StartsWithKey(entry.second->GetPropertyTextByName("OnClickCallback"), kTrailerSkipKey))
                return "the cut-scene of " + entry.second->GetPropertyTextByName("OnClickCallback");
    if (m_Game.HasWidget("LOADING_picture"))
        return "the loading picture";
    if (gAnimationManager != nullptr) {
        if (gAnimationManager->PendingEndCallbackCount() != 0)
            return "an end callback waiting for its step";
        // Looping animations are passed over: they never end, and counting them would keep the
        // game busy for ever.
        for (const auto& entry : gAnimationManager->GetContainers())
            if (entry.second != nullptr && entry.second->IsPlaying() && !entry.second->bLoop)
                return "the animation " + entry.first;
    }
    if (!app->m_Inventory.GetFlyInList().empty() || !app->m_Inventory.GetFlyBackList().empty())
        return "an item flying to the inventory";
    if (app->m_Cursor.GetReleaseFrame() != 0)
        return "the cursor's release of its item";
    if (app->m_Cursor.GetFlyBackCount() != 0)
        return "an object flying home from the cursor";
    if (app->m_pZoomFrame->IsAnimating() || app->m_pMiniZoomFrame->IsAnimating())
        return "a zoom frame's animation";
    // A leave time other than 0 means that the scene is about to be left, even though nothing may
    // be moving on screen.
    if (const TSceneSkeleton* scene = CurrentScene(app); scene != nullptr && scene->m_fLeaveTime != 0)
        return "the solved sub-scene's way back";
    return std::string();
}

::testing::AssertionResult SceneWalk::WaitUntilIdle(int maxPasses) {
    std::string busy;
    // Idle is tested before stepping, so a game that is already idle gets no extra pass. Closing
    // is tested first in each round, because a game that is ending would otherwise be waited for
    // or taken as idle.
    for (int i = 0; i <= maxPasses; ++i) {
        if (App()->IsClosing())
            return ::testing::AssertionFailure() << "the game closed while waiting for idle";
        busy = Busy();
        if (busy.empty())
            return ::testing::AssertionSuccess();
        m_Game.StepClock(kIdleStepMs);
    }
    return ::testing::AssertionFailure() << "after " << maxPasses << " steps of 0.1 s still not idle: " << busy
                                         << " (in " << GetStateName(m_Game.State()) << ")";
}

::testing::AssertionResult SceneWalk::WaitForCharge(const std::function<bool()>& charged, const std::string& what,
                                                    int maxSeconds) {
    GameHarness& game = m_Game;
    // The condition itself moves the clock on by a second whenever the charge is not there yet, so
    // each pass is worth a little over a second and a charge of 60 seconds takes about 60 passes
    // instead of 6000. That is why the limit in seconds can be handed over as a number of passes.
    return game.RunUntil(
        [&] {
            if (charged())
                return true;
            game.Clock().AdvanceSeconds(1);
            return false;
        },
        what, maxSeconds);
}

// ---- Seeds ------------------------------------------------------------------------------------

bool SceneWalk::StoryMode() const {
    // A start screen of 0 means that the game was booted without "-screen". The flag remembers a
    // walk that began in a scene, because after RestartAndCompare the new game has no start screen
    // any more. Without a game the walk counts as story.
    return !m_bStartedInScene && (App() == nullptr || App()->m_iStartScreen == 0);
}

::testing::AssertionResult SceneWalk::Refused(const std::string& what) const {
    // Success here means that seeding is allowed; the failure carries the refusal, so callers
    // return it as it is.
    if (StoryMode())
        return ::testing::AssertionFailure() << "seeding " << what
                                             << " is refused: the walk plays the story (booted without "
                                                "\"-screen\"), where everything comes by clicks";
    return ::testing::AssertionSuccess();
}

void SceneWalk::Logged(const std::string& text) { Sexy::OutputDebugText(text + "\n"); }

::testing::AssertionResult SceneWalk::Seed(const std::string& item, const std::string& displayName,
                                           const std::string& givingScene) {
    if (auto refused = Refused(item + " from " + givingScene); !refused)
        return refused;
    TInventory& inventory = App()->m_Inventory;
    // Checked before adding, so that a misspelt name fails here and not later as an item that
    // can't be found in the bar.
    if (!inventory.IsItemName(item))
        return ::testing::AssertionFailure() << item << " is no item of the inventory's template";
    inventory.AddItem(displayName, item, 0, false, 0);
    Logged("SceneWalk: seeded " + item + " (\"" + displayName + "\") as given by " + givingScene);
    return ::testing::AssertionSuccess();
}

// ---- Restart ----------------------------------------------------------------------------------

std::map<std::string, std::string> SceneWalk::AllSavedElements() const {
    TiXmlDocument document;
    std::map<std::string, std::string> elements;
    const TiXmlElement* root = SaveRoot(m_Game, &document);
    if (root == nullptr)
        return elements;
    for (const TiXmlElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        std::string name = child->Value();
        // Elements that share a name are kept apart by a counter in document order: a second Item
        // becomes Item#2 and a third Item#3. Reordering such elements therefore shows up as a
        // difference.
        for (int n = 2; elements.count(name) != 0; ++n)
            name = std::string(child->Value()) + "#" + std::to_string(n);
        elements[name] = Print(child);
    }
    return elements;
}

std::vector<std::string> SceneWalk::SavedElements(const std::vector<std::string>& names) const {
    TiXmlDocument document;
    const TiXmlElement* root = SaveRoot(m_Game, &document);
    std::vector<std::string> texts;
    // Gives one text for each name asked, in the same order, so results of two calls can be
    // compared by position.
    for (const std::string& name : names)
        texts.push_back(root != nullptr ? Print(root->FirstChildElement(name.c_str())) : "(no file)");
    return texts;
}

::testing::AssertionResult SceneWalk::RestartAndCompare() {
    // The save must be taken at rest, since something still moving could be stored halfway and
    // read differently after loading.
    if (auto idle = WaitUntilIdle(); !idle)
        return idle;
    const int state = m_Game.State();
    // The walk stays what it started as: the restart drops "-screen", not the walk's seeds.
    m_bStartedInScene = !StoryMode();
    // The continued game brings the mouse back where the menu's Play was clicked; the player's
    // mouse is put back where it rested, so that what lies under it is the same on both sides.
    const Sexy::WidgetManager* mouse = App()->GetWidgetManager();
    const int mouseX = mouse->mLastMouseX, mouseY = mouse->mLastMouseY;
    // Counted before the close request, so that the check below can demand exactly one new save;
    // an old file left in the folder would not pass for it.
    const int saves = m_Game.SaveCount();
    m_Game.RequestClose();
    if (m_Game.SaveCount() != saves + 1)
        return ::testing::AssertionFailure() << "closing the window in " << GetStateName(state) << " saved nothing";
    // Read before the restart, because the continued game writes to the same file.
    const std::map<std::string, std::string> before = AllSavedElements();
    if (before.empty())
        return ::testing::AssertionFailure() << "the save holds no element";
    if (auto back = m_Game.RestartAndContinue(state); !back)
        return back;
    if (m_bDeveloper)
        UseDeveloperProfile();
    // The step after the move lets the new game take in the mouse position before it saves.
    m_Game.MoveTo(mouseX, mouseY);
    m_Game.Step();
    // Written again before anything moves on, the save must read as it did.
    App()->SaveIfInScene();
    const std::map<std::string, std::string> after = AllSavedElements();
    std::ostringstream differences;
    // This loop finds elements that are gone or changed, the one after it those that are new. The
    // comparison uses the reduced texts, while the message prints the full ones.
    for (const auto& element : before) {
        const auto found = after.find(element.first);
        if (found == after.end())
            differences << "\n  " << element.first << " is gone";
        else if (Comparable(found->second) != Comparable(element.second))
            differences << "\n  " << element.first << " differs:\n    before: " << element.second
                        << "\n    after:  " << found->second;
    }
    for (const auto& element : after)
        if (before.count(element.first) == 0)
            differences << "\n  " << element.first << " is new";
    if (!differences.str().empty())
        return ::testing::AssertionFailure() << "the continued game's save differs from the one quit:"
                                             << differences.str();
    return SceneUp();
}

// ---- Sound and screenshots --------------------------------------------------------------------

int SceneWalk::GetPlayCount(const std::string& id) const { return App()->m_SoundEffects.GetPlayCount(id); }

int SceneWalk::Completions() const {
    return GetPlayCount("SE_SUCCESS1") + GetPlayCount("SE_SUCCESS2") + GetPlayCount("SE_SUCCESS3");
}

// True when the flight's target lies in the widget's rectangle, edges included: Left 100 and Width
// 50 accept x from 100 to 150. The widget must exist, because Property gives an empty text for a
// missing one and std::stoi throws on that.
bool SceneWalk::HintEndsOn(const std::string& widget) const {
    const kvVec2 at = App()->m_HintManager.GetFlightTarget(1);
    const int left = std::stoi(m_Game.Property(widget, "Left"));
    const int top = std::stoi(m_Game.Property(widget, "Top"));
    return at.x >= left && at.x <= left + std::stoi(m_Game.Property(widget, "Width")) && at.y >= top &&
           at.y <= top + std::stoi(m_Game.Property(widget, "Height"));
}

// The kind is written only when a target is found, so the caller's value stays as it was
// otherwise. Passing null asks for the presence alone.
bool HasTarget(const THiddenObjectGame* scene, const std::string& name, int* cursorKind) {
    for (const TargetObject& target : scene->GetTargets())
        if (target.widget == name) {
            if (cursorKind != nullptr)
                *cursorKind = target.cursorKind;
            return true;
        }
    return false;
}

// Deletes the folder with everything in it, so it must be one that holds nothing but screenshots.
// The error code keeps a failed removal from throwing, and numbering starts again at 1.
void SceneWalk::SetShotFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    m_strShots = folder;
    m_iShot = 0;
}

void SceneWalk::Shot(const std::string& name) {
    if (m_strShots.empty())
        return;
    ++m_iShot;
    // The leading zero keeps files in the order they were taken when sorted by name, up to 99: the
    // third shot named door is "03_door.png". A failed write is recorded as a test failure, but
    // the walk goes on.
    const std::string number = (m_iShot < 10 ? "0" : "") + std::to_string(m_iShot);
    EXPECT_TRUE(m_Game.SaveScreen(m_strShots + "/" + number + "_" + name + ".png")) << name;
}

} // namespace vftest
