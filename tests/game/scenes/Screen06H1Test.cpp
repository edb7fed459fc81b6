// Scene 06H1, the second hidden-object scene, as a player meets it from "-screen 1061": the first
// list in the big list (seven of eight plain objects, the screwdriver and the lampshade locked
// until case 1 and the thread), its reward and the way back to scene 06, the second list once
// scene 07 has moved on (the candies counted as one entry, case 2 freeing nothing) and its reward,
// the developer profile's second list at once, the tutorial step's press, the hints, the save,
// and the walk through both lists at difficulties 1 and 3.

#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/scenes/SceneTable.h"
#include "game/scenes/Screen_01.h"
#include "game/scenes/Screen_06.h"
#include "game/scenes/Screen_06H1.h"
#include "game/scenes/Screen_07.h"
#include "platform/Random.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

using vftest::GameHarness;
using vftest::SceneWalk;

// The list entries as the player reads them, and the widgets that answer them.
const std::map<std::string, std::vector<std::string>> kWidgetsOfEntry = {
    {"Bone", {"i_bone"}},
    {"Baseball", {"i_baseball"}},
    {"Dice", {"i_dice"}},
    {"Glove", {"i_glove"}},
    {"Tiger", {"i_tiger"}},
    {"Lightbulb", {"i_lightbulb"}},
    {"Meter", {"i_meter"}},
    {"Scorpion", {"i_scorpion"}},
    {"Screw Driver", {"i_screwdriver"}},
    {"Lampshade", {"i_lampshade"}},
    {"North Amerika", {"i_North_Amerika"}},
    {"Bottle", {"i_bottle"}},
    {"Harmonica", {"i_harmonica"}},
    {"Pin", {"i_pin"}},
    {"Thimble", {"i_thimble"}},
    {"Wrench", {"i_wrench"}},
    {"Weight", {"i_weight"}},
    {"Candy", {"i_candy1", "i_candy2", "i_candy3", "i_candy4", "i_candy5"}},
    {"Bucket", {"i_bucket"}},
};
const std::vector<std::string> kPlainObjects = {"i_bone",  "i_baseball",  "i_dice",  "i_glove",
                                                "i_tiger", "i_lightbulb", "i_meter", "i_scorpion"};
const char* const kTutorialText =
    "You have to find all the items on your list to receive a special tool from it to help you with your "
    "investigation. This item will be stored in your inventory so you can use it later. Click the Hint button in a "
    "Hidden Object Scene and an item from your list will be revealed in the scene. After each hint, you'll need to "
    "let your hint meter recharge before you can use it again.";
// The list's colours of an entry that waits and of one that does not (lower case).
constexpr const char* kDependencyColour = "0xfff1e916";
constexpr const char* kPlainColour = "0xffffffff";

// A new game at that difficulty whose first scene is this one, the generator seeded first, so
// that the object the first list drops is the same on every run.
::testing::AssertionResult EnterSceneOf(GameHarness& game, SceneWalk& walk, int difficulty, unsigned int seed) {
    if (::testing::AssertionResult menu = game.BootToMenu({"-screen", "1061"}); !menu)
        return menu;
    Sexy::SRand(seed);
    if (::testing::AssertionResult started = walk.NewGame(difficulty, false); !started)
        return started;
    if (game.State() != STATE_SCREEN_06H1)
        return ::testing::AssertionFailure() << "in state " << game.State();
    return ::testing::AssertionSuccess();
}

