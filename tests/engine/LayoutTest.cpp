/*
 * Runs layout XML through loading, saving and unloading in a test engine, and checks the widgets,
 * layout groups and file reads that result. A test stores layout text in the world's memory files,
 * loads it by name, then finds the widgets by name through the global manager. The fixture tests
 * run in game mode, where a parsed document is kept and reused. The LayoutEditor tests build a
 * world in editor mode, where saving is exercised and files are read afresh. The last test
 * replaces the memory files with the file table over a temporary folder.
 */
#include "tests/support/EngineWorld.h"
#include "engine/kvXmlCache.h"

#include "engine/kvScreen.h"
#include "platform/Debug.h"
#include "services/FileTable.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstring>

#include <tinyxml.h>

namespace {

using vftest::EngineWorld;

// A layout text from its "Widget" elements.
std::string Layout(const std::string& widgets, const char* rootAttrs = " version=\"1\"") {
    // The root attributes are pasted straight after the tag name, so they must bring their own
    // leading space. Passing an empty text gives a root with no version, which the loader refuses.
    return std::string("<?xml version=\"1.0\" ?><WidgetLayout") + rootAttrs + ">" + widgets + "</WidgetLayout>";
}

// The three values differ from those in the tests that load a second Screen element, so a check
// can tell which layout a property came from.
const char* kScreen = "<Widget class=\"Screen\" name=\"Screen\"><Color value=\"0xff102030\"/>"
                      "<OverlayColor value=\"0x40000000\"/><Layer0Width value=\"1400\"/></Widget>";

class LayoutTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so widgets, groups and cached
    // documents start afresh every time.
    EngineWorld world;
};

TEST_F(LayoutTest, ParentDeclaredLaterHangsUnderScreenAndEarlierParentIsUsed) {
    // Parents are looked up while the elements are read in order. When "child" is read, "late"
    // does not exist yet, so it falls back to the screen, just as "orphan" does with a name that
    // never appears. "grandchild" comes after "late" and finds it.
    world.m_Files.Put("a.xml", Layout(std::string(kScreen) +
                                      "<Widget class=\"TestWidget\" name=\"child\" parent=\"late\"/>"
                                      "<Widget class=\"TestWidget\" name=\"late\"/>"
                                      "<Widget class=\"TestWidget\" name=\"grandchild\" parent=\"late\"/>"
                                      "<Widget class=\"TestWidget\" name=\"orphan\" parent=\"nobody\"/>"));
    ASSERT_TRUE(LoadLayout("a.xml", true));
    kvWidget* screen = FindWidget("Screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(FindWidget("child")->GetParent(), screen);
    EXPECT_EQ(FindWidget("grandchild")->GetParent(), FindWidget("late"));
    EXPECT_EQ(FindWidget("orphan")->GetParent(), screen);
    kvLayoutGroup* group = GetLayoutGroup("a.xml");
    ASSERT_NE(group, nullptr);
    // The screen counts as a member of the group: one Screen plus four test widgets.
    EXPECT_EQ(group->Size(), 5u);
}

TEST_F(LayoutTest, ValuesAndRawDataAreAppliedInDocumentOrder) {
    world.m_Files.Put("a.xml", Layout("<Widget class=\"TestWidget\" name=\"w\" editorHidden=\"7\">"
                                      "<Value value=\"5\"/><Value value=\"9\"/><Unknown value=\"x\"/>"
                                      "<Label value=\"hi\"/><ZZZRAWData3 value=\"raw three\"/>"
                                      "<xZZZRAWData1 value=\"read at offset ten\"/></Widget>"));
    ASSERT_TRUE(LoadLayout("a.xml", true));
    vftest::TestWidget* w = world.Widget("w");
    ASSERT_NE(w, nullptr);
    // A repeated property is applied again, so the last value wins: 5, then 9. The unknown element
    // in between is skipped without failing the load.
    EXPECT_EQ(w->m_iValue, 9);
    EXPECT_EQ(w->m_strLabel, "hi");
    // Any editorHidden number other than zero is meant to count as true, here 7; the absent
    // editorFrozen stays false.
    EXPECT_TRUE(w->IsEditorHidden());
    EXPECT_FALSE(w->IsEditorFrozen());
    // Raw data is stored by the index in the element name, so index 3 grows the list to four
    // entries even though 1 and 2 are never given.
    ASSERT_EQ(w->m_RawData.size(), 4u);
    EXPECT_EQ(w->m_RawData[3], "raw three");
    // "xZZZRAWData1" is read ten characters in, at "a1": index 0.
    EXPECT_EQ(w->m_RawData[0], "read at offset ten");
}

TEST_F(LayoutTest, BrokenLayoutsUnloadEveryLayout) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"root without version", Layout("<Widget class=\"TestWidget\" name=\"x\"/>", "")},
        {"widget without class", Layout("<Widget name=\"x\"/>")},
        {"widget without name", Layout("<Widget class=\"TestWidget\"/>")},
        {"unregistered class", Layout("<Widget class=\"NoSuchClass\" name=\"x\"/>")},
        {"property without value", Layout("<Widget class=\"TestWidget\" name=\"x\"><Value/></Widget>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round's failure has unloaded everything but the screen, so the good layout
        // is loaded again to give the next broken one something to remove.
        world.m_Files.Put("good.xml", Layout(std::string(kScreen) + "<Widget class=\"TestWidget\" name=\"keep\"/>"));
        // Each case gets its own file name because game mode keeps parsed documents by name; a
        // shared name would hand back the first case's text.
        world.m_Files.Put(std::string("bad_") + c.name, c.text);
        ASSERT_TRUE(LoadLayout("good.xml", true));
        ASSERT_NE(FindWidget("keep"), nullptr);
        EXPECT_FALSE(LoadLayout((std::string("bad_") + c.name).c_str(), true));
        // The failure reaches beyond the broken file: widgets of the layout that loaded correctly
        // go too, and the group list ends up empty. Only the screen stays.
        EXPECT_EQ(FindWidget("keep"), nullptr);
        EXPECT_EQ(FindWidget("x"), nullptr);
        EXPECT_NE(FindWidget("Screen"), nullptr);
        EXPECT_TRUE(gKvManager->m_Groups.empty());
    }
}

