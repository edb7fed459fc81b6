/*
 * Pins how a path becomes the upper-case, backslash-separated key of a file relative to the game
 * folder, and which paths are refused.
 */
#include "services/FileKey.h"

#include <gtest/gtest.h>

namespace {

TEST(MakeFileKey, CanonicalisesOrRefuses) {
    const std::string game = "/srv/games/vesperfell";
    // The folder prefix has to end at a separator, so vesperfell2 is outside although it begins
    // with the same letters. Doubled slashes are accepted in the folder part of an absolute path
    // but refused in a relative one.
    const struct {
        const char* name;
        std::string path;
        bool ok;
        const char* key;
    } cases[] = {
        {"relative with backslashes", "screen\\Login\\layout.xml", true, "SCREEN\\LOGIN\\LAYOUT.XML"},
        {"forward slashes", "screen/Login/layout.xml", true, "SCREEN\\LOGIN\\LAYOUT.XML"},
        {"dot components dropped", ".\\screen\\.\\a.xml", true, "SCREEN\\A.XML"},
        {"absolute inside the game folder", "/srv/games/vesperfell/sounds/a.ogg", true, "SOUNDS\\A.OGG"},
        {"absolute with trailing-slash spelling", "/srv//games/vesperfell/a.ogg", true, "A.OGG"},
        {"only ASCII upper-cased", "caf\xe9.png", true, "CAF\xe9.PNG"},
        {"parent component", "screen\\..\\..\\etc\\passwd", false, ""},
        {"parent at the start", "../x.xml", false, ""},
        {"empty component", "screen\\\\a.xml", false, ""},
        {"trailing separator", "screen\\", false, ""},
        {"empty path", "", false, ""},
        {"leading separator outside the folder", "\\etc\\passwd", false, ""},
        {"absolute outside the folder", "/etc/passwd", false, ""},
        {"sibling folder sharing the prefix", "/srv/games/vesperfell2/a.xml", false, ""},
        {"the game folder itself", "/srv/games/vesperfell", false, ""},
        {"drive letter", "C:\\game\\a.xml", false, ""},
        {"control character", "screen\\a\tb.xml", false, ""},
        {"NUL inside", std::string("a.xml\0.png", 10), false, ""},
    };
    for (const auto& c : cases) {
        std::string key = "stale";
        EXPECT_EQ(MakeFileKeyIn(game, c.path, &key), c.ok) << c.name;
        // Refused rows hold an empty key as filler, so the result is compared for accepted paths
        // alone.
        if (c.ok) {
            EXPECT_EQ(key, c.key) << c.name;
        }
    }
}

TEST(MakeFileKey, AbsolutePathsNeedAnAbsoluteGameFolder) {
    std::string key;
    // Neither a dot nor an empty folder gives a prefix that an absolute path could be matched
    // against. A relative path needs none and passes.
    EXPECT_FALSE(MakeFileKeyIn(".", "/etc/passwd", &key));
    EXPECT_FALSE(MakeFileKeyIn("", "/etc/passwd", &key));
    EXPECT_TRUE(MakeFileKeyIn(".", "etc/passwd", &key));
}

TEST(MakeFileKey, KeepsTheCallersCaseForNewFiles) {
    std::string key, clean;
    // One call fills both results. The second has the folder stripped and the slashes turned but
    // keeps the case, which matters when a file is created on a case-sensitive disk.
    ASSERT_TRUE(MakeFileKeyIn("/g", "/g/screen/Save One.xml", &key, &clean));
    EXPECT_EQ(clean, "screen\\Save One.xml");
    EXPECT_EQ(key, "SCREEN\\SAVE ONE.XML");
}

} // namespace