class Screen06H1Test : public ::testing::Test {
protected:
    // The new game in this scene (EnterSceneOf).
    ::testing::AssertionResult EnterScene(int difficulty = 1, unsigned int seed = 1) {
        return EnterSceneOf(game, walk, difficulty, seed);
    }
    // Arrived in scene 06 (by "Target_Back" or after a reward), up and idle. The game began in
    // this scene, so the first arrival is 06's first visit: its cut-scene skipped and the trunk
    // opened with the scissors, as the story has it before the player first gets in here.
    ::testing::AssertionResult ArriveIn06() {
        if (::testing::AssertionResult back = game.RunUntilState(STATE_SCREEN_06, 400); !back)
            return back;
        if (::testing::AssertionResult up = walk.SceneUp(); !up)
            return up;
        TScreen_06* six = FindScene<TScreen_06>(App());
        if (six->m_iCurState == 0) {
            const std::string skip = "T" + std::to_string(TScreen_06::TRAILER_NUMBER) + "_skip";
            if (::testing::AssertionResult shown =
                    game.RunUntil([&] { return game.HasWidget(skip); }, "06's cut-scene", 400);
                !shown)
                return shown;
            if (::testing::AssertionResult skipped = walk.SkipTrailer(TScreen_06::TRAILER_NUMBER); !skipped)
                return skipped;
        }
        if (::testing::AssertionResult idle = walk.WaitUntilIdle(); !idle)
            return idle;
        if (six->m_bScissorsUsed)
            return ::testing::AssertionSuccess();
        if (::testing::AssertionResult seeded = walk.Seed("inventory_scissors", "Scissors", "Screen_02"); !seeded)
            return seeded;
        if (::testing::AssertionResult cut = walk.UseItemOn("inventory_scissors", "Target_use_scissors"); !cut)
            return cut;
        return walk.WaitUntilIdle();
    }
    // From scene 06 into this scene again by the trunk's way in, which 06 shows while this
    // scene has work.
    ::testing::AssertionResult EnterFrom06() {
        if (game.State() != STATE_SCREEN_06)
            return ::testing::AssertionFailure() << "not in scene 06 but in state " << game.State();
        if (!game.Shown("Target_Screen_06_h1"))
            return ::testing::AssertionFailure() << "scene 06 shows no way into the trunk";
        if (::testing::AssertionResult way = game.Click("Target_Screen_06_h1"); !way)
            return way;
        if (::testing::AssertionResult entered = game.RunUntilState(STATE_SCREEN_06H1, 400); !entered)
            return entered;
        if (::testing::AssertionResult up = walk.SceneUp(); !up)
            return up;
        return walk.WaitUntilIdle();
    }
    // "Target_Back", then in scene 06 (ArriveIn06).
    ::testing::AssertionResult BackTo06() {
        if (::testing::AssertionResult back = game.Click("Target_Back"); !back)
            return back;
        return ArriveIn06();
    }
    TScreen_06H1& Scene() const { return *FindScene<TScreen_06H1>(game.App()); }
    GameApp* App() const { return game.App(); }

