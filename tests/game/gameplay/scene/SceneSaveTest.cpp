// The scene's records in the save document over the booted game: the "HiddenObjectGame"
// element of the demo scene against its golden file, what a load restores (usables by their
// attributes' names, the instance cap), the random subset, flights saved and resumed and
// forgotten when the scene is left, a table of broken elements, and the harness flows: the
// demo scene to its puzzle and back, a game saved mid-flight, quit and continued, and a
// flight resumed in a scene that draws its list anew.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/demo/DemoPuzzle.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "platform/DiskFiles.h"
#include "platform/Random.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/FileText.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameHarnessWalk.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vftest::GameHarness;
using vftest::Print;
using vftest::WithoutFrameFractions;
using vftest::ReadFile;

// The element a scene writes: its "HiddenObjectGame" alone, from a fresh parent.
std::string ObjectsOf(THiddenObjectGame* scene) {
    // SaveObjects adds its element under the parent it is given, so a throwaway parent keeps the
    // save document out of it. The printed text serves as a snapshot: tests take it before leaving
    // a scene and compare it with the text after a load, which covers the records' written
    // attributes in one check.
    TiXmlElement parent("Parent");
    scene->SaveObjects(&parent);
    return Print(parent.FirstChildElement("HiddenObjectGame"));
}

// The demo scene with the demo puzzle in the first puzzle's slot.
class SceneSaveTest : public vftest::DemoSceneTest {
protected:
    // Set in the constructor because gtest runs SetUp only after the fixture is constructed, so
    // the flag already stands when the base fixture's SetUp runs.
    SceneSaveTest() { m_bDemoPuzzle = true; }
    // The demo scene's outer element under the save root, or null.
    TiXmlElement* DemoElement() const { return app->GetSaveRoot()->FirstChildElement("Screen_90State"); }
    // Replaces the demo scene's element with the XML text of an outer element.
    void PutDemoElement(const std::string& outer) {
        // The old element has to go first: the new one is appended at the end, and DemoElement
        // returns the first match, so a leftover would hide it. The scene must already have been
        // left, since leaving writes this element again and would overwrite the replacement.
        XmlRemoveChildren("Screen_90State");
        TiXmlDocument document;
        document.Parse(outer.c_str());
        // A fatal assertion inside a helper returns from the helper only. The test goes on, by
        // then with the old element removed and no new one inserted.
        ASSERT_NE(document.RootElement(), nullptr) << outer;
        app->GetSaveRoot()->InsertEndChild(*document.RootElement());
    }
    // RemoveChild deletes the node, so the loop asks for the first match again each time instead
    // of stepping on from a dead pointer. It also clears duplicates of the name.
    void XmlRemoveChildren(const char* name) {
        while (TiXmlElement* old = app->GetSaveRoot()->FirstChildElement(name))
            app->GetSaveRoot()->RemoveChild(old);
    }
    // Built from the base fixture's game, which exists by the time the members of this class are
    // initialised.
    vftest::SceneWalk walk{game};
};

// ---- Writing -------------------------------------------------------------------------------

TEST_F(SceneSaveTest, TheDemoScenesObjectsAreWrittenAsTheGoldenElement) {
    TDemoScene* scene = EnterDemo();
    ASSERT_NE(scene, nullptr);
    // A little progress of every kind: a cup found, the lamp taken, the rope used, the
    // letter hidden, a hide object, and display names outside ASCII.
    scene->FindInstance("i_cup1")->bFound = true;
    scene->FindPickable("i_lamp")->bVisible = false;
    // The hex escape ends at the "m", which is no hex digit, so this is the single byte E4
    // followed by plain letters. A following letter from a to f would have been swallowed into the
    // escape.
    scene->FindPickable("i_lamp")->invName = "L\xe4mpchen";   // code page 1252
    scene->FindUsable("u_rope")->bVisible = false;
    scene->HideTaskObject("u_letter");
    scene->AddHiddenObject("Caf\xe9", "i_feather", 4, "", false, true, false, true);
    scene->bGameEndCalled = true;
    scene->m_iCurState = 3;
    // Leaving the scene is what writes its element into the save document, so every change above
    // has to be made before this line.
    app->SetState(STATE_MAIN_MENU);
    TiXmlElement* outer = DemoElement();
    ASSERT_NE(outer, nullptr);
    // The scene's data sits two levels down, and both levels carry the same name. The outer
    // element is a child of the save root, and the inner one holds "HiddenObjectGame".
    TiXmlElement* inner = outer->FirstChildElement("Screen_90State");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Print(inner->FirstChildElement("HiddenObjectGame")),
              ReadFile(VF_SOURCE_DIR "/tests/game/data/hidden_object_game_golden.xml"));
    // This compares node pointers, so it fails if any node at all, even a comment or text, follows
    // the objects inside the inner element.
    EXPECT_EQ(inner->LastChild(), inner->FirstChildElement("HiddenObjectGame")) << "the objects come last";
}

// ---- Reading -------------------------------------------------------------------------------

