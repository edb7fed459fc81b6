#pragma once
// The program's entry: one executable is the game and the studio's tools. The command line
// (every argument after the program path, joined with blanks) is searched for the options
// as plain, case-sensitive substrings, in any position and order:
//   "-makegroup"  pack what "group.cfg" lists into a group file, then end
//   "-packscr"    convert the screen pictures into "SCREEN_PACKED\", then end
//   "-export"     rebuild the localisation workbook "loc.xml" from the sources and layouts, then end
//   "-import"     merge the ENGLISH column of "loc_eng.xml" into "loc.xml", then end
//   "-editor"     language 0, editor mode for the game and the engine
//   "-screen"     the LocationId that follows starts the game in that scene
// The display options "-4:3", "-16:9" and "-16:10" go to the framework, which also
// rejects every switch it does not know.
//
// Exit codes: a tool's success (0) or failure (1); for the game, 1 after a fatal error of
// the framework (a bad command line, no window), 128 + n when signal n (Ctrl+C, SIGTERM)
// ended it, else 0.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameApp;
namespace Sexy {
class OfflineCapture;
}

// Where the game's sound goes.
enum class SoundDeviceKind {
    SDL,       // the SDL output (no sound, and the game runs on, when it cannot open)
    Offline,   // mixed on demand following the clock, into the options' capture (tests)
    None,      // no device: the sounds exist, nothing is heard
};

enum class EntryMode {
    Game,
    MakeGroup,     // "-makegroup" wins over every other tool option
    PackScreens,
    Export,        // "-export" wins over "-import"
    Import,
};

// The command line the options are searched in: the arguments joined with blanks (never
// the program path, which could hold an option's text).
std::string JoinCommandLine(const std::vector<std::string>& args);
bool HasOption(const std::string& commandLine, const char* option);
EntryMode ChooseEntryMode(const std::string& commandLine);
// The signed decimal number after the first "-screen" (blanks skipped); 0 without the
// option or without digits.
int ParseStartLocation(const std::string& commandLine);
// The language index of a [Game] "Language" value: its low byte when that is a language of
// the game (0 to 12), else 0; a negative value gives 0.
int LanguageFromSetting(int value);
// The language of "game.ini" in the game folder (0 when the file or the key is missing).
int ReadGameLanguage(const std::string& gameFolder);
// The source tree the export scans: [Developer] "SourceFolder" of "game.ini" (relative to
// the game folder unless absolute), by default the tree this program was built from.
std::string ReadSourceFolder(const std::string& gameFolder);
// The base of the export's picture links: [Developer] "LinkBase" of "game.ini", default empty.
std::string ReadLocLinkBase(const std::string& gameFolder);

// What the entry point needs to start the game; the game harness fills it too.
struct GameStartOptions {
    std::vector<std::string> args;   // without the program path
    std::string gameFolder;          // OS path of the folder with the program and its data
    bool headless = false;           // run without a window (tests)
    int language = -1;               // a language in place of game.ini's (tests); -1 reads game.ini
    // Runs on the new application object before its initialisation (a test's backend).
    std::function<void(GameApp*)> prepare;
    SoundDeviceKind soundDevice = SoundDeviceKind::SDL;
    // What the offline device heard (it follows the clock when this is set).
    std::shared_ptr<Sexy::OfflineCapture> offlineCapture;
    // Without the sound thread the caller runs its passes (RunSoundThreadPass) itself.
    bool soundThread = true;
};

// Starts the game up to its main loop: the game clock's base from the current clock, the
// file table over the game folder, localisation and language, the sound engine's device and
// hooks, the one GameApp with its initialisation, then the kv engine. Null when the start failed; *exitCode says why.
GameApp* StartGame(const GameStartOptions& options, int* exitCode);
// The exit code of a game that has run.
int GameExitCode(const GameApp* app);
// Stops the engine and frees the application, the sound hooks and output, the file table and
// the localisation table.
void EndGame(GameApp* app);

// The whole program: the tool modes or the game, start to end.
int VesperfellMain(const std::vector<std::string>& args);
