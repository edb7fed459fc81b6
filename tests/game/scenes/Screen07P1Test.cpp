// Scene 07P1, the masks, as a player meets it: the jewel sockets (stage 0), the masks dragged
// along their row once all four jewels are in (stage 1, the skip meter running), the row solved
// by play or by the skip (stage 2, back in scene 07 two seconds later), a visit left and
// resumed, and the walkthrough at difficulties 1 and 3. The row is read off the drawn frame:
// each mask is drawn in its own colour.

#include "game/GameApp.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"
#include "game/scenes/Screen_07.h"
#include "game/scenes/Screen_07P1.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "tests/game/scenes/Screen07Steps.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <array>
#include <string>
#include <vector>

namespace {

using vftest::GameHarness;
using vftest::SceneWalk;
using Names = std::vector<std::string>;

const char* const kGameStart = "screen\\Screen_07_p1\\game_start.xml";
const char* const kInstruction =
    "Click on puzzle pieces and rotate them. After pressing the red button the puzzles will move in the arrow "
    "direction. Turn and direct them so that all the puzzles are gone through the 4 slots on the corners.";
const char* const kMaskTask = "Set the masks in correct order...";
const char* const kMaskTaskFull =
    "Clutching a mask or totem, drag it to the desired position. The game is passed when they're all on their "
    "positions.";

// The slots' places, left to right, as the layout hangs the masks.
const int kSlotX[5] = {110, 315, 545, 747, 921};
const Names kStartOrder = {"maska5", "maska1", "maska4", "maska2", "maska3"};
const Names kSolvedOrder = {"maska1", "maska3", "maska2", "maska4", "maska5"};

// The colour each mask is drawn in (content/scenes/Screen_07P1.txt), maska1 to maska5.
const uint32_t kMaskColours[5] = {0xb04038, 0xc07828, 0xa89a20, 0x3c9a48, 0x3c62b8};

using Jewel = vftest::MaskJewel;
const Jewel& kBlue = vftest::kBlueJewel;
const Jewel& kGreen = vftest::kGreenJewel;
const Jewel& kRed = vftest::kRedJewel;
const Jewel& kYellow = vftest::kYellowJewel;
const auto& kJewels = vftest::kMaskJewels;
const char* const kDoorOpen = "screen\\Screen_07\\door_open.xml";

class MasksFixture : public ::testing::Test {
protected:
    // A new game started in the puzzle by its own number, up to its first idle frame. Scene 07
    // leads here by "Target_Screen_07_p1".
    ::testing::AssertionResult EnterScene(int difficulty = 1) {
        if (::testing::AssertionResult menu = game.BootToMenu({"-screen", "1071"}); !menu)
            return menu;
        if (::testing::AssertionResult started = walk.NewGame(difficulty, false); !started)
            return started;
        if (game.State() != STATE_SCREEN_07P1)
            return ::testing::AssertionFailure() << "\"-screen 1071\" started in state " << game.State();
        return walk.WaitUntilIdle();
    }
    // Scene 07 by its number, the trade with the seller played (the close-ups left alone), and
    // through its mask door into the puzzle: the way a player comes here.
    ::testing::AssertionResult EnterFromScene07(int difficulty = 1) {
        return vftest::Scene07Steps::Run({
            [&] { return steps.EnterScene(difficulty); },
            [&] { return steps.Trade(); },
            [&] { return walk.Enter("Target_Screen_07_p1", STATE_SCREEN_07P1); },
        });
    }
    ::testing::AssertionResult Seed(const Jewel& jewel) {
        return walk.Seed(jewel.item, jewel.name, jewel.givingScene);
    }
    ::testing::AssertionResult SeedAll() { return steps.SeedJewels(); }
    // The four jewels seeded and set in, the masks up.
    ::testing::AssertionResult IntoTheMaskPhase() { return steps.IntoTheMaskPhase(); }
    // A drag of the mask to the scene x, then until the masks have come to rest.
    ::testing::AssertionResult DragTo(const std::string& mask, int sceneX) { return steps.DragMask(mask, sceneX); }
    TScreen_07P1& Scene() const { return *FindScene<TScreen_07P1>(game.App()); }
    Names Targets() const {
        Names names;
        for (const TargetObject& target : Scene().GetTargets())
            names.push_back(target.widget);
        return names;
    }
    // The masks as drawn over the slots, left to right: the mask whose colour each slot's
    // place shows, "" for none.
    Names DrawnRow() const {
        Names row;
        const int offset = gKvManager->GetWidescreenOffset();
        for (int x : kSlotX) {
            // Inside the mask's fill, clear of its border, its eye and its name.
            const uint32_t rgb = game.PixelAt(offset + x, 132) & 0xffffff;
            std::string mask;
            for (int m = 0; m < 5; ++m)
                if (rgb == kMaskColours[m])
                    mask = "maska" + std::to_string(m + 1);
            row.push_back(mask);
        }
        return row;
    }
    // The slots' masks as the row holds them.
    Names RowOrder() const {
        const auto order = Scene().Row().Order();
        return Names(order.begin(), order.end());
    }
    // The row drawn as the scene holds it, and as expected, every mask at rest on its slot.
    ::testing::AssertionResult RowShows(const Names& expected) const {
        if (RowOrder() != expected)
            return ::testing::AssertionFailure() << "the row holds " << ::testing::PrintToString(RowOrder());
        const Names drawn = DrawnRow();
        if (drawn != expected)
            return ::testing::AssertionFailure() << "the frame shows " << ::testing::PrintToString(drawn);
        for (int k = 0; k < 5; ++k)
            if (game.Property(expected[size_t(k)], "Left") != std::to_string(float(kSlotX[k] - 75)))
                return ::testing::AssertionFailure() << expected[size_t(k)] << " at Left "
                                                     << game.Property(expected[size_t(k)], "Left");
        return ::testing::AssertionSuccess();
    }
    int SuccessSounds() const {
        return walk.GetPlayCount("SE_SUCCESS1") + walk.GetPlayCount("SE_SUCCESS2") + walk.GetPlayCount("SE_SUCCESS3");
    }
    const TiXmlElement* SavedInner() const {
        const TiXmlElement* outer = game.App()->GetSaveRoot()->FirstChildElement("SCREEN_07P1_State");
        return outer != nullptr ? outer->FirstChildElement("Screen_07P1") : nullptr;
    }