TEST_F(SceneSaveTest, AScenesObjectsComeBackAsTheyWereLeft) {
    TDemoScene* scene = EnterDemo();
    scene->FindInstance("i_cup1")->bFound = true;
    scene->FindUsable("u_rope")->bVisible = false;   // used: it and its post are gone
    scene->FindPickable("i_lamp")->bHidden = true;
    scene->m_iCurState = 2;
    scene->ApplyObjectState();
    // Taken while the scene is still up. The comparison after the second entry then covers the
    // records, while the property checks below it show that the restored flags also reached the
    // widgets.
    const std::string before = ObjectsOf(scene);
    app->SetState(STATE_MAIN_MENU);
    scene = EnterDemo();
    EXPECT_EQ(ObjectsOf(scene), before);
    EXPECT_EQ(scene->m_iCurState, 2);
    EXPECT_EQ(game.Property("i_cup1", "Visible"), "0");
    EXPECT_EQ(game.Property("i_cup1_sh", "Visible"), "0");
    EXPECT_EQ(game.Property("u_rope", "Visible"), "0") << "a used usable comes back invisible";
    EXPECT_EQ(game.Property("Target_post", "Visible"), "0");
    EXPECT_EQ(game.Property("i_lamp", "Visible"), "0");
    // The second cup was not found, so it must be clickable again under the hidden objects' key.
    // GetKeyName(0) names that key, and GetKeyName(3) the one the post answers to.
    EXPECT_EQ(game.Property("i_cup2", "OnClickCallback"), scene->GetKeyName(0));
    EXPECT_EQ(game.Property("Target_post", "OnClickCallback"), scene->GetKeyName(3))
        << "the post is a target of kind 2 again";
}

TEST_F(SceneSaveTest, AUsablesArgumentsGoByTheirNamesNotTheirOrder) {
    EnterDemo();
    // Left before the element is replaced, because leaving writes the scene's own element. The
    // next entry then reads the replacement.
    app->SetState(STATE_MAIN_MENU);
    // The attributes in the order a reader taking them literally would misplace.
    PutDemoElement(R"(<Screen_90State><Screen_90State><HiddenObjectGame>
        <UsableObject widgetName="u_rope" onWidgetName="Target_post" bVisible="0" bHidden="0"
                      bTargetHidden="1" cursor_kind="14" />
        </HiddenObjectGame></Screen_90State></Screen_90State>)");
    TDemoScene* scene = EnterDemo();
    // The element lists one usable and the scene ends up with exactly one: loaded records take the
    // place of the default ones and are not added to them.
    ASSERT_EQ(scene->GetUsables().size(), 1u);
    const UsableObject& rope = scene->GetUsables()[0];
    // The four values are chosen to expose a shifted read: the 1 belongs to bTargetHidden alone
    // and the 14 to cursor_kind alone, so taking the attributes by position would break at least
    // one of these checks.
    EXPECT_FALSE(rope.bVisible);
    EXPECT_FALSE(rope.bHidden);
    EXPECT_TRUE(rope.bTargetHidden);
    EXPECT_EQ(rope.cursor_kind, 14);
    EXPECT_EQ(game.Property("u_rope", "Visible"), "0");
    EXPECT_TRUE(scene->GetTargets().empty()) << "a used usable's target comes back only where the save lists it";
}

// Using a usable takes its target away; the target stays gone after the scene is left and
// entered again from the save, where the record still stands (used, unseen).
TEST_F(SceneSaveTest, AUsedUsablesTargetStaysGoneAfterALoad) {
    TDemoScene* scene = EnterDemo();
    ASSERT_NE(scene->FindUsable("u_rope"), nullptr);
    scene->OnUsableObjectUsed(*scene->FindUsable("u_rope"));
    // Captures nothing and looks only at the target's widget name, so the same predicate works on
    // the list before leaving and on the one rebuilt by the load.
    const auto isPost = [](const TargetObject& target) { return target.widget == "Target_post"; };
    ASSERT_TRUE(std::none_of(scene->GetTargets().begin(), scene->GetTargets().end(), isPost));
    const std::string before = ObjectsOf(scene);
    app->SetState(STATE_MAIN_MENU);
    scene = EnterDemo();
    // The record has to survive although its target does not: it is the record that carries
    // bVisible = 0, and it is what keeps the load from setting up the post again.
    ASSERT_NE(scene->FindUsable("u_rope"), nullptr) << "the used record stays registered";
    EXPECT_FALSE(scene->FindUsable("u_rope")->bVisible);
    EXPECT_TRUE(std::none_of(scene->GetTargets().begin(), scene->GetTargets().end(), isPost));
    EXPECT_EQ(game.Property("Target_post", "OnClickCallback"), "") << "the post takes no click";
    EXPECT_EQ(ObjectsOf(scene), before);
}

TEST_F(SceneSaveTest, TheStateOnlyLoadReadsTheProgressAlone) {
    TDemoScene* scene = EnterDemo();
    scene->m_iCurState = 5;
    scene->FindInstance("i_key")->bFound = true;
    app->SetState(STATE_MAIN_MENU);
    // The scene object outlives the leaving, so its fields still hold what was saved. They are
    // overwritten with different values here; otherwise the checks below would pass even if
    // LoadObjects read nothing.
    scene->m_iCurState = 0;
    scene->FindInstance("i_key")->bFound = false;
    // LoadObjects takes the inner element, the parent of "HiddenObjectGame", and looks for the
    // objects' element itself. With true as the second argument it reads m_iCurState but leaves
    // the records alone, so bFound stays false although the save says true.
    scene->LoadObjects(DemoElement()->FirstChildElement("Screen_90State"), true);
    EXPECT_EQ(scene->m_iCurState, 5);
    EXPECT_FALSE(scene->FindInstance("i_key")->bFound) << "the records wait for the full load";
    // Without the element the progress stays.
    TiXmlElement empty("Screen_90State");
    scene->LoadObjects(&empty, true);
    EXPECT_EQ(scene->m_iCurState, 5);
}

