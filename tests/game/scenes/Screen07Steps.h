#pragma once
// Scene 07 and its mask door 07P1 as the player walks through them, shared by both scenes'
// tests: the way into 07 by "-screen 107" with the items its trade needs seeded, the trade with
// the seller up to her leaving (which opens the close-ups and the mask door), the close-ups, and
// in 07P1 the four jewels set in and the masks dragged into their solved order. One action per
// step, each a click on the real game; a step fails naming what the player could not do.

#include "engine/kvManager.h"
#include "game/GameApp.h"
#include "game/scenes/Screen_07.h"
#include "game/scenes/Screen_07P1.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vftest {

// A jewel of the mask door: the item, its display name, its socket in 07P1, the animation that
// sets it in, and the scene that gives it (a seed names it).
struct MaskJewel {
    const char* item;
    const char* name;
    const char* target;
    const char* animation;
    const char* givingScene;
};
inline const MaskJewel kBlueJewel = {"inventory_blue_jewel", "Blue Jewel", "Target_use_blue_jewel",
                                     "screen\\screen_07_P1\\use_blue_jewel.xml", "TScreen_07"};
inline const MaskJewel kGreenJewel = {"inventory_green_jewel", "Green Jewel", "Target_use_green_jewel",
                                      "screen\\screen_07_P1\\use_green_jewel.xml", "TScreen_09"};
inline const MaskJewel kRedJewel = {"inventory_red_jewel", "Red Jewel", "Target_use_red_jewel",
                                    "screen\\screen_07_P1\\use_red_jewel.xml", "TScreen_08"};
inline const MaskJewel kYellowJewel = {"inventory_yellow_jewel", "Yellow Jewel", "Target_use_yellow_jewel",
                                       "screen\\screen_07_P1\\use_yellow_jewel.xml", "TScreen_06"};
inline const MaskJewel kMaskJewels[] = {kBlueJewel, kGreenJewel, kRedJewel, kYellowJewel};

class Scene07Steps {
public:
    using Step = std::function<::testing::AssertionResult()>;

    Scene07Steps(GameHarness& game, SceneWalk& walk) : m_Game(game), m_Walk(walk) {}

    // The steps one after another, up to the first that fails.
    static ::testing::AssertionResult Run(const std::vector<Step>& steps) {
        for (const Step& step : steps)
            if (::testing::AssertionResult done = step(); !done)
                return done;
        return ::testing::AssertionSuccess();
    }

    // ---- Scene 07 ------------------------------------------------------------------------
    // A new game started in scene 07 by its number, the items of its trade and its close-ups
    // seeded as the scenes before give them (the rear sight, the black chicken, the yellow
    // jewel, and unless told otherwise the voodoo doll), up to the first idle frame.
    ::testing::AssertionResult EnterScene(int difficulty, bool seedDoll = true) {
        if (auto menu = m_Game.BootToMenu({"-screen", "107"}); !menu)
            return menu;
        if (auto started = m_Walk.NewGame(difficulty, false); !started)
            return started;
        if (m_Game.State() != STATE_SCREEN_07)
            return ::testing::AssertionFailure() << "in state " << m_Game.State() << ", not in scene 07";
        struct Seed {
            const char* item;
            const char* name;
            const char* scene;
        };
        std::vector<Seed> seeds = {
            {"inventory_rear_sight", "Rear Sight", "Screen_15"},
            {"inventory_black_chicken", "Black Chicken", "Screen_05P1"},
            {kYellowJewel.item, kYellowJewel.name, "Screen_06"},
        };
        if (seedDoll)
            seeds.push_back({"inventory_vodoo_doll", "Voodoo Doll", "Screen_05"});
        for (const Seed& seed : seeds)
            if (auto seeded = m_Walk.Seed(seed.item, seed.name, seed.scene); !seeded)
                return seeded;
        return m_Walk.WaitUntilIdle();
    }

