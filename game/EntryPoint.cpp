/*
 * Runs the program either as one of its command-line tools or as the game. VesperfellMain joins
 * the arguments and picks the mode. A tool gets the file table and, for export or import, the
 * workbook, and its result becomes the exit code. For the game, StartGame sets up clock, files,
 * localisation, media services, sound, application and engine in that order, and EndGame takes
 * them apart after the main loop. The file table, Loc and the sound hooks are shared by the whole
 * process, so the order of these steps matters.
 */
#include "game/EntryPoint.h"

#include "engine/kvEngine.h"
#include "engine/kvMediaServices.h"
#include "engine/kvMath.h"
#include "game/GameApp.h"
#include "platform/AudioOffline.h"
#include "platform/Debug.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/SexyAppBase.h"
#include "services/CodePages.h"
#include "services/FileTable.h"
#include "services/GroupFile.h"
#include "services/LocExport.h"
#include "services/LocTable.h"
#include "services/LocWorkbook.h"
#include "services/ScreenPacker.h"
#include "services/SoundService.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

std::string JoinCommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) {
        // The blank goes between arguments only: "-screen" and "12" become "-screen 12", which
        // ParseStartLocation can read.
        if (i > 0)
            line += ' ';
        line += args[i];
    }
    return line;
}

bool HasOption(const std::string& commandLine, const char* option) {
    return commandLine.find(option) != std::string::npos;
}

EntryMode ChooseEntryMode(const std::string& commandLine) {
    if (HasOption(commandLine, "-makegroup"))
        return EntryMode::MakeGroup;
    if (HasOption(commandLine, "-packscr"))
        return EntryMode::PackScreens;
    if (HasOption(commandLine, "-export"))
        return EntryMode::Export;
    if (HasOption(commandLine, "-import"))
        return EntryMode::Import;
    return EntryMode::Game;
}

int ParseStartLocation(const std::string& commandLine) {
    const size_t at = commandLine.find("-screen");
    if (at == std::string::npos)
        return 0;
    // 7 is the length of "-screen", so the scan starts right behind it and "-screen12" reads the
    // same as "-screen 12".
    size_t i = at + 7;
    while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < commandLine.size() && (commandLine[i] == '-' || commandLine[i] == '+')) {
        negative = commandLine[i] == '-';
        ++i;
    }
    // The wider type holds one more digit on top of a capped value, so the cap is applied before
    // anything can overflow. "12" runs through 1 and 12; "9999999999" ends at 2147483647, and a
    // minus sign is applied last.
    long long value = 0;
    for (; i < commandLine.size() && std::isdigit(static_cast<unsigned char>(commandLine[i])); ++i) {
        value = value * 10 + (commandLine[i] - '0');
        if (value > 0x7fffffffLL)   // no scene is that far away; keep the number in range
            value = 0x7fffffffLL;
    }
    return int(negative ? -value : value);
}

int LanguageFromSetting(int value) {
    if (value < 0)
        return 0;
    // Only the languages with fonts, voices and a workbook column are kept.
    const int lowByte = value & 0xff;
    // 257 has the low byte 1 and gives language 1; 255 is past the last language and gives 0.
    return lowByte < kLocLanguageCount ? lowByte : 0;
}

int ReadGameLanguage(const std::string& gameFolder) {
    return LanguageFromSetting(Sexy::IniReadInt(gameFolder + "/game.ini", "Game", "Language", 0));
}

std::string ReadSourceFolder(const std::string& gameFolder) {
    std::string folder = Sexy::IniReadString(gameFolder + "/game.ini", "Developer", "SourceFolder", "");
    if (folder.empty())
        return VF_SOURCE_ROOT;
    // Only a leading '/' marks an absolute path: "src" with the game folder "/g" becomes "/g/src".
    if (folder[0] != '/')
        folder = gameFolder + "/" + folder;
    return folder;
}

std::string ReadLocLinkBase(const std::string& gameFolder) {
    return Sexy::IniReadString(gameFolder + "/game.ini", "Developer", "LinkBase", "");
}