// ---- A random subset -----------------------------------------------------------------------

TEST_F(SceneSaveTest, LimitHiddenObjectsKeepsNRecordsInTheirOrderDrawnFromTheGenerator) {
    TDemoScene* scene = EnterDemo();
    ASSERT_NE(scene, nullptr);
    // Empties the scene's records first. The expected list below is made of the numbers 0 to 11
    // alone, so a default record left over would spoil the comparison.
    scene->ResetScene(true, true, true, false);
    // Twelve records on the demo's widgets (names repeat, records do not).
    const char* widgets[] = {"i_cup1", "i_cup2", "i_feather", "i_key"};
    // Four widgets serve twelve records, so "i_cup1" belongs to records 0, 4 and 8. The widget
    // therefore cannot tell records apart; sortOrder is set to i and acts as each record's
    // identity when the kept ones are collected.
    for (int i = 0; i < 12; ++i)
        scene->AddHiddenObject("Object" + std::to_string(i), widgets[i % 4], i, "", true, true, false, false);
    scene->ApplyObjectState();

    // The records the formula picks with the same seed.
    Sexy::SRand(2026);
    std::vector<int> expected;
    for (int i = 0; i < 12; ++i)
        expected.push_back(i);
    // One number is drawn for each record dropped, four in all to get from 12 to 8. The division
    // maps r from 1 to 32767 onto 0 to count - 1: with 12 records, r = 16384 gives 196596 / 32767
    // = 5, and r = 32767 gives 11, never 12. Erasing keeps the rest in order, and the next draw
    // uses the smaller count.
    while (expected.size() > 8) {
        const int count = int(expected.size());
        const int r = Sexy::Rand();
        expected.erase(expected.begin() + (r == 0 ? 0 : count * (r - 1) / 32767));
    }
    // The same seed again, so LimitHiddenObjects sees the very numbers the loop above used. Any
    // other draw between this line and the call would shift the sequence and break the comparison.
    Sexy::SRand(2026);
    scene->LimitHiddenObjects(8);
    std::vector<int> kept;
    for (const HiddenObject& record : scene->GetHiddenObjects())
        kept.push_back(record.sortOrder);
    EXPECT_EQ(kept, expected);

    // With as many or fewer records nothing changes and nothing is drawn.
    Sexy::SRand(7);
    // The first number after seed 7 is noted and the generator is seeded again. If either call
    // below drew a number, the Rand after them would return the second one and not this value.
    const int next = Sexy::Rand();
    Sexy::SRand(7);
    scene->LimitHiddenObjects(8);
    scene->LimitHiddenObjects(100);
    EXPECT_EQ(scene->GetHiddenObjects().size(), 8u);
    EXPECT_EQ(Sexy::Rand(), next);
    // Dropped records' widgets lose their click key and keep their visibility.
    scene->LimitHiddenObjects(0);
    // A limit of 0 drops all eight remaining records. The list must be empty, yet the widget stays
    // on screen and merely stops answering clicks.
    EXPECT_TRUE(scene->GetHiddenObjects().empty());
    EXPECT_EQ(game.Property("i_cup1", "OnClickCallback"), "");
    EXPECT_EQ(game.Property("i_cup1", "Visible"), "1");
    // The list is already empty here, so the call has only to return: a negative limit must not
    // make it go on dropping from an empty list.
    scene->LimitHiddenObjects(-1);
}

// ---- Flights -------------------------------------------------------------------------------

TEST_F(SceneSaveTest, AFlightIsSavedForgottenOnLeavingAndResumedFromItsFrame) {
    TDemoScene* scene = EnterDemo();
    const std::vector<HiddenObject>& records = scene->GetHiddenObjects();
    // The getter hands out a const list while FlyOutHiddenObject changes the record it gets, hence
    // the cast. FindHiddenObject returns a negative index for an unknown name, which size_t would
    // turn into a huge one, so "Cup" has to be among the scene's records.
    HiddenObject& cups = const_cast<HiddenObject&>(records[size_t(scene->FindHiddenObject("Cup"))]);
    HiddenObjectInstance& cup = cups.instances[0];
    scene->FlyOutHiddenObject(cups, cup);
    ASSERT_NE(cup.flyOut, nullptr);
    game.Step(30);   // about nine frames of the flight
    ASSERT_TRUE(scene->IsFlyOutRunning());
    // Copied as a plain number, because the animation is deleted when the scene is left and can't
    // be asked afterwards.
    const float frame = cup.flyOut->m_fCurrentFrame;
    // More than three frames in, the flight is clearly away from its start. The check after the
    // load allows a difference of one frame, so a flight that began again at frame 0 would fail
    // it.
    EXPECT_GT(frame, 3.0f);

    app->SetState(STATE_MAIN_MENU);
    EXPECT_FALSE(scene->IsFlyOutRunning()) << "the records forget the deleted animations";
    for (const HiddenObject& record : scene->GetHiddenObjects())
        for (const HiddenObjectInstance& instance : record.instances) {
            EXPECT_EQ(instance.flyOut, nullptr);
            EXPECT_EQ(instance.flyOutParticle, nullptr);
        }
    // Follows the first "HiddenObject" and its first "SubObject", so it depends on the cup being
    // the first record written and the flown instance its first one.
    TiXmlElement* objects = DemoElement()->FirstChildElement("Screen_90State")->FirstChildElement("HiddenObjectGame");
    TiXmlElement* sub = objects->FirstChildElement("HiddenObject")->FirstChildElement("SubObject");
    ASSERT_NE(sub->FirstChildElement("Animation"), nullptr);
    EXPECT_NE(sub->FirstChildElement("PAnimation"), nullptr);

    // Entered again, the flight goes on from where it was and ends in the list.
    scene = EnterDemo();
    // Looked up anew, because entering the scene rebuilds the records and the reference taken
    // before leaving no longer stands for one of them.
    HiddenObjectInstance* resumed = scene->FindInstance("i_cup1");
    ASSERT_NE(resumed->flyOut, nullptr);
    EXPECT_NEAR(resumed->flyOut->m_fCurrentFrame, frame, 1.0f);
    EXPECT_EQ(game.Property("i_cup1_sh", "Visible"), "0") << "a flying object has no shadow";
    ASSERT_TRUE(game.RunUntil([&] { return !scene->IsFlyOutRunning(); }, "the flight's end", 200));
    // The flight's end is what marks the object as found. The particles may outlast the flight, so
    // they are waited for separately below.
    EXPECT_TRUE(scene->FindInstance("i_cup1")->bFound);
    EXPECT_EQ(game.Property("i_cup1", "Visible"), "0");
    ASSERT_TRUE(game.RunUntil([&] { return scene->FindInstance("i_cup1")->flyOutParticle == nullptr; },
                              "the particles' end", 200));
}

