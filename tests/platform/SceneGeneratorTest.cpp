// The scene generator tools/vf_scenegen as the build runs it: a manifest of every line kind
// into layouts, animations, a cut-scene folder with and one without "text", a journal page,
// the inventory items and the picture manifests; a bad line refused with its file and line;
// two spellings of one folder written once; no path of a committed file written. And the
// pictures it asks for, drawn by vf_picgen with the game's generated font, carry each
// widget's name where a player reads it.

#include "platform/FileSource.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "platform/ImageFont.h"
#include "platform/ImageLoader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The macros have to expand to string literals, because the compiler joins them to the rest of the
// path. The generator and the drawing tool run as separate processes, so both binaries must be
// built before the tests start.
const char* const kSceneGen = VF_BINARY_DIR "/tools/vf_scenegen";
const char* const kPicGen = VF_BINARY_DIR "/tools/vf_picgen";
// vf_picgen gets its fonts from this folder and the picture tests load theirs from it too. Both
// sides must use the same font files, since the tests compare the letters pixel by pixel.
const char* const kFontFolder = VF_GAME_DIR "/fonts/LANG0";
// The limit handed to Wait for every child tool here. Callers look at exited before exitCode, so a
// tool that did not finish counts as a failure like one that returned non-zero.
constexpr double kDeadline = 60;

// A file that cannot be opened reads as "". A search for expected text then fails as it should,
// but a check that some text is absent would pass on a missing file, so such a check needs a
// positive one on the same file beside it. Binary mode keeps line ends as the tool wrote them.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every line kind once; the close-up's path spells the scene's folder another way.
const char* const kManifest =
    "# a fixture scene\n"
    "layout screen\\Screen_70\\layout.xml color=ff102030\n"
    "backdrop s70_bg\n"
    "pickable   i_lamp        100 100 64 64\n"
    "usable     u_rope        200 100 48 96\n"
    "target     Target_post   300 100 64 120\n"
    "exit       Target_Screen_71 400 100 140 100\n"
    "task       u_letter      600 100 72 48\n"
    "hidden     i_cup1        700 100 64 64\n"
    "hidden     i_cup2        800 100 64 64 pic=cup\n"
    "decoration i_cup1_sh     700 160 80 24 pic=shadow clicks=1\n"
    "decoration s70_glow      100 300 120 120 hidden z=3 look circle=60,60,56:60a0e0ff\n"
    "picture cup.png 64 64 fill=ffd0d0e0 name=a0000000\n"
    "picture shadow.png 80 24 circle=40,12,11:60000000\n"
    "closeup big SCREEN\\screen_70\\zoom_1\\layout.xml\n"
    "backdrop z1_backdrop\n"
    "hidden     z1_cup        480 350 64 64\n"
    "target     z1_box        600 400 100 80\n"
    "closeup mini screen\\Screen_70\\zoom_2\\layout.xml\n"
    "target     z2_gem        482 302 64 64\n"
    "animation screen\\Screen_70\\glow_loop.xml 60 loop s70_glow|Color=0:0xffffffff,30:0x80ffffff,60:0xffffffff\n"
    "animation screen\\Screen_70\\rope_use.xml 30 u_rope|Top=0:100,30:160 u_rope|Visible=0:1!,30:0\n"
    "gate Target_post screen\\Screen_70\\post_reveal.xml 20\n"
    "cutscene screen\\Trailer_70_1\n"
    "phrase t70_gate t70_gate.ogg The gate has been open since dawn.\n"
    "phrase t70_lamp - Someone left the lamp burning.\n"
    "cutscene screen\\Trailer_70_2\n"
    "journal task_s70_letter The letter asks to meet by the old post.\n"
    "item inventory_lamp\n"
    "item inventory_rope look circle=39,36,30:ffb09060 name=a0000000\n";

// Three folders keep the roles apart: content stands for the committed files, game receives what
// the generator makes, and work holds the manifests with the tool's "out" folder and stamp.
// GoogleTest builds a new fixture for each test, so tests share nothing, but several Generate
// calls inside one test do go over the same folders.
class SceneGeneratorTest : public ::testing::Test {
protected:
    // The capital J matters: the manifests never spell this folder, they just say "journal", and
    // the tests then look for the page under "screen/Journal". Without this file the generator
    // would have no committed spelling to follow.
    SceneGeneratorTest() {
        // The committed content: a journal folder spelled "Journal", and its pictures.
        content.Write("screen/Journal/pictures.txt", "page.png 500 560 fill=fff0e0c0\n");
        // The generator is handed this folder as its target and may run before a test has put
        // anything in it. The call does nothing when the folder exists already.
        std::filesystem::create_directories(game.Path());
    }

    // Runs the generator on a manifest written into the work folder; false when it fails.
    bool Generate(const std::string& manifest, const std::string& name = "Screen_70.txt") {
        // The name chosen here comes back in the tool's error messages as the full work path,
        // which is why callers that check a refusal pass their own. Writing the same name again
        // replaces the manifest, while "out" and the game folder keep what an earlier run left.
        work.Write(name, manifest);
        vftest::ChildProcess tool;
        if (!tool.Start(kSceneGen, {"--content", content.Path(), work.File(name), game.Path(), work.File("out"),
                                    work.File("stamp")}))
            return false;
        // The output is collected after the wait, so it covers the whole run, and it is kept in a
        // member so that a failing assertion in the test can print it. If the tool could not be
        // started, output still holds the text of the run before.
        const vftest::ChildExit end = tool.Wait(kDeadline);
        output = tool.Output();
        return end.exited && end.exitCode == 0;
    }

    // The path is the one on disk, with forward slashes and the expected spelling. On a file
    // system that tells case apart, a folder written in another spelling reads as "" and the
    // search in it fails.
    std::string Game(const std::string& relative) const { return Slurp(game.File(relative)); }

    vftest::TempFolder content, game, work;
    std::string output;
};