    static std::string SkipButton(int number) { return "T" + std::to_string(number) + "_skip"; }
    bool TrailerUp(int number) const { return m_Game.HasWidget(SkipButton(number)); }
    ::testing::AssertionResult WaitForTrailer(int number) {
        return m_Game.RunUntil([&] { return TrailerUp(number); }, "cut-scene " + std::to_string(number));
    }
    ::testing::AssertionResult ClickAndWait(const std::string& widget) {
        if (auto click = m_Game.Click(widget); !click)
            return click;
        return m_Walk.WaitUntilIdle();
    }

    // The seller's first talk, skipped: the gate part is held out.
    ::testing::AssertionResult FirstTalk() {
        if (auto seller = m_Game.Click("Seller"); !seller)
            return seller;
        if (auto up = WaitForTrailer(TScreen_07::kTrailer1Number); !up)
            return up;
        return m_Walk.SkipTrailer(TScreen_07::kTrailer1Number);
    }
    // The black chicken given and the second cut-scene ended by clicks on its two phrases.
    ::testing::AssertionResult TradeTheChicken() {
        if (auto give = m_Walk.UseItemOn("inventory_black_chicken", "Seller"); !give)
            return give;
        if (auto up = WaitForTrailer(TScreen_07::kTrailer2Number); !up)
            return up;
        for (const char* phrase : {"t07_chicken", "t07_remedy"}) {
            if (auto shown = m_Game.RunUntil([&] { return bool(m_Game.Click(phrase)); }, phrase, 300); !shown)
                return shown;
        }
        return m_Walk.WaitUntilIdle();
    }
    // The doll given and the third cut-scene skipped: the seller has gone.
    ::testing::AssertionResult DriveTheSellerAway() {
        if (auto give = m_Walk.UseItemOn("inventory_vodoo_doll", "Seller"); !give)
            return give;
        if (auto up = WaitForTrailer(TScreen_07::kTrailer3Number); !up)
            return up;
        return m_Walk.SkipTrailer(TScreen_07::kTrailer3Number);
    }
    // The whole trade, up to the seller gone: the close-ups and the mask door are open.
    ::testing::AssertionResult Trade() {
        return Run({
            [&] { return FirstTalk(); },
            [&] { return ClickAndWait("carnivalgate_part2"); },
            [&] { return TradeTheChicken(); },
            [&] { return ClickAndWait("vial_with_medicine"); },
            [&] { return DriveTheSellerAway(); },
        });
    }
    // The inventory bar slid in over a close-up, whose frame covers the bar's button.
    ::testing::AssertionResult OpenBar() {
        if (!m_Game.App()->m_Inventory.IsHudOpen())
            m_Game.MoveTo(gKvManager->GetWidescreenOffset() + 512, 750);
        return m_Walk.WaitUntilIdle();
    }
    // Zoom 1 worked through (it closes by itself); jewelFirst: the blue jewel taken before the
    // scoops, else after the catmint.
    ::testing::AssertionResult WorkZoom1(bool jewelFirst) {
        std::vector<Step> steps = {[&] { return m_Walk.OpenZoom(1); }};
        if (jewelFirst)
            steps.push_back([&] { return ClickAndWait("z1_i_jewel1"); });
        steps.push_back([&] { return ClickAndWait("z1_Target_click_package1"); });
        steps.push_back([&] { return m_Game.Click("z1_u_scoop"); });
        steps.push_back([&] { return ClickAndWait("z1_Target_catmint"); });
        steps.push_back([&] { return m_Game.Click("z1_u_scoop2"); });
        steps.push_back([&] { return ClickAndWait("z1_Target_use_full_scoop"); });
        steps.push_back([&] { return ClickAndWait("z1_Target_click_package2"); });
        steps.push_back([&] { return ClickAndWait("z1_i_catmint"); });
        if (!jewelFirst)
            steps.push_back([&] { return ClickAndWait("z1_i_jewel1"); });
        steps.push_back([&] { return m_Walk.WaitUntilIdle(); });
        return Run(steps);
    }
    // Zoom 2: the rear sight on the crossbow, the crossbow fired, the chest opened, the booze;
    // the close-up stays open.
    ::testing::AssertionResult WorkZoom2() {
        return Run({
            [&] { return m_Walk.OpenZoom(2); },
            [&] { return OpenBar(); },
            [&] { return m_Walk.UseItemOn("inventory_rear_sight", "z2_Target_use_bolt"); },
            [&] { return m_Walk.WaitUntilIdle(); },
            [&] { return ClickAndWait("z2_Target_click_crossbow"); },
            [&] { return ClickAndWait("z2_Target_click_chest"); },
            [&] { return ClickAndWait("z2_cream"); },
        });
    }
    // Scene 07's walkthrough up to its mask door: the trade, zoom 1 (the blue jewel), zoom 2
    // closed again.
    ::testing::AssertionResult UpToTheMaskDoor() {
        return Run({
            [&] { return Trade(); },
            [&] { return WorkZoom1(true); },
            [&] { return WorkZoom2(); },
            [&] { return m_Walk.CloseZoom(); },
        });
    }