    GameHarness game;
    SceneWalk walk{game};
    vftest::Scene07Steps steps{game, walk};
};

class Screen07P1Test : public MasksFixture {};

TEST_F(Screen07P1Test, TheSocketsWaitForTheirJewelsUnderTheMasksInTheStartOrder) {
    ASSERT_TRUE(EnterScene());
    EXPECT_EQ(Scene().m_iCurState, TScreen_07P1::STATE_JEWELS);
    EXPECT_EQ(Targets(), (Names{"Target_Back", kBlue.target, kGreen.target, kRed.target, kYellow.target}));
    EXPECT_TRUE(RowShows(kStartOrder));
    for (const Jewel& jewel : kJewels)
        EXPECT_TRUE(game.Shown(jewel.target));
    EXPECT_FALSE(game.App()->m_HintManager.IsSkipMode());
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), "");
    const TrackManager* music = game.App()->m_pMusicTracks;
    EXPECT_EQ(music->trackB != 0 ? music->trackB : music->trackA, int(MUSIC_AMERICA));

    // A mask takes no drag yet.
    ASSERT_TRUE(DragTo("maska5", 921));
    EXPECT_TRUE(RowShows(kStartOrder));
    // Another jewel on a socket changes nothing, and goes back to the bar.
    ASSERT_TRUE(Seed(kGreen));
    ASSERT_TRUE(walk.UseItemOn(kGreen.item, kBlue.target));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(Scene().m_bBlueJewelUsed);
    EXPECT_FALSE(Scene().m_bGreenJewelUsed);
    EXPECT_TRUE(game.App()->m_Inventory.HasItem(kGreen.item));
    EXPECT_EQ(Targets(), (Names{"Target_Back", kBlue.target, kGreen.target, kRed.target, kYellow.target}));
    // Its own socket takes it: the jewel shows there and the socket is done.
    ASSERT_TRUE(walk.UseItemOn(kGreen.item, kGreen.target));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(Scene().m_bGreenJewelUsed);
    EXPECT_FALSE(game.App()->m_Inventory.HasItem(kGreen.item));
    EXPECT_TRUE(game.Shown("p1_green_jewel"));
    EXPECT_EQ(Targets(), (Names{"Target_Back", kBlue.target, kRed.target, kYellow.target}));
    EXPECT_EQ(Scene().m_iCurState, TScreen_07P1::STATE_JEWELS);
}

