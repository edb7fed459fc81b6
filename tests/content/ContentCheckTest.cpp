// The content check's rules, each shown failing on a small fixture and passing on its mend:
// a missing layout, a looping end member, a widget outside its frame, a close-up whose
// backdrop leaves part of its frame open, a path literal in a scene file, and the rest.

#include "tests/content/ContentCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace vfcontent;

// One widget element of a layout fixture.
std::string Widget(const std::string& name, int left, int top, int width, int height, const std::string& extra = "") {
    return "  <Widget class=\"Bitmap\" name=\"" + name + "\">\n    <Left value=\"" + std::to_string(left) +
           "\" />\n    <Top value=\"" + std::to_string(top) + "\" />\n    <Width value=\"" + std::to_string(width) +
           "\" />\n    <Height value=\"" + std::to_string(height) + "\" />\n" + extra + "  </Widget>\n";
}
// With an empty string this still gives a well-formed layout with no widgets, which is enough for
// the cases where a layout only has to exist, such as a cut-scene folder or a journal page.
std::string Layout(const std::string& widgets) {
    return "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n" + widgets + "</WidgetLayout>\n";
}
// The end tests turn on the TotalRange: Animation(0, 30) has length, while Animation(30, 30) has
// none because start and end are equal. The single track is the same in each fixture.
std::string Animation(int start, int end) {
    return "<?xml version=\"1.0\" ?>\n<AnimationContainer version=\"1\">\n"
           "  <Track name=\"u_gate|Color\" propertytype=\"2\">\n"
           "    <Key frame=\"0\" value=\"0x00ffffff\" flags=\"0\" />\n  </Track>\n"
           "  <TotalRange start=\"" +
           std::to_string(start) + "\" end=\"" + std::to_string(end) + "\" />\n</AnimationContainer>\n";
}
// Passed as the extra argument of Widget, which puts it in before the closing tag, so it has to
// bring its own indent and line end.
const std::string kIgnores = "    <IgnoreMouseClicks value=\"1\" />\n";

// A main scene of the fixtures: its layout with a target and a close-up in the big frame.
struct SceneFixture {
    // The tests mend or break a scene by adding a path again, so a second Add has to replace the
    // earlier bytes. If the first ones were kept, the broken cases would be checked on the good
    // layout.
    FixtureSource files;
    // The description and the references are filled by hand here; a scene of the game gives them
    // through GetDescription and ListContent. A test may change either one before it calls Check.
    TSceneDescription description;
    TSceneContentRefs refs;

    SceneFixture() {
        description.kind = SCENE_KIND_MAIN;
        description.layout = "screen\\Screen_90\\layout.xml";
        description.zooms.push_back(TSceneZoom{"screen\\Screen_90\\zoom_1\\layout.xml", false, 0, 0});
        files.Add(description.layout,
                  Layout(Widget("bg", 0, 0, 1024, 768, kIgnores) + Widget("Target_zoom_1", 100, 100, 80, 80)));
        // The backdrop spans x 182 to 844 and y 77 to 614, which is 16 pixels past the big frame
        // (198 to 828, 93 to 598) on each side. The lock lies well inside the frame, so neither
        // rule of the close-up is broken.
        files.Add(description.zooms[0].layout,
                  Layout(Widget("z1_backdrop", 182, 77, 662, 537) + Widget("z1_Target_lock", 400, 300, 60, 60)));
        refs.layouts = {description.layout, description.zooms[0].layout};
        // An empty second field leaves the layout open: the widget may stand in any of the scene's
        // layouts. A path there narrows the search to that layout.
        refs.widgets.push_back(TSceneWidgetRef{"Target_zoom_1", ""});
    }
    Problems Check() {
        // The reader is made on each call, after the test has made its changes, so it reads the
        // files as they stand now and carries nothing over from an earlier check.
        ContentReader reader(files);
        Problems problems;
        CheckScene("Screen_90", description, refs, reader, &problems);
        return problems;
    }
};

