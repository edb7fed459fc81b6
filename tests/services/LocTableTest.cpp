/*
 * Checks how game texts are looked up in the localisation table. Keys are compared loosely, a
 * sheet name narrows the search, and the current language picks the column; when nothing fits, the
 * caller gets its own text back. The fixture tests fill the rows and the language of the global
 * Loc directly and then call the lookup functions, which read that shared table. The rest check
 * the key comparison and the step from a source path to a sheet name without using any rows.
 */
#include "services/LocTable.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A row of the table: the key, its sheet and translations by language.
LocRow Row(const std::string& key, const std::string& sheet, const std::map<int, std::string>& texts = {}) {
    LocRow row(kLocColumnCount);
    row[kLocKeyColumn] = key;
    row[kLocSheetColumn] = sheet;
    // Column 0 holds the key, so a language's text stands one column after its number: Russian is
    // language 1 and uses column 2. Columns not given stay empty, which the lookups treat as
    // untranslated.
    for (const auto& [language, text] : texts)
        row[size_t(language) + 1] = text;
    return row;
}

class LocTableTest : public ::testing::Test {
protected:
    // Loc is global, so rows, language and editor mode would otherwise carry over into the next
    // test.
    void TearDown() override { Loc.Reset(); }
};

TEST(LocKeys, LooseComparisonKeepsOnlyLettersDigitsAndSixSigns) {
    const struct {
        const char* name;
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"full stops and apostrophe", "It doesn't work here...", "It doesnt work here", true},
        {"letter case", "Nothing to do here now...", "NOTHING TO DO HERE NOW", true},
        {"spaces", "Silk Cocoons", "SilkCocoons", true},
        {"other punctuation", "Hello, \"world\"! Ready? Yes: go", "Hello world Ready Yes go", true},
        {"a hyphen counts", "half-open", "halfopen", false},
        {"each of the six signs counts", "a_b-c(d)e+f=g", "abcdefg", false},
        {"the six signs match themselves", "a_b-c(d)e+f=g", "A_B-C(D)E+F=G", true},
        {"bytes above 127 are skipped", "Caf\xE9 cr\xE8me", "Caf\xE8 cr\xE9me", true},
        {"digits count", "Find 3 items", "Find 4 items", false},
        {"only skipped characters equal the empty text", "...?! ", "", true},
        {"a longer first text", "Skipped", "Skip", false},
        {"a longer second text", "Skip", "Skipped", false},
        {"trailing skipped characters on either side", "Skip", "Skip...", true},
    };
    // Both orders are tried because the result must not depend on which text runs out first. In
    // the first case apostrophe, spaces and full stops are skipped and case is ignored, so both
    // sides come down to the same letters.
    for (const auto& c : cases) {
        EXPECT_EQ(LocKeyEquals(c.a, c.b), c.equal) << c.name;
        EXPECT_EQ(LocKeyEquals(std::string(c.b), std::string(c.a)), c.equal) << c.name << " (swapped)";
    }
}

TEST_F(LocTableTest, FirstMatchingRowWinsAndAnUntranslatedColumnShowsTheKey) {
    // The first two keys are equal under the loose comparison, so only their order in the table
    // decides between them. The third row has German text only.
    Loc.m_Rows = {Row("Nothing to do here now", "Common", {{LANG_RUSSIAN, "first"}}),
                  Row("nothing to do here now...", "Common", {{LANG_RUSSIAN, "second"}}),
                  Row("Play", "mainmenu_layout", {{LANG_GERMAN, "Spielen"}})};
    Loc.m_Language = LANG_RUSSIAN;
    EXPECT_EQ(Loc.Get("Nothing to do here now..."), "first");
    EXPECT_STREQ(Loc.GetC("NOTHING TO DO HERE NOW"), "first");
    EXPECT_STREQ(Loc.GetC("Play"), "Play") << "no Russian column: the key";
    EXPECT_EQ(Loc.Get("Unknown text"), "Unknown text");

    const char* unknown = "Unknown text";
    // This compares pointers, not text: without a matching row the argument itself comes back, so
    // the result lives just as long as what the caller passed in.
    EXPECT_EQ(Loc.GetC(unknown), unknown) << "no row: the caller's own pointer";
    const char* empty = "";
    EXPECT_EQ(Loc.GetC(empty), empty);

    const char* found = Loc.GetC("Nothing to do here now");
    // A translated result points at the string inside the row, so it holds only while that row is
    // left unchanged.
    EXPECT_EQ(found, Loc.m_Rows.front()[2].c_str()) << "a pointer into the table";

    // The Russian text is still there, but the key is shown instead, in the spelling of the table
    // and not that of the caller.
    Loc.m_bShowSourceText = true;
    EXPECT_STREQ(Loc.GetC("nothing to do here now"), "Nothing to do here now") << "editor mode shows column 0";
}

