/*
 * Pins down the exact results of the text helpers, odd ones included, mostly through tables of
 * named cases whose name is printed when a check fails. The string tests run on literals, while
 * line reading and folder making work on real files in a temporary folder and are checked against
 * the file system. No test relies on another. The table loops use EXPECT, so a failed row does not
 * hide the rows after it.
 */
#include "services/TextUtils.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(SubstituteCount, ReplacesOnlyTheFirstCountAndKeepsEveryOtherDirectiveAsText) {
    // The result is 300 + 3 + 300 = 603 characters, so a helper that formatted into a small fixed
    // buffer would show up as a cut text.
    const std::string longText(300, 'a');
    const struct {
        const char* name;
        std::string pattern;
        int number;
        std::string out;
    } cases[] = {
        {"one count", "I need to find %d crocodiles", 6, "I need to find 6 crocodiles"},
        {"other directives stay text", "%s %n %d", 4, "%s %n 4"},
        {"only the first count", "%d of %d", 2, "2 of %d"},
        {"no count", "100% done", 3, "100% done"},
        {"a lone percent at the end", "left %d %", 1, "left 1 %"},
        {"negative and large numbers", "%d|%d", -12, "-12|%d"},
        {"no length limit", longText + " %d " + longText, 5, longText + " 5 " + longText},
        {"empty", "", 9, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubstituteCount(c.pattern, c.number), c.out) << c.name;
}

// Line feeds vanish without leaving a blank, so "\na\nb\r" joins a and b, while tabs count as
// spaces. Blanks behind a leading line feed are still leading blanks and go too.
TEST(CollapseSpaces, TidiesBlanks) {
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"outer and mixed inner blanks", "  \tone \t two\t\tthree  ", "one two three"},
        {"only blanks", " \t  ", ""},
        {"line feeds dropped, CR kept", "\na\nb\r", "ab\r"},
        {"space after line feed at start", "\n  word", "word"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        CollapseSpaces(text);
        EXPECT_EQ(text, c.out) << c.name;
    }
}

// 2047 characters and a terminating zero make 2048 bytes; the rest of a longer text is dropped
// without any error.
TEST(CollapseSpaces, CutsVeryLongTextsBelowTheBuffer) {
    std::string text(5000, 'x');
    CollapseSpaces(text);
    EXPECT_EQ(text.size(), 2047u);
}

// Words count from 0 and each single space ends one, so "a  b" holds "a", an empty word and "b".
// An empty word is therefore found, unlike a number past the end, and only the return value tells
// the two apart.
TEST(GetWord, FindsNumberedWords) {
    const struct {
        const char* name;
        const char* text;
        int n;
        bool found;
        const char* word;
    } cases[] = {
        {"second of two", "screen\\*.* r", 1, true, "r"},
        {"past the end", "screen\\*.* r", 2, false, ""},
        {"first", "screen\\*.* r", 0, true, "screen\\*.*"},
        {"empty word between two spaces", "a  b", 1, true, ""},
        {"word after the empty one", "a  b", 2, true, "b"},
    };
    for (const auto& c : cases) {
        // A word left over from before must not survive: even a failed search has to empty the
        // output.
        std::string word = "stale";
        EXPECT_EQ(GetWord(c.text, &word, c.n), c.found) << c.name;
        EXPECT_EQ(word, c.word) << c.name;
    }
}

// A match ends successfully as soon as either string runs out, so true does not mean that the
// whole name fitted. In "*a.png" against "banana.png" the star gives way at the first a; the n
// behind it is not a dot, and no later a is tried.
TEST(WildcardMatch, FollowsTheGamesRules) {
    const struct {
        const char* name;
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"extension", "*.png", "shell.png", true},
        {"star stops at a backslash", "*.png", "zoom\\shell.png", false},
        {"backslash matched after a star", "*\\*.png", "zoom\\shell.png", true},
        {"star-dot-star matches names without a dot", "*.*", "README", true},
        {"question mark", "a?c", "abc", true},
        {"case-sensitive", "ABC", "abc", false},
        {"pattern prefix of the text matches", "ab", "abcdef", true},
        {"text prefix of the pattern matches", "abcdef", "ab", true},
        {"no backtracking", "*a.png", "banana.png", false},
        {"plain mismatch", "x*", "y", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.match) << c.name;
}