    // The entries the big list shows, slot by slot: the label's text, on show.
    std::vector<std::string> ListShown() {
        std::vector<std::string> texts;
        for (int i = 1; i <= 9; ++i) {
            const std::string slot = "HOList_BItem" + std::to_string(i);
            if (game.Shown(slot))
                texts.push_back(game.Property(slot, "Text"));
        }
        return texts;
    }
    // The slot of the entry in the big list ("" when none holds it).
    std::string SlotOf(const std::string& entry) const {
        const THiddenObjectsList& list = App()->m_HOList;
        for (int i = 1; i <= list.GetUsedCount(); ++i)
            if (list.GetSlot(i).displayName == entry)
                return "HOList_BItem" + std::to_string(i);
        return "";
    }
    // A slot label's colour, in lower case.
    std::string Colour(const std::string& slot) const {
        std::string colour = game.Property(slot, "Color");
        std::transform(colour.begin(), colour.end(), colour.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return colour;
    }
    // The entries of the list, as the HUD holds them.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        const THiddenObjectsList& list = App()->m_HOList;
        for (int i = 1; i <= list.GetUsedCount(); ++i)
            names.push_back(list.GetSlot(i).displayName);
        return names;
    }
    // A click on the object, then idle (its flight to the list over).
    ::testing::AssertionResult Find(const std::string& widget) {
        if (::testing::AssertionResult click = game.Click(widget); !click)
            return click << " (" << widget << ")";
        return walk.WaitUntilIdle();
    }
    // Every object of the entries the list shows, but the ones named.
    ::testing::AssertionResult FindListed(const std::vector<std::string>& except = {}) {
        for (const std::string& entry : Entries()) {
            if (std::find(except.begin(), except.end(), entry) != except.end())
                continue;
            const auto widgets = kWidgetsOfEntry.find(entry);
            if (widgets == kWidgetsOfEntry.end())
                return ::testing::AssertionFailure() << "the list shows \"" << entry << "\", which no object answers";
            for (const std::string& widget : widgets->second) {
                const HiddenObjectInstance* instance = Instance(widget);
                if (instance != nullptr && instance->bFound)
                    continue;
                if (::testing::AssertionResult found = Find(widget); !found)
                    return found;
            }
        }
        return ::testing::AssertionSuccess();
    }
    // The first list found as the player finds it, up to the found window.
    ::testing::AssertionResult SolveFirstList() {
        if (::testing::AssertionResult plain = FindListed({"Screw Driver", "Lampshade"}); !plain)
            return plain;
        if (::testing::AssertionResult open = Find("Target_click_case1"); !open)
            return open;
        if (::testing::AssertionResult screwdriver = Find("i_screwdriver"); !screwdriver)
            return screwdriver;
        if (::testing::AssertionResult thread = UseThread(); !thread)
            return thread;
        return Find("i_lampshade");
    }
    // The thread taken from the floor and used on its hook.
    ::testing::AssertionResult UseThread() {
        if (::testing::AssertionResult take = game.Click("u_thread"); !take)
            return take;
        if (::testing::AssertionResult use = game.Click("Target_use_thread"); !use)
            return use;
        return walk.WaitUntilIdle();
    }
    // The found window's OK, then back in scene 06 (ArriveIn06).
    ::testing::AssertionResult TakeRewardAndLeave() {
        if (::testing::AssertionResult ok = walk.ClickKey("SOF_OK"); !ok)
            return ok;
        return ArriveIn06();
    }
    // Scene 07 has moved on (the seller's stage), seeded while the player stands in scene 06,
    // which shows it at its next refresh: the player looks into zoom 3 and out again.
    ::testing::AssertionResult SeedSellerStage() {
        if (::testing::AssertionResult seeded =
                walk.SeedFlag<TScreen_07>("the seller's stage 1", [](TScreen_07& s) { s.m_iCurState = 1; });
            !seeded)
            return seeded;
        if (::testing::AssertionResult open = walk.OpenZoom(3); !open)
            return open;
        return walk.CloseZoom();
    }
    bool IsTarget(const std::string& name) const {
        const std::vector<TargetObject>& targets = Scene().GetTargets();
        return std::any_of(targets.begin(), targets.end(), [&](const TargetObject& t) { return t.widget == name; });
    }
    const HiddenObjectInstance* Instance(const std::string& widget) const {
        return Scene().FindInstance(widget);
    }

    // The first list's checks at that difficulty (below).
    void FirstListAt(int difficulty);
    // The first reward taken with the developer name the player's (0), another (1) or empty (2).
    void DeveloperCase(int developer, bool secondListAtOnce);
    // The walk through both lists at that difficulty (below).
    void WalkBothLists(int difficulty);

    GameHarness game;
    SceneWalk walk{game};
};

