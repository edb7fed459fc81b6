// The effects manager over the booted game: the effects centred on their points and hidden
// at the end of their last play, a play caught by a save resuming and hiding itself, a
// missing saved state stopping its effect, and a game folder without the animations.

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/gameplay/hud/EffectsManager.h"
#include "game/gameplay/demo/DemoScene.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

using vftest::GameHarness;

// The path is the key the animation manager files the found burst under; Found() comes back null
// if it does not match the name the burst was loaded with.
constexpr const char* kFoundAnimation = "Screen\\Particles\\found\\found.xml";

class EffectsManagerTest : public vftest::DemoSceneTest {
protected:
    // A fatal failure in the base SetUp ends that function alone, so it is looked for here before
    // app is used.
    void SetUp() override {
        DemoSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        EnterDemo();
        effects = &app->m_EffectsManager;
    }
    // The lookup is made afresh on each call, so no test holds a pointer across a stop, a load or
    // another play.
    AnimationContainer* Found() { return gAnimationManager->FindAnimation(kFoundAnimation); }
    // Whether the found burst's emitters show, both alike.
    bool FoundShows() {
        // Both emitters are read on each call, so a wait that polls this also fails if one of them
        // hides a pass before the other.
        const std::string sparks = game.Property("found_sparks", "Visible");
        EXPECT_EQ(sparks, game.Property("found_flash", "Visible"));
        return sparks == "1";
    }
    // The line is logged when a play runs out, not when it is stopped, which lets the tests tell
    // the two apart. The count covers the whole log, so a test with several plays has to compare
    // it with an earlier count.
    int FoundEnds() { return game.LogCount("TEffectsManager: effect found ended"); }
    TEffectsManager* effects = nullptr;
};

TEST_F(EffectsManagerTest, EveryEffectIsLoadedHiddenWithTheSceneAndTheHintFileAnswersBothSpellings) {
    for (int i = 0; i < TEffectsManager::EFFECT_COUNT; ++i) {
        kvLayoutGroup* group = GetLayoutGroup(TEffectsManager::GetLayoutPath(i));
        ASSERT_NE(group, nullptr) << TEffectsManager::GetLayoutPath(i);
        // An empty group would let the loop below pass without checking a single widget.
        EXPECT_FALSE(group->Empty()) << i;
        for (kvWidget* widget : *group) {
            EXPECT_STREQ(widget->GetClassName(), "Particle Source") << widget->GetName();
            EXPECT_EQ(widget->GetPropertyTextByName("Visible"), "0") << widget->GetName();
        }
        EXPECT_NE(gAnimationManager->FindAnimation(TEffectsManager::GetAnimationPath(i)), nullptr) << i;
    }
    // The hint flight loads the hint effect's file under its own spelling.
    ASSERT_TRUE(LoadLayout("screen\\Particles\\Hint\\layout.xml", false));
    for (const char* name : {"particle1_hint_line", "particle1_hint_round", "particle2_hint_line",
                             "particle2_hint_round"})
        EXPECT_TRUE(game.HasWidget(name)) << name;
}

TEST_F(EffectsManagerTest, ASecondFoundEffectRecentresTheSameWidgetsAndTheLayoutHidesOnceAtItsEnd) {
    // The arguments are the centre's x and y, then the zOrder and the Layer, as the four
    // properties read below show.
    effects->PlayEffect(TEffectsManager::EFFECT_FOUND, 300, 200, 128, 12);
    EXPECT_TRUE(FoundShows());
    EXPECT_EQ(game.Property("found_sparks", "SourceX"), "300");
    EXPECT_EQ(game.Property("found_sparks", "SourceY"), "200");
    EXPECT_EQ(game.Property("found_flash", "zOrder"), "128");
    EXPECT_EQ(game.Property("found_flash", "Layer"), "12");

    game.Step(30);   // 0.3 s into the 1.2 s burst
    ASSERT_TRUE(game.SaveScreen(VF_BINARY_DIR "/test-output/effects/found_effect.png"));
    // The second play starts while the first still has 0.9 s to go. All four values differ from
    // the first call's, so one left over from it would show.
    effects->PlayEffect(TEffectsManager::EFFECT_FOUND, 500, 400, 140, 11);
    EXPECT_EQ(game.Property("found_sparks", "SourceX"), "500")
        << "centred on the new point, not moved on from the old one";
    EXPECT_EQ(game.Property("found_flash", "SourceY"), "400");
    EXPECT_EQ(game.Property("found_flash", "Layer"), "11");

    // A pass is 0.01 s, so this is 1.3 s after the first play began and 1.0 s after the second. A
    // 1.2 s end still counted from the first play would have hidden the burst by now.
    game.Step(100);   // past the end of the first play, not of the second
    EXPECT_TRUE(FoundShows());
    EXPECT_EQ(FoundEnds(), 0);
    ASSERT_TRUE(game.RunUntil([&] { return !FoundShows(); }, "the end of the second burst", 100));
    // Two more seconds are longer than a whole burst, so a second end still waiting from the first
    // play would be logged before the count is read.
    game.Step(200);
    EXPECT_EQ(FoundEnds(), 1);
}