// The lines contain the text (each line is shown on failure).
::testing::AssertionResult OneLineSays(const Problems& problems, const std::string& text) {
    int hits = 0;
    for (const std::string& line : problems)
        hits += line.find(text) != std::string::npos ? 1 : 0;
    // The matching line must also be the only one. Two problems of which one matches give hits 1
    // but size 2, and that fails, so a case cannot pass while its fixture breaks a second rule
    // unnoticed.
    if (hits == 1 && problems.size() == 1)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "wanted one line saying \"" << text << "\"; got:";
    for (const std::string& line : problems)
        failure << "\n  " << line;
    return failure;
}

// The other scene tests start from this fixture and change one thing. A problem of its own would
// add a line to each of their results and fail them for the wrong reason, so look here first when
// many fail at once.
TEST(ContentCheckTest, TheFixtureSceneIsComplete) { EXPECT_EQ(SceneFixture().Check(), Problems{}); }

TEST(ContentCheckTest, AMissingLayoutIsNamed) {
    SceneFixture scene;
    // The path is listed as a reference but no file is added for it, and the description's
    // close-ups stay as they were, so the missing file is the single fault.
    scene.refs.layouts.push_back("screen\\Screen_90\\zoom_2\\layout.xml");
    EXPECT_TRUE(OneLineSays(scene.Check(), "Screen_90: the layout screen\\Screen_90\\zoom_2\\layout.xml is missing"));
}

TEST(ContentCheckTest, ALayoutThatDoesNotParseIsNamedWithWhy) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // The three cases fail at different depths: the XML itself, then the root element of
    // well-formed XML, then a widget under the right root that lacks its name.
    const Case cases[] = {
        {"cut off", "<WidgetLayout version=\"1\"><Widget class=\"Bitmap\" name=\"a\">", "not well-formed XML"},
        {"another root", "<AnimationContainer version=\"1\"/>", "its root is not \"WidgetLayout\""},
        {"a widget without a name", "<WidgetLayout version=\"1\"><Widget class=\"Bitmap\"/></WidgetLayout>",
         "a widget without its class or name"},
    };
    for (const Case& c : cases) {
        SceneFixture scene;
        scene.files.Add(scene.description.layout, c.bytes);
        // Target_zoom_1 stood only in the layout just replaced. Its reference is dropped as well,
        // because the test wants the parse problem alone and not a widget that can no longer be
        // found.
        scene.refs.widgets.clear();
        EXPECT_TRUE(OneLineSays(scene.Check(), c.says)) << c.name;
    }
}

TEST(ContentCheckTest, EndMembersNeedAFiniteAnimationAndGatesASavedOne) {
    struct Case {
        const char* name;
        // After the path, the four flags are, as the cases use them: started as a loop, end
        // member, reveals a gate, saved. They are positional, so a new field in the middle would
        // silently shift the meaning of these rows.
        TSceneAnimationRef ref;
        std::string bytes;
        const char* says;   // "" for none
    };
    const std::string path = "screen\\Screen_90\\use_rope.xml";
    // The rules depend on the flags: a loop or a zero length is refused for an end member but
    // accepted without that flag, as Animation(0, 0) shows. Existence and the right root are asked
    // even of a reference with no flag set.
    const Case cases[] = {
        {"a played end member", {path, false, true, false, true}, Animation(0, 30), ""},
        {"a looping end member", {path, true, true, false, true}, Animation(0, 30), "is started as a loop"},
        {"an end member without length", {path, false, true, false, true}, Animation(30, 30), "has no length"},
        {"a loop without end member", {path, true, false, false, false}, Animation(0, 0), ""},
        {"a saved gate", {path, false, false, true, true}, Animation(0, 30), ""},
        {"an unsaved gate", {path, false, false, true, false}, Animation(0, 30), "reveals a gate but is not saved"},
        {"a missing animation", {path, false, false, false, false}, "", "is missing"},
        {"another root", {path, false, false, false, false}, "<WidgetLayout version=\"1\"/>", "does not parse"},
    };
    for (const Case& c : cases) {
        SceneFixture scene;
        // Empty bytes mean that the file is not added at all, which makes the missing case; an
        // empty file would be a different fault.
        if (!c.bytes.empty())
            scene.files.Add(path, c.bytes);
        scene.refs.animations.push_back(c.ref);
        const Problems problems = scene.Check();
        if (c.says[0] == 0)
            EXPECT_EQ(problems, Problems{}) << c.name;
        else
            EXPECT_TRUE(OneLineSays(problems, c.says)) << c.name;
    }
}

