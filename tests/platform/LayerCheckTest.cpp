// The layer check of the test command (tools/check_layers.sh), run on small trees made here:
// it passes a tree whose includes point downward and fails each kind of upward include, an
// include of the scene base from the HUD and a scene that names the application.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Returns 0 only if the script ran and passed. A script that cannot be started gives a nonzero
// result as well, so the tests that expect 0 are what show that it really runs. Its messages are
// dropped because most runs here are meant to fail. VF_SOURCE_DIR has to be a string literal,
// since it is joined to its neighbours at compile time.
int RunLayerCheck(const vftest::TempFolder& tree) {
    const std::string command = "sh '" VF_SOURCE_DIR "/tools/check_layers.sh' '" + tree.Path() + "' 2>/dev/null";
    return std::system(command.c_str());
}

// The smallest tree with a permitted include in each layer. Several included files, such as
// platform/B.h, are not created, so the check has to judge the include lines alone. The failing
// tests start from this tree and write one more file, which ties the failure to that file.
void WriteDownwardTree(const vftest::TempFolder& tree) {
    tree.Write("platform/A.h", "#pragma once\n#include \"platform/B.h\"\n");
    tree.Write("services/S.cpp", "#include \"platform/A.h\"\n#include \"services/S.h\"\n");
    tree.Write("engine/E.cpp", "#include \"services/S.h\"\n#include \"engine/E.h\"\n");
    tree.Write("game/G.cpp", "#include \"engine/E.h\"\n#include \"game/scenes/SceneTable.h\"\n");
    // The scene table may include scene headers, while other game sources may include only the
    // table's own header.
    tree.Write("game/scenes/SceneTable.cpp", "#include \"game/scenes/Screen_01.h\"\n");
    tree.Write("game/gameplay/scene/SceneSkeleton.h", "#pragma once\n#include \"game/gameplay/hud/HudInterfaces.h\"\n");
    tree.Write("game/gameplay/hud/Inventory.cpp", "#include \"game/gameplay/hud/HudInterfaces.h\"\n");
    // The one include of the scene base the HUD may make.
    tree.Write("game/gameplay/hud/HiddenObjectsList.cpp", "#include \"game/gameplay/scene/HiddenObjectGame.h\"\n");
    tree.Write("game/gameplay/demo/DemoScene.cpp", "#include \"game/gameplay/scene/SceneSkeleton.h\"\n");
    // The scene gets at the cursor through a function and does not name the application, which is
    // the permitted way.
    tree.Write("game/scenes/Screen_01.cpp", "#include \"game/scenes/SceneTable.h\"\nvoid F() { Cursor().Init(); }\n");
}

TEST(LayerCheckTest, ADownwardTreePasses) {
    vftest::TempFolder tree;
    WriteDownwardTree(tree);
    EXPECT_EQ(RunLayerCheck(tree), 0);
}

TEST(LayerCheckTest, EachUpwardIncludeFails) {
    struct Case {
        const char* name;
        const char* file;
        const char* include;
    };
    // The row for HiddenObjectsList.cpp shows that its exception covers HiddenObjectGame.h alone
    // and not the rest of the scene base.
    const Case cases[] = {
        {"platform includes services", "platform/C.cpp", "services/S.h"},
        {"platform includes the engine", "platform/C.h", "engine/E.h"},
        {"services include the engine", "services/T.cpp", "engine/kvManager.h"},
        {"services include the game", "services/T.h", "game/GameApp.h"},
        {"the engine includes the game", "engine/F.cpp", "game/GameApp.h"},
        {"the game includes a scene header", "game/H.cpp", "game/scenes/Screen_01.h"},
        {"a tool includes a scene header", "tools/t.cpp", "game/scenes/SceneStandIns.h"},
        {"a HUD source includes the scene base", "game/gameplay/hud/Map.cpp", "game/gameplay/scene/SceneSkeleton.h"},
        {"a HUD header includes the scene base", "game/gameplay/hud/Hud.h", "game/gameplay/scene/HiddenObjectGame.h"},
        {"the list includes more of the scene base", "game/gameplay/hud/HiddenObjectsList.cpp",
         "game/gameplay/scene/SceneSkeleton.h"},
        {"a scene includes the application", "game/scenes/Screen_02.cpp", "game/GameApp.h"},
        {"a demo scene includes the application", "game/gameplay/demo/DemoPuzzle.h", "game/GameApp.h"},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh tree, or the bad include of one row would make all later rows fail
        // too.
        vftest::TempFolder tree;
        WriteDownwardTree(tree);
        tree.Write(c.file, std::string("#include \"") + c.include + "\"\n");
        EXPECT_NE(RunLayerCheck(tree), 0) << c.name;
    }
}

TEST(LayerCheckTest, ASceneThatNamesTheApplicationFails) {
    const char* const files[] = {"game/scenes/Screen_02.cpp", "game/scenes/SceneTable.cpp",
                                 "game/gameplay/demo/DemoScene.cpp"};
    for (const char* file : files) {
        vftest::TempFolder tree;
        WriteDownwardTree(tree);
        // There is no include here, so only the use of the name gGameApp can make the check fail.
        tree.Write(file, "void F() { gGameApp->m_Cursor.Init(); }\n");
        EXPECT_NE(RunLayerCheck(tree), 0) << file;
    }
    // Outside the scenes the application is named freely.
    vftest::TempFolder tree;
    WriteDownwardTree(tree);
    // game/gameplay/scene holds the scene base and does not count as a scene, so both the include
    // and the name are permitted.
    tree.Write("game/gameplay/scene/SceneSkeleton.cpp", "#include \"game/GameApp.h\"\nGameApp* a = gGameApp;\n");
    EXPECT_EQ(RunLayerCheck(tree), 0);
}

} // namespace
