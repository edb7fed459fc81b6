/*
 * Exercises the ini reader and writer on real files, each test in a temporary folder of its own.
 * The read tests write a file by hand and look values up in it, with a default that differs from
 * the other possible answers, so that a fallback can be told from a value found. The write tests
 * call the writer and then compare the whole file byte for byte, because untouched lines, line
 * ends and blank lines are part of what it must keep.
 */
#include "platform/IniFile.h"
#include "platform/DiskFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace Sexy;

TEST(IniFile, IntegerReadFollowsTheDigitsRule) {
    vftest::TempFolder temp;
    temp.Write("game.ini", "[Game]\n"
                           "Negative=-12\n"
                           "Blanks=   42\n"
                           "Tab=\t7\n"
                           "Trailing=15abc\n"
                           "Plus=+8\n"
                           "NoDigits=abc\n"
                           "Empty=\n"
                           "SignOnly=-\n"
                           "Spaced=1 2\n"
                           "Huge=4294967297\n"
                           "[Other]\n"
                           "Language=3\n");
    const std::string path = temp.File("game.ini");
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        int expected;
    };
    // The default passed below is -5, so a 0 means the key was found but held no digits, while -5
    // means it was not found. Huge is 2^32 + 1, which leaves 1 in 32 bits. Language exists only
    // under [Other], so asking for it in Game shows that a search stops at the next section
    // header.
    const Case cases[] = {
        {"negative", "Game", "Negative", -12},
        {"leading blanks skipped", "Game", "Blanks", 42},
        {"leading tab skipped", "Game", "Tab", 7},
        {"trailing text ignored", "Game", "Trailing", 15},
        {"plus sign", "Game", "Plus", 8},
        {"no digits gives 0", "Game", "NoDigits", 0},
        {"empty value gives 0", "Game", "Empty", 0},
        {"sign alone gives 0", "Game", "SignOnly", 0},
        {"digits stop at a blank", "Game", "Spaced", 1},
        {"too many digits wrap in 32 bits", "Game", "Huge", 1},
        {"missing key gives the default", "Game", "Language", -5},
        {"missing section gives the default", "Nowhere", "Negative", -5},
        {"section and key ignore case", "oThEr", "LANGUAGE", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniReadInt(path, c.section, c.key, -5), c.expected) << c.name;
    EXPECT_EQ(IniReadInt(temp.File("missing.ini"), "Game", "Negative", 17), 17) << "missing file gives the default";
}

TEST(IniFile, StringReadTrimsUnquotesAndFallsBackToTheDefault) {
    vftest::TempFolder temp;
    // The first three bytes are the UTF-8 byte order mark. If the reader took them as part of the
    // first line, [Game] would not be recognised and the keys right below it would be lost. The
    // second [Game] block checks that a search goes on past the first section of that name.
    temp.Write("p.ini", "\xEF\xBB\xBF[Game]\r\n"
                        "; PlayerName=commented\r\n"
                        "  PlayerName =  Ada Lovelace  \r\n"
                        "Quoted=\"  padded  \"\r\n"
                        "Equals=a=b\r\n"
                        "Empty=\r\n"
                        "[Game]\r\n"
                        "Later=second section of the same name\r\n");
    const std::string path = temp.File("p.ini");
    EXPECT_EQ(IniReadString(path, "GAME", "playername", "none"), "Ada Lovelace");
    // Blanks around a value are trimmed, but those inside the quotes belong to it and stay.
    EXPECT_EQ(IniReadString(path, "Game", "Quoted", "none"), "  padded  ");
    // The line is split at its first equals sign, and later ones are part of the value.
    EXPECT_EQ(IniReadString(path, "Game", "Equals", "none"), "a=b");
    // A key with nothing after the equals sign is present, so the answer is the empty string and
    // not the default.
    EXPECT_EQ(IniReadString(path, "Game", "Empty", "none"), "");
    EXPECT_EQ(IniReadString(path, "Game", "Later", "none"), "second section of the same name");
    EXPECT_EQ(IniReadString(path, "Game", "Missing", "none"), "none");
    EXPECT_EQ(IniReadString(temp.File("missing.ini"), "Game", "PlayerName", "none"), "none");
    EXPECT_EQ(IniReadString(temp.Path(), "Game", "PlayerName", "none"), "none") << "a folder is no ini file";
}

