// The demo tool "vf_demo" as a developer starts it, seen from outside: it plays the demo
// scene headless for a few passes and leaves the player's profile folder as it found it.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// VF_BINARY_DIR has to be a macro for a string literal: the compiler joins it to the text after
// it, which would not work with a variable.
const char* const kDemo = VF_BINARY_DIR "/tools/vf_demo";
constexpr double kDeadline = 120;

// Every file below a folder with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
    // The iterator yields folders as well as files. Reading a folder as a stream gives no bytes,
    // so a folder is entered with an empty text, and one newly made shows up as a change too.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[std::filesystem::relative(entry.path(), folder).string()] = bytes.str();
    }
    return files;
}

TEST(DemoTool, PlaysOnAProfileFolderOfItsOwn) {
    // A player with progress in the profile folder the game would use.
    vftest::TempFolder home;
    const std::string profile = "data/Larkspire/Vesperfell/";
    home.Write(profile + "game.ini", "[Game]\nPlayerName=Ann\n");
    home.Write(profile + "Ann.ini", "[Game]\nWindowed=1\nMusicVolume=30\n");
    home.Write(profile + "Ann.xml", "<?xml version=\"1.0\" ?>\n<GameApp version=\"18\" state=\"14\" "
                                    "m_iDifficulty=\"3\"><Screen_05State version=\"1\"/></GameApp>\n");
    // Taken once, before both rounds, so the second round is still compared with the untouched
    // files and not with what the first left behind.
    const std::map<std::string, std::string> before = FilesBelow(home.Path());
    vftest::TempFolder demoProfile;

    // In the second round the tool gets a folder outside the home folder, so what it writes there
    // takes no part in the comparison.
    for (const bool ownFolderNamed : {false, true}) {
        SCOPED_TRACE(ownFolderNamed ? "-profile" : "the default folder");
        std::vector<std::string> args = {VF_GAME_DIR, "-autoquit", "150"};
        if (ownFolderNamed) {
            args.push_back("-profile");
            args.push_back(demoProfile.Path());
        }
        vftest::ChildProcess demo;
        const std::string data = home.File("data");
        ASSERT_TRUE(demo.Start(kDemo, args,
                               {{"VF_HEADLESS", "1"},
                                {"SDL_AUDIODRIVER", "dummy"},
                                {"HOME", home.Path().c_str()},
                                {"XDG_DATA_HOME", data.c_str()}}));
        const vftest::ChildExit end = demo.Wait(kDeadline);
        ASSERT_FALSE(end.timedOut) << demo.Output();
        EXPECT_TRUE(end.exited && end.exitCode == 0) << end.Describe() << "\n" << demo.Output();
        // Shows that the run reached the scene; an unchanged profile folder would prove little if
        // the tool had stopped earlier.
        EXPECT_NE(demo.Output().find("-> STATE_SCREEN_01"), std::string::npos) << demo.Output();
        const std::map<std::string, std::string> after = FilesBelow(home.Path());
        // Collects names instead of stopping at the first difference. The first loop finds new and
        // altered files, testing count() before at(), which throws on a missing key; the second
        // finds files that vanished.
        std::string changed;
        for (const auto& file : after)
            if (before.count(file.first) == 0 || before.at(file.first) != file.second)
                changed += " " + file.first;
        for (const auto& file : before)
            if (after.count(file.first) == 0)
                changed += " " + file.first + " (gone)";
        EXPECT_EQ(changed, "") << "the player's profile folder changed";
    }
}

} // namespace