TEST_F(SceneSaveTest, ATaskFlightLeftBehindIsNotTouchedOnReentry) {
    TDemoScene* scene = EnterDemo();
    // A task whose flight runs when the scene is left (its animations are run-time ones).
    TaskObject* letter = scene->FindTask("u_letter");
    // The pointers are set by hand below instead of starting a real flight. Only the particle
    // animation gets a key and is played; the other is merely created, so leaving the scene has to
    // forget an idle animation as well as a running one.
    ASSERT_NE(letter, nullptr);
    letter->flyOut = gAnimationManager->CreateAnimation("TASKFLIGHT");
    letter->flyOutParticle = gAnimationManager->CreateAnimation("TASKFLIGHT_P");
    letter->flyOutParticle->SetKey("nothing", "Left", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 90, "0");
    letter->flyOutParticle->PlayTotalRange(nullptr, false);
    app->SetState(STATE_MAIN_MENU);
    EXPECT_EQ(scene->FindTask("u_letter")->flyOut, nullptr);
    EXPECT_EQ(scene->FindTask("u_letter")->flyOutParticle, nullptr);
    // Under the sanitizers a kept pointer would be read here, after its animation was freed.
    scene = EnterDemo();
    scene->ApplyObjectState();
    EXPECT_EQ(game.Property("u_letter", "Visible"), "1");
}

// ---- Broken elements -----------------------------------------------------------------------