// The first list, seeded: nine entries on show in the big list, seven of the eight plain objects
// (the one dropped keeps its picture but no click), the screwdriver and the lampshade last, in
// the dependency colour at difficulty 1 only and locked until case 1 and the thread.
void Screen06H1Test::FirstListAt(int difficulty) {
    {
        ASSERT_TRUE(EnterScene(difficulty, 7));
        EXPECT_TRUE(App()->m_HOList.IsBigMode());
        const std::vector<std::string> shown = ListShown();
        ASSERT_EQ(shown.size(), 9u);
        const std::vector<std::string> entries = Entries();
        EXPECT_EQ(entries[7], "Screw Driver");
        EXPECT_EQ(entries[8], "Lampshade");
        EXPECT_EQ(shown[7], "Screw Driver");
        EXPECT_EQ(shown[8], "Lampshade");
        int dropped = 0;
        for (const std::string& widget : kPlainObjects) {
            const bool listed = Instance(widget) != nullptr;
            EXPECT_TRUE(game.Shown(widget)) << widget << " shows, listed or not";
            EXPECT_EQ(game.Property(widget + "_sh", "Visible"), "1") << widget << "'s shadow, under it";
            if (!listed) {
                ++dropped;
                EXPECT_EQ(game.Property(widget, "OnClickCallback"), "") << widget << " finds nothing";
                // A click on it finds nothing: it stays, the list stays.
                ASSERT_TRUE(Find(widget));
                EXPECT_TRUE(game.Shown(widget));
                EXPECT_EQ(ListShown().size(), 9u);
            }
        }
        EXPECT_EQ(dropped, 1);
        const std::string colour = difficulty == 1 ? kDependencyColour : kPlainColour;
        EXPECT_EQ(Colour(SlotOf("Screw Driver")), colour);
        EXPECT_EQ(Colour(SlotOf("Lampshade")), colour);

        // Locked: the screwdriver lies under the lid of case 1, a click on the lampshade finds nothing.
        EXPECT_FALSE(game.Shown("i_screwdriver"));
        EXPECT_TRUE(game.Shown("Target_click_case1"));
        EXPECT_TRUE(game.Shown("i_lampshade"));
        ASSERT_TRUE(Find("i_lampshade"));
        EXPECT_FALSE(Instance("i_lampshade")->bFound);
        EXPECT_FALSE(Instance("i_lampshade")->bAccesible);
        EXPECT_FALSE(Instance("i_screwdriver")->bAccesible);
        EXPECT_TRUE(game.Shown("i_lampshade"));
        EXPECT_EQ(ListShown().size(), 9u);

        // Case 1 frees the screwdriver (its lid goes), the thread the lampshade.
        ASSERT_TRUE(Find("Target_click_case1"));
        EXPECT_TRUE(Scene().m_bCase1Clicked);
        EXPECT_FALSE(IsTarget("Target_click_case1"));
        EXPECT_TRUE(game.Shown("i_screwdriver"));
        EXPECT_EQ(Colour(SlotOf("Screw Driver")), kPlainColour);
        EXPECT_EQ(Colour(SlotOf("Lampshade")), colour);
        ASSERT_TRUE(Find("i_screwdriver"));
        EXPECT_TRUE(Instance("i_screwdriver")->bFound);
        EXPECT_FALSE(game.Shown("i_screwdriver"));
        EXPECT_FALSE(game.Shown("i_screwdriver_sh"));
        ASSERT_TRUE(UseThread());
        EXPECT_TRUE(Scene().m_bThreadUsed);
        EXPECT_FALSE(game.Shown("u_thread"));
        EXPECT_FALSE(game.Shown("Target_use_thread"));
        EXPECT_TRUE(game.Shown("s06h1_thread_tied"));
        EXPECT_EQ(Colour(SlotOf("Lampshade")), kPlainColour);
        ASSERT_TRUE(Find("i_lampshade"));
        EXPECT_TRUE(Instance("i_lampshade")->bFound);
    }
}

TEST_F(Screen06H1Test, TheFirstListAtDifficulty1) { FirstListAt(1); }
TEST_F(Screen06H1Test, TheFirstListAtDifficulty3) { FirstListAt(3); }

// Two seeds drop two different objects: the shortened list is the generator's.
TEST(Screen06H1SeedTest, TheDroppedObjectFollowsTheGenerator) {
    std::vector<std::string> droppedBySeed;
    for (unsigned int seed : {1u, 2u, 3u, 4u}) {
        GameHarness game;
        SceneWalk walk(game);
        game.SetDrawing(false);
        ASSERT_TRUE(EnterSceneOf(game, walk, 1, seed));
        TScreen_06H1* scene = FindScene<TScreen_06H1>(game.App());
        for (const std::string& widget : kPlainObjects)
            if (scene->FindInstance(widget) == nullptr)
                droppedBySeed.push_back(widget);
    }
    ASSERT_EQ(droppedBySeed.size(), 4u);
    std::vector<std::string> distinct = droppedBySeed;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GT(distinct.size(), 1u) << "every seed dropped " << droppedBySeed[0];
}