TEST(ContentCheckTest, AWidgetOutsideItsCloseUpsFrameIsNamedWithBoth) {
    struct Case {
        const char* name;
        bool mini;
        int left, top, width, height;
        bool fits;
    };
    // The edges belong to the frame. The big one ends at x 828 (198 + 630) and y 598 (93 + 505): a
    // widget at 769 of width 60 ends at 829 and is refused, and one at y 560 of height 60 ends at
    // 620 and is refused too. The last case starts at y 120, above the y 134 at which the fitting
    // mini widget starts.
    const Case cases[] = {
        {"inside the big frame", false, 400, 300, 60, 60, true},
        {"on the big frame's edges", false, 198, 93, 630, 505, true},
        {"one pixel right of the big frame", false, 769, 300, 60, 60, false},
        {"over the HUD", false, 400, 560, 60, 60, false},
        {"inside the mini frame", true, 315, 134, 398, 400, true},
        {"above the mini frame", true, 400, 120, 60, 60, false},
    };
    for (const Case& c : cases) {
        SceneFixture scene;
        scene.description.zooms[0].mini = c.mini;
        // The backdrop must suit the chosen frame, or a line about an open frame would join the
        // one wanted. It reaches past the frame itself, and the fitting cases show that it is not
        // reported for that.
        const std::string backdrop =
            c.mini ? Widget("z1_backdrop", 303, 122, 422, 424) : Widget("z1_backdrop", 182, 77, 662, 537);
        // z1_lock is not added to the scene's references, so these cases also show that a
        // close-up's widgets are measured without being listed.
        scene.files.Add(scene.description.zooms[0].layout,
                        Layout(backdrop + Widget("z1_lock", c.left, c.top, c.width, c.height)));
        const Problems problems = scene.Check();
        if (c.fits)
            EXPECT_EQ(problems, Problems{}) << c.name;
        else
            EXPECT_TRUE(OneLineSays(problems, "the widget z1_lock (" + std::to_string(c.left) + ", " +
                                                  std::to_string(c.top) + ", " + std::to_string(c.width) + ", " +
                                                  std::to_string(c.height) + ") of the close-up"))
                << c.name;
    }
}

TEST(ContentCheckTest, ACloseUpWhoseBackdropLeavesPartOfItsFrameOpenIsRefused) {
    struct Case {
        const char* name;
        std::string backdrop;
        bool fills;
    };
    // Covering the frame is not enough: the backdrop must also take clicks and be opaque, so the
    // 0x80 alpha is refused at full size. The short ones miss by one side each: 93 + 480 ends at
    // 573 instead of 598, and a left of 210 starts past 198 although its right edge still meets
    // 828.
    const Case cases[] = {
        {"the frame's whole hole", Widget("z1_backdrop", 182, 77, 662, 537), true},
        {"exactly the frame", Widget("z1_backdrop", 198, 93, 630, 505), true},
        {"short at the bottom", Widget("z1_backdrop", 198, 93, 630, 480), false},
        {"short at the left", Widget("z1_backdrop", 210, 93, 618, 505), false},
        {"letting clicks through", Widget("z1_backdrop", 182, 77, 662, 537, kIgnores), false},
        {"see-through", Widget("z1_backdrop", 182, 77, 662, 537, "    <Color value=\"0x80ffffff\" />\n"), false},
        {"none at all", "", false},
    };
    for (const Case& c : cases) {
        SceneFixture scene;
        scene.files.Add(scene.description.zooms[0].layout, Layout(c.backdrop + Widget("z1_lock", 400, 300, 60, 60)));
        const Problems problems = scene.Check();
        // The lines are searched for this one message instead of going through OneLineSays, so
        // another problem in the same fixture does not decide the case either way.
        bool saysOpen = false;
        for (const std::string& line : problems)
            saysOpen =
                saysOpen || line.find("has no backdrop filling its frame (198, 93, 630, 505)") != std::string::npos;
        EXPECT_EQ(saysOpen, !c.fills) << c.name;
    }
}