TEST_F(LayoutTest, MissingFileOrRootFailsWithNothingChanged) {
    world.m_Files.Put("good.xml", Layout("<Widget class=\"TestWidget\" name=\"keep\"/>"));
    world.m_Files.Put("noroot.xml", "<Other version=\"1\"/>");
    ASSERT_TRUE(LoadLayout("good.xml", true));
    // These two failures come before any widget is touched, so the loaded layout survives, unlike
    // a file whose root is found but whose content is broken.
    EXPECT_FALSE(LoadLayout("missing.xml", true));
    EXPECT_FALSE(LoadLayout("noroot.xml", true));
    EXPECT_NE(FindWidget("keep"), nullptr);
    EXPECT_NE(GetLayoutGroup("good.xml"), nullptr);
}

TEST_F(LayoutTest, SecondLoadUpdatesTheSameWidgetsAndKeepsTheFirstGroup) {
    world.m_Files.Put("a.xml", Layout("<Widget class=\"TestWidget\" name=\"w\"><Value value=\"1\"/></Widget>"));
    ASSERT_TRUE(LoadLayout("a.xml", true));
    kvWidget* first = FindWidget("w");
    // Changing the value by hand shows that the second load writes 1 back into the existing widget
    // instead of leaving it alone.
    world.Widget("w")->m_iValue = 42;
    ASSERT_TRUE(LoadLayout("a.xml", true));
    EXPECT_EQ(FindWidget("w"), first);
    EXPECT_EQ(world.Widget("w")->m_iValue, 1);
    EXPECT_EQ(gKvManager->m_Widgets.size(), 1u);
    ASSERT_NE(GetLayoutGroup("a.xml"), nullptr);
    // Loading the same file again must not list the widget twice in its group.
    EXPECT_EQ(GetLayoutGroup("a.xml")->Size(), 1u);
    // A widget that already existed does not join a second layout's group.
    world.m_Files.Put("b.xml", Layout("<Widget class=\"TestWidget\" name=\"w\"/>"));
    ASSERT_TRUE(LoadLayout("b.xml", true));
    EXPECT_TRUE(GetLayoutGroup("b.xml")->Empty());
}