// The reward: the found window with the screwdriver; OK puts it into the inventory without a
// flight, and a second of game clock later the scene changes to scene 06, whose way in stays shut
// until scene 07 moves on.
TEST_F(Screen06H1Test, TheScrewdriverComesWithOkAndTheWayBackASecondLater) {
    ASSERT_TRUE(EnterScene());
    std::vector<std::string> listed;
    for (const std::string& widget : kPlainObjects)
        if (Instance(widget) != nullptr)
            listed.push_back(widget);
    ASSERT_TRUE(SolveFirstList());
    ASSERT_TRUE(App()->m_HOFoundWindow.IsVisible());
    EXPECT_EQ(game.Property("sof_item_text", "Text"), "Screwdriver");
    EXPECT_EQ(Scene().m_iCurState, TScreen_06H1::STAGE_FIRST_DONE);
    EXPECT_FALSE(App()->m_Inventory.HasItem(TScreen_06H1::SCREWDRIVER));
    EXPECT_TRUE(ListShown().empty()) << "the list is done";
    for (const std::string& widget : listed) {
        EXPECT_FALSE(game.Shown(widget)) << widget;
    }

    ASSERT_TRUE(walk.ClickKey("SOF_OK"));
    const float okAt = GetGameTime();
    EXPECT_TRUE(App()->m_Inventory.HasItem(TScreen_06H1::SCREWDRIVER));
    EXPECT_FALSE(App()->m_Inventory.IsFlyInRunning()) << "added without a flight";
    ASSERT_TRUE(game.RunUntil([&] { return GetGameTime() >= okAt + 0.9f; }, "0.9 s of game clock", 200));
    EXPECT_EQ(game.State(), STATE_SCREEN_06H1);
    EXPECT_FALSE(game.HasWidget("LOADING_picture")) << "not before a second";
    ASSERT_TRUE(ArriveIn06());
    EXPECT_FALSE(Scene().HasPendingWork(nullptr)) << "nothing until scene 07 moves on";

    // Until then scene 06 shows no way back in, nor its sparkle.
    EXPECT_EQ(Scene().m_iCurState, TScreen_06H1::STAGE_FIRST_DONE);
    EXPECT_FALSE(game.Shown("Target_Screen_06_h1"));
    EXPECT_FALSE(game.Shown("Particle_Screen_06_h1"));
    EXPECT_TRUE(FindScene<TScreen_06>(App())->m_bScissorsUsed) << "the trunk is open";
}

// The second list, once scene 07 has moved on: nine entries, every one shown (the generator
// drops none), the candies one entry that counts five, the bucket takeable from the start and
// case 2 freeing nothing; its reward and the way back, after which the scene has no more work.
TEST_F(Screen06H1Test, TheSecondListHoldsNineEntriesWithFiveCandiesAndPaysTheBucket) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(SolveFirstList());
    ASSERT_TRUE(TakeRewardAndLeave());
    ASSERT_TRUE(SeedSellerStage());
    EXPECT_TRUE(Scene().HasPendingWork(nullptr));
    ASSERT_TRUE(EnterFrom06());
    EXPECT_EQ(Scene().m_iCurState, TScreen_06H1::STAGE_SECOND_LIST);
    EXPECT_TRUE(App()->m_HOList.IsBigMode());
    const std::vector<std::string> shown = ListShown();
    EXPECT_EQ(shown, std::vector<std::string>({"North Amerika", "Bottle", "Harmonica", "Pin", "Thimble", "Wrench",
                                               "Weight", "Candy(0/5)", "Bucket"}));
    const std::vector<std::string> entries = Entries();
    for (const auto& entry : kWidgetsOfEntry)
        if (std::find(entries.begin(), entries.end(), entry.first) != entries.end())
            for (const std::string& widget : entry.second) {
                EXPECT_TRUE(game.Shown(widget)) << widget;
                EXPECT_TRUE(Instance(widget)->bAccesible) << widget;
            }
    EXPECT_FALSE(game.Shown("i_bone")) << "the first list's objects stay hidden";
    EXPECT_TRUE(IsTarget("Target_click_case2"));

    // Case 2 opens and frees nothing: every object was free before.
    ASSERT_TRUE(Find("Target_click_case2"));
    EXPECT_TRUE(Scene().m_bCase2Clicked);
    EXPECT_FALSE(IsTarget("Target_click_case2"));
    for (const HiddenObject& record : Scene().GetHiddenObjects())
        for (const HiddenObjectInstance& instance : record.instances)
            EXPECT_FALSE(instance.bHasDependency) << instance.widget;

    ASSERT_TRUE(Find("i_bucket"));
    ASSERT_TRUE(Find("i_candy3"));
    EXPECT_EQ(game.Property(SlotOf("Candy"), "Text"), "Candy(1/5)");
    ASSERT_TRUE(FindListed({"Bucket"}));
    ASSERT_TRUE(App()->m_HOFoundWindow.IsVisible());
    EXPECT_EQ(game.Property("sof_item_text", "Text"), "Bucket");
    EXPECT_EQ(Scene().m_iCurState, TScreen_06H1::STAGE_SECOND_DONE);
    ASSERT_TRUE(TakeRewardAndLeave());
    EXPECT_TRUE(App()->m_Inventory.HasItem(TScreen_06H1::BUCKET));
    EXPECT_FALSE(Scene().HasPendingWork(nullptr));
    EXPECT_FALSE(game.Shown("Target_Screen_06_h1")) << "scene 06 shows no way in any more";
    std::vector<int> visited;
    EXPECT_FALSE(Scene().HasPendingWork(&visited));
    EXPECT_EQ(visited, std::vector<int>({1061}));
    EXPECT_FALSE(Scene().HasPendingWork(&visited)) << "visited once";
}