TEST_F(EffectsManagerTest, AnEffectSavedMidPlayResumesFromItsFrameAndHidesAtItsEnd) {
    effects->PlayEffect(TEffectsManager::EFFECT_FOUND, 300, 200, 128, 12);
    // 36 frames in 1.2 s make 30 a second, so 50 passes (0.5 s) bring the play to about frame 15;
    // the bounds of 10 and 20 leave room for rounding.
    game.Step(50);
    TiXmlElement scene("Screen_90State");
    effects->SaveEffectStates(&scene);
    const TiXmlElement* saved = scene.FirstChildElement("EffectsManager");
    ASSERT_NE(saved, nullptr);
    // A missing attribute leaves the variable as it was, so -1 makes the first bound fail.
    int frame = -1;
    saved->FirstChildElement("effect_anim0")->QueryIntAttribute("currentFrame", &frame);
    EXPECT_GT(frame, 10);
    EXPECT_LT(frame, 20);

    // A scene change stops the play; entering the scene again restores it.
    effects->StopAllEffects();
    ASSERT_FALSE(Found()->IsPlaying());
    // Three seconds would see a running burst to its end twice over, so emitters that still show
    // prove that the stop holds and hides nothing.
    game.Step(300);
    EXPECT_TRUE(FoundShows()) << "a stopped effect stays as it was";
    effects->LoadEffectStates(&scene);
    EXPECT_TRUE(Found()->IsPlaying());
    game.Step(10);
    EXPECT_TRUE(FoundShows());
    // From frame 15, 21 frames or 70 passes remain, 60 after the ten just made. A play restarted
    // from frame 0 would need 110 more, so the limit of 90 tells a resumed play from a restarted
    // one.
    ASSERT_TRUE(game.RunUntil([&] { return !FoundShows(); }, "the end of the restored burst", 90))
        << "the rest of the 36 frames (1.2 s), not a whole play";
    EXPECT_EQ(FoundEnds(), 1);
}

TEST_F(EffectsManagerTest, TheSavedElementHoldsTheFiveStatesInOrder) {
    TiXmlElement scene("Screen_90State");
    scene.LinkEndChild(new TiXmlElement("EffectsManager"));   // an old one is replaced
    // Saved twice over the empty element added above: each save has to take out what it finds, or
    // a sibling would be left beside the new one.
    effects->SaveEffectStates(&scene);
    effects->SaveEffectStates(&scene);
    const TiXmlElement* saved = scene.FirstChildElement("EffectsManager");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->NextSiblingElement("EffectsManager"), nullptr);
    EXPECT_STREQ(saved->Attribute("version"), "1");
    // The counter gives the name expected next and, after the loop, the number of children, so a
    // gap, a wrong order and a sixth state all fail.
    int i = 0;
    for (const TiXmlElement* child = saved->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        EXPECT_EQ(child->ValueStr(), "effect_anim" + std::to_string(i++));
    EXPECT_EQ(i, 5);
}

TEST_F(EffectsManagerTest, AMissingSavedStateStopsItsEffect) {
    struct Case {
        const char* name;
        bool withElement;
    };
    for (const Case& c : {Case{"no effect_anim0", true}, Case{"no EffectsManager", false}}) {
        effects->PlayEffect(TEffectsManager::EFFECT_FOUND, 300, 200, 128, 12);
        TiXmlElement scene("Screen_90State");
        if (c.withElement) {
            effects->SaveEffectStates(&scene);
            TiXmlElement* saved = scene.FirstChildElement("EffectsManager");
            // effect_anim0 is the found effect's state; the other states stay, so this case
            // differs from the one with no element at all.
            saved->RemoveChild(saved->FirstChildElement("effect_anim0"));
        }
        effects->LoadEffectStates(&scene);
        EXPECT_FALSE(Found()->IsPlaying()) << c.name;
        // Counted after the load, because the log runs on through both cases. The 200 passes that
        // follow outlast the 1.2 s burst, so a play still running would add an end.
        const int ends = FoundEnds();
        game.Step(200);
        EXPECT_EQ(FoundEnds(), ends) << c.name << ": a stopped effect runs no end";
    }
}

// A game folder holding the found layout but none of the animations.
TEST(EffectsManagerMissingTest, AnEffectWithoutItsAnimationStaysHidden) {
    // Declared before the game so that it is destroyed after it: the folder is there for as long
    // as the game may read from it.
    vftest::TempFolder folder;
    folder.Write("Screen/Particles/found/layout.xml",
                 "<WidgetLayout version=\"1\"><Widget class=\"Particle Source\" name=\"found_sparks\">"
                 "<Width value=\"80\"/><Height value=\"80\"/></Widget></WidgetLayout>");
    GameHarness game;
    ASSERT_TRUE(game.Boot({}, folder.Path()));
    TEffectsManager& effects = game.App()->m_EffectsManager;
    effects.LoadEffects();
    ASSERT_TRUE(game.HasWidget("found_sparks"));
    // The end of the play is what hides an effect, so emitters shown without an animation would
    // stay on the screen.
    effects.PlayEffect(TEffectsManager::EFFECT_FOUND, 300, 200, 128, 12);
    EXPECT_EQ(game.Property("found_sparks", "Visible"), "0");
    EXPECT_TRUE(game.LogContains("TEffectsManager: effect found has no animation"));

    TiXmlElement scene("Screen_90State");
    effects.SaveEffectStates(&scene);
    ASSERT_NE(scene.FirstChildElement("EffectsManager"), nullptr);
    // The element is written even so, but an effect without an animation adds no child to it.
    EXPECT_EQ(scene.FirstChildElement("EffectsManager")->FirstChildElement(), nullptr);
    // Loading from the empty element, stopping and running frames all have to cope with effects
    // that have no animation.
    effects.LoadEffectStates(&scene);
    effects.StopAllEffects();
    game.Step(10);
}

} // namespace
