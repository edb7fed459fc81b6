// The demo scene in a window: the game starts on its game folder with the demo scene in the
// first scene's slot (the scene factory), skips the logos and menu, and enters it. The
// window's close button ends it.
//
//   vf_demo [GAME_FOLDER] [-profile FOLDER] [-autoquit N]
//
// GAME_FOLDER defaults to the "game" folder beside this program's folder (the build's).
// The demo plays on a profile folder of its own, by default "vf_demo-profile" beside this
// program: it enters the scene without loading a save, so on the player's folder its saves
// would replace the player's progress. -autoquit ends after N passes of the main loop (a
// smoke run).

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "game/EntryPoint.h"
#include "game/GameApp.h"
#include "game/gameplay/demo/DemoScene.h"
#include "platform/Backend.h"
#include "platform/Folders.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    std::string gameFolder = Sexy::GetProgramFolder() + "/../game";
    std::string profileFolder = Sexy::GetProgramFolder() + "/vf_demo-profile";
    int autoQuit = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-autoquit" && i + 1 < argc)
            autoQuit = std::atoi(argv[++i]);
        else if (arg == "-profile" && i + 1 < argc)
            profileFolder = argv[++i];
        else
            gameFolder = arg;
    }
    Sexy::SetProgramFolder(gameFolder);
    Sexy::SetUserDataFolder(profileFolder);
    InstallDemoScene();

    GameStartOptions options;
    options.gameFolder = gameFolder;
    int exitCode = 0;
    GameApp* app = StartGame(options, &exitCode);
    if (app == nullptr) {
        std::fprintf(stderr, "vf_demo: the game did not start in %s (exit code %d)\n", gameFolder.c_str(),
                     exitCode);
        RemoveDemoScene();
        return exitCode != 0 ? exitCode : 1;
    }
    app->SetWindowedMode(true);
    app->BeginRun();
    // The logo chain has begun: its animation's end must not lead away from the demo.
    if (gAnimationManager != nullptr)
        gAnimationManager->StopAllAnimations();
    app->SetState(STATE_SCREEN_01);
    for (int pass = 0; !app->mShutdown && pass != autoQuit; ++pass) {
        app->RunPass();
        if (!app->mShutdown)
            app->GetBackend()->WaitForFrame(app->mFrameTimeMs);
    }
    exitCode = GameExitCode(app);
    EndGame(app);
    RemoveDemoScene();
    return exitCode;
}