// The pending work by stage and scene 07's stage.
TEST_F(Screen06H1Test, ThePendingWorkTable) {
    ASSERT_TRUE(EnterScene());
    struct Case {
        int stage;
        int sellerStage;
        bool pending;
    };
    const Case cases[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}, {1, 2, true}, {2, 0, true}, {3, 1, false}};
    TScreen_07* seller = FindScene<TScreen_07>(App());
    ASSERT_NE(seller, nullptr);
    const int stage = Scene().m_iCurState;
    for (const Case& c : cases) {
        Scene().m_iCurState = c.stage;
        seller->m_iCurState = c.sellerStage;
        EXPECT_EQ(Scene().HasPendingWork(nullptr), c.pending) << c.stage << "/" << c.sellerStage;
    }
    Scene().m_iCurState = stage;
    seller->m_iCurState = 0;
}

// The developer profile: its name (the second developer name) starts the second list at once
// when the first reward is taken; another name, or an empty developer name, leaves as usual.
void Screen06H1Test::DeveloperCase(int developer, bool secondListAtOnce) {
    ASSERT_TRUE(EnterScene());
    if (developer == 0)
        walk.UseDeveloperProfile();
    else
        App()->m_strDeveloperProfile2 = developer == 1 ? App()->m_pMenu->GetPlayerName() + "x" : "";
    ASSERT_TRUE(SolveFirstList());
    ASSERT_TRUE(walk.ClickKey("SOF_OK"));
    EXPECT_TRUE(App()->m_Inventory.HasItem(TScreen_06H1::SCREWDRIVER));
    game.Step(300);
    if (secondListAtOnce) {
        EXPECT_EQ(game.State(), STATE_SCREEN_06H1);
        EXPECT_EQ(Scene().m_iCurState, TScreen_06H1::STAGE_SECOND_LIST);
        EXPECT_EQ(ListShown().size(), 9u);
        EXPECT_TRUE(game.Shown("i_bucket"));
    } else {
        EXPECT_EQ(game.State(), STATE_SCREEN_06);
        EXPECT_EQ(Scene().m_iCurState, TScreen_06H1::STAGE_FIRST_DONE);
    }
}

TEST_F(Screen06H1Test, TheDeveloperProfileStartsTheSecondListAtOnce) { DeveloperCase(0, true); }
TEST_F(Screen06H1Test, AnotherNameThanTheDevelopersLeaves) { DeveloperCase(1, false); }
TEST_F(Screen06H1Test, AnEmptyDeveloperNameMatchesNobody) { DeveloperCase(2, false); }