TEST_F(Screen07P1Test, TheHintPointsAtTheFirstJewelTheInventoryHolds) {
    ASSERT_TRUE(EnterScene());
    THintManager& hints = game.App()->m_HintManager;
    ASSERT_TRUE(walk.Hint());
    EXPECT_EQ(game.Property("hint_text", "Text"), "Nothing to do here now...");
    EXPECT_TRUE(hints.IsHintAvailable()) << "no hint given, none spent";
    EXPECT_FALSE(SceneHasPendingWork(107, &Scene()));

    // Blue before green before red before yellow: with yellow and red held, red.
    ASSERT_TRUE(Seed(kYellow));
    ASSERT_TRUE(Seed(kRed));
    EXPECT_TRUE(SceneHasPendingWork(107, &Scene()));
    std::vector<int> visited = {1071};
    EXPECT_FALSE(Scene().HasPendingWork(&visited)) << "asked once per walk";
    ASSERT_TRUE(walk.Hint());
    EXPECT_EQ(game.Property("hint_text", "Text"), "The red jewel should be used here...");
    kvWidget* socket = FindWidget(kRed.target);
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(hints.GetFlightTarget(1).x, float(int(socket->GetLeft() + socket->GetWidth() / 2)));
    EXPECT_EQ(hints.GetFlightTarget(1).y, float(int(socket->GetTop() + socket->GetHeight() / 2)));
    EXPECT_FALSE(hints.IsHintAvailable());
}

// Whatever the order of the jewels, set in one after another as fast as the player can, the
// masks come up once, at the end of the last jewel's animation.
class Screen07P1JewelOrderTest : public MasksFixture, public ::testing::WithParamInterface<std::array<int, 4>> {};

TEST_P(Screen07P1JewelOrderTest, TheMasksComeUpAtTheEndOfTheLastJewel) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(SeedAll());
    for (int index : GetParam()) {
        const Jewel& jewel = kJewels[index];
        ASSERT_TRUE(walk.UseItemOn(jewel.item, jewel.target));
        EXPECT_EQ(Scene().m_iCurState, TScreen_07P1::STATE_JEWELS);
    }
    const auto jewelPlaying = [] {
        for (const Jewel& jewel : kJewels)
            if (TSceneSkeleton::IsAnimationRunning(jewel.animation))
                return true;
        return false;
    };
    bool early = false;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (Scene().m_iCurState == TScreen_07P1::STATE_MASKS && jewelPlaying())
                early = true;
            return Scene().m_iCurState == TScreen_07P1::STATE_MASKS;
        },
        "the masks' phase", 600));
    EXPECT_FALSE(early) << "the masks came up while a jewel still went in";
    EXPECT_FALSE(jewelPlaying());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(Targets(), (Names{"Target_Back", "maska1", "maska2", "maska3", "maska4", "maska5"}));
    EXPECT_TRUE(TSceneSkeleton::IsAnimationRunning(kGameStart));
    EXPECT_TRUE(game.App()->m_HintManager.IsSkipMode());
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), kMaskTask);
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalActionFull(), kMaskTaskFull);
    EXPECT_TRUE(Scene().HasPendingWork(nullptr));
    for (const Jewel& jewel : kJewels) {
        EXPECT_FALSE(game.App()->m_Inventory.HasItem(jewel.item));
        EXPECT_TRUE(game.Shown(std::string("p1_") + (jewel.target + 11)));
    }
    EXPECT_TRUE(RowShows(kStartOrder));
}

