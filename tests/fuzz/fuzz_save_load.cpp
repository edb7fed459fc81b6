// Every input is a player's save file: the game, booted once headless without content, is
// taken back to the main menu and loads the file through GameApp::LoadGame as a Play would,
// then saves what it loaded. Nothing a damaged or hand-edited save holds may crash, leak or
// leave the game without a screen after a successful load.

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "game/EntryPoint.h"
#include "game/GameApp.h"
#include "platform/DiskFiles.h"
#include "platform/Folders.h"
#include "tests/fuzz/FuzzGame.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

char gGameFolder[] = "/tmp/vf_fuzz_save_game.XXXXXX";
char gProfileFolder[] = "/tmp/vf_fuzz_save_profile.XXXXXX";
GameApp* gApp = nullptr;

void EndFuzzGame() { EndFuzzGame(gApp, gGameFolder, gProfileFolder); }

GameApp* BootOnce() {
    MakeFuzzFolders(gGameFolder, gProfileFolder);
    gApp = StartFuzzGame(gGameFolder, gProfileFolder);
    std::atexit(EndFuzzGame);
    gApp->m_pMenu->m_Login.SetPlayerName("Fuzz");
    return gApp;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static GameApp* app = BootOnce();
    // From the menu, as Play loads: leaving a scene saves, and must not write over the input.
    app->SetState(STATE_MAIN_MENU);
    const std::string path = app->m_pMenu->GetSaveFilePath();
    if (!vf::WriteFileReplacing(path, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    if (app->LoadGame(path)) {
        if (app->m_pCurScreen == nullptr || GetDifficulty() < 1 || GetDifficulty() > 3)
            std::abort();
        app->SaveGame(path);
        app->RunPass();
    }
    return 0;
}