// With the tutorial accepted the step shows on entry, pointing at the list; the first press
// closes it, is no misclick and still reaches the object under it.
TEST_F(Screen06H1Test, TheFirstPressClosesTheTutorialStepAndIsNoMisclick) {
    ASSERT_TRUE(EnterScene());
    EXPECT_FALSE(App()->m_TutorialWindow.m_bTutorialVisible) << "no step without the tutorial";
    EXPECT_EQ(Scene().m_iTutorialStep, -1);
    ASSERT_TRUE(BackTo06());
    ASSERT_TRUE(walk.SeedFlag<TScreen_01>("the tutorial accepted", [](TScreen_01& s) { s.m_bTutorialAccepted = true; }));
    App()->m_TutorialWindow.SetEnabled(true);
    ASSERT_TRUE(EnterFrom06());
    EXPECT_EQ(Scene().m_iTutorialStep, 0);
    EXPECT_TRUE(game.Shown("tut_text"));
    EXPECT_EQ(game.Property("tut_text", "Text"), kTutorialText);
    EXPECT_TRUE(App()->m_TutorialWindow.m_bTutorialVisible);

    std::string object;
    for (const std::string& widget : kPlainObjects)
        if (Instance(widget) != nullptr)
            object = widget;
    const size_t clicks = Scene().GetRecentClicks().size();
    ASSERT_TRUE(game.Click(object));
    EXPECT_EQ(Scene().m_iTutorialStep, 1);
    EXPECT_FALSE(App()->m_TutorialWindow.m_bTutorialVisible);
    EXPECT_EQ(Scene().GetRecentClicks().size(), clicks) << "the press is no misclick";
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(Instance(object)->bFound) << "the press went on to the object";
    EXPECT_FALSE(game.HasWidget("tut_text"));

    // From then on the misclick rule counts the presses on nothing.
    game.ClickAt(500, 20);
    EXPECT_EQ(Scene().GetRecentClicks().size(), clicks + 1);

    // The step is not shown again on the next entry.
    ASSERT_TRUE(BackTo06());
    ASSERT_TRUE(EnterFrom06());
    EXPECT_FALSE(App()->m_TutorialWindow.m_bTutorialVisible);
}

// The step still on screen when the player quits comes back with the game; this run has no
// tutorial answer of scene 01, yet the first press still closes the step and is no misclick.
TEST_F(Screen06H1Test, AfterARestartTheFirstPressStillClosesTheStep) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(BackTo06());
    ASSERT_TRUE(walk.SeedFlag<TScreen_01>("the tutorial accepted", [](TScreen_01& s) { s.m_bTutorialAccepted = true; }));
    App()->m_TutorialWindow.SetEnabled(true);
    ASSERT_TRUE(EnterFrom06());
    ASSERT_TRUE(game.Shown("tut_text"));

    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_EQ(game.State(), STATE_SCREEN_06H1);
    EXPECT_FALSE(FindScene<TScreen_01>(App())->m_bTutorialAccepted) << "a new run";
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(game.Shown("tut_text")) << "the step is back";
    EXPECT_EQ(Scene().m_iTutorialStep, 0);
    const size_t clicks = Scene().GetRecentClicks().size();
    game.ClickAt(500, 20);
    EXPECT_EQ(Scene().GetRecentClicks().size(), clicks) << "the press is no misclick";
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(App()->m_TutorialWindow.m_bTutorialVisible);
    EXPECT_FALSE(game.HasWidget("tut_text")) << "the step is closed";
    game.ClickAt(500, 20);
    EXPECT_EQ(Scene().GetRecentClicks().size(), clicks + 1) << "the next press on nothing counts";
}

// The hints: a list object first, then the thread; with only the screwdriver locked, case 1,
// which leaves the hint charged; with nothing left, nothing to do.
TEST_F(Screen06H1Test, TheHintOrder) {
    ASSERT_TRUE(EnterScene());
    TScreen_06H1& scene = Scene();
    EXPECT_TRUE(scene.MakeHint()) << "a list object";
    ASSERT_TRUE(FindListed({"Screw Driver", "Lampshade"}));
    EXPECT_TRUE(scene.MakeHint()) << "the thread and its hook";
    ASSERT_TRUE(UseThread());
    EXPECT_TRUE(scene.MakeHint()) << "the lampshade, free now";
    ASSERT_TRUE(Find("i_lampshade"));
    EXPECT_FALSE(scene.MakeHint()) << "case 1, the charge kept";
    EXPECT_FALSE(game.LogContains("Nothing to do here now"));
    ASSERT_TRUE(Find("Target_click_case1"));
    EXPECT_TRUE(scene.MakeHint()) << "the screwdriver, free now";
    // The hint button on the first list's last object.
    ASSERT_TRUE(walk.Hint());
    const kvVec2 aim = App()->m_HintManager.GetFlightTarget(1);
    kvWidget* screwdriver = FindWidget("i_screwdriver");
    ASSERT_NE(screwdriver, nullptr);
    EXPECT_GE(aim.x, screwdriver->GetPropertyFloatByName("Left"));
    EXPECT_LE(aim.x, screwdriver->GetPropertyFloatByName("Left") + screwdriver->GetPropertyFloatByName("Width"));
}