TEST_F(LocTableTest, SheetLookupFallsBackToAnySheetWithTheLanguageColumn) {
    // The lookup makes two passes: first rows whose sheet matches exactly, then rows of any sheet
    // that have text in the current language. The intro2 row stands before the intro1 row, so the
    // answer for Skip tells which pass found it.
    Loc.m_Rows = {Row("Skip", "intro2_layout", {{LANG_GERMAN, "Weiter"}}),
                  Row("Skip", "intro1_layout", {{LANG_GERMAN, "Ueberspringen"}}),
                  Row("Exit", "other_layout", {{LANG_GERMAN, "Ende"}}),
                  Row("Untranslated", "other_layout")};
    Loc.m_Language = LANG_GERMAN;
    EXPECT_STREQ(GetSheetString("Skip", "intro1_layout"), "Ueberspringen") << "the sheet's own row";
    EXPECT_STREQ(GetSheetString("Skip", "INTRO1_layout"), "Weiter") << "sheets compare exactly: second pass";
    EXPECT_STREQ(GetSheetString("Exit", "intro1_layout"), "Ende") << "only in another sheet";
    // The only row has no German text, so both passes come up empty and the key is shown.
    EXPECT_STREQ(GetSheetString("Untranslated", "intro1_layout"), "Untranslated");
    EXPECT_STREQ(GetSheetString("Skip", ""), "Weiter") << "the empty sheet accepts every sheet";
    const char* missing = "Missing";
    EXPECT_EQ(GetSheetString(missing, "intro1_layout"), missing);

    // Editor mode: the sheet's own row answers the key, the second pass still translates.
    Loc.m_bShowSourceText = true;
    EXPECT_STREQ(GetSheetString("Skip", "intro1_layout"), "Skip");
    EXPECT_STREQ(GetSheetString("Exit", "intro1_layout"), "Ende");
}

TEST_F(LocTableTest, InventoryLooksOnlyInItsSheetEvenForAnEmptyText) {
    Loc.m_Rows = {Row("Silk Cocoons", "Common", {{LANG_RUSSIAN, "common"}}),
                  Row("...", "inventory", {{LANG_RUSSIAN, "no letters"}}),
                  Row("Silk cocoons.", "inventory", {{LANG_RUSSIAN, "item"}})};
    Loc.m_Language = LANG_RUSSIAN;
    // The Common row matches the key and comes first, but its sheet rules it out.
    EXPECT_STREQ(GetInventoryString("Silk Cocoons"), "item");
    // The key "..." has no character that counts, so it equals the empty text.
    EXPECT_STREQ(GetInventoryString(""), "no letters") << "no early return: the key without letters matches";
    const char* missing = "Umbrella";
    EXPECT_EQ(GetInventoryString(missing), missing);
    // FindLocRow gives a pointer to the row and FindLocRowPos an iterator, which is end() when no
    // row matches.
    EXPECT_EQ(FindLocRow("Silk Cocoons", "inventory"), &*std::next(Loc.m_Rows.begin(), 2));
    EXPECT_EQ(FindLocRowPos("Umbrella", ""), Loc.m_Rows.end());
}

// The base name is what follows the last slash of either kind, cut at its last full stop, with the
// other full stops removed and in lower case: game/Login.dialog.cpp gives logindialog. Without a
// full stop in that last part the result is empty.
TEST(LocSourceSheets, BaseNameIsTheLastComponentWithoutItsFullStops) {
    const struct {
        const char* name;
        const char* path;
        const char* base;
    } cases[] = {
        {"compiler path with slashes", "/home/dev/vesperfell/game/scenes/Screen_03H1.cpp", "screen_03h1"},
        {"studio path with backslashes", "C:\\Game\\src\\HintManager.cpp", "hintmanager"},
        {"mixed separators", "C:\\Game/src\\gameplay/Cursor.cpp", "cursor"},
        {"no folder", "Menu.cpp", "menu"},
        {"inner full stops are dropped", "game/Login.dialog.cpp", "logindialog"},
        {"a full stop only in a folder", "game.d/Difficulty", ""},
        {"no full stop", "Difficulty", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocSourceBaseName(c.path), c.base) << c.name;
}

TEST_F(LocTableTest, CallFormsOfGameCodeSearchTheirSheets) {
    // The forms that take only a text get their sheet from the name of this source file,
    // loctabletest, with _msg added for messages. Renaming the file would therefore break these
    // rows.
    Loc.m_Rows = {Row("A message", "loctabletest_msg", {{LANG_RUSSIAN, "message"}}),
                  Row("A message", "loctabletest", {{LANG_RUSSIAN, "wrong sheet"}}),
                  Row("Ball", "loctabletest", {{LANG_RUSSIAN, "object"}}),
                  Row("Ball", "loctabletest_msg", {{LANG_RUSSIAN, "wrong sheet"}}),
                  Row("Umbrella", "inventory", {{LANG_RUSSIAN, "item"}}),
                  Row("Fish", "screen_05_layout", {{LANG_RUSSIAN, "screen text"}}),
                  Row("Such profile already exists...", "login_msg", {{LANG_RUSSIAN, "login"}})};
    Loc.m_Language = LANG_RUSSIAN;
    EXPECT_STREQ(LOC_GET_STRING("A message"), "message");
    EXPECT_STREQ(LOC_GET_HOITEM("Ball"), "object");
    EXPECT_STREQ(LOC_GET_PICITEM("inventory_umbrella", "Umbrella"), "item");
    EXPECT_STREQ(LOC_GET_SCRSTRING("screen_05_layout", "Fish"), "screen text");
    EXPECT_STREQ(LOC_GET_HOPICITEM("i_ball", "Ball"), "object");
    // Login.cpp leads to the sheet login_msg, and the full stops at the end of the stored key do
    // not count.
    EXPECT_STREQ(GetSourceMsgString("/src/game/Login.cpp", "Such profile already exists"), "login");
    // This form asks the sheet without _msg, so the row labelled as wrong for the message lookup
    // is the right answer here.
    EXPECT_STREQ(GetSourceSheetString("C:\\src\\LocTableTest.cpp", "A message"), "wrong sheet");
}

} // namespace