namespace {

bool OpenGameFolder(const std::string& gameFolder) {
    if (BuildFileTable(gameFolder))
        return true;
    std::fprintf(stderr, "Error: the game folder %s cannot be read\n", gameFolder.c_str());
    return false;
}

// SDL takes the window title in UTF-8; the title is a text of the running language.
std::string WindowTitleToUtf8(const std::string& title) { return LanguageTextToUtf8(title, Loc.m_Language); }

LocWorkbookRead LoadLocalisation(bool editorMode, const std::string& gameFolder, int language) {
    Loc.Reset();   // a process that starts the game again (tests) reads the workbook afresh
    SetLocLinkBase(ReadLocLinkBase(gameFolder));
    Loc.m_iFormatVersion = 2;
    const LocWorkbookRead read = LoadLocTable("loc.xml");
    // Editor mode wins over both the language passed in and game.ini; a negative language leaves
    // the choice to game.ini.
    if (editorMode) {
        Loc.m_bShowSourceText = true;
        Loc.m_Language = 0;
    } else if (language >= 0) {
        Loc.m_Language = uint8_t(LanguageFromSetting(language));
    } else {
        Loc.m_Language = uint8_t(ReadGameLanguage(gameFolder));
    }
    // The converter looks up Loc.m_Language at each call, so it follows a later change of
    // language.
    Sexy::SetTitleConverter(&WindowTitleToUtf8);
    return read;
}

// The tools write the whole workbook back: after a read that lost rows they would replace
// the translators' file with what little was read.
bool WorkbookSafeToRewrite(LocWorkbookRead read, const std::string& gameFolder) {
    // A missing workbook passes because there are no translations in it to lose; any other
    // incomplete read stops the tool before it writes.
    if (read == LocWorkbookRead::Missing || read == LocWorkbookRead::Complete)
        return true;
    std::fprintf(stderr,
                 "Error: the localisation workbook %s/loc.xml could not be read %s; it is not written over\n",
                 gameFolder.c_str(), read == LocWorkbookRead::Partial ? "whole" : "at all");
    return false;
}

std::unique_ptr<SoundEngineHooks> gSoundHooks;

double GameSeconds() { return double(GetGameTime()); }

// The sound engine's clocks and device, then its hooks, before the application exists (its
// constructor starts the tracks through them).
void InstallSound(const GameStartOptions& options) {
    SndSetClockReaders(&GetPreciseTime, &GameSeconds);
    switch (options.soundDevice) {
    case SoundDeviceKind::SDL:
        SndSetDeviceFactory([](void*) { return Sexy::CreateSDLAudioDevice(); });
        break;
    case SoundDeviceKind::Offline: {
        // The factory's lambda copies this shared pointer, so the capture stays alive for the
        // devices even after the options object is gone.
        std::shared_ptr<Sexy::OfflineCapture> capture = options.offlineCapture;
        SndSetDeviceFactory([capture](void*) -> std::unique_ptr<Sexy::AudioDevice> {
            return std::make_unique<Sexy::OfflineAudioDevice>(capture);
        });
        break;
    }
    case SoundDeviceKind::None:
        SndSetDeviceFactory(nullptr);
        break;
    }
    gSoundHooks = std::make_unique<SoundEngineHooks>(options.soundThread);
    Sexy::SetSoundHooks(gSoundHooks.get());
}

void RemoveSound() {
    // The framework holds a bare pointer while gSoundHooks owns the object, so the pointer is
    // withdrawn before the hooks are destroyed.
    Sexy::SetSoundHooks(nullptr);
    gSoundHooks.reset();
    SndSetDeviceFactory(nullptr);
    Sexy::ShutdownSDLAudio();
}

int RunTool(EntryMode mode, LocWorkbookRead workbook, const std::string& gameFolder) {
    switch (mode) {
    case EntryMode::MakeGroup:
        return MakeGroupFile() ? 0 : 1;
    case EntryMode::PackScreens: {
        std::fputs("Packing...\n", stdout);
        // Flushed so that the line is out before the work begins, even when stdout goes to a pipe
        // or a file.
        std::fflush(stdout);
        return PackScreens() ? 0 : 1;
    }
    case EntryMode::Export: {
        std::fputs("Exporting...\n", stdout);
        std::fflush(stdout);
        if (!WorkbookSafeToRewrite(workbook, gameFolder))
            return 1;
        LocExportSources sources;
        sources.sourceRoot = ReadSourceFolder(gameFolder);
        return RunLocExport(sources) ? 0 : 1;
    }
    case EntryMode::Import:
        if (!WorkbookSafeToRewrite(workbook, gameFolder))
            return 1;
        return RunLocImport() ? 0 : 1;
    case EntryMode::Game:
        break;
    }
    return 0;
}

} // namespace