    // ---- Scene 07P1 ----------------------------------------------------------------------
    TScreen_07P1& Masks() const { return *FindScene<TScreen_07P1>(m_Game.App()); }
    // The jewel seeded unless the player already holds it.
    ::testing::AssertionResult SeedJewel(const MaskJewel& jewel) {
        if (m_Game.App()->m_Inventory.HasItem(jewel.item))
            return ::testing::AssertionSuccess();
        return m_Walk.Seed(jewel.item, jewel.name, jewel.givingScene);
    }
    ::testing::AssertionResult SeedJewels() {
        for (const MaskJewel& jewel : kMaskJewels)
            if (auto seeded = SeedJewel(jewel); !seeded)
                return seeded;
        return ::testing::AssertionSuccess();
    }
    // In 07P1: the jewels not held seeded, all four set in, up to the masks' phase.
    ::testing::AssertionResult IntoTheMaskPhase() {
        if (auto seeded = SeedJewels(); !seeded)
            return seeded;
        for (const MaskJewel& jewel : kMaskJewels)
            if (auto used = m_Walk.UseItemOn(jewel.item, jewel.target); !used)
                return used;
        if (auto idle = m_Walk.WaitUntilIdle(); !idle)
            return idle;
        if (Masks().m_iCurState != TScreen_07P1::STATE_MASKS)
            return ::testing::AssertionFailure() << "the masks are not up: stage " << Masks().m_iCurState;
        return ::testing::AssertionSuccess();
    }
    // The player watches until no mask glides any more.
    ::testing::AssertionResult SettleMasks() {
        return m_Game.RunUntil(
            [&] {
                for (int k = 0; k < TMaskRow::SLOTS; ++k)
                    if (Masks().Row().Slot(k).spring.GetValue() != Masks().Row().Slot(k).spring.m_fTarget)
                        return false;
                return true;
            },
            "the masks at rest", 2000);
    }
    // A drag of the mask to the scene x, then until the masks have come to rest.
    ::testing::AssertionResult DragMask(const std::string& mask, int sceneX) {
        if (auto dragged = m_Walk.Drag(mask, sceneX); !dragged)
            return dragged;
        return SettleMasks();
    }
    // From the start order, the three drags that solve the row; the last one is not waited
    // for, so that the puzzle's way back to scene 07 can be watched.
    ::testing::AssertionResult SolveTheMasks() {
        return Run({
            [&] { return DragMask("maska5", 921); },
            [&] { return DragMask("maska3", 315); },
            [&] { return m_Walk.Drag("maska4", 747); },
        });
    }

private:
    GameHarness& m_Game;
    SceneWalk& m_Walk;
};

} // namespace vftest