TEST_F(LayoutTest, WithoutApplyAllTheScreenTakesOnlyItsOverlayColor) {
    world.m_Files.Put("first.xml", Layout(kScreen));
    ASSERT_TRUE(LoadLayout("first.xml", true));
    world.m_Files.Put("second.xml", Layout("<Widget class=\"Screen\" name=\"Screen\"><Color value=\"0xffffffff\"/>"
                                           "<OverlayColor value=\"0x80112233\"/><Layer0Width value=\"2000\"/></Widget>"
                                           "<Widget class=\"TestWidget\" name=\"w\"><Value value=\"3\"/></Widget>"));
    // Passing false holds back only the screen's other properties: Color and Layer0Width keep the
    // first layout's values, while an ordinary widget still takes everything it is given.
    ASSERT_TRUE(LoadLayout("second.xml", false));
    kvWidget* screen = FindWidget("Screen");
    EXPECT_EQ(screen->GetPropertyTextByName("OverlayColor"), "0x80112233");
    EXPECT_EQ(screen->GetPropertyTextByName("Color"), "0xff102030");
    EXPECT_EQ(screen->GetPropertyTextByName("Layer0Width"), "1400");
    EXPECT_EQ(world.Widget("w")->m_iValue, 3);
}

TEST_F(LayoutTest, UnloadLayoutRemovesOnlyItsGroupAndSparesWidgetsTakenOut) {
    world.m_Files.Put("a.xml", Layout(std::string(kScreen) + "<Widget class=\"TestWidget\" name=\"a1\"/>"
                                                             "<Widget class=\"TestWidget\" name=\"flyer\"/>"));
    world.m_Files.Put("b.xml", Layout("<Widget class=\"TestWidget\" name=\"b1\"/>"));
    ASSERT_TRUE(LoadLayout("a.xml", true));
    ASSERT_TRUE(LoadLayout("b.xml", true));
    EXPECT_EQ(FindWidgetLayout("flyer"), "a.xml");
    // Taking a widget out of its group cuts its tie to the layout, so unloading a.xml later leaves
    // it alive.
    RemoveWidgetFromGroups("flyer");
    EXPECT_EQ(FindWidgetLayout("flyer"), "");
    // Unloading a name that was never loaded must do nothing; the widgets checked below are still
    // governed by the a.xml unload alone.
    UnloadLayout("never-loaded.xml");
    UnloadLayout("a.xml");
    EXPECT_EQ(FindWidget("a1"), nullptr);
    EXPECT_EQ(FindWidget("Screen"), nullptr);   // the screen was this layout's own widget
    EXPECT_NE(FindWidget("flyer"), nullptr);
    EXPECT_NE(FindWidget("b1"), nullptr);
    EXPECT_EQ(GetLayoutGroup("a.xml"), nullptr);
    EXPECT_EQ(FindWidgetLayout("b1"), "b.xml");
}

TEST_F(LayoutTest, UnloadAllKeepsTheScreenAndResetsTheHudOutsideTheEditor) {
    // Each hook adds a different power of ten, so the total shows which were called and how often:
    // 111 means each ran once, whereas 121 would mean ClearFlyLists ran twice.
    struct Hooks : kvLayoutHudHooks {
        int calls = 0;
        void StopSkipMode() override { calls += 1; }
        void ClearFlyLists() override { calls += 10; }
        void MarkJournalClosed() override { calls += 100; }
    } hooks;
    SetLayoutHudHooks(&hooks);
    world.m_Files.Put("a.xml", Layout(std::string(kScreen) + "<Widget class=\"TestWidget\" name=\"a1\"/>"));
    ASSERT_TRUE(LoadLayout("a.xml", true));
    // The scroll starts away from zero so that the reset done by the unload can be seen.
    gKvManager->SetLayerScroll(200.0f);
    UnloadAllLayouts();
    // The hooks object is local, so it is unregistered before the assertions below, one of which
    // can leave the test early.
    SetLayoutHudHooks(nullptr);
    EXPECT_EQ(hooks.calls, 111);
    EXPECT_EQ(FindWidget("a1"), nullptr);
    ASSERT_NE(FindWidget("Screen"), nullptr);
    EXPECT_TRUE(gKvManager->m_Groups.empty());
    EXPECT_EQ(GetLayerScroll(0), 0.0f);
    // The surviving screen is reused by the next layout.
    kvWidget* screen = FindWidget("Screen");
    ASSERT_TRUE(LoadLayout("a.xml", true));
    EXPECT_EQ(FindWidget("Screen"), screen);
}