// The sign is the reverse of strcmp: 1 when the first text sorts lower. Code that orders by this
// result has to allow for that. For texts of different length only the inequality is fixed here.
TEST(CompareNoCase, IgnoresAsciiCaseAndOrdersInverted) {
    EXPECT_EQ(CompareNoCase("Screen\\A", "SCREEN\\a"), 0);
    EXPECT_EQ(CompareNoCase("a", "b"), 1);
    EXPECT_EQ(CompareNoCase("b", "a"), -1);
    EXPECT_NE(CompareNoCase("ab", "a"), 0);
}

class ReadTextLineTest : public ::testing::Test {
protected:
    // Puts the bytes through a real file, since the reader takes a descriptor, and collects lines
    // until it reports the end. The same file is rewritten for each case.
    std::vector<std::string> ReadLines(const std::string& bytes) {
        m_Folder.Write("lines.txt", bytes);
        const int fd = ::open(m_Folder.File("lines.txt").c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        std::vector<std::string> lines;
        char line[kMaxTextLine + 1];
        // An empty line must still return true, or the loop would stop early and lose the "c" in
        // the CR LF case.
        while (ReadTextLine(line, fd))
            lines.push_back(line);
        ::close(fd);
        return lines;
    }
    vftest::TempFolder m_Folder;
};

// Of the 600 characters, 511 are returned and the other 89 are skipped, not handed out as a line
// of their own. A line of exactly 511 must also consume its line feed, or an empty line would
// follow it.
TEST_F(ReadTextLineTest, SplitsLines) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"last line without line end", "first line\nlast", {"first line", "last"}},
        {"CR LF line ends give no empty lines", "a\r\nb\r\n\r\nc", {"a", "b", "", "c"}},
        {"over-long line cut, next line intact", std::string(600, 'x') + "\nshort\n",
         {std::string(511, 'x'), "short"}},
        {"line of exactly 511 characters", std::string(511, 'y') + "\nz", {std::string(511, 'y'), "z"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadLines(c.bytes), c.lines) << c.name;
}

// Both slashes separate folders, and the last part is taken as a file name. The final check needs
// a case-sensitive file system; elsewhere "SCREEN" would simply name the existing folder.
TEST(MakeDirectories, CreatesEveryFolderAndReusesOtherCase) {
    vftest::TempFolder folder;
    folder.Write("screen/keep.txt", "x");
    ASSERT_TRUE(MakeDirectories(folder.Path() + "/SCREEN\\Zoom_1\\inner\\file.jpg"));
    struct stat st;
    EXPECT_EQ(::stat(folder.File("screen/Zoom_1/inner").c_str(), &st), 0);
    EXPECT_NE(::stat(folder.File("SCREEN").c_str(), &st), 0) << "no second folder in other case";
}

TEST(MakeDirectories, RefusesAPathThatClimbsWithDotDot) {
    // The climb would end in the outer folder, which goes away with the test either way.
    vftest::TempFolder outer;
    outer.Write("game/keep.txt", "x");
    const std::string base = outer.File("game");
    struct stat st;
    // The tails climb with backslashes, with slashes, and directly from the base. The first two
    // name a harmless folder before the climb, which shows that the whole path is judged before
    // anything is created.
    for (const char* tail : {"/made/..\\..\\escaped\\file.jpg", "/made/../../escaped/file.jpg", "/../escaped/f"}) {
        EXPECT_FALSE(MakeDirectories(base + tail)) << tail;
        EXPECT_NE(::stat((base + "/made").c_str(), &st), 0) << tail << ": nothing is made";
        EXPECT_NE(::stat(outer.File("escaped").c_str(), &st), 0) << tail;
    }
    EXPECT_TRUE(MakeDirectories(base + "/a..b\\c..\\file.jpg")) << "dots inside a name are no climb";
    EXPECT_EQ(::stat((base + "/a..b/c..").c_str(), &st), 0);
}

} // namespace