INSTANTIATE_TEST_SUITE_P(Screen07P1, Screen07P1JewelOrderTest,
                         ::testing::Values(std::array<int, 4>{0, 1, 2, 3}, std::array<int, 4>{3, 2, 1, 0},
                                           std::array<int, 4>{2, 0, 3, 1}),
                         [](const ::testing::TestParamInfo<std::array<int, 4>>& info) {
                             std::string name = "Order";
                             for (int index : info.param)
                                 name += std::to_string(index);
                             return name;
                         });

TEST_F(Screen07P1Test, ADroppedMaskGlidesToTheNearestSlotAndTheOneThereTakesItsPlace) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(IntoTheMaskPhase());
    // Near slot 3: "maska1" swaps with "maska2".
    ASSERT_TRUE(DragTo("maska1", 700));
    EXPECT_TRUE(RowShows({"maska5", "maska2", "maska4", "maska1", "maska3"}));
    // Just left of halfway between slots 0 and 1: slot 0's "maska5" swaps with "maska4".
    ASSERT_TRUE(DragTo("maska4", 212));
    EXPECT_TRUE(RowShows({"maska4", "maska2", "maska5", "maska1", "maska3"}));
    // Dropped on its own slot, a mask glides back.
    ASSERT_TRUE(DragTo("maska3", 880));
    EXPECT_TRUE(RowShows({"maska4", "maska2", "maska5", "maska1", "maska3"}));
    EXPECT_EQ(Scene().m_iCurState, TScreen_07P1::STATE_MASKS);
}

// Solved by the last drag or by the skip, the puzzle ends the same way: the masks take no drag,
// a success sound, skip mode ends, and 2 s of game clock later the player is back in scene 07,
// which reads the stage.
class Screen07P1SolvedTest : public MasksFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(Screen07P1SolvedTest, ByPlayAndBySkipItEndsAlike) {
    const bool skip = GetParam();
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(IntoTheMaskPhase());
    // One drag first: the skip lays the row from where the masks stand.
    ASSERT_TRUE(DragTo("maska5", 921));
    const int successes = SuccessSounds();
    if (skip) {
        ASSERT_TRUE(walk.Skip());
        EXPECT_EQ(Scene().Row().Slot(0).spring.GetValue(), 110.0f) << "slot 0 starts where maska3 stood";
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(Scene().Row().Slot(k).spring.m_fTarget, float(kSlotX[k]));
    } else {
        ASSERT_TRUE(walk.Drag("maska3", 315));
        ASSERT_TRUE(walk.Drag("maska4", 747));
    }
    const float solvedAt = GetGameTime();
    EXPECT_EQ(Scene().m_iCurState, TScreen_07P1::STATE_SOLVED);
    EXPECT_EQ(Targets(), (Names{"Target_Back"}));
    EXPECT_FALSE(game.App()->m_HintManager.IsSkipMode());
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), "");
    EXPECT_EQ(SuccessSounds(), successes + 1);
    ASSERT_TRUE(game.RunUntil([&] { return GetGameTime() >= solvedAt + 1.9f; }, "1.9 s of game clock", 400));
    EXPECT_EQ(game.State(), STATE_SCREEN_07P1) << "not before two seconds";
    // The masks have all but come to rest in the solved order.
    EXPECT_EQ(RowOrder(), kSolvedOrder);
    EXPECT_EQ(DrawnRow(), kSolvedOrder);
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_07, 100));
    EXPECT_GE(GetGameTime(), solvedAt + 2.0f);
    ASSERT_TRUE(walk.SceneUp());
    EXPECT_EQ(FindScene<TScreen_07P1>(game.App())->m_iCurState, 2);
    EXPECT_FALSE(SceneHasPendingWork(107, FindScene<TScreen_07P1>(game.App())));
}

INSTANTIATE_TEST_SUITE_P(Screen07P1, Screen07P1SolvedTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "BySkip" : "ByPlay"; });