TEST_F(SceneSaveTest, ABrokenElementLoadsWithoutACrashAndLeavesAPlayableScene) {
    // Twelve hundred instances of one name, to pass the cap in one element and in two.
    std::string many;
    // The string holds a thousand sub-objects, and the first case uses it in two elements of the
    // same name, two thousand in all.
    for (int i = 0; i < 1000; ++i)
        many += R"(<SubObject Widget="i_cup1" bAccesible="1" bVisible="1" />)";
    const std::string head = R"(<Screen_90State><Screen_90State><HiddenObjectGame m_iCurState="1">)";
    const std::string tail = R"(</HiddenObjectGame></Screen_90State></Screen_90State>)";
    // A case is a name for the failure trace, the outer element put into the save, and a check
    // that runs right after the scene is entered, before any step. The name is also compared in
    // the loop below, so renaming "a broken flight" changes which cases have their saves compared.
    struct Case {
        const char* name;
        std::string outer;
        std::function<void(TDemoScene*)> check;
    } cases[] = {
        {"counts of 1000", head + R"(<HiddenObject count="1000" displayName="Cup">)" + many +
                               R"(</HiddenObject><HiddenObject count="1000" displayName="Cup">)" + many +
                               "</HiddenObject>" + tail,
         [](TDemoScene* s) {
             // Both elements are named "Cup", so they join into one record. The cap counts the
             // record's instances across both elements, not those of each element.
             ASSERT_EQ(s->GetHiddenObjects().size(), 1u);
             EXPECT_EQ(s->GetHiddenObjects()[0].count(), HO_MAX_INSTANCES);
         }},
        {"a count past its sub-objects and a negative one",
         head + R"(<HiddenObject count="9" displayName="Cup"><SubObject Widget="i_cup2" /></HiddenObject>)" +
             R"(<HiddenObject count="-3" displayName="Key"><SubObject Widget="i_key" /></HiddenObject>)" + tail,
         [](TDemoScene* s) {
             // Two elements leave one record with one instance: the written count does not by
             // itself create instances, and a negative one is not taken as a large number.
             ASSERT_EQ(s->GetHiddenObjects().size(), 1u);
             EXPECT_EQ(s->GetHiddenObjects()[0].count(), 1);
         }},
        {"a list whose usedCount is past its items",
         R"(<Screen_90State><Screen_90State /><HiddenObjectsList version="1" usedCount="1000">
            <Item displayName="Cup" sortOrder="0" count="2" numFound="7" m_bHasDependency="1" />
            </HiddenObjectsList><HiddenObjectsListPic usedCount="-4" /></Screen_90State>)",
         [](TDemoScene* s) {
             // The list is a sibling of the inner element and is read into the application's own
             // m_HOList. It is therefore filled although the scene's records are empty.
             EXPECT_TRUE(s->GetHiddenObjects().empty()) << "an inner element without objects empties the lists";
             EXPECT_FALSE(gGameApp->m_HOList.IsEmpty()) << "the one item there is";
         }},
        {"unknown widgets", head + R"(<TargetObject Widget="nowhere" Cursor="6" /><HideObject Widget="gone" />
            <StencilObject InventoryWidget="inventory_x" Widget="ghost" />
            <PickableObject widgetName="ghost_item" invWidgetName="inventory_ghost" particleName="none" bVisible="1" />
            <UsableObject widgetName="ghost_use" onWidgetName="ghost_target" bVisible="1" cursor_kind="3" />
            <TaskObject widgetName="ghost_task" taskItemName="task_x" bVisible="1" />
            <HiddenObject count="1" displayName="Ghost"><SubObject Widget="ghost_object">
            <Animation frame="12" /></SubObject></HiddenObject>)" + tail,
         [](TDemoScene* s) {
             // One target is listed outright, and the other comes from the usable, whose bVisible
             // is 1. A used usable, with bVisible at 0, brings no target along.
             EXPECT_EQ(s->GetTargets().size(), 2u) << "the ghost's target is a target of kind 2 too";
             EXPECT_FALSE(s->IsFlyOutRunning()) << "no widget, no flight";
         }},
        {"unknown elements and attributes", head + R"(<Mystery a="1"><HiddenObject count="1" displayName="X">
            <SubObject Widget="i_key" /></HiddenObject></Mystery><TargetObject Widget="Target_zoom_1" Cursor="13"
            colour="red" />)" + tail,
         [](TDemoScene* s) {
             // The object inside "Mystery" is not searched for, while the target next to it is
             // kept: an unknown attribute does not cost a record its place.
             EXPECT_TRUE(s->GetHiddenObjects().empty()) << "only direct children are records";
             EXPECT_EQ(s->GetTargets().size(), 1u);
         }},
        {"wrong types", R"(<Screen_90State><Screen_90State><HiddenObjectGame flyOut_x="far" m_iCurState="x"
            bGameEndCalled="maybe"><HiddenObject count="many" displayName="Cup"><SubObject Widget="i_cup1" />
            </HiddenObject><HiddenObject count="1" sortOrder="1e99" displayName="Key"><SubObject Widget="i_key"
            bVisible="yes" bFound="2" /></HiddenObject><TargetObject Widget="Target_zoom_1" Cursor="zoom" />
            </HiddenObjectGame></Screen_90State></Screen_90State>)",
         [](TDemoScene* s) {
             // Words where numbers belong read as 0. That also drops the first object, whose count
             // "many" becomes 0, so the single record left is the one with count 1, on which
             // bFound = "2" and bVisible = "yes" are checked.
             EXPECT_EQ(s->m_iCurState, 0);
             EXPECT_EQ(s->flyOut_x, 0);
             ASSERT_EQ(s->GetHiddenObjects().size(), 1u);
             EXPECT_TRUE(s->GetHiddenObjects()[0].instances[0].bFound) << "non-zero is true";
             EXPECT_FALSE(s->GetHiddenObjects()[0].instances[0].bVisible) << "a word is no number";
             EXPECT_EQ(s->GetTargets()[0].cursorKind, 0);
         }},
        {"an outer element without its inner one", R"(<Screen_90State><Elsewhere /></Screen_90State>)",
         [](TDemoScene* s) { EXPECT_EQ(s->GetHiddenObjects().size(), 12u) << "the defaults stay"; }},
        {"an inner element without its objects", R"(<Screen_90State><Screen_90State /></Screen_90State>)",
         [](TDemoScene* s) {
             // Unlike the case above, the inner element is present here. It counts as a save that
             // holds no objects, so the defaults are cleared; only when the inner element is
             // missing do the twelve defaults remain.
             EXPECT_TRUE(s->GetHiddenObjects().empty());
             EXPECT_TRUE(s->GetTargets().empty());
         }},
        {"records without their children", head + R"(<HiddenObject /><HiddenObject count="2" /><SubObject />
            <TargetObject /><PickableObject /><UsableObject /><TaskObject /><StencilObject /><HideObject />)" + tail,
         [](TDemoScene* s) { EXPECT_TRUE(s->GetHiddenObjects().empty()); }},
        {"non-UTF-8 names", head + "<HiddenObject count=\"1\" displayName=\"\xff\xfe\xc3\"><SubObject Widget=\"i_key\" "
                                   "/></HiddenObject><PickableObject widgetName=\"i_lamp\" invName=\"\xe4\xff\" "
                                   "bVisible=\"1\" />" + tail,
         [](TDemoScene* s) {
             // These texts are ordinary string literals because a raw one would pass on the
             // backslash and letters instead of the bytes. Only the number of records is checked,
             // not what becomes of the names.
             ASSERT_EQ(s->GetHiddenObjects().size(), 1u);
             ASSERT_EQ(s->GetPickables().size(), 1u);
         }},
        {"a broken flight", head + R"(<HiddenObject count="2" displayName="Cup"><SubObject Widget="i_cup1">
            <Animation m_fCurrentFrame="-1e30" startFrame="999999999" endFrame="-5" bPaused="0" /><PAnimation
            m_fCurrentFrame="nan" /></SubObject><SubObject Widget="i_cup2" bFound="1"><Animation /></SubObject>
            </HiddenObject><HiddenObject count="1" displayName="Key"><SubObject Widget="i_key" bAccesible="1"
            bVisible="1" /></HiddenObject>)" + tail,
         [](TDemoScene* s) { EXPECT_EQ(s->FindInstance("i_cup2")->flyOut, nullptr) << "found: no flight"; }},
    };
    // The cases share one running game. Each first returns to the main menu so that the previous
    // scene's save is written before its element is replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->SetState(STATE_MAIN_MENU);
        PutDemoElement(c.outer);
        TDemoScene* scene = EnterDemo();
        ASSERT_NE(scene, nullptr);
        c.check(scene);
        // Played on: updates run, the exit still leads away, the next save reads back the same.
        game.Step(50);
        EXPECT_EQ(game.State(), STATE_SCREEN_01);
        app->SetState(STATE_MAIN_MENU);
        // The first save made from the damaged input. Two more rounds of entering and leaving
        // follow, and the last save is compared with this one, so whatever the first load repaired
        // or dropped must not change any further.
        const std::string saved = Print(DemoElement()->FirstChildElement("Screen_90State"));
        scene = EnterDemo();
        game.Step(200);   // any rebuilt flight ends
        app->SetState(STATE_MAIN_MENU);
        scene = EnterDemo();
        app->SetState(STATE_MAIN_MENU);
        const std::string again = Print(DemoElement()->FirstChildElement("Screen_90State"));
        // A flight rebuilt from the element may still be running when the first save is written
        // and has ended by the last one. Those two texts may rightly differ, so this case is only
        // played through.
        if (std::string(c.name) != "a broken flight") {
            EXPECT_EQ(again, saved) << "a damaged element settles after one load";
        }
    }
}