// The save: "version", "m_iCurrentMessage", the three flags as "1"/"0", the three animations,
// then the objects with the stage.
TEST_F(Screen06H1Test, TheSavedElement) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(Find("Target_click_case1"));
    Scene().SaveScreenState();
    const TiXmlElement* outer = App()->GetSaveRoot()->FirstChildElement("SCREEN_06H1_State");
    ASSERT_NE(outer, nullptr);
    const TiXmlElement* inner = outer->FirstChildElement("Screen_06H1");
    ASSERT_NE(inner, nullptr);
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = inner->FirstAttribute(); a != nullptr; a = a->Next())
        names.push_back(a->Name());
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              std::vector<std::string>({"version", "m_iCurrentMessage", "m_bCase1Clicked", "m_bCase2Clicked",
                                        "m_bThreadUsed"}));
    EXPECT_STREQ(inner->Attribute("m_iCurrentMessage"), "-1");
    EXPECT_STREQ(inner->Attribute("m_bCase1Clicked"), "1");
    EXPECT_STREQ(inner->Attribute("m_bCase2Clicked"), "0");
    std::vector<std::string> children;
    for (const TiXmlElement* e = inner->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        children.push_back(e->Value());
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.back(), "HiddenObjectGame");
}

// The walk through both lists: the first list's seven plain objects, case 1 and the screwdriver,
// the thread and the lampshade, a restart after the fourth find, the reward and scene 06; then,
// once scene 07 has moved on, the second list with its five candies to the bucket and scene 06
// again. Every text looked up is in the export.
void Screen06H1Test::WalkBothLists(int difficulty) {
    vftest::TextLookupRecord texts;
    game.SetDrawing(false);
    ASSERT_TRUE(EnterScene(difficulty));
    std::vector<std::string> plain;
    for (const std::string& entry : Entries())
        if (entry != "Screw Driver" && entry != "Lampshade")
            plain.push_back(kWidgetsOfEntry.at(entry)[0]);
    ASSERT_EQ(plain.size(), 7u);
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_TRUE(Find(plain[i]));
        if (i == 3) {
            ASSERT_TRUE(walk.RestartAndCompare());
            ASSERT_EQ(game.State(), STATE_SCREEN_06H1);
            EXPECT_EQ(Entries().size(), 9u) << "the list as it was";
        }
    }
    ASSERT_TRUE(Find("Target_click_case1"));
    ASSERT_TRUE(Find("i_screwdriver"));
    ASSERT_TRUE(UseThread());
    ASSERT_TRUE(Find("i_lampshade"));
    ASSERT_TRUE(TakeRewardAndLeave());
    EXPECT_TRUE(game.App()->m_Inventory.HasItem(TScreen_06H1::SCREWDRIVER));

    ASSERT_TRUE(SeedSellerStage());
    ASSERT_TRUE(EnterFrom06());
    ASSERT_EQ(Scene().m_iCurState, TScreen_06H1::STAGE_SECOND_LIST);
    for (const char* widget : {"i_North_Amerika", "i_bottle", "i_harmonica", "i_pin", "i_thimble", "i_wrench",
                               "i_weight", "i_candy1", "i_candy2", "i_candy3", "i_candy4", "i_candy5"})
        ASSERT_TRUE(Find(widget));
    ASSERT_TRUE(Find("Target_click_case2"));
    ASSERT_TRUE(Find("i_bucket"));
    ASSERT_TRUE(TakeRewardAndLeave());
    EXPECT_TRUE(game.App()->m_Inventory.HasItem(TScreen_06H1::BUCKET));
    EXPECT_EQ(Scene().m_iCurState, TScreen_06H1::STAGE_SECOND_DONE);
    EXPECT_FALSE(Scene().HasPendingWork(nullptr));
    EXPECT_FALSE(game.Shown("Target_Screen_06_h1"));
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

TEST_F(Screen06H1Test, WalkBothListsAtDifficulty1) { WalkBothLists(1); }
TEST_F(Screen06H1Test, WalkBothListsAtDifficulty3) { WalkBothLists(3); }

} // namespace