// A slot's place is where the layout hangs its start-order mask, not where the mask it holds
// now first hung: after a swap, a visit left and come back to in the same run, a drop at a slot
// still lands there.
TEST_F(Screen07P1Test, AfterASwapAndAnotherVisitADropStillLandsOnTheSlotUnderIt) {
    ASSERT_TRUE(EnterFromScene07());
    ASSERT_TRUE(IntoTheMaskPhase());
    ASSERT_TRUE(DragTo("maska5", 921));
    const Names swapped = {"maska3", "maska1", "maska4", "maska2", "maska5"};
    ASSERT_TRUE(RowShows(swapped));
    ASSERT_TRUE(walk.Enter("Target_Back", STATE_SCREEN_07));
    ASSERT_TRUE(walk.Enter("Target_Screen_07_p1", STATE_SCREEN_07P1));
    EXPECT_TRUE(RowShows(swapped)) << "the masks keep their slots for the run";
    ASSERT_TRUE(DragTo("maska1", 921));
    EXPECT_TRUE(RowShows({"maska3", "maska5", "maska4", "maska2", "maska1"})) << "maska1 lands in slot 4";
}

// A visit left in play comes back from the save: the jewels, the slots' places, the stage and
// the skip meter's whole seconds; the masks' order is not saved, so a new run of the program
// hangs them in the start order again, still to be played.
TEST_F(Screen07P1Test, TheSaveKeepsTheJewelsThePlacesAndTheMeterButNotTheOrder) {
    ASSERT_TRUE(EnterScene(2));
    ASSERT_TRUE(IntoTheMaskPhase());
    ASSERT_TRUE(DragTo("maska5", 921));
    THintManager& hints = game.App()->m_HintManager;
    ASSERT_TRUE(game.RunUntil([&] { return hints.GetSkipElapsed() >= 37.9f; }, "37.9 s of skip meter", 6000));
    ASSERT_LT(hints.GetSkipElapsed(), 38.0f);
    game.RequestClose();

    const TiXmlElement* inner = SavedInner();
    ASSERT_NE(inner, nullptr);
    Names names;
    for (const TiXmlAttribute* a = inner->FirstAttribute(); a != nullptr; a = a->Next())
        names.push_back(a->Name());
    EXPECT_EQ(names, (Names{"version", "m_fSkipPassedTime", "m_bBlueJewelUsed", "m_bGreenJewelUsed",
                            "m_bRedJewelUsed", "m_bYellowJewelUsed", "m_Pos0", "m_Pos1", "m_Pos2", "m_Pos3",
                            "m_Pos4"}));
    EXPECT_STREQ(inner->Attribute("m_fSkipPassedTime"), "37");
    for (const char* flag : {"m_bBlueJewelUsed", "m_bGreenJewelUsed", "m_bRedJewelUsed", "m_bYellowJewelUsed"})
        EXPECT_STREQ(inner->Attribute(flag), "1") << flag;
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(inner->Attribute(("m_Pos" + std::to_string(k)).c_str()), std::to_string(kSlotX[k]));
    Names children;
    for (const TiXmlElement* child = inner->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        children.push_back(child->Value());
    EXPECT_EQ(children, (Names{"use_blue_jewel", "use_green_jewel", "use_red_jewel", "use_yellow_jewel",
                               "game_start", "HiddenObjectGame"}));

    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_07P1));
    EXPECT_EQ(game.App()->m_HintManager.GetSkipElapsed(), 37.0f) << "the meter goes on from the whole second saved";
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(Scene().m_iCurState, TScreen_07P1::STATE_MASKS);
    EXPECT_TRUE(game.App()->m_HintManager.IsSkipMode());
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), kInstruction) << "the text is a lookup key, kept";
    EXPECT_TRUE(TSceneSkeleton::IsAnimationRunning(kGameStart));
    EXPECT_EQ(Targets(), (Names{"Target_Back", "maska1", "maska2", "maska3", "maska4", "maska5"}));
    for (const Jewel& jewel : kJewels)
        EXPECT_TRUE(game.Shown(std::string("p1_") + (jewel.target + 11)));
    EXPECT_TRUE(RowShows(kStartOrder)) << "a new run hangs the masks in the start order";
    // And the play goes on from there.
    ASSERT_TRUE(DragTo("maska5", 921));
    ASSERT_TRUE(DragTo("maska3", 315));
    ASSERT_TRUE(walk.Drag("maska4", 747));
    EXPECT_EQ(Scene().m_iCurState, TScreen_07P1::STATE_SOLVED);
}

