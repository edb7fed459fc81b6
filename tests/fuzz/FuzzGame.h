#pragma once
// The headless game that a fuzz target boots once for all its inputs: its own game and
// profile folders under /tmp, no sound, the first language.
//
//   char gGame[] = "/tmp/vf_fuzz_x_game.XXXXXX", gProfile[] = "/tmp/vf_fuzz_x_profile.XXXXXX";
//   MakeFuzzFolders(gGame, gProfile);   // then copy any content into gGame
//   GameApp* app = StartFuzzGame(gGame, gProfile);
//   ...
//   EndFuzzGame(app, gGame, gProfile);   // at exit

#include "game/EntryPoint.h"
#include "game/GameApp.h"
#include "platform/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

// Makes both folders from their "XXXXXX" templates (changed in place); aborts when it cannot.
inline void MakeFuzzFolders(char* gameFolder, char* profileFolder) {
    if (::mkdtemp(gameFolder) == nullptr || ::mkdtemp(profileFolder) == nullptr)
        std::abort();
}

// Starts the game headless over the folders and begins its run; aborts when it cannot.
inline GameApp* StartFuzzGame(const char* gameFolder, const char* profileFolder) {
    Sexy::SetUserDataFolder(profileFolder);
    Sexy::SetProgramFolder(gameFolder);
    GameStartOptions options;
    options.gameFolder = gameFolder;
    options.headless = true;
    options.soundDevice = SoundDeviceKind::None;
    options.soundThread = false;
    options.language = 0;
    int exitCode = 0;
    GameApp* app = StartGame(options, &exitCode);
    if (app == nullptr)
        std::abort();
    app->BeginRun();
    return app;
}

// Ends the game (when one runs) and removes both folders.
inline void EndFuzzGame(GameApp*& app, const char* gameFolder, const char* profileFolder) {
    if (app != nullptr)
        EndGame(app);
    app = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(gameFolder, ec);
    std::filesystem::remove_all(profileFolder, ec);
}