TEST_F(SceneSaveTest, AForeignSkipKeyFromTheSaveLeavesSkipModeOff) {
    EnterDemo();
    XmlRemoveChildren("HintManager");
    TiXmlElement hint("HintManager");
    hint.SetAttribute("m_bSkipMode", "1");
    hint.SetAttribute("m_CallBackName", "MenuExit");   // a key no puzzle registered
    app->GetSaveRoot()->InsertEndChild(hint);
    // Reads the hint state from the element just inserted, so it has to follow the insertion. The
    // scene is entered only afterwards, with the foreign key already loaded.
    app->m_HintManager.LoadState();
    EnterDemo();
    game.Step(10);
    EXPECT_FALSE(app->m_HintManager.IsSkipMode());
    EXPECT_EQ(game.State(), STATE_SCREEN_01);
}

// ---- Harness flows -------------------------------------------------------------------------

TEST_F(SceneSaveTest, TheDemoSceneToItsPuzzleAndBackKeepsEverything) {
    TDemoScene* scene = EnterDemo();
    ASSERT_TRUE(walk.SceneUp(10));
    scene->FindInstance("i_key")->bFound = true;
    scene->FindPickable("i_lamp")->bVisible = false;
    scene->m_iCurState = 4;
    scene->ApplyObjectState();
    const std::string before = ObjectsOf(scene);

    ASSERT_TRUE(game.Click("Target_Screen_90P1"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
    // The scene objects stay alive between visits, so this pointer and the demo scene's remain
    // usable through all the trips below.
    auto* puzzle = FindScene<TDemoPuzzle>(app, STATE_SCREEN_01P1);
    ASSERT_NE(puzzle, nullptr);
    EXPECT_TRUE(app->m_HintManager.IsSkipMode());
    EXPECT_EQ(app->m_HintManager.GetSkipCallbackName(), TDemoPuzzle::SKIP_KEY);
    ASSERT_TRUE(game.RunUntil([&] { return game.HasWidget("p90_piece"); }, "the puzzle's layout", 10));
    // The state changes before the layout is there, which is why the wait above precedes the first
    // click. Each click on the piece counts as one move.
    ASSERT_TRUE(game.Click("p90_piece"));
    ASSERT_TRUE(game.Click("p90_piece"));
    EXPECT_EQ(puzzle->m_iMoves, 2);
    // The skip meter's whole seconds are written: 12.2 s now, and the way back's fade-out
    // runs on it for less than the rest of that second.
    app->m_HintManager.StartSkipMode(TDemoPuzzle::SKIP_KEY, 12.2f);
    ASSERT_TRUE(game.Click("Target_Back"));
    EXPECT_NEAR(puzzle->m_fSkipPassedTime, 12.2f, 0.01f) << "\"Target_Back\" keeps the meter's seconds";
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 300));
    // Unlike the demo scene, the puzzle uses different names for its outer and inner elements, and
    // the outer one is partly in capitals.
    TiXmlElement* outer = app->GetSaveRoot()->FirstChildElement("SCREEN_90P1_State");
    ASSERT_NE(outer, nullptr);
    TiXmlElement* inner = outer->FirstChildElement("Screen_90P1");
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(inner->Attribute("m_fSkipPassedTime"), "12");
    EXPECT_STREQ(inner->Attribute("m_iMoves"), "2");
    // The same scene object has been left and loaded again in between, so equal text means that
    // neither the save nor the load lost anything.
    EXPECT_EQ(ObjectsOf(scene), before) << "the demo scene came back as it was left";
    EXPECT_EQ(scene->m_iCurState, 4);
    EXPECT_EQ(game.Property("i_key", "Visible"), "0");

    // Into the puzzle again: its moves and skip meter go on; solved, it goes back by itself.
    ASSERT_TRUE(walk.SceneUp(10));
    ASSERT_TRUE(game.Click("Target_Screen_90P1"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
    EXPECT_EQ(puzzle->m_iMoves, 2);
    // Exactly 12 and not 12.2: the meter goes on from the whole seconds that were saved, and the
    // fraction is lost with each trip.
    EXPECT_FLOAT_EQ(app->m_HintManager.GetSkipElapsed(), 12.0f);
    // The other way back, the HUD's list area (GoBack), keeps the meter too.
    ASSERT_TRUE(game.RunUntil([&] { return game.Property("GAMEMENU_ListTarget", "Visible") == "1"; }, "the list area"));
    app->m_HintManager.StartSkipMode(TDemoPuzzle::SKIP_KEY, 20.2f);
    ASSERT_TRUE(game.Click("GAMEMENU_ListTarget"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 300));
    EXPECT_STREQ(app->GetSaveRoot()
                     ->FirstChildElement("SCREEN_90P1_State")
                     ->FirstChildElement("Screen_90P1")
                     ->Attribute("m_fSkipPassedTime"),
                 "20");
    ASSERT_TRUE(game.RunUntil([&] { return !game.HasWidget("LOADING_picture"); }, "the demo scene", 10));
    // The demo scene's state is reached while the loading picture may still be up, so the wait
    // above comes before this click.
    ASSERT_TRUE(game.Click("Target_Screen_90P1"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
    EXPECT_FLOAT_EQ(app->m_HintManager.GetSkipElapsed(), 20.0f);
    ASSERT_TRUE(game.RunUntil([&] { return game.HasWidget("p90_solve"); }, "the puzzle's layout", 10));
    ASSERT_TRUE(game.Click("p90_solve"));
    // Solved as soon as the click is handled, and skip mode ends with it. The return to the demo
    // scene comes later, by the puzzle's own timer.
    EXPECT_EQ(puzzle->m_iCurState, TDemoPuzzle::STATE_SOLVED);
    EXPECT_FALSE(app->m_HintManager.IsSkipMode());
    game.Step(150);
    EXPECT_EQ(game.State(), STATE_SCREEN_01P1) << "the leave time is 2 s away";
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 300));
    // The skip key solves it too.
    puzzle->m_iCurState = TDemoPuzzle::STATE_PLAYING;
    app->SetState(STATE_SCREEN_01P1);
    // Runs the registered callback directly by its key, with no widget clicked. The puzzle is then
    // solved and returns by itself, as after the click on "p90_solve".
    kvRegisterCallback::Run(TDemoPuzzle::SKIP_KEY, nullptr);
    EXPECT_EQ(puzzle->m_iCurState, TDemoPuzzle::STATE_SOLVED);
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 500));
}