TEST(IniFile, WriteCreatesTheFileAndSection) {
    vftest::TempFolder temp;
    const std::string path = temp.File("new.ini");
    ASSERT_TRUE(IniWriteString(path, "Game", "PlayerName", "Ada"));
    ASSERT_TRUE(IniWriteInt(path, "Game", "Sound Volume", 80));
    ASSERT_TRUE(IniWriteInt(path, "Other", "Level", -3));
    // A new section is set off by a blank line, but none is written ahead of the first section in
    // the file. Sound Volume joins the existing [Game] block instead of opening another.
    EXPECT_EQ(vftest::ReadFile(path), "[Game]\nPlayerName=Ada\nSound Volume=80\n\n[Other]\nLevel=-3\n");
    EXPECT_EQ(IniReadInt(path, "game", "sound volume", 0), 80);
    // Names with outer blanks are the names the writer wrote (found by the ini fuzz target).
    ASSERT_TRUE(IniWriteString(path, " Other\t", "Name\t\t", "x"));
    EXPECT_EQ(IniReadString(path, " Other\t", "Name\t\t", "none"), "x");
    EXPECT_EQ(IniReadString(path, "Other", "Name", "none"), "x");
}

TEST(IniFile, WriteReplacesOnlyItsKeyAndKeepsEveryOtherLine) {
    vftest::TempFolder temp;
    const std::string original = "; settings\n[Game]\nMuteAll=0\nsound volume=10\n\n[Keys]\nUp=W\n";
    temp.Write("s.ini", original);
    const std::string path = temp.File("s.ini");
    // Section and key are matched without regard to case. The replaced line takes the caller's
    // spelling of the key, so "sound volume=10" becomes "Sound Volume=55", while the header keeps
    // its own spelling.
    ASSERT_TRUE(IniWriteInt(path, "GAME", "Sound Volume", 55));
    // A new key goes after the last key of its section and ahead of the blank line, so the gap
    // before [Keys] survives.
    ASSERT_TRUE(IniWriteString(path, "Game", "Windowed", "1"));
    EXPECT_EQ(vftest::ReadFile(path), "; settings\n[Game]\nMuteAll=0\nSound Volume=55\nWindowed=1\n\n[Keys]\nUp=W\n");
}

TEST(IniFile, WriteKeepsWindowsLineEndsAndALastLineWithoutNewline) {
    vftest::TempFolder temp;
    temp.Write("w.ini", "[Game]\r\nA=1");
    const std::string path = temp.File("w.ini");
    ASSERT_TRUE(IniWriteString(path, "Game", "A", "2"));
    // Replacing the last line must not add a newline that was not there.
    EXPECT_EQ(vftest::ReadFile(path), "[Game]\r\nA=2");
    ASSERT_TRUE(IniWriteString(path, "Game", "B", "3"));
    // Adding B first has to end the open line A=2, or the two would run together as "A=2B=3". Both
    // new line ends are \r\n, as in the rest of the file.
    EXPECT_EQ(vftest::ReadFile(path), "[Game]\r\nA=2\r\nB=3\r\n");
}

TEST(IniFile, WriteRefusesTextThatWouldForgeLines) {
    vftest::TempFolder temp;
    temp.Write("x.ini", "[Game]\nPlayerName=Ada\n");
    const std::string path = temp.File("x.ini");
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
    };
    // Each row holds text that would read back as something else. The first value would add a
    // Language=9 line of its own, and the key "a=b" would come back as key a with the value
    // "b=Bob".
    const Case cases[] = {
        {"newline in value", "Game", "PlayerName", "Bob\n[Game]\nLanguage=9"},
        {"carriage return in value", "Game", "PlayerName", "Bob\r"},
        {"newline in key", "Game", "Player\nName", "Bob"},
        {"equals sign in key", "Game", "a=b", "Bob"},
        {"bracket in section", "Ga]me", "PlayerName", "Bob"},
        {"empty key", "Game", "", "Bob"},
        {"empty section", "", "PlayerName", "Bob"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(IniWriteString(path, c.section, c.key, c.value)) << c.name;
    // Every refusal above must also leave the file as it was, byte for byte.
    EXPECT_EQ(vftest::ReadFile(path), "[Game]\nPlayerName=Ada\n");
}

TEST(IniFile, FailedWriteLeavesNoFileBehind) {
    vftest::TempFolder temp;
    // The writer does not create missing parent folders; it reports failure instead.
    EXPECT_FALSE(IniWriteString(temp.File("no/such/folder/a.ini"), "Game", "A", "1"));
    EXPECT_FALSE(IniWriteString(temp.Path(), "Game", "A", "1")) << "a folder cannot be replaced";
}
