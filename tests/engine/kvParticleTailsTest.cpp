// Particle tails: copies of the template's emitters under numbered names, kept as layout
// groups, keyed into a flight's animation and destroyed one by one or all together.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvParticleTails.h"
#include "engine/kvXmlCache.h"
#include "tests/support/EngineWorld.h"

#include <gtest/gtest.h>

namespace {

// A "Screen" widget, an emitter named "screen" and a bitmap, none of them copied, and two
// emitters that are.
const char* const kTemplate = R"(<WidgetLayout version="1">
  <Widget class="Screen" name="Screen" />
  <Widget class="Particle Source" name="SCREEN"><SourceR value="99" /></Widget>
  <Widget class="Bitmap" name="halo" />
  <Widget class="Particle Source" name="sparks" editorFrozen="1">
    <Left value="-168" /><SourceR value="4" /><AdditiveBlending value="1" /></Widget>
  <Widget class="Particle Source" name="dust" parent="halo"><SourceR value="7" /></Widget>
</WidgetLayout>)";

// Stores the tail template and a small ordinary scene in the world's file table, so tests can
// check that tails are built from the first and leave the second alone. m_World is a member and
// exists before the constructor body uses it.
class ParticleTailsTest : public ::testing::Test {
protected:
    ParticleTailsTest() {
        m_World.m_Files.Put(KV_PARTICLE_TAIL_LAYOUT, kTemplate);
        m_World.m_Files.Put("scene.xml", R"(<WidgetLayout version="1"><Widget class="Screen" name="Screen" />
            <Widget class="TestWidget" name="scene_item" /></WidgetLayout>)");
    }
    std::vector<std::string> GroupNames() const {
        std::vector<std::string> names;
        // Tails and loaded layouts share this one table, so the list shows both side by side.
        for (const auto& entry : gKvManager->m_Groups)
            names.push_back(entry.first);
        return names;
    }
    vftest::EngineWorld m_World;
};

