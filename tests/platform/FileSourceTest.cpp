/*
 * Checks that game paths are resolved inside one folder and not outside it, and that the file
 * source used by the whole program can be swapped. Both tests write real files to temporary
 * folders and read them back through ReadString, where one comparison covers both content and
 * refusal. The second test changes process-wide settings and has to put them back.
 */
#include "platform/FileSource.h"
#include "platform/Folders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace Sexy;

namespace {

std::string ReadString(FileSource& source, const std::string& name) {
    std::vector<uint8_t> bytes;
    // An empty file gives an empty string, so the marker keeps a failed read apart from it.
    if (!source.ReadAll(name, &bytes))
        return "<unreadable>";
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(FolderFileSource, ResolvesGamePathsInsideItsFolder) {
    vftest::TempFolder temp;
    temp.Write("game/screen/Hall/layout.xml", "hall");
    temp.Write("game/ROCK_.PNG", "rock");
    // This file exists one level above the source's folder, so the parent and absolute cases fail
    // by refusal and not for want of a file.
    temp.Write("secret.txt", "outside");
    FolderFileSource source(temp.File("game"));
    struct Case {
        const char* name;
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"backslashes become folders", "screen\\Hall\\layout.xml", "hall"},
        {"forward slashes work too", "screen/Hall/layout.xml", "hall"},
        {"letter case of the data need not match the disk", "SCREEN\\HALL\\LAYOUT.XML", "hall"},
        {"upper-case file found from lower-case suffix", "ROCK_.png", "rock"},
        {"dot components are skipped", ".\\screen\\.\\Hall\\layout.xml", "hall"},
        {"missing file", "screen\\Hall\\missing.xml", "<unreadable>"},
        {"a folder is no file", "screen\\Hall", "<unreadable>"},
        {"parent components are refused", "screen\\..\\..\\secret.txt", "<unreadable>"},
        {"absolute names are refused", temp.Path() + "/secret.txt", "<unreadable>"},
        {"rooted backslash names are refused", "\\secret.txt", "<unreadable>"},
        {"drive letters are refused", "C:\\secret.txt", "<unreadable>"},
        {"empty name", "", "<unreadable>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadString(source, c.path), c.expected) << c.name;
        EXPECT_EQ(source.Exists(c.path), c.expected != "<unreadable>") << c.name;
    }
}

TEST(FileSource, DefaultSourceIsTheProgramFolderAndCanBeReplaced) {
    vftest::TempFolder program;
    vftest::TempFolder other;
    program.Write("data/a.txt", "program");
    other.Write("data/a.txt", "other");
    SetProgramFolder(program.Path());
    EXPECT_EQ(ReadString(GetFileSource(), "data\\a.txt"), "program");

    FolderFileSource replacement(other.Path());
    SetFileSource(&replacement);
    EXPECT_EQ(ReadString(GetFileSource(), "data\\a.txt"), "other");
    // The replacement is a local, so it must be unset before the test ends. A null pointer brings
    // the program folder back.
    SetFileSource(nullptr);
    EXPECT_EQ(ReadString(GetFileSource(), "data\\a.txt"), "program");
    SetProgramFolder("");
}
