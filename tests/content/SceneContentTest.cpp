// The content check over the built game: every scene of the table (its own class or its
// stand-in), and the demo scenes in the slots MakeDemoScenes gives them, names only content
// that exists, parses and keeps the rules of tests/content/ContentCheck.h; the tutorial and
// hint-window layouts let clicks through; no scene file names a path outside its tables.

#include "tests/content/ContentCheck.h"

#include "game/gameplay/demo/DemoPuzzle.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/gameplay/hud/HintWindow.h"
#include "game/gameplay/hud/TutorialWindow.h"
#include "game/scenes/SceneTable.h"
#include "platform/DiskFiles.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace vfcontent;

// The problems of every scene object the booted game holds, and how many scenes were asked.
Problems CheckEveryScene(GameApp* app, int* scenes) {
    GameFolderSource folder;
    ContentReader reader(folder);
    Problems problems;
    *scenes = 0;
    const TSceneTableRow* rows = GetSceneTable();
    for (int i = 0; i < SCENE_COUNT; ++i) {
        const TSceneSkeleton* scene = FindScene<TSceneSkeleton>(app, rows[i].state);
        if (scene == nullptr) {
            problems.push_back(std::string(rows[i].className) + ": no scene object on the skeleton");
            continue;
        }
        TSceneContentRefs refs;
        scene->ListContent(&refs);
        const TSceneDescription& description = scene->GetDescription();
        CheckScene(description.outerElement.empty() ? rows[i].className : description.outerElement, description, refs,
                   reader, &problems);
        ++*scenes;
    }
    return problems;
}

std::string Lines(const Problems& problems) {
    std::string text;
    for (const std::string& line : problems)
        text += "\n  " + line;
    return text;
}

TEST(SceneContentTest, EverySceneOfTheTableNamesOnlyContentThatExistsAndKeepsTheRules) {
    vftest::GameHarness game;
    ASSERT_TRUE(game.Boot());
    int scenes = 0;
    const Problems problems = CheckEveryScene(game.App(), &scenes);
    EXPECT_EQ(scenes, SCENE_COUNT);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << Lines(problems);
}

// Whatever MakeDemoScenes puts in the table's slots (the demo scene, its puzzle, and each demo
// added later) is checked with the stand-ins around it.
TEST(SceneContentTest, TheDemoScenesNameOnlyContentThatExistsAndKeepsTheRules) {
    vftest::GameHarness game;
    game.SetSceneFactory(MakeDemoScenes);
    ASSERT_TRUE(game.Boot());
    ASSERT_NE(FindScene<TDemoScene>(game.App()), nullptr);
    ASSERT_NE(FindScene<TDemoPuzzle>(game.App()), nullptr);
    int scenes = 0;
    const Problems problems = CheckEveryScene(game.App(), &scenes);
    EXPECT_EQ(scenes, SCENE_COUNT);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << Lines(problems);
}

TEST(SceneContentTest, TheTutorialAndTheHintWindowLetClicksThroughButOnTheirButtons) {
    vftest::GameHarness game;
    ASSERT_TRUE(game.Boot());
    GameFolderSource folder;
    ContentReader reader(folder);
    EXPECT_FALSE(reader.Layout("screen\\Tutorial\\no_such_layout.xml").found);
    struct Case {
        const char* path;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {TTutorialWindow::LAYOUT, {"tut_skip"}},
        {THintWindow::LAYOUT, {}},
    };
    for (const Case& c : cases) {
        Problems problems;
        const ParsedLayout& layout = reader.Layout(c.path);
        CheckLayoutReadable(layout, "the layout", &problems);
        CheckClicksPassThrough(layout, c.buttons, &problems);
        EXPECT_TRUE(problems.empty()) << c.path << Lines(problems);
    }
}

TEST(SceneContentTest, NoSceneFileNamesAPathOutsideItsTables) {
    const std::string folder = std::string(VF_SOURCE_DIR) + "/game/scenes";
    std::vector<vf::DiskFolderItem> items;
    ASSERT_TRUE(vf::ListDiskFolderChecked(folder, &items)) << folder;
    Problems problems;
    int files = 0;
    for (const vf::DiskFolderItem& item : items) {
        const std::string& name = item.fileName;
        if (!item.isFile || name.size() < 4 || name.compare(name.size() - 4, 4, ".cpp") != 0)
            continue;
        std::string source;
        ASSERT_TRUE(vf::ReadDiskFile(folder + "/" + name, &source)) << name;
        CheckPathLiterals("game/scenes/" + name, source, &problems);
        ++files;
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

}   // namespace
