// Every input is the save root of a scene's progress: the game, booted once headless with
// the demo scene and its puzzle in the first two scene slots (their layouts copied from the
// source tree), takes the input's elements as the children of its save root, reads both
// scenes' progress alone (as a saved game's load does), runs the root's HUD loaders, then
// enters each scene, which loads its element in full with the scene's HUD loaders, and
// plays a few passes. Nothing a damaged element holds may crash, leak or leave an entry of
// more than 50 instances. There is no player, so nothing is written to disk.

#include "engine/kvEngine.h"
#include "game/EntryPoint.h"
#include "game/GameApp.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "platform/DiskFiles.h"
#include "platform/Folders.h"
#include "tests/fuzz/FuzzGame.h"

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

char gGameFolder[] = "/tmp/vf_fuzz_scene_game.XXXXXX";
char gProfileFolder[] = "/tmp/vf_fuzz_scene_profile.XXXXXX";
GameApp* gApp = nullptr;

// The demo layouts the two scenes load, relative to the game folder (generated from the demo's
// scene manifests).
const char* const kLayouts[] = {"demo/scene/layout.xml", "demo/scene/zoom_1/layout.xml", "demo/puzzle/layout.xml"};

void EndFuzzGame() {
    EndFuzzGame(gApp, gGameFolder, gProfileFolder);
    RemoveDemoScene();
}

GameApp* BootOnce() {
    MakeFuzzFolders(gGameFolder, gProfileFolder);
    for (const char* layout : kLayouts) {
        const std::filesystem::path to = std::filesystem::path(gGameFolder) / layout;
        std::error_code ec;
        std::filesystem::create_directories(to.parent_path(), ec);
        std::filesystem::copy_file(std::filesystem::path(VF_GAME_DIR) / layout, to, ec);
        if (ec)
            std::abort();
    }
    InstallDemoScene();
    gApp = StartFuzzGame(gGameFolder, gProfileFolder);
    std::atexit(EndFuzzGame);
    gApp->m_pMenu->m_Login.SetPlayerName("");
    return gApp;
}

void CheckCap(GameApp* app, int state) {
    if (THiddenObjectGame* scene = app->GetSceneForState(state))
        for (const HiddenObject& record : scene->GetHiddenObjects())
            if (record.count() > HO_MAX_INSTANCES)
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static GameApp* app = BootOnce();
    app->SetState(STATE_MAIN_MENU);
    TiXmlDocument input;
    input.Parse(std::string(reinterpret_cast<const char*>(data), size).c_str());
    if (input.Error() || input.RootElement() == nullptr)
        return 0;
    app->ResetSaveDocument();
    TiXmlElement* root = app->GetSaveRoot();
    for (const TiXmlElement* child = input.RootElement()->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        root->InsertEndChild(*child);

    const int states[] = {STATE_SCREEN_01, STATE_SCREEN_01P1};
    for (int state : states)
        app->GetSceneForState(state)->LoadScreenState(true);
    app->m_Cursor.LoadCursorState();
    app->m_Inventory.LoadState();
    app->m_HintManager.LoadState();
    app->m_TutorialWindow.LoadState(root);
    for (int state : states) {
        app->SetState(state, true);
        CheckCap(app, state);
        for (int pass = 0; pass < 3; ++pass)
            app->RunPass();
        if (app->m_pCurScreen == nullptr)
            std::abort();
    }
    return 0;
}