TEST_F(LayoutTest, GameModeParsesEachFileOnceAndFoldsLetterCase) {
    world.m_Files.Put("Screen\\Menu.xml", Layout("<Widget class=\"TestWidget\" name=\"w\"/>"));
    TiXmlDocument* a = gXmlCache->Get("Screen\\Menu.xml");
    TiXmlDocument* b = gXmlCache->Get("SCREEN\\menu.XML");
    // The same pointer for both spellings shows that the cache folds letter case and returns one
    // shared document, not a copy.
    EXPECT_EQ(a, b);
    ASSERT_TRUE(LoadLayout("Screen\\Menu.xml", true));
    UnloadAllLayouts();
    ASSERT_TRUE(LoadLayout("Screen\\Menu.xml", true));
    // Two direct lookups and two loads, with an unload between them, add up to one read. Unloading
    // removes the widgets but keeps the parsed document.
    EXPECT_EQ(world.m_Files.Loads("Screen\\Menu.xml"), 1);
    // A missing file is remembered as an empty document and never read again.
    EXPECT_FALSE(LoadLayout("gone.xml", true));
    EXPECT_FALSE(LoadLayout("gone.xml", true));
    EXPECT_EQ(world.m_Files.Loads("gone.xml"), 1);
}

TEST_F(LayoutTest, EachLoadReportsItsOwnDuration) {
    world.m_Files.Put("Screen\\Menu.xml", Layout("<Widget class=\"TestWidget\" name=\"w\"/>"));
    TiXmlDocument inventory;
    inventory.Parse(Layout("<Widget class=\"TestWidget\" name=\"coin\"/>").c_str());
    // The clock stands at 5 seconds and does not move during the loads. A report that printed the
    // clock itself would show 5, while the difference between start and end is 0.
    world.m_Clock.SetMicros(5000000);   // the time taken, not the time of day
    Sexy::DebugCapture capture;
    ASSERT_TRUE(LoadLayout("Screen\\Menu.xml", true));
    ASSERT_TRUE(LoadInventoryWidget(&inventory, "coin"));
    // The inventory line names a fixed path, although this document was parsed from text and has
    // no file of its own.
    EXPECT_EQ(capture.Text(), "LoadLayout(Screen\\Menu.xml) took 0 s\n"
                              "Load widget(screen\\inventory\\layout.xml) took 0 s\n");
}

TEST_F(LayoutTest, InventoryWidgetLoadsAloneAndJoinsNoGroup) {
    world.m_Files.Put("inv.xml", Layout("<Widget class=\"TestWidget\" name=\"coin\"><Value value=\"4\"/></Widget>"
                                        "<Widget class=\"TestWidget\" name=\"key\"/>"));
    TiXmlDocument doc;
    ASSERT_TRUE(LoadXmlFile(doc, "inv.xml"));
    // Only the named element is turned into a widget; "key" in the same document is left alone.
    // Since the widget joins no group, unloading a layout by name will not remove it.
    EXPECT_TRUE(LoadInventoryWidget(&doc, "coin"));
    ASSERT_NE(world.Widget("coin"), nullptr);
    EXPECT_EQ(world.Widget("coin")->m_iValue, 4);
    EXPECT_EQ(FindWidget("key"), nullptr);
    EXPECT_TRUE(gKvManager->m_Groups.empty());
    TiXmlDocument noVersion;
    noVersion.Parse("<WidgetLayout><Widget class=\"TestWidget\" name=\"key\"/></WidgetLayout>");
    // The version check applies here as well, and it refuses the document before creating the
    // widget.
    EXPECT_FALSE(LoadInventoryWidget(&noVersion, "key"));
    EXPECT_EQ(FindWidget("key"), nullptr);
}