TEST(ContentCheckTest, ListedWidgetsKeepAboveTheHudAndTargetsAboveTheirLine) {
    struct Case {
        const char* name;
        std::string widget;
        bool board;
        const char* says;   // "" for none
    };
    // Both limits are inclusive and apply to the bottom edge, top plus height: 500 + 100 = 600
    // passes for a target and 501 + 100 = 601 does not. A board or another object may go down to
    // 630. A widget that ignores clicks may reach 768, since it takes none from the HUD.
    const Case cases[] = {
        {"a target ending at y 600", Widget("Target_box", 100, 500, 80, 100), false, ""},
        {"a target ending at y 601", Widget("Target_box", 100, 501, 80, 100), false, "reaches below y 600"},
        {"a board ending at y 630", Widget("Target_box", 100, 530, 80, 100), true, ""},
        {"a board below the HUD's top", Widget("Target_box", 100, 531, 80, 100), true, "below the HUD's top"},
        {"an object ending at y 630", Widget("u_rope", 100, 530, 80, 100), false, ""},
        {"an object below the HUD's top", Widget("u_rope", 100, 600, 80, 100), false, "below the HUD's top"},
        {"a picture under the HUD that takes no clicks", Widget("u_rope", 100, 600, 80, 168, kIgnores), false, ""},
    };
    for (const Case& c : cases) {
        SceneFixture scene;
        // Target_zoom_1 is kept in the new layout because the fixture's references still name it;
        // without it each case would gain a line about a missing widget.
        scene.files.Add(scene.description.layout, Layout(Widget("Target_zoom_1", 100, 100, 80, 80) + c.widget));
        // Cuts the name out of the widget's own XML, so that the reference cannot differ from it.
        // The 6 is the length of the text name=" and the name ends at the first quote followed by
        // a closing bracket. For Target_box these stand at 25 and 41, and 41 - 25 - 6 gives its 10
        // letters.
        const std::string name =
            c.widget.substr(c.widget.find("name=\"") + 6, c.widget.find("\">") - c.widget.find("name=\"") - 6);
        TSceneWidgetRef ref{name, ""};
        // The flag alone moves the limit for a target: Target_box ending at 630 passes as a board,
        // while without the flag anything past 600 is refused.
        ref.board = c.board;
        scene.refs.widgets.push_back(ref);
        const Problems problems = scene.Check();
        if (c.says[0] == 0)
            EXPECT_EQ(problems, Problems{}) << c.name;
        else
            EXPECT_TRUE(OneLineSays(problems, c.says)) << c.name;
    }
}