TEST_F(ParticleTailsTest, TailsAreNumberedAndTheirEmittersNamedAfterTheTemplate) {
    const int first = CreateParticleTail();
    const int second = CreateParticleTail();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // The counter holds the next number to hand out, not the count of tails made.
    EXPECT_EQ(gKvManager->m_iTailCounter, 3);
    // The name is built from the tail's number, the emitter's place among those copied and its
    // template name. SCREEN is left out whatever its letter case and takes no place, so dust is
    // number 2.
    kvWidget* sparks = FindWidget("PARTICLE_1_1_sparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(std::string(sparks->GetClassName()), "Particle Source");
    EXPECT_EQ(sparks->GetPropertyTextByName("SourceR"), "4");
    EXPECT_EQ(sparks->GetPropertyTextByName("AdditiveBlending"), "1");
    EXPECT_TRUE(sparks->IsEditorFrozen());
    kvWidget* dust = FindWidget("PARTICLE_1_2_dust");
    ASSERT_NE(dust, nullptr) << "the emitter named screen did not count";
    // The template puts dust under halo, but halo is a bitmap and is not copied, so that parent
    // cannot be found.
    EXPECT_EQ(dust->GetParent(), FindWidget("Screen")) << "its parent is not a widget yet: under Screen";
    EXPECT_NE(FindWidget("PARTICLE_2_1_sparks"), nullptr);
    EXPECT_EQ(FindWidget("halo"), nullptr);
    EXPECT_EQ(FindWidget("PARTICLE_1_1_SCREEN"), nullptr);
    ASSERT_NE(GetLayoutGroup("PARTICLE_1"), nullptr);
    EXPECT_EQ(GetLayoutGroup("PARTICLE_1")->Size(), 2u);
}

TEST_F(ParticleTailsTest, TheTemplateIsReadAfreshEachTimeNotThroughTheDocumentCache) {
    CreateParticleTail();
    CreateParticleTail();
    // Two tails mean two reads. With a cached document the count would stay at 1, and a changed
    // template would go unnoticed by later tails.
    EXPECT_EQ(m_World.m_Files.Loads(KV_PARTICLE_TAIL_LAYOUT), 2);
    EXPECT_EQ(gXmlCache->Find("screen\\particles\\tail\\layout.xml"), nullptr);
}

TEST_F(ParticleTailsTest, AnEmitterWhoseNameIsTakenIsSkipped) {
    ASSERT_NE(gKvManager->CreateWidget("TestWidget", "PARTICLE_1_1_sparks", nullptr, ""), nullptr);
    EXPECT_EQ(CreateParticleTail(), 1);
    // The skipped emitter still uses up its place: dust stays number 2 and does not move up to 1.
    EXPECT_NE(FindWidget("PARTICLE_1_2_dust"), nullptr);
    const kvLayoutGroup* tail = GetLayoutGroup("PARTICLE_1");
    ASSERT_NE(tail, nullptr);
    // The group lists only what the tail itself created, so the widget that already had the name
    // is not taken into it.
    EXPECT_EQ(tail->Size(), 1u);
    EXPECT_EQ(std::string(FindWidget("PARTICLE_1_1_sparks")->GetClassName()), "TestWidget");
}

TEST_F(ParticleTailsTest, TailsAreDestroyedOneByOneOrAllTogether) {
    ASSERT_TRUE(LoadLayout("scene.xml", true));
    DestroyAllParticleTails();
    EXPECT_EQ(GroupNames(), std::vector<std::string>{"scene.xml"}) << "no tails: nothing happens";
    CreateParticleTail();
    CreateParticleTail();
    CreateParticleTail();
    // Zero, a negative number and a number not handed out yet must be ignored; the four groups
    // below are the scene and the three tails.
    DestroyParticleTail(0);
    DestroyParticleTail(-1);
    DestroyParticleTail(9);
    EXPECT_EQ(GroupNames().size(), 4u);
    DestroyParticleTail(2);
    EXPECT_EQ(FindWidget("PARTICLE_2_1_sparks"), nullptr);
    EXPECT_EQ(GetLayoutGroup("PARTICLE_2"), nullptr);
    EXPECT_NE(FindWidget("PARTICLE_1_1_sparks"), nullptr);
    // Works with a hole in the numbering, since tail 2 is already gone, and must pass over the
    // scene's group.
    DestroyAllParticleTails();
    EXPECT_EQ(GroupNames(), std::vector<std::string>{"scene.xml"});
    EXPECT_EQ(FindWidget("PARTICLE_3_2_dust"), nullptr);
    EXPECT_NE(FindWidget("scene_item"), nullptr);
    EXPECT_EQ(CreateParticleTail(), 4) << "numbers are never reused";
}

TEST_F(ParticleTailsTest, KeysGoIntoTheAnimationForEveryEmitterOfTheTail) {
    const int tail = CreateParticleTail();
    // A second tail exists so that the track count below would show keys leaking into it.
    CreateParticleTail();
    AnimationContainer* flight = gAnimationManager->CreateAnimation("flight");
    SetParticleTailKey("SourceX", "120", tail, flight, 0);
    SetParticleTailKey("SourceX", "480", tail, flight, 30);
    SetParticleTailKey("SourceY", "90", tail, flight, 30);
    // Tail 7 does not exist and the next call has no animation; neither may add a track or fail.
    SetParticleTailKey("SourceY", "90", 7, flight, 30);
    SetParticleTailKey("SourceY", "90", tail, nullptr, 30);
    const auto& tracks = flight->GetTracks();
    EXPECT_EQ(tracks.size(), 4u) << "two properties of two emitters of tail 1 only";
    // A track is found by the widget's name and the property, joined by a bar.
    const auto it = tracks.find("PARTICLE_1_2_dust|SourceX");
    ASSERT_NE(it, tracks.end());
    EXPECT_EQ(it->second.m_iPropertyType, int(PROPTYPE_INT));
    EXPECT_EQ(it->second.m_iControllerType, int(ANIMCTRL_LINEAR));
    ASSERT_EQ(it->second.m_Keys.size(), 2u);
    EXPECT_EQ(it->second.m_Keys.at(30).m_strValue, "480");
    // Frame 15 is half way between the keys at 0 and 30: 120 + (480 - 120) / 2 = 300, applied
    // straight to the emitter.
    flight->SetFrame(15, 0, true);
    EXPECT_EQ(FindWidget("PARTICLE_1_1_sparks")->GetPropertyTextByName("SourceX"), "300");
}

TEST_F(ParticleTailsTest, ABrokenTemplateUnloadsEveryLayoutAndGivesNoTail) {
    struct Case {
        const char* what;
        const char* text;
        bool unloads;
    };
    // Without the expected root the template is refused before anything is touched, so the scene
    // survives. The other faults appear while widgets are being read, and those unload every
    // layout, the scene included.
    const Case cases[] = {
        {"no root", "<Nothing />", false},
        {"no version", "<WidgetLayout><Widget class=\"Particle Source\" name=\"a\" /></WidgetLayout>", true},
        {"a widget without a name", "<WidgetLayout version=\"1\"><Widget class=\"Particle Source\" /></WidgetLayout>",
         true},
        {"a property without a value",
         "<WidgetLayout version=\"1\"><Widget class=\"Particle Source\" name=\"a\"><SourceR /></Widget></WidgetLayout>",
         true},
    };
    for (const Case& c : cases) {
        // The scene is loaded again for each case because most of the failures remove it.
        ASSERT_TRUE(LoadLayout("scene.xml", true)) << c.what;
        m_World.m_Files.Put(KV_PARTICLE_TAIL_LAYOUT, c.text);
        EXPECT_EQ(CreateParticleTail(), 0) << c.what;
        // A failed attempt uses up no number, so the next good tail would still be number 1.
        EXPECT_EQ(gKvManager->m_iTailCounter, 1) << c.what;
        EXPECT_EQ(FindWidget("scene_item") == nullptr, c.unloads) << c.what;
        // An emitter may not be left behind from a template that broke part way through.
        EXPECT_EQ(FindWidget("PARTICLE_1_1_a"), nullptr) << c.what;
        // The case without a root leaves the scene loaded, so it is cleared here and the next case
        // starts from nothing.
        UnloadAllLayouts();
    }
    // A template file that is absent counts like one with no root: no tail, and the scene stays.
    m_World.m_Files.m_Files.erase(KV_PARTICLE_TAIL_LAYOUT);
    ASSERT_TRUE(LoadLayout("scene.xml", true));
    EXPECT_EQ(CreateParticleTail(), 0) << "a missing template";
    EXPECT_NE(FindWidget("scene_item"), nullptr);
}

} // namespace