// The walkthrough follows scene 07's: in by "-screen 107", the trade and the close-ups (the blue
// jewel), the red and the green jewel seeded (scenes 08 and 09 give them), through the mask door,
// the four jewels set in with a restart before the last, the three drags, and back in scene 07
// the door opens once on the way to scene 12.
class Screen07P1WalkthroughTest : public MasksFixture, public ::testing::WithParamInterface<int> {};

TEST_P(Screen07P1WalkthroughTest, TheFourJewelsAndTheThreeDrags) {
    vftest::TextLookupRecord texts;
    game.SetDrawing(false);
    ASSERT_TRUE(steps.EnterScene(GetParam()));
    ASSERT_TRUE(steps.UpToTheMaskDoor());
    ASSERT_TRUE(Seed(kRed));
    ASSERT_TRUE(Seed(kGreen));
    ASSERT_TRUE(walk.Enter("Target_Screen_07_p1", STATE_SCREEN_07P1));
    ASSERT_TRUE(walk.UseItemOn(kBlue.item, kBlue.target));
    ASSERT_TRUE(walk.UseItemOn(kYellow.item, kYellow.target));
    ASSERT_TRUE(walk.UseItemOn(kRed.item, kRed.target));
    // Quit and come back before the last jewel: entered in the masks' phase, the puzzle shows
    // another task text than the phase began with (the save test above), so a restart there
    // does not write the save it quit with.
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_EQ(game.State(), STATE_SCREEN_07P1);
    ASSERT_TRUE(walk.UseItemOn(kGreen.item, kGreen.target));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_EQ(Scene().m_iCurState, TScreen_07P1::STATE_MASKS);
    EXPECT_EQ(RowOrder(), kStartOrder);
    ASSERT_TRUE(DragTo("maska5", 921));
    ASSERT_TRUE(DragTo("maska3", 315));
    EXPECT_TRUE(RowShows({"maska1", "maska3", "maska4", "maska2", "maska5"}));
    ASSERT_TRUE(walk.Drag("maska4", 747));
    EXPECT_EQ(Scene().m_iCurState, TScreen_07P1::STATE_SOLVED);
    // Back in scene 07 the door opens, once, and shows the way to scene 12.
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_07, 400));
    ASSERT_TRUE(game.RunUntil([] { return TSceneSkeleton::IsAnimationRunning(kDoorOpen); }, "the door opening"));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(game.Shown("Target_Screen_12"));
    EXPECT_FALSE(game.Shown("Target_Screen_07_p1"));
    EXPECT_FALSE(game.Shown("door_closed"));
    ASSERT_TRUE(walk.Enter("Target_Screen_12", STATE_SCREEN_12));
    ASSERT_TRUE(game.Click(TSceneStandIn::EXIT));
    bool openedAgain = false;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            openedAgain = openedAgain || TSceneSkeleton::IsAnimationRunning(kDoorOpen);
            return game.State() == STATE_SCREEN_07 && walk.Busy().empty();
        },
        "back in scene 07, idle", 2000));
    ASSERT_TRUE(walk.SceneUp());
    EXPECT_FALSE(openedAgain) << "the door opened once";
    EXPECT_TRUE(game.Shown("Target_Screen_12"));
    EXPECT_FALSE(SceneHasPendingWork(107, &Scene()));
    EXPECT_EQ(RowOrder(), kSolvedOrder);
    ASSERT_TRUE(walk.RestartAndCompare());
    EXPECT_EQ(game.State(), STATE_SCREEN_07);
    EXPECT_EQ(Scene().m_iCurState, TScreen_07P1::STATE_SOLVED);
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kDoorOpen));
    EXPECT_TRUE(game.Shown("Target_Screen_12"));
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

INSTANTIATE_TEST_SUITE_P(Screen07P1, Screen07P1WalkthroughTest, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Difficulty" + std::to_string(info.param);
                         });

} // namespace