TEST(ContentCheckTest, WidgetsItemsCutScenesAndJournalPagesAreFound) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below must not capture; whatever a case needs
        // has to be reached through the scene it is given.
        void (*add)(SceneFixture* scene);
        const char* says;   // "" for none
    };
    const Case cases[] = {
        {"a widget of any layout",
         [](SceneFixture* s) {
             s->refs.widgets.push_back({"z1_Target_lock", ""});
         },
         ""},
        {"a widget in its named layout",
         [](SceneFixture* s) {
             s->refs.widgets.push_back({"z1_Target_lock", s->description.zooms[0].layout});
         },
         ""},
        {"a widget in another layout than named",
         [](SceneFixture* s) {
             // The widget does exist in the close-up's layout, but the reference names the main
             // one, so finding it elsewhere does not count.
             s->refs.widgets.push_back({"z1_Target_lock", s->description.layout});
         },
         "the widget z1_Target_lock is not in screen\\Screen_90\\layout.xml"},
        {"a widget in no layout",
         [](SceneFixture* s) {
             s->refs.widgets.push_back({"Target_Back", ""});
         },
         "the widget Target_Back is in none of the scene's layouts"},
        {"an item of the template",
         [](SceneFixture* s) {
             // The inventory template is not part of the fixture, which passes without it; a case
             // that lists an item has to add the template itself.
             s->files.Add("screen\\inventory\\layout.xml", Layout(Widget("inventory_rope", 202, 687, 78, 73)));
             s->refs.inventoryItems.push_back("inventory_rope");
         },
         ""},
        {"an item the template lacks",
         [](SceneFixture* s) {
             s->files.Add("screen\\inventory\\layout.xml", Layout(Widget("inventory_rope", 202, 687, 78, 73)));
             s->refs.inventoryItems.push_back("inventory_horn");
         },
         "the inventory item inventory_horn is not in the inventory template"},
        {"a cut-scene folder with its layout",
         [](SceneFixture* s) {
             s->files.Add("screen\\Trailer_90_3\\layout.xml", Layout(""));
             // Only the folder is listed. The check adds \layout.xml to it, as the message of the
             // next case shows.
             s->refs.trailerFolders.push_back("screen\\Trailer_90_3");
         },
         ""},
        {"a cut-scene folder without its layout",
         [](SceneFixture* s) { s->refs.trailerFolders.push_back("screen\\Trailer_90_3"); },
         "the cut-scene folder's layout screen\\Trailer_90_3\\layout.xml is missing"},
        {"a journal page",
         [](SceneFixture* s) {
             s->files.Add("screen\\Journal\\loc_90_1\\layout.xml", Layout(""));
             // The folder comes from the page's name without its task_ prefix: task_loc_90_1 leads
             // to screen\Journal\loc_90_1\layout.xml. A name without the prefix is refused as no
             // task name.
             s->refs.journalPages.push_back("task_loc_90_1");
         },
         ""},
        {"the second part of a journal page",
         [](SceneFixture* s) {
             s->files.Add("screen\\Journal\\loc_90_1\\layout.xml", Layout(""));
             // The _p2 ending is dropped as well, so the second part is satisfied by the folder of
             // the first and needs none of its own.
             s->refs.journalPages.push_back("task_loc_90_1_p2");
         },
         ""},
        {"a journal page without its folder", [](SceneFixture* s) { s->refs.journalPages.push_back("task_loc_90_2"); },
         "screen\\Journal\\loc_90_2\\layout.xml is missing"},
        {"a journal page that is no task", [](SceneFixture* s) { s->refs.journalPages.push_back("loc_90_1"); },
         "is no task name"},
    };
    for (const Case& c : cases) {
        SceneFixture scene;
        c.add(&scene);
        const Problems problems = scene.Check();
        if (c.says[0] == 0)
            EXPECT_EQ(problems, Problems{}) << c.name;
        else
            EXPECT_TRUE(OneLineSays(problems, c.says)) << c.name;
    }
}

TEST(ContentCheckTest, TheTutorialLetsClicksThroughButOnItsButtons) {
    const std::string skip = Widget("tut_skip", 200, 108, 100, 30, "    <OnClickCallback value=\"TUT_SKIP\" />\n");
    struct Case {
        const char* name;
        std::string widgets;
        const char* says;   // "" for none
    };
    // The rule works both ways. A widget that is not named as a button must ignore clicks, and a
    // named button must exist and must take them; a click callback does not make up for the ignore
    // flag.
    const Case cases[] = {
        {"frame and text let clicks through", Widget("tut_frame", 0, 0, 320, 150, kIgnores) + skip, ""},
        {"a frame that takes clicks", Widget("tut_frame", 0, 0, 320, 150) + skip,
         "the widget tut_frame of screen\\Tutorial\\layout.xml takes clicks but is no button"},
        {"a skip that lets clicks through",
         Widget("tut_frame", 0, 0, 320, 150, kIgnores) +
             Widget("tut_skip", 200, 108, 100, 30, kIgnores + "    <OnClickCallback value=\"TUT_SKIP\" />\n"),
         "the button tut_skip of screen\\Tutorial\\layout.xml takes no clicks"},
        {"no skip", Widget("tut_frame", 0, 0, 320, 150, kIgnores), "the button tut_skip is not in"},
    };
    for (const Case& c : cases) {
        Problems problems;
        // Called on a parsed layout directly, with no scene or reader between, so the path given
        // here serves only to name the layout in the messages.
        CheckClicksPassThrough(ParseLayout("screen\\Tutorial\\layout.xml", Layout(c.widgets)), {"tut_skip"}, &problems);
        if (c.says[0] == 0)
            EXPECT_EQ(problems, Problems{}) << c.name;
        else
            EXPECT_TRUE(OneLineSays(problems, c.says)) << c.name;
    }
}