TEST(LayoutEditor, SaveThenLoadRestoresWidgetsParentsValuesAndRawData) {
    EngineWorld world(true);
    world.m_Files.Put("a.xml", Layout(std::string(kScreen) +
                                      "<Widget class=\"TestWidget\" name=\"b\" editorFrozen=\"1\">"
                                      "<Left value=\"12.5\"/><Tint value=\"0x11223344\"/><Label value=\"a &amp; b\"/>"
                                      "<ZZZRAWData1 value=\"one\"/></Widget>"
                                      "<Widget class=\"TestWidget\" name=\"a\" parent=\"b\"><Value value=\"-3\"/></Widget>"));
    ASSERT_TRUE(LoadLayout("a.xml", true));
    // Saving writes the live widgets, not the text that was loaded, so the checks below look at
    // what the manager holds at this moment.
    ASSERT_TRUE(SaveLayout("saved.xml"));
    const std::string saved = world.m_Files.m_Files["saved.xml"];
    // Widgets are written in name order, except that a parent comes before its children
    // (a sorts before its parent b); attributes are written in a fixed order.
    EXPECT_LT(saved.find("name=\"Screen\""), saved.find("name=\"b\""));
    // Parents must come first because the loader resolves them in reading order; written after its
    // child, "b" would not be found and "a" would hang under the screen.
    EXPECT_LT(saved.find("name=\"b\""), saved.find("name=\"a\""));
    EXPECT_NE(saved.find("<Widget class=\"TestWidget\" name=\"a\" editorHidden=\"0\" editorFrozen=\"0\" parent=\"b\">"),
              std::string::npos);
    // The layout set only raw data 1, which made a list of two. The unset slot 0 is written as
    // well, so the indexes stay the same after loading.
    EXPECT_NE(saved.find("<ZZZRAWData0 value=\"\" />"), std::string::npos);

    // The test widgets are removed first, so their values checked below can only have come from
    // the saved file.
    UnloadAllLayouts();
    ASSERT_EQ(FindWidget("a"), nullptr);
    ASSERT_TRUE(LoadLayout("saved.xml", true));
    ASSERT_NE(world.Widget("a"), nullptr);
    EXPECT_EQ(FindWidget("a")->GetParent(), FindWidget("b"));
    EXPECT_EQ(world.Widget("a")->m_iValue, -3);
    EXPECT_FLOAT_EQ(world.Widget("b")->GetLeft(), 12.5f);
    EXPECT_EQ(world.Widget("b")->m_Tint.ToARGB(), 0x11223344u);
    // The ampersand is an entity in the XML and a plain character in the widget, so saving has to
    // escape it again for the text to survive the round trip.
    EXPECT_EQ(world.Widget("b")->m_strLabel, "a & b");
    EXPECT_TRUE(world.Widget("b")->IsEditorFrozen());
    EXPECT_EQ(world.Widget("b")->m_RawData, (std::vector<std::string>{"", "one"}));
    EXPECT_EQ(FindWidget("Screen")->GetPropertyTextByName("Layer0Width"), "1400");

    // In the editor every load reads the file afresh, and a write failure is reported.
    EXPECT_EQ(world.m_Files.Loads("saved.xml"), 1);
    ASSERT_TRUE(LoadLayout("saved.xml", true));
    EXPECT_EQ(world.m_Files.Loads("saved.xml"), 2);
    world.m_Files.m_bFailSaves = true;
    EXPECT_FALSE(SaveLayout("other.xml"));
}