TEST(SceneSaveRestartTest, AGameSavedMidFlightContinuesAfterARestartWithEqualElements) {
    GameHarness game;
    // This test runs its own harness because it restarts the game. The factory is set before Boot,
    // so the booted game has the demo scenes.
    game.SetSceneFactory(MakeDemoScenes);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    GameApp* app = game.App();
    app->SetState(STATE_SCREEN_01);
    game.Step(60);
    auto* scene = FindScene<TDemoScene>(app, STATE_SCREEN_01);
    ASSERT_NE(scene, nullptr);
    scene->FindPickable("i_lamp")->bVisible = false;
    scene->FindUsable("u_rope")->bVisible = false;
    scene->ApplyObjectState();
    ASSERT_TRUE(game.Click("Target_zoom_1"));
    HiddenObject& keys = const_cast<HiddenObject&>(scene->GetHiddenObjects()[size_t(scene->FindHiddenObject("Key"))]);
    scene->FlyOutHiddenObject(keys, keys.instances[0]);
    game.Step(20);
    ASSERT_TRUE(scene->IsFlyOutRunning());

    // Saved mid-scene while the key flies; closing then skips its own save.
    app->SaveIfInScene();
    // Counted after the explicit save, so one more save made by closing would show as a
    // difference.
    const int saves = game.SaveCount();
    vftest::SceneWalk walk(game);
    // The order matters: the results come back in the same order, so index 0 is the scene, 1 the
    // cursor and 2 the inventory in the comparisons below.
    const std::vector<std::string> names = {"Screen_90State", "Cursor", "Inventory"};
    const std::vector<std::string> before = walk.SavedElements(names);
    EXPECT_NE(before[0].find("<Animation"), std::string::npos) << "the flight is in the save";
    game.RequestClose();
    EXPECT_EQ(game.SaveCount(), saves) << "no save while a flight runs";

    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_01));
    // The restart replaces the application and its scenes, so both pointers are fetched again; the
    // old ones must not be used past this point.
    app = game.App();
    scene = FindScene<TDemoScene>(app, STATE_SCREEN_01);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->IsFlyOutRunning()) << "the key flies on";
    // The zoom opened by the click on "Target_zoom_1" has index 0 and has to be open again after
    // the restart.
    EXPECT_TRUE(scene->IsZoomOpen(0));
    EXPECT_EQ(game.Property("u_rope", "Visible"), "0");
    // Written again at once, the elements equal those before the quit.
    app->SaveIfInScene();
    const std::vector<std::string> again = walk.SavedElements(names);
    // The flight's frame is a running value whose fraction can differ after the resume, so it is
    // left out here. The cursor and the inventory have no such value and must match to the letter.
    EXPECT_EQ(WithoutFrameFractions(again[0]), WithoutFrameFractions(before[0]));
    EXPECT_EQ(again[1], before[1]);
    EXPECT_EQ(again[2], before[2]);
    ASSERT_TRUE(game.RunUntil([&] { return !scene->IsFlyOutRunning(); }, "the flight's end", 300));
    EXPECT_TRUE(scene->FindInstance("i_key")->bFound);
}