TEST(ContentCheckTest, APathLiteralInASceneFileStandsOnlyInItsTables) {
    struct Case {
        const char* name;
        const char* source;
        int refusedLine;   // 0 for none
    };
    // What decides is the kind of brace around the literal. Namespace and table braces at the top
    // are allowed; the body of a function, class or lambda is not, even when a list or table
    // stands between. The last two cases guard the scanner: an apostrophe in 1'000 must not open a
    // character literal, and a quote or brace inside a literal must not count, or the constant
    // after the function would seem to be still inside it.
    const Case cases[] = {
        {"a constant at the top", "constexpr const char* kLayout = \"screen\\\\Screen_04\\\\layout.xml\";\n", 0},
        {"a table's rows",
         "namespace {\nconst TSceneZoom kZooms[] = {\n    {\"screen\\\\Screen_04\\\\zoom_1\\\\layout.xml\", "
         "false},\n};\n}\n",
         0},
        {"a row constant of a class", "const TSceneTableRow TScreen_04::kRow = {7, \"a\\\\b.XML\"};\n", 0},
        {"a layout loaded in code",
         "void TScreen_04::OnZoomSwitched(int zoom, bool open) {\n    LoadLayout(\"screen\\\\Screen_04\\\\x.xml\", "
         "true);\n}\n",
         2},
        {"a layout set in the constructor's description",
         "TSceneDescription Describe(const TSceneTableRow& row) {\n    TSceneDescription d = DescribeSceneRow(row);\n"
         "    d.layout = \"screen\\\\Screen_04\\\\layout.xml\";\n    return d;\n}\n",
         3},
        {"a list inside a function",
         "void TScreen_04::Start() {\n    const char* paths[] = {\n        \"screen\\\\Screen_04\\\\a.xml\"};\n}\n", 3},
        {"a member constant of a class in the file",
         "class TLocal {\n    static constexpr const char* kPath = \"screen\\\\Screen_04\\\\a.xml\";\n};\n", 2},
        {"a lambda inside a table",
         "const TRow kRows[] = {\n    {\"a\", [](TScreen_04* s) { s->Play(\"screen\\\\S\\\\a.xml\"); }},\n};\n", 2},
        {"a comment and a name without a folder",
         "void F() {\n    // Play(\"screen\\\\Screen_04\\\\a.xml\") once\n    /* \"a\\\\b.xml\" */ "
         "Show(\"use_rope.xml\");\n"
         "    Find(\"z1_Target_lock\");\n}\n",
         0},
        {"a folder without a file", "void F() {\n    StartTrailer(\"screen\\\\Trailer_04_1\");\n}\n", 0},
        {"after a digit separator", "void F() {\n    int n = 1'000;\n    Play(\"screen\\\\a.xml\");\n}\n", 3},
        {"after a character literal and a brace in a text",
         "void F() {\n    char c = '\"'; const char* t = \"{\";\n}\nconst char* kA = \"screen\\\\a.xml\";\n", 0},
    };
    for (const Case& c : cases) {
        Problems problems;
        // The source is passed as text and the name is only the prefix of the message, so no such
        // file has to exist. Four backslashes in a case above are two in the checked source, which
        // is how a path is written there.
        CheckPathLiterals("Screen_04.cpp", c.source, &problems);
        if (c.refusedLine == 0)
            EXPECT_EQ(problems, Problems{}) << c.name;
        else
            EXPECT_TRUE(OneLineSays(problems, "Screen_04.cpp:" + std::to_string(c.refusedLine) + ": the path"))
                << c.name;
    }
}

}   // namespace