// One run over the manifest with every line kind, checked file by file. The expected strings
// contain line breaks and indentation, so they fix the order of the elements and the exact layout
// of the XML as well as the values. A change to the generator's formatting has to be matched here.
TEST_F(SceneGeneratorTest, EveryLineKindBecomesTheScenesFiles) {
    ASSERT_TRUE(Generate(kManifest)) << output;

    // The main layout: the "Screen" widget, then the widgets in the manifest's order, each
    // showing its own picture unless it shares one.
    const std::string main = Game("screen/Screen_70/layout.xml");
    EXPECT_NE(main.find("<WidgetLayout version=\"1\">"), std::string::npos);
    // The colour comes from color=ff102030 on the layout line; the generator puts the 0x in front.
    EXPECT_NE(main.find("<Widget class=\"Screen\" name=\"Screen\">\n    <Color value=\"0xff102030\" />"),
              std::string::npos)
        << main;
    // The comparison is between positions in the file. A missing name on the left gives npos, the
    // largest size_t, and so fails.
    EXPECT_LT(main.find("name=\"s70_bg\""), main.find("name=\"i_lamp\""));
    EXPECT_LT(main.find("name=\"i_lamp\""), main.find("name=\"s70_glow\""));
    // The backdrop line gives just a name. Place, size and zOrder are the generator's own: the
    // full 1024 by 768 screen at zOrder 0, with clicks ignored.
    EXPECT_NE(main.find("<Widget class=\"Bitmap\" name=\"s70_bg\">\n    <Image value=\"screen\\Screen_70\\s70_bg\" />\n"
                        "    <Left value=\"0\" />\n    <Top value=\"0\" />\n    <Width value=\"1024\" />\n"
                        "    <Height value=\"768\" />\n    <zOrder value=\"0\" />\n"
                        "    <IgnoreMouseClicks value=\"1\" />"),
              std::string::npos)
        << main;
    // pic=cup replaces the picture name and leaves the widget's own name alone; the path still
    // lies in the scene's folder.
    EXPECT_NE(main.find("name=\"i_cup2\">\n    <Image value=\"screen\\Screen_70\\cup\" />"), std::string::npos);
    // Shows where the options end up: z=3 becomes the zOrder element, and the word hidden on a
    // decoration becomes Visible 0. The kind of line called "hidden" is a different thing from
    // this option.
    EXPECT_NE(main.find("name=\"s70_glow\">\n    <Image value=\"screen\\Screen_70\\s70_glow\" />\n"
                        "    <Left value=\"100\" />\n    <Top value=\"300\" />\n    <Width value=\"120\" />\n"
                        "    <Height value=\"120\" />\n    <zOrder value=\"3\" />\n    <Visible value=\"0\" />\n"
                        "    <IgnoreMouseClicks value=\"1\" />"),
              std::string::npos)
        << "a decoration takes no clicks";
    // The search is cut to this one element, from its name to its closing tag, because the other
    // decoration and the backdrop do carry IgnoreMouseClicks. The closing quote in the name keeps
    // "i_cup1" from matching here.
    const size_t shadow = main.find("name=\"i_cup1_sh\"");
    EXPECT_EQ(main.substr(shadow, main.find("</Widget>", shadow) - shadow).find("IgnoreMouseClicks"), std::string::npos)
        << "clicks=1: the shadow takes them";

    // The close-ups: their backdrops fill the frames (and the margin under the border) and
    // take the clicks there; their widgets stack from zOrder 11.
    const std::string big = Game("screen/Screen_70/zoom_1/layout.xml");
    EXPECT_EQ(big.find("name=\"Screen\""), std::string::npos) << "a close-up joins the scene's screen";
    // Ending the expected text with the closing tag right after zOrder is what proves that this
    // backdrop has no IgnoreMouseClicks, unlike the one of the main layout. The picture path shows
    // two more rules: it stays in the scene's folder and not in zoom_1, and it uses the first
    // spelling although the closeup line wrote SCREEN\screen_70.
    EXPECT_NE(big.find("name=\"z1_backdrop\">\n    <Image value=\"screen\\Screen_70\\z1_backdrop\" />\n"
                       "    <Left value=\"182\" />\n    <Top value=\"77\" />\n    <Width value=\"662\" />\n"
                       "    <Height value=\"537\" />\n    <zOrder value=\"10\" />\n  </Widget>"),
              std::string::npos)
        << big;
    // Within a close-up, widgets without z= get rising zOrders after the backdrop's 10: the cup is
    // the first and gets 11, the box is the second and gets 12.
    EXPECT_NE(big.find("name=\"z1_cup\">\n    <Image value=\"screen\\Screen_70\\z1_cup\" />\n    <Left value=\"480\" />\n"
                       "    <Top value=\"350\" />\n    <Width value=\"64\" />\n    <Height value=\"64\" />\n"
                       "    <zOrder value=\"11\" />"),
              std::string::npos);
    EXPECT_NE(big.find("<zOrder value=\"12\" />"), std::string::npos) << "the box above the cup";
    EXPECT_NE(Game("screen/Screen_70/zoom_2/layout.xml").find("name=\"z2_gem\""), std::string::npos);

    // The animations: exact paths, ranges, the hold flag; the gate keys the inert values at
    // frame 0 and frees the post at its last.
    const std::string use = Game("screen/Screen_70/rope_use.xml");
    // From "Top=0:100,30:160" come two keys with flags 0. propertytype is 1 for this plain number
    // and 2 for the Color tracks further down.
    EXPECT_NE(use.find("<Track name=\"u_rope|Top\" propertytype=\"1\" controllertype=\"1\">\n"
                       "    <Key frame=\"0\" value=\"100\" flags=\"0\" />\n"
                       "    <Key frame=\"30\" value=\"160\" flags=\"0\" />"),
              std::string::npos)
        << use;
    // This key comes from "Visible=0:1!,30:0": the exclamation mark after the value turns flags
    // from 0 to 1.
    EXPECT_NE(use.find("<Key frame=\"0\" value=\"1\" flags=\"1\" />"), std::string::npos);
    EXPECT_NE(use.find("<TotalRange start=\"0\" end=\"30\" />"), std::string::npos);
    EXPECT_NE(Game("screen/Screen_70/glow_loop.xml").find("<Track name=\"s70_glow|Color\" propertytype=\"2\""),
              std::string::npos);
    const std::string gate = Game("screen/Screen_70/post_reveal.xml");
    // The gate line names only the widget, the path and 20 frames, and the generator makes both
    // tracks from that. The post fades from alpha 00 to ff over frames 0 to 20 while its clicks
    // stay ignored, and the value 1 at frame 0 carries the hold flag, so clicks are not let
    // through part of the way.
    EXPECT_NE(gate.find("<Track name=\"Target_post|Color\" propertytype=\"2\" controllertype=\"1\">\n"
                        "    <Key frame=\"0\" value=\"0x00ffffff\" flags=\"0\" />\n"
                        "    <Key frame=\"20\" value=\"0xffffffff\" flags=\"0\" />"),
              std::string::npos)
        << gate;
    EXPECT_NE(gate.find("<Track name=\"Target_post|IgnoreMouseClicks\" propertytype=\"1\" controllertype=\"1\">\n"
                        "    <Key frame=\"0\" value=\"1\" flags=\"1\" />\n"
                        "    <Key frame=\"20\" value=\"0\" flags=\"0\" />"),
              std::string::npos)
        << gate;

    // The cut-scenes: one with its phrases' "text", one without.
    const std::string trailer = Game("screen/Trailer_70_1/layout.xml");
    // A phrase line makes two widgets, one under its own name and one with "Phrase" in front. The
    // 70 in T70_backdrop, T70_skip and the skip callback is taken from the folder name
    // Trailer_70_1, as no number= is given.
    for (const char* name : {"T70_backdrop", "t70_gate", "Phraset70_gate", "t70_lamp", "Phraset70_lamp",
                             "PhraseWindow", "TrailerContinue", "T70_skip"})
        EXPECT_NE(trailer.find(std::string("name=\"") + name + "\""), std::string::npos) << name;
    EXPECT_NE(trailer.find("<OnClickCallback value=\"TrailerSkipBtn70\" />"), std::string::npos);
    // A record is the phrase's name, its text, its sound file if it has one, and an empty line.
    // The "-" of t70_lamp means no sound, and its line is left out altogether, not written empty.
    // The whole file is compared, so stray lines would show up too.
    EXPECT_EQ(Game("screen/Trailer_70_1/text"),
              "t70_gate\nThe gate has been open since dawn.\nt70_gate.ogg\n\n"
              "t70_lamp\nSomeone left the lamp burning.\n\n");
    EXPECT_NE(Game("screen/Trailer_70_1/t70_gate.xml").find("t70_gate|Color"), std::string::npos);
    EXPECT_NE(Game("screen/Trailer_70_1/fadeout.xml").find("T70_backdrop|Color"), std::string::npos);
    EXPECT_NE(Game("screen/Trailer_70_2/layout.xml").find("TrailerSkipBtn70"), std::string::npos);
    EXPECT_NE(Game("screen/Trailer_70_2/fadeout.xml").find("T70_backdrop|Color"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(game.File("screen/Trailer_70_2/text"))) << "no phrases, no text";

    // The journal page, in the committed spelling of its folder.
    const std::string page = Game("screen/Journal/s70_letter/layout.xml");
    // The task's "task_" is dropped: task_s70_letter gives the folder s70_letter and the label
    // journal_text_s70_letter.
    EXPECT_NE(page.find("name=\"journal_text_s70_letter\""), std::string::npos) << page;
    EXPECT_NE(page.find("<Text value=\"The letter asks to meet by the old post.\" />"), std::string::npos);
    for (const char* name : {"journal_left", "journal_right", "journal_pagenumber", "journal_close"})
        EXPECT_NE(page.find(std::string("name=\"") + name + "\""), std::string::npos) << name;

    // The items, for the merged template, and the texts for the glyph scan.
    const std::string items = Slurp(work.File("out/inventory.xml"));
    // The widget keeps the full item name, while its picture drops "inventory_", so inventory_lamp
    // shows screen\inventory\lamp. The file goes to "out" and not to the game folder, because the
    // merge run reads it as a fragment.
    EXPECT_NE(items.find("name=\"inventory_lamp\">\n    <Image value=\"screen\\inventory\\lamp\" />"), std::string::npos)
        << items;
    EXPECT_NE(items.find("name=\"inventory_rope\""), std::string::npos);
    EXPECT_NE(Slurp(work.File("out/texts.xml")).find("Someone left the lamp burning."), std::string::npos);

    // The picture manifests: one per folder, each widget in its role's look with its name.
    const std::string list = Slurp(work.File("out/pictures.list"));
    // A line of pictures.list is the path of a picture manifest, a tab, and the folder its
    // pictures belong to. The manifests are joined under folder headings for the general checks;
    // the scene's is also kept apart, so that its entries are not confused with those of another
    // folder.
    std::istringstream lines(list);
    std::string pictures, scenePictures;
    for (std::string line; std::getline(lines, line);) {
        const std::string manifest = line.substr(0, line.find('\t')), folder = line.substr(line.find('\t') + 1);
        pictures += "[" + folder + "]\n" + Slurp(manifest);
        if (folder == "screen/Screen_70")
            scenePictures = Slurp(manifest);
    }
    for (const char* folder : {"[screen/Screen_70]", "[screen/inventory]", "[screen/Trailer_70_1]",
                               "[screen/Trailer_70_2]"})
        EXPECT_NE(pictures.find(folder), std::string::npos) << folder << " in\n" << list;
    // Without a look of its own a widget's picture gets the fill, border and label colour of its
    // role, at the size given on its line, here 64 by 64 from the pickable line.
    EXPECT_NE(scenePictures.find("i_lamp.png 64 64 fill=ffe09030 border=3:ff603010 label=ff000000"), std::string::npos)
        << scenePictures;
    EXPECT_NE(scenePictures.find("i_cup1.png 64 64 fill=ffd04848"), std::string::npos);
    // The picture line's size and look are passed on as written. The search cannot be satisfied by
    // i_cup1.png, since there a 1 stands between "cup" and the dot.
    EXPECT_NE(scenePictures.find("cup.png 64 64 fill=ffd0d0e0 name=a0000000"), std::string::npos);
    EXPECT_EQ(scenePictures.find("i_cup2.png"), std::string::npos) << "it shares the cup";
    EXPECT_NE(scenePictures.find("s70_glow.png 120 120 circle=60,60,56:60a0e0ff"), std::string::npos);
    // The scene's backdrop is asked for as a jpg, the close-up's as a png of the 662 by 537 that
    // its layout element has.
    EXPECT_NE(scenePictures.find("s70_bg.jpg 1024 768"), std::string::npos);
    EXPECT_NE(scenePictures.find("z1_backdrop.png 662 537"), std::string::npos);
    // An item line has no size, so 78 by 73 is the generator's own; the look after "item
    // inventory_rope look" is copied unchanged.
    EXPECT_NE(pictures.find("rope.png 78 73 circle=39,36,30:ffb09060 name=a0000000"), std::string::npos);
}

// The folder is listed and its entries compared by name, because asking whether a path exists
// cannot tell two spellings apart on a file system that ignores case.
TEST_F(SceneGeneratorTest, TwoSpellingsOfAFolderAreOneFolderOnDisk) {
    ASSERT_TRUE(Generate(kManifest)) << output;
    std::vector<std::string> top, scene;
    for (const auto& e : std::filesystem::directory_iterator(game.Path()))
        top.push_back(e.path().filename().string());
    for (const auto& e : std::filesystem::directory_iterator(game.File("screen")))
        scene.push_back(e.path().filename().string());
    // Comparing the complete list proves that nothing else stands at the top, neither a "SCREEN"
    // beside "screen" nor a stray file.
    EXPECT_EQ(top, std::vector<std::string>{"screen"}) << "\"SCREEN\" is \"screen\"";
    EXPECT_EQ(std::count(scene.begin(), scene.end(), "Screen_70"), 1);
    EXPECT_EQ(std::count(scene.begin(), scene.end(), "screen_70"), 0) << "written once, as first spelled";
    EXPECT_EQ(std::count(scene.begin(), scene.end(), "journal"), 0);
    EXPECT_EQ(std::count(scene.begin(), scene.end(), "Journal"), 1) << "the committed spelling";
    EXPECT_TRUE(std::filesystem::exists(game.File("screen/Screen_70/zoom_1/layout.xml")));

    // A second run (another manifest of the scene's folder) keeps the spelling on disk.
    ASSERT_TRUE(Generate("layout SCREEN\\SCREEN_70\\other.xml\nhidden i_x 10 10 20 20\n", "Screen_70b.txt"))
        << output;
    // The second manifest wrote both folder names in capitals, and its file must still land in the
    // folders of the first run. Here the spelling comes from the disk, since this manifest has no
    // other line to take it from.
    EXPECT_TRUE(std::filesystem::exists(game.File("screen/Screen_70/other.xml")));
}

// The element of the widget NAME in a layout file, "" when it has none.
std::string WidgetElement(const std::string& layout, const std::string& name) {
    // The quotes around the name make it an exact match, so t70_gate does not find Phraset70_gate.
    // The text returned begins at the name attribute, without the class, and ends before the
    // closing tag, which lets a caller search for a property without hitting the next widget's.
    const size_t at = layout.find("name=\"" + name + "\"");
    if (at == std::string::npos)
        return "";
    return layout.substr(at, layout.find("</Widget>", at) - at);
}

// A cut-scene shaped by its options: its number, the zOrders that lift it over a scene, the skip
// button's place, the parts it goes without, a widget and a picture of its own, a phrase's loop
// tuned by an animation line, placed phrases, a text whose spaces at its end are kept.
TEST_F(SceneGeneratorTest, ACutScenesOptionsAndLinesShapeItsFolder) {
    // The four numbers of z= are, in order, the backdrop, the phrase pictures, the phrase text
    // with its window, and the continue mark with the skip button. number=1701 replaces the 70 of
    // the folder name in widget names and in the skip callback, while the folder keeps its name.
    ASSERT_TRUE(Generate("cutscene screen\\Trailer_70_1 number=1701 z=200,202,203,204 skip=864,560\n"
                         "phrase t70_gate t70_gate.ogg at=120,160 \"The gate has been open since dawn.   \"\n"
                         "phrase t70_wide - at=0,0,1024,768 Someone left the lamp burning.\n"
                         "animation screen\\Trailer_70_1\\t70_gate.xml 20 loop t70_gate|Color=0:0xffffffff,10:0xffc0b090,20:0xffffffff\n"
                         "cutscene screen\\Trailer_70_2 number=1702 z=210,211,212,212 without=continue,window,fadeout\n"
                         "decoration T1702_ship 352 200 320 240 z=211 clicks=1 pic=ship\n"
                         "picture ship.png 320 240 fill=ff304050 name=a0000000\n"
                         "animation screen\\Trailer_70_2\\start.xml 60 T1702_ship|Color=0:0x00ffffff,60:0xffffffff\n"
                         "cutscene screen\\Trailer_70_3 without=backdrop,fadeout\n"
                         "phrase t70_only - One line.\n"))
        << output;

    const std::string first = Game("screen/Trailer_70_1/layout.xml");
    EXPECT_NE(WidgetElement(first, "T1701_backdrop").find("<zOrder value=\"200\" />"), std::string::npos) << first;
    // at= with two numbers sets just the place, and the size falls back to 320 by 240. The
    // phrase's text goes below the picture: 160 + 240 is 400, and the label stands 20 lower, at
    // 420. With four numbers, as for t70_wide, the size is given as well.
    EXPECT_NE(WidgetElement(first, "t70_gate").find("<Left value=\"120\" />\n    <Top value=\"160\" />\n"
                                                    "    <Width value=\"320\" />\n    <Height value=\"240\" />\n"
                                                    "    <zOrder value=\"202\" />"),
              std::string::npos)
        << first;
    EXPECT_NE(WidgetElement(first, "Phraset70_gate").find("<Top value=\"420\" />"), std::string::npos) << first;
    EXPECT_NE(WidgetElement(first, "Phraset70_gate").find("<zOrder value=\"203\" />"), std::string::npos) << first;
    EXPECT_NE(WidgetElement(first, "t70_wide").find("<Width value=\"1024\" />\n    <Height value=\"768\" />"),
              std::string::npos)
        << first;
    EXPECT_NE(WidgetElement(first, "PhraseWindow").find("<zOrder value=\"203\" />"), std::string::npos) << first;
    EXPECT_NE(WidgetElement(first, "TrailerContinue").find("<zOrder value=\"204\" />"), std::string::npos) << first;
    const std::string skip = WidgetElement(first, "T1701_skip");
    EXPECT_NE(skip.find("<Left value=\"864\" />\n    <Top value=\"560\" />"), std::string::npos) << skip;
    EXPECT_NE(skip.find("<zOrder value=\"204\" />"), std::string::npos) << skip;
    EXPECT_NE(skip.find("<OnClickCallback value=\"TrailerSkipBtn1701\" />"), std::string::npos) << skip;
    // The quotes are removed and the three spaces before the closing one stay. The unquoted phrase
    // and the placement options of both lines leave no trace in this file.
    EXPECT_EQ(Game("screen/Trailer_70_1/text"), "t70_gate\nThe gate has been open since dawn.   \nt70_gate.ogg\n\n"
                                                "t70_wide\nSomeone left the lamp burning.\n\n");
    // An animation line whose path is that of a phrase's loop takes the place of the loop the
    // generator would make. So t70_gate runs 20 frames with the manifest's colours, while
    // t70_wide, which has no such line, keeps the standard 80.
    const std::string tuned = Game("screen/Trailer_70_1/t70_gate.xml");
    EXPECT_NE(tuned.find("<Key frame=\"10\" value=\"0xffc0b090\""), std::string::npos) << "the tuned loop\n" << tuned;
    EXPECT_NE(tuned.find("<TotalRange start=\"0\" end=\"20\" />"), std::string::npos) << tuned;
    EXPECT_NE(Game("screen/Trailer_70_1/t70_wide.xml").find("end=\"80\""), std::string::npos) << "the shared loop";
    EXPECT_NE(Game("screen/Trailer_70_1/fadeout.xml").find("T1701_backdrop|Color"), std::string::npos);

    // Without a window, a continue mark or a fade-out; its own widget over its backdrop.
    const std::string second = Game("screen/Trailer_70_2/layout.xml");
    EXPECT_NE(WidgetElement(second, "T1702_backdrop").find("<zOrder value=\"210\" />"), std::string::npos) << second;
    // The decoration follows a cutscene line, so it joins that cut-scene's layout and its picture
    // path lies in that folder. z=211 puts it between the backdrop at 210 and the skip button at
    // 212.
    const std::string ship = WidgetElement(second, "T1702_ship");
    EXPECT_NE(ship.find("<Image value=\"screen\\Trailer_70_2\\ship\" />"), std::string::npos) << ship;
    EXPECT_NE(ship.find("<zOrder value=\"211\" />"), std::string::npos) << ship;
    EXPECT_EQ(ship.find("IgnoreMouseClicks"), std::string::npos) << "clicks=1: a click on it goes on";
    EXPECT_LT(second.find("T1702_backdrop"), second.find("T1702_ship"));
    EXPECT_NE(WidgetElement(second, "T1702_skip").find("<zOrder value=\"212\" />"), std::string::npos) << second;
    for (const char* name : {"PhraseWindow", "TrailerContinue"})
        EXPECT_EQ(WidgetElement(second, name), "") << name;
    // The fade-out is missing because of without=fadeout; "text" is missing because this cut-scene
    // has no phrases.
    EXPECT_FALSE(std::filesystem::exists(game.File("screen/Trailer_70_2/fadeout.xml")));
    EXPECT_FALSE(std::filesystem::exists(game.File("screen/Trailer_70_2/text")));
    EXPECT_NE(Game("screen/Trailer_70_2/start.xml").find("T1702_ship|Color"), std::string::npos);

    // Without a backdrop: its number from its folder, the default zOrders, none on nothing.
    const std::string third = Game("screen/Trailer_70_3/layout.xml");
    // WidgetElement returns "" for a widget that is not there, and the checks after this one prove
    // that the layout itself was written and read.
    EXPECT_EQ(WidgetElement(third, "T70_backdrop"), "") << third;
    EXPECT_NE(WidgetElement(third, "t70_only").find("<zOrder value=\"2\" />"), std::string::npos) << third;
    EXPECT_NE(WidgetElement(third, "T70_skip").find("<Top value=\"700\" />"), std::string::npos) << third;
    EXPECT_FALSE(std::filesystem::exists(game.File("screen/Trailer_70_3/fadeout.xml")));

    // Each folder's pictures in one manifest: the cut-scene's own with those its lines draw.
    std::istringstream lines(Slurp(work.File("out/pictures.list")));
    std::string secondPictures;
    int folders = 0;
    // The loop's own step counts the lines of the list, so folders ends as the number of picture
    // manifests: one for each of the three cut-scenes, and no second one for the folder with a
    // picture line of its own.
    for (std::string line; std::getline(lines, line); ++folders)
        if (line.substr(line.find('\t') + 1) == "screen/Trailer_70_2")
            secondPictures += Slurp(line.substr(0, line.find('\t')));
    EXPECT_EQ(folders, 3);
    for (const char* picture : {"ship.png 320 240", "backdrop.jpg 1024 768", "skip.png 140 48"})
        EXPECT_NE(secondPictures.find(picture), std::string::npos) << picture << " in\n" << secondPictures;
    // A part left out with without= must not leave its picture behind in the manifest.
    EXPECT_EQ(secondPictures.find("continue.png"), std::string::npos) << secondPictures;
}

// A page's parts ("_p1", "_p2") are labels with their note pictures on the page itself.
TEST_F(SceneGeneratorTest, AJournalPagesPartsStandOnItsPage) {
    // The parts follow their page's line, an order the generator insists on. The second text is
    // quoted to keep the two spaces at its start, which an unquoted text could not show.
    ASSERT_TRUE(Generate("journal task_s70_map A map torn in two.\n"
                         "journal task_s70_map_p1 The left half.\n"
                         "journal task_s70_map_p2 \"  The right half.\"\n"))
        << output;
    EXPECT_FALSE(std::filesystem::exists(game.File("screen/Journal/s70_map_p1"))) << "a part has no page";
    const std::string page = Game("screen/Journal/s70_map/layout.xml");
    EXPECT_NE(WidgetElement(page, "journal_text_s70_map").find("<Text value=\"A map torn in two.\" />"),
              std::string::npos)
        << page;
    // The places on the page are fixed steps: the first part's label is at 260, the second 140
    // lower at 400, and the second's picture 60 below its own label, at 460.
    const std::string p1 = WidgetElement(page, "journal_s70_map_p1");
    EXPECT_NE(p1.find("<Top value=\"260\" />"), std::string::npos) << p1;
    EXPECT_NE(p1.find("<Text value=\"The left half.\" />"), std::string::npos) << p1;
    // The picture widget is named after its part, but the image is a common one, "note".
    EXPECT_NE(WidgetElement(page, "journal_s70_map_p1_picture").find("<Image value=\"screen\\Journal\\note\" />"),
              std::string::npos)
        << page;
    const std::string p2 = WidgetElement(page, "journal_s70_map_p2");
    EXPECT_NE(p2.find("<Top value=\"400\" />"), std::string::npos) << p2;
    EXPECT_NE(p2.find("<Text value=\"  The right half.\" />"), std::string::npos) << p2;
    EXPECT_NE(WidgetElement(page, "journal_s70_map_p2_picture").find("<Top value=\"460\" />"), std::string::npos)
        << page;
    EXPECT_NE(Slurp(work.File("out/texts.xml")).find("The left half."), std::string::npos) << "its glyphs are made";
}

// Each bad line is refused as MANIFEST:LINE: reason, and nothing is written.
TEST_F(SceneGeneratorTest, ABadLineIsRefusedWithItsFileAndLine) {
    struct Case {
        const char* name;
        const char* line;
        const char* reason;
    };
    // The reasons are parts of the tool's real messages, so rewording a message there means
    // changing it here. Each case is built to break a single rule, since the manifest's other
    // lines are valid.
    const Case cases[] = {
        {"an unknown kind", "doorway d 1 2 3 4", "unknown line 'doorway'"},
        {"a number that is none", "hidden i_x 10 ten 20 20", "bad top 'ten'"},
        {"too few numbers", "hidden i_x 10 10 20", "expected 'hidden NAME X Y W H [options]'"},
        {"an unknown option", "hidden i_x 10 10 20 20 glow", "unknown option 'glow'"},
        {"a name made twice", "hidden i_lamp 10 10 20 20", "the widget 'i_lamp' is already made on line 2"},
        {"a shared picture nobody draws", "hidden i_x 10 10 20 20 pic=nothing", "pic=nothing names no picture line"},
        {"a path out of the game folder", "layout ..\\escape\\layout.xml", "must stay inside the game folder"},
        {"a key past the end", "animation a\\b.xml 10 i_lamp|Left=0:1,11:2", "lies outside frames 0 to 10"},
        {"a gate without its frames", "gate i_lamp a\\gate.xml", "expected 'gate WIDGET PATH FRAMES'"},
        {"a phrase without its cut-scene", "phrase p - Hello.", "a phrase belongs to a 'cutscene' line above it"},
        {"a cut-scene folder without its number", "cutscene screen\\Intro", "is named \"Trailer_\" + its number"},
        {"a journal page of no task", "journal letter Hello.", "expected 'journal task_NAME TEXT...'"},
        {"an item of no inventory name", "item lamp", "expected 'item inventory_NAME [look OPTIONS...]'"},
        {"a property without its value", "target t_x 10 10 20 20 prop=PointerX", "expected 'prop=NAME:VALUE'"},
        {"a property of the widget's own", "target t_x 10 10 20 20 prop=Left:4", "'Left' is a widget's own property"},
        {"a label without its size", "label Text_x 10 10 20", "expected 'label NAME X Y W H"},
        {"a label with a picture", "label Text_x 10 10 20 20 pic=cup", "unknown option 'pic=cup'"},
        {"a cut-scene part that is none", "cutscene screen\\Trailer_72_1 without=music", "has no part 'music'"},
        {"a cut-scene's zOrders short of one", "cutscene screen\\Trailer_72_1 z=1,2,3", "bad zOrders '1,2,3'"},
        {"a backdrop line in a cut-scene", "cutscene screen\\Trailer_72_1\nbackdrop b", "makes its own backdrop"},
        {"a quoted text left open", "cutscene screen\\Trailer_72_1\nphrase p - \"Hello.", "ends in a double quote"},
        {"a journal part before its page", "journal task_s72_map_p1 The left half.", "needs its page task_s72_map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string manifest = std::string("layout screen\\Screen_72\\layout.xml\npickable i_lamp 1 1 8 8\n\n") +
                                     c.line + "\n";
        EXPECT_FALSE(Generate(manifest, "Screen_72.txt"));
        // The refused line is the case's last.
        const std::string at = ":" + std::to_string(4 + std::count(c.line, c.line + std::strlen(c.line), '\n')) + ": ";
        EXPECT_NE(output.find(work.File("Screen_72.txt") + at), std::string::npos) << output;
        EXPECT_NE(output.find(c.reason), std::string::npos) << output;
        // The layout and i_lamp are valid and come before the bad line, so this shows that the
        // manifest is checked to its end before the first file is written.
        EXPECT_FALSE(std::filesystem::exists(game.File("screen/Screen_72/layout.xml")));
    }
}

// A widget's further properties (a hint's aim inside a target) and a text label the scene
// writes: each property after the widget's own, in the manifest's order; the label with no
// picture asked for.
TEST_F(SceneGeneratorTest, PropertiesAndLabelsAreWrittenAsTheManifestGivesThem) {
    // The two labels differ on purpose: one has a z and a text, the other neither, but is hidden.
    // Together they show what a label gets by itself and what the options add.
    ASSERT_TRUE(Generate("layout screen\\Screen_74\\layout.xml\n"
                         "target Target_hole 100 200 60 40 prop=PointerX:32 prop=PointerY:-5.5\n"
                         "label  Text_count 400 20 80 40 z=4 prop=Text:6\n"
                         "label  Text_note 400 80 80 40 hidden\n",
                         "Screen_74.txt"))
        << output;
    const std::string main = Game("screen/Screen_74/layout.xml");
    // The properties follow Height directly and the element ends after them, so a target without
    // z= gets neither a zOrder nor an IgnoreMouseClicks here. The value -5.5 is passed on as text,
    // with its sign and fraction.
    EXPECT_NE(main.find("name=\"Target_hole\">\n    <Image value=\"screen\\Screen_74\\Target_hole\" />\n"
                        "    <Left value=\"100\" />\n    <Top value=\"200\" />\n    <Width value=\"60\" />\n"
                        "    <Height value=\"40\" />\n    <PointerX value=\"32\" />\n"
                        "    <PointerY value=\"-5.5\" />\n  </Widget>"),
              std::string::npos)
        << main;
    // No Image element stands between the name and Left. The font, both justifications, the white
    // colour and the ignored clicks are what a label gets without asking, and prop=Text:6 comes
    // last.
    EXPECT_NE(main.find("<Widget class=\"TextLabel\" name=\"Text_count\">\n    <Left value=\"400\" />\n"
                        "    <Top value=\"20\" />\n    <Width value=\"80\" />\n    <Height value=\"40\" />\n"
                        "    <zOrder value=\"4\" />\n    <IgnoreMouseClicks value=\"1\" />\n"
                        "    <FontName value=\"fonts\\label.txt\" />\n    <Justification value=\"0\" />\n"
                        "    <VJustification value=\"0\" />\n    <Color value=\"0xffffffff\" />\n"
                        "    <Text value=\"6\" />\n  </Widget>"),
              std::string::npos)
        << main;
    const size_t note = main.find("name=\"Text_note\"");
    // This has to stop the test, because substr throws when its start lies past the end of the
    // string, as npos would.
    ASSERT_NE(note, std::string::npos);
    const std::string noteXml = main.substr(note, main.find("</Widget>", note) - note);
    EXPECT_NE(noteXml.find("<Visible value=\"0\" />"), std::string::npos) << noteXml;
    EXPECT_EQ(noteXml.find("Image"), std::string::npos) << noteXml;
    std::string pictures;
    std::istringstream lines(Slurp(work.File("out/pictures.list")));
    for (std::string line; std::getline(lines, line);)
        pictures += Slurp(line.substr(0, line.find('\t')));
    EXPECT_NE(pictures.find("Target_hole.png"), std::string::npos) << pictures;
    // The search is for the common start of both label names, over the pictures of every folder in
    // the list. The check before it makes sure that the manifests were really read.
    EXPECT_EQ(pictures.find("Text_"), std::string::npos) << "a label asks for no picture";
}

// The mini frame starts at 315, 134 and is 398 by 400, so it reaches to x = 713. The key at x =
// 300 starts left of it. The label at x = 700 starts inside, but with its width of 40 it ends at
// 740. Both edges count, and labels are held to the rule like widgets with pictures.
TEST_F(SceneGeneratorTest, AWidgetOutsideItsCloseUpsFrameIsRefused) {
    EXPECT_FALSE(Generate("layout screen\\Screen_73\\layout.xml\ncloseup mini screen\\Screen_73\\zoom_1\\layout.xml\n"
                          "hidden z1_key 300 200 40 40\n",
                          "Screen_73.txt"));
    EXPECT_NE(output.find("Screen_73.txt:3: 'z1_key' leaves its frame (315, 134, 398, 400)"), std::string::npos)
        << output;
    EXPECT_FALSE(Generate("layout screen\\Screen_73\\layout.xml\ncloseup mini screen\\Screen_73\\zoom_1\\layout.xml\n"
                          "label z1_count 700 200 40 40\n",
                          "Screen_73.txt"));
    EXPECT_NE(output.find("Screen_73.txt:3: 'z1_count' leaves its frame (315, 134, 398, 400)"), std::string::npos)
        << output;
}

// The copy of the content at every build would overwrite a generated file of a committed path:
// the build fails naming both.
TEST_F(SceneGeneratorTest, APathACommittedFileHoldsFailsNamingBoth) {
    // The committed path differs from the closeup line's in case alone and still has to collide
    // with it. The message quotes each side as it was spelled, and 15 is the line of "closeup big"
    // in the manifest, the opening comment line included.
    content.Write("screen/screen_70/Zoom_1/layout.xml", "<WidgetLayout version=\"1\" />\n");
    EXPECT_FALSE(Generate(kManifest));
    EXPECT_NE(output.find(work.File("Screen_70.txt") + ":15: generates SCREEN\\screen_70\\zoom_1\\layout.xml, "
                                                       "which the committed content/screen/screen_70/Zoom_1/layout.xml "
                                                       "holds already"),
              std::string::npos)
        << output;

    // A picture a committed picture manifest draws already.
    content.Write("screen/inventory/pictures.txt", "lamp.png 78 73 fill=ff000000\n");
    // The first collision has to go, so that the second run's refusal can come from the picture
    // alone. inventory_lamp asks for lamp.png, and that name in a committed pictures.txt is
    // enough; the picture file itself need not exist.
    std::filesystem::remove(content.File("screen/screen_70/Zoom_1/layout.xml"));
    EXPECT_FALSE(Generate(kManifest));
    EXPECT_NE(output.find("generates screen\\inventory\\lamp.png, which the committed "
                          "content/screen/inventory/pictures.txt (lamp.png) holds already"),
              std::string::npos)
        << output;
}

// The one template: the committed items, then each scene's; an item twice fails naming both.
TEST_F(SceneGeneratorTest, TheInventoryTemplateMergesTheCommittedItemsWithTheScenes) {
    // Generate comes first because it writes the fragment out/inventory.xml that the merges below
    // read.
    ASSERT_TRUE(Generate(kManifest)) << output;
    content.Write("screen/inventory/items.xml",
                  "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n"
                  "  <Widget class=\"Bitmap\" name=\"inventory_hammer\">\n    <Visible value=\"0\" />\n  </Widget>\n"
                  "</WidgetLayout>\n");
    // The tool's second mode: after --inventory come the committed items, the file to write, and
    // then any number of scene fragments. The start is checked with EXPECT, because ASSERT returns
    // without a value and will not compile in a lambda that returns bool.
    auto merge = [&](const std::vector<std::string>& fragments) {
        std::vector<std::string> args = {"--content", content.Path(), "--inventory", content.File("screen/inventory/items.xml"),
                                         game.File("screen/inventory/layout.xml")};
        args.insert(args.end(), fragments.begin(), fragments.end());
        vftest::ChildProcess tool;
        EXPECT_TRUE(tool.Start(kSceneGen, args));
        const vftest::ChildExit end = tool.Wait(kDeadline);
        output = tool.Output();
        return end.exited && end.exitCode == 0;
    };
    ASSERT_TRUE(merge({work.File("out/inventory.xml")})) << output;
    const std::string merged = Game("screen/inventory/layout.xml");
    EXPECT_LT(merged.find("name=\"inventory_hammer\""), merged.find("name=\"inventory_lamp\"")) << merged;
    EXPECT_NE(merged.find("name=\"inventory_rope\""), std::string::npos);

    // Passing one fragment twice is the simplest way to have an item made twice, which is why the
    // message names the same path on both sides.
    EXPECT_FALSE(merge({work.File("out/inventory.xml"), work.File("out/inventory.xml")}));
    EXPECT_NE(output.find("the item inventory_lamp is made by both " + work.File("out/inventory.xml") + " and " +
                          work.File("out/inventory.xml")),
              std::string::npos)
        << output;

    // A committed file in the place of the merged template stops the merge, even though the item
    // files themselves are in order. It is written last because it would have stopped the merges
    // above as well.
    content.Write("screen/inventory/layout.xml", "<WidgetLayout version=\"1\" />\n");
    EXPECT_FALSE(merge({work.File("out/inventory.xml")}));
    EXPECT_NE(output.find("the committed content/screen/inventory/layout.xml holds it"), std::string::npos) << output;
}

// The texts a scene shows reach the glyph scan of the fonts: a journal page's Japanese text
// gives the UTF-8 languages its characters.
TEST_F(SceneGeneratorTest, TheGeneratedTextsReachTheFontsGlyphScan) {
    // The Japanese characters are written as their UTF-8 bytes, so the test does not depend on the
    // encoding of the source file.
    ASSERT_TRUE(Generate("journal task_s77_note \xe6\x97\xa5\xe8\xa8\x98 by the gate.\n", "Screen_77.txt")) << output;
    vftest::TempFolder fonts;
    fonts.Write("fonts.txt", "label sans 16\n");
    vftest::ChildProcess tool;
    // The scan is given the whole work folder, where Generate left out/texts.xml. The font list is
    // a small one made for the test, and the fonts go into a folder of their own, away from the
    // game's real ones.
    ASSERT_TRUE(tool.Start(VF_BINARY_DIR "/tools/vf_fontgen",
                           {"--scan", work.Path(), fonts.File("fonts.txt"), content.Path(), fonts.Path()}));
    const vftest::ChildExit end = tool.Wait(kDeadline);
    ASSERT_TRUE(end.exited && end.exitCode == 0) << tool.Output();
    const std::string japanese = Slurp(fonts.File("fonts/LANG6/label.txt"));
    // The font file names a glyph by its code in decimal: 0x65E5 is 26085 and 0x8A18 is 35352. The
    // line break in front and the space behind make sure the whole number is matched.
    EXPECT_NE(japanese.find("\nglyph 26085 "), std::string::npos) << "U+65E5 from the page";
    EXPECT_NE(japanese.find("\nglyph 35352 "), std::string::npos) << "U+8A18 from the page";
}

// ---- The names on the pictures ----

class ScenePicturesTest : public SceneGeneratorTest {
protected:
    // The file source is global. It points to the font folder while the two fonts load and is then
    // cleared, so that Drawn can set its own. The ASSERT keeps the test body from running with
    // fonts that did not load.
    void SetUp() override {
        fontFiles = std::make_unique<Sexy::FolderFileSource>(kFontFolder);
        Sexy::SetFileSource(fontFiles.get());
        font = std::make_unique<Sexy::ImageFont>("label.txt");
        small = std::make_unique<Sexy::ImageFont>("daisyregular12.txt");
        Sexy::SetFileSource(nullptr);
        ASSERT_TRUE(font->IsLoaded() && small->IsLoaded()) << "the game's generated fonts in " << kFontFolder;
    }

    // Draws the scene's pictures as the build does, and loads one of them.
    std::unique_ptr<Sexy::MemoryImage> Drawn(const std::string& manifest, const std::string& folder,
                                             const std::string& picture) {
        // A null result covers a refused manifest, a folder that is not in the list and a failed
        // drawing tool alike; callers print output to tell which. The generator and the drawing
        // run again on every call, also for a second picture of the same manifest.
        if (!Generate(manifest))
            return nullptr;
        std::istringstream lines(Slurp(work.File("out/pictures.list")));
        for (std::string line; std::getline(lines, line);) {
            if (line.substr(line.find('\t') + 1) != folder)
                continue;
            vftest::ChildProcess tool;
            const std::string out = work.File("drawn");
            // The tool gets the same two font files that SetUp loaded, the larger as --font and
            // the smaller as --small-font. If the two sides differed, Shows would look for letters
            // of the wrong shape.
            if (!tool.Start(kPicGen, {"--font", std::string(kFontFolder) + "/label.txt", "--small-font",
                                      std::string(kFontFolder) + "/daisyregular12.txt", line.substr(0, line.find('\t')),
                                      out}))
                return nullptr;
            const vftest::ChildExit end = tool.Wait(kDeadline);
            output = tool.Output();
            if (!end.exited || end.exitCode != 0)
                return nullptr;
            // This source is a local object, so the global pointer must be cleared again before
            // the function returns, or it would be left pointing at a dead object.
            Sexy::FolderFileSource drawn(out);
            Sexy::SetFileSource(&drawn);
            std::unique_ptr<Sexy::MemoryImage> image = Sexy::LoadImage(picture);
            Sexy::SetFileSource(nullptr);
            return image;
        }
        return nullptr;
    }

    // Whether the text, rendered with the font in the colour, stands somewhere in the picture:
    // every fully covered pixel of the rendered text is the colour there, and the pixels around
    // the letters are not (the letters are told apart from the fill).
    bool Shows(const Sexy::MemoryImage& picture, Sexy::ImageFont* with, const std::string& text, uint32_t color) {
        // The text is drawn once by itself, with a margin of one pixel on each side, to learn its
        // shape. RenderText takes the baseline, hence the ascent added to the top margin.
        const int w = with->MeasureString(text) + 2, h = with->GetLineSpacing() + 2;
        Sexy::MemoryImage glyphs(w, h);
        glyphs.Clear(0);
        {
            Sexy::Graphics g(&glyphs);
            with->RenderText(&g, 1, 1 + with->GetAscent(), text, Sexy::Color::FromARGB(0xffffffffu));
        }
        // Pixels with alpha ff must match the colour exactly and those with alpha 0 should differ
        // from it. The half-covered pixels at the edges of the letters go into neither list, since
        // their colour depends on what lies beneath.
        std::vector<std::pair<int, int>> ink, paper;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t a = glyphs.GetPixel(x, y) >> 24;
                if (a == 0xff)
                    ink.push_back({x, y});
                else if (a == 0)
                    paper.push_back({x, y});
            }
        // With no solid pixels the loop below would find nothing to disagree with and accept the
        // first place it tries. At least one for each character is asked for, so "i_candle" needs
        // eight.
        if (ink.size() < text.size())
            return false;
        // The offsets start below zero because the empty margin may hang over the picture's edge.
        // The ink may not: a solid pixel outside rules the place out, so text that is found is
        // also not cut off.
        for (int oy = -h; oy < picture.GetHeight(); ++oy)
            for (int ox = -w; ox < picture.GetWidth(); ++ox) {
                bool all = true;
                for (const auto& p : ink) {
                    const int x = ox + p.first, y = oy + p.second;
                    if (x < 0 || y < 0 || x >= picture.GetWidth() || y >= picture.GetHeight() ||
                        picture.GetPixel(x, y) != color) {
                        all = false;
                        break;
                    }
                }
                if (!all)
                    continue;
                // In a plain area of the text's colour every ink pixel would match. The paper
                // pixels rule that out, and those beyond the picture's edge are left out of the
                // count.
                int papered = 0, inside = 0;
                for (const auto& p : paper) {
                    const int x = ox + p.first, y = oy + p.second;
                    if (x < 0 || y < 0 || x >= picture.GetWidth() || y >= picture.GetHeight())
                        continue;
                    ++inside;
                    papered += picture.GetPixel(x, y) != color;
                }
                // Nine tenths of the paper inside must differ, worked out in whole numbers: of 50
                // pixels, 45 give 450 against 450 and pass, 44 give 440 and fail.
                if (papered * 10 >= inside * 9)
                    return true;
            }
        return false;
    }

    // Members are destroyed in reverse order, so with this order the fonts go before the file
    // source they were loaded from.
    std::unique_ptr<Sexy::FolderFileSource> fontFiles;
    std::unique_ptr<Sexy::ImageFont> font, small;
};

// Runs the whole way from manifest line to finished picture, for two roles. Both pictures are 120
// by 60, which leaves the names room on one line in the larger font.
TEST_F(ScenePicturesTest, AWidgetsNameIsWrittenOnItsPictureInTheGameFont) {
    const std::string manifest = "layout screen\\Screen_74\\layout.xml\n"
                                 "hidden i_candle 100 100 120 60\n"
                                 "usable u_rope_end 300 100 120 60\n";
    std::unique_ptr<Sexy::MemoryImage> candle = Drawn(manifest, "screen/Screen_74", "i_candle.png");
    ASSERT_NE(candle, nullptr) << output;
    EXPECT_TRUE(Shows(*candle, font.get(), "i_candle", 0xffffffffu)) << "white on the hidden objects' red";
    // The middle of row 4 is near the top edge, but already inside a border 3 pixels wide like the
    // one of the pickable look. A name drawn that high would change this pixel.
    EXPECT_EQ(candle->GetPixel(60, 4), 0xffd04848u) << "the role's colour";
    // One different letter at the end must be enough to fail, which shows that Shows really tells
    // texts apart and that the positive checks mean something.
    EXPECT_FALSE(Shows(*candle, font.get(), "i_candlf", 0xffffffffu)) << "another name is not found";
    std::unique_ptr<Sexy::MemoryImage> rope = Drawn(manifest, "screen/Screen_74", "u_rope_end.png");
    ASSERT_NE(rope, nullptr) << output;
    EXPECT_TRUE(Shows(*rope, font.get(), "u_rope_end", 0xffffffffu));
    EXPECT_EQ(rope->GetPixel(60, 4), 0xff3f7fd0u);
}

// A name wider than its picture is broken after its '_' onto lines, in the small font where
// a line still does not fit: every part stays inside the picture.
TEST_F(ScenePicturesTest, ANameWiderThanItsPictureIsBrokenOntoLinesInsideIt) {
    const std::string manifest = "layout screen\\Screen_75\\layout.xml\n"
                                 "exit Target_Screen_76 0 0 90 80\n"
                                 "pickable i_shell1 100 0 40 32\n";
    // A precondition and not the thing under test: if a new font made the name fit into 86 pixels,
    // it would not need to be broken and the checks below would lose their point.
    ASSERT_GT(font->MeasureString("Target_Screen_76"), 90 - 4);
    std::unique_ptr<Sexy::MemoryImage> exit = Drawn(manifest, "screen/Screen_75", "Target_Screen_76.png");
    ASSERT_NE(exit, nullptr) << output;
    // The name breaks into three lines, with each '_' staying at the end of its part. As Shows
    // accepts ink only inside the picture, finding a part proves that it was not cut off either.
    for (const char* line : {"Target_", "Screen_", "76"})
        EXPECT_TRUE(Shows(*exit, font.get(), line, 0xffffffffu)) << line;
    std::unique_ptr<Sexy::MemoryImage> shell = Drawn(manifest, "screen/Screen_75", "i_shell1.png");
    ASSERT_NE(shell, nullptr) << output;
    // Breaking alone does not help here, as "shell1" has no '_' and is wider than 36 pixels. The
    // small font is then used for both lines, also for "i_", and the text is black, the label
    // colour of pickable widgets.
    ASSERT_GT(font->MeasureString("shell1"), 40 - 4);
    EXPECT_TRUE(Shows(*shell, small.get(), "i_", 0xff000000u));
    EXPECT_TRUE(Shows(*shell, small.get(), "shell1", 0xff000000u));
}

// A plate under the name makes it read over the transparent parts of a small object, and
// stays below the hit masks' alpha (0xB0) there, so the object takes no more clicks.
TEST_F(ScenePicturesTest, ANamesPlateLeavesTheTransparentPartsOutOfTheHitMask) {
    // The label option gives the text colour and then the plate's, both half transparent. Where
    // they overlap, ordinary blending gives an alpha of 128 + 80 * 127 / 255, about 168, which is
    // still below the 176 of 0xB0.
    const std::string manifest = "layout screen\\Screen_78\\layout.xml\n"
                                 "hidden i_ring 0 0 40 40 look circle=20,20,8:ffe0c040 label=80ffffff:50000000\n";
    std::unique_ptr<Sexy::MemoryImage> ring = Drawn(manifest, "screen/Screen_78", "i_ring.png");
    ASSERT_NE(ring, nullptr) << output;
    int marked = 0;
    for (int y = 0; y < ring->GetHeight(); ++y)
        for (int x = 0; x < ring->GetWidth(); ++x) {
            const int dx = x - 20, dy = y - 20;
            // The circle has radius 8 around 20, 20, so 64 is its radius squared: the pixel at 28,
            // 20 belongs to it and the one at 28, 21, with 65, does not. The name may cross the
            // circle but must not lower its alpha.
            if (dx * dx + dy * dy <= 64) {
                EXPECT_EQ(ring->GetPixel(x, y) >> 24, 0xffu) << "the ring stays opaque at " << x << "," << y;
                continue;
            }
            const uint32_t a = ring->GetPixel(x, y) >> 24;
            EXPECT_LT(a, 0xb0u) << x << "," << y;
            // Counts the pixels outside the circle that are not fully transparent. Without the
            // count, a picture with no plate and no name at all would pass the alpha check.
            marked += a != 0;
        }
    EXPECT_GT(marked, 40) << "the plate and the name show around the ring";
}

} // namespace