GameApp* StartGame(const GameStartOptions& options, int* exitCode) {
    *exitCode = 0;
    const std::string commandLine = JoinCommandLine(options.args);
    StartGameClock();
    const bool editorMode = HasOption(commandLine, "-editor");
    if (!OpenGameFolder(options.gameFolder)) {
        *exitCode = 1;
        return nullptr;
    }
    LoadLocalisation(editorMode, options.gameFolder, options.language);
    InstallMediaServices();
    const int startLocation = ParseStartLocation(commandLine);

    InstallSound(options);
    GameApp* app = new GameApp();
    // Either side can ask for a headless run: a false option does not switch off a flag the
    // application has already set.
    app->mHeadless = options.headless || app->mHeadless;
    app->SetCommandLine(options.args);
    const std::string ini = options.gameFolder + "/game.ini";
    app->m_strDeveloperProfile1 = Sexy::IniReadString(ini, "Developer", "Profile1", "");
    app->m_strDeveloperProfile2 = Sexy::IniReadString(ini, "Developer", "Profile2", "");
    // Runs after the command line and the developer profiles are filled in but before InitGame, so
    // it can still change what the initialisation will use.
    if (options.prepare)
        options.prepare(app);
    app->InitGame(editorMode, startLocation);
    // Initialisation may end with the application already closing. The exit code has to be read
    // before the delete, and ShutdownKvEngine is not called because InitKvEngine has not run yet.
    if (app->IsClosing()) {
        *exitCode = GameExitCode(app);
        delete app;
        RemoveSound();
        FreeFileTable();
        return nullptr;
    }
    InitKvEngine(app, editorMode);
    return app;
}

// The first non-zero source wins: the code given to EndProcess, then the framework's own, then 1
// for a fatal error. With m_iExitCode 0, mExitCode 130 and mFatalError set, the result is 130.
int GameExitCode(const GameApp* app) {
    if (app->m_iExitCode != 0)
        return app->m_iExitCode;
    if (app->mExitCode != 0)
        return app->mExitCode;
    return app->mFatalError ? 1 : 0;
}

void EndGame(GameApp* app) {
    // The engine's widgets hang in the application's widget tree: they go first.
    ShutdownKvEngine();
    // The application is deleted while the sound hooks are still installed, since its destructor
    // still clears the sound effects; RemoveSound must come after it.
    delete app;
    RemoveSound();
    FreeFileTable();
    // The converter reads Loc, so it is detached before Loc is reset.
    Sexy::SetTitleConverter(nullptr);
    Loc.Reset();
}

int VesperfellMain(const std::vector<std::string>& args) {
    const std::string commandLine = JoinCommandLine(args);
    const std::string gameFolder = Sexy::GetProgramFolder();
    const EntryMode mode = ChooseEntryMode(commandLine);
    if (mode != EntryMode::Game) {
        StartGameClock();
        if (!OpenGameFolder(gameFolder))
            return 1;
        // This value only fills the parameter for the two packing tools, whose branches in RunTool
        // do not look at it.
        LocWorkbookRead workbook = LocWorkbookRead::Missing;
        if (mode == EntryMode::Export || mode == EntryMode::Import)
            workbook = LoadLocalisation(HasOption(commandLine, "-editor"), gameFolder, -1);
        const int code = RunTool(mode, workbook, gameFolder);
        FreeFileTable();
        return code;
    }

    // The remaining fields keep their defaults: a window, the SDL device, a sound thread and the
    // language of game.ini.
    GameStartOptions options;
    options.args = args;
    options.gameFolder = gameFolder;
    int exitCode = 0;
    GameApp* app = StartGame(options, &exitCode);
    if (app == nullptr)
        return exitCode;
    app->Start();
    // The code lives in the application object, so it is read before EndGame deletes it.
    exitCode = GameExitCode(app);
    EndGame(app);
    return exitCode;
}