TEST(LayoutEditor, ManagerCommandsLoadSaveAndUnload) {
    EngineWorld world(true);
    world.m_Files.Put("a.xml", Layout("<Widget class=\"TestWidget\" name=\"w\"/>"));
    kvMsgPath load(KVMSG_LOAD_LAYOUT);
    kvCopyMessageText(load.path, "a.xml");
    // The message result tells the sender how the load went: 1 for success and 2 for failure, as
    // the missing file at the end shows.
    EXPECT_EQ(DispatchKvMessage(&load, KVBUS_BROADCAST, nullptr), 1);
    EXPECT_NE(FindWidget("w"), nullptr);
    kvMsgPath save(KVMSG_SAVE_LAYOUT);
    kvCopyMessageText(save.path, "b.xml");
    EXPECT_EQ(DispatchKvMessage(&save, KVBUS_BROADCAST, nullptr), 1);
    EXPECT_EQ(world.m_Files.m_Files.count("b.xml"), 1u);
    kvMessage unload(KVMSG_UNLOAD_ALL);
    DispatchKvMessage(&unload, KVBUS_BROADCAST, nullptr);
    EXPECT_EQ(FindWidget("w"), nullptr);
    // The same message object is sent again with a new path, which replaces the old text.
    kvCopyMessageText(load.path, "missing.xml");
    EXPECT_EQ(DispatchKvMessage(&load, KVBUS_BROADCAST, nullptr), 2);
}

TEST(LayoutEditor, APathFillingTheWholeMessageIsReadWithinIt) {
    EngineWorld world(true);
    auto load = std::make_unique<kvMsgPath>(KVMSG_LOAD_LAYOUT);
    // The path is filled to its last byte, so the receiver has to stop at the array's size instead
    // of looking for a terminator. No file has the resulting name, hence the result 2.
    std::memset(load->path, 'a', sizeof load->path);   // no terminating zero
    EXPECT_EQ(DispatchKvMessage(load.get(), KVBUS_BROADCAST, nullptr), 2);
}

} // namespace

namespace {

TEST(LayoutFiles, LayoutsAndAnimationsComeThroughTheFileTable) {
    vftest::TempFolder folder;
    folder.Write("screen/menu/layout.xml", "<?xml version=\"1.0\" ?>\r\n<WidgetLayout version=\"1\">\r\n"
                                           "<Widget class=\"TestWidget\" name=\"w\"><Value value=\"8\"/></Widget>\r\n"
                                           "</WidgetLayout>\r\n");
    folder.Write("screen/menu/anim.xml", "<AnimationContainer version=\"1\"><Track name=\"w|Value\" propertytype=\"1\">"
                                         "<Key frame=\"0\" value=\"3\" flags=\"0\"/></Track></AnimationContainer>");
    ASSERT_TRUE(BuildFileTable(folder.Path()));
    {
        // The inner block ends the engine's life before the file table is freed, since the engine
        // reads and saves through that table.
        EngineWorld world;
        // This has to follow the world's construction, because the world starts out with its own
        // memory files as the XML source.
        SetXmlFileSource(nullptr);   // the file table, as in the game
        // The folder was written with lower-case names and forward slashes; the table lookup has
        // to accept this other spelling.
        ASSERT_TRUE(LoadLayout("SCREEN\\Menu\\layout.xml", true));
        ASSERT_NE(world.Widget("w"), nullptr);
        EXPECT_EQ(world.Widget("w")->m_iValue, 8);
        AnimationContainer* anim = gAnimationManager->GetAnimation("screen\\menu\\anim.xml");
        ASSERT_NE(anim, nullptr);
        // The track "w|Value" has a key of 3 at frame 0, so setting that frame replaces the 8 from
        // the layout. This shows that the animation was read and found its widget.
        anim->SetFrame(0, 0, true);
        EXPECT_EQ(world.Widget("w")->m_iValue, 3);
        ASSERT_TRUE(SaveLayout("screen\\menu\\saved.xml"));
        // Saving also enters the new file in the table, so it can be found at once without
        // building the table again. An index of zero or more means found.
        EXPECT_GE(FindFileEntry("SCREEN\\MENU\\SAVED.XML"), 0);
    }
    FreeFileTable();
}

} // namespace