// ---- A flight resumed into a list drawn afresh -----------------------------------------------

// The demo scene keeping 11 of its 12 entries, drawn anew on every entry as a scene with a
// random subset draws them; no tutorial step in the way of the clicks.
class TDrawnDemoScene : public TDemoScene {
public:
    TDrawnDemoScene() { m_iTutorialStep = -1; }

protected:
    void RegisterSceneObjects() override {
        // The base registers the full set of entries first, since the limit can only drop what is
        // already there. Going from 12 to 11 costs a single random number, so the seed in force at
        // entry decides which one entry is missing.
        TDemoScene::RegisterSceneObjects();
        LimitHiddenObjects(11);
    }
};

class SceneSaveDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
            if (row.state == STATE_SCREEN_01)
                return new TDrawnDemoScene();
            if (row.state == STATE_SCREEN_01P1)
                return new TDemoPuzzle();
            return nullptr;
        });
        // A fatal failure in SetUp makes gtest skip the test body, so the test never runs with app
        // still null.
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        app = game.App();
    }
    ::testing::AssertionResult SceneRunning() { return walk.SceneUp(300); }
    // The centre of the list entry's slot; (0, 0) when the list has no such entry.
    std::pair<int, int> Slot(const std::string& displayName) const {
        int x = 0, y = 0;
        app->m_HOList.GetItemCenter(displayName, &x, &y);
        return {x, y};
    }
    GameHarness game;
    // Declared after game, because members are initialised in the order of their declaration and
    // the walk needs the harness to exist.
    vftest::SceneWalk walk{game};
    GameApp* app = nullptr;
};

TEST_F(SceneSaveDrawTest, AFlightResumedAfterANewDrawFliesToItsOwnEntrysSlot) {
    // The seeds of the two draws: the first drops "Hat"; the second drops "Bell", which comes
    // before "Star", or "Star" itself.
    struct Case {
        const char* name;
        unsigned secondSeed;
    } cases[] = {
        {"the new draw moves the entry", 1},
        {"the new draw lacks the entry", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded directly before the entry so that the scene's draw gets the intended number. A
        // random draw added between the two would change which entry is dropped.
        Sexy::SRand(16);
        app->SetState(STATE_SCREEN_01);
        auto* scene = FindScene<TDrawnDemoScene>(app, STATE_SCREEN_01);
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(SceneRunning());
        // These two checks confirm that the seed still gives the draw the test relies on. If the
        // generator or the order of the default entries changes, the test stops here and new seeds
        // are needed.
        ASSERT_GE(scene->FindHiddenObject("Star"), 0);
        ASSERT_LT(scene->FindHiddenObject("Hat"), 0);
        const std::pair<int, int> slot = Slot("Star");
        // The corner (0, 0) stands for a missing entry. Without this check, a lookup that failed
        // both now and after the return would compare as equal.
        ASSERT_NE(slot, std::make_pair(0, 0));

        ASSERT_TRUE(game.Click("i_star"));
        game.Step(5);
        HiddenObjectInstance* star = scene->FindInstance("i_star");
        ASSERT_NE(star->flyOut, nullptr);
        EXPECT_EQ(std::make_pair(scene->flyOut_x, scene->flyOut_y), slot);
        // Left while the star is still flying, so the save holds a running flight together with
        // the list it is aimed at.
        ASSERT_TRUE(game.Click("Target_Screen_90P1"));
        ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
        ASSERT_TRUE(SceneRunning());

        // Back with another draw of the defaults; the saved list comes back over it.
        Sexy::SRand(c.secondSeed);
        ASSERT_TRUE(game.Click("Target_Back"));
        ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 300));
        // Entering the scene rebuilt its records, so the instance is looked up again. It must be
        // there even when the new draw lacks "Star", because the saved records replace the drawn
        // ones.
        star = scene->FindInstance("i_star");
        ASSERT_NE(star, nullptr);
        ASSERT_NE(star->flyOut, nullptr) << "the flight goes on";
        EXPECT_EQ(Slot("Star"), slot) << "the saved list, as it was left";
        // If the aim came from the new draw, dropping "Bell" would move "Star" up one place and
        // send the flight to a neighbour's slot, and a draw without "Star" would give it no slot
        // at all. Both cases must yield the slot noted before leaving.
        EXPECT_EQ(std::make_pair(scene->flyOut_x, scene->flyOut_y), slot) << "the flight aims at its own entry";
        ASSERT_TRUE(game.RunUntil([&] { return star->bFound; }, "the flight's end", 300));
        EXPECT_EQ(game.Property("i_star", "Visible"), "0");
        // Leaving writes the scene's element once more, now with the star found, so it can be
        // removed only afterwards. Without the removal, the next case would load this save in
        // place of its own first draw and find no star to click.
        app->SetState(STATE_MAIN_MENU);
        game.Step();
        XmlRemoveChild(app->GetSaveRoot(), "Screen_90State");
    }
}

} // namespace
