/*
 * Pins the conversions between 8-bit code pages, UTF-8 and UTF-16 down to single bytes. The page
 * tables and round trips come first, then damaged input, then the choice of an encoding by
 * language. Language texts are converted with the language passed in, whereas save texts depend on
 * the global Loc.m_Language: Korean and Japanese keep their bytes, while English and Russian both
 * go through page 1252. Tests that set that global use a fixture which resets it.
 */
#include "services/CodePages.h"
#include "services/LocTable.h"

#include <gtest/gtest.h>

namespace {

// Takes ints because values above 0x7F would not fit a list of signed char without narrowing.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string text;
    for (const int b : bytes)
        text += char(b);
    return text;
}

TEST(CodePages, Page1252HighControlsAreTheWindowsPunctuationAndUndefinedBytesKeepTheirValue) {
    // Entry i belongs to byte 0x80 + i. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in
    // the page and map to the code point of the same number, which lets them survive a round trip.
    const char32_t expected[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(CodePageToCodePoint(kCodePage1252, uint8_t(0x80 + i)), expected[i]) << "byte 0x" << std::hex
                                                                                      << 0x80 + i;
    EXPECT_EQ(CodePageToCodePoint(kCodePage1252, 0xE9), U'\u00E9');
    EXPECT_EQ(CodePageToUtf8(Bytes({0x81, 0x8D, 0x8F, 0x90, 0x9D}), kCodePage1252),
              "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    EXPECT_EQ(CodePageToUtf8("\x80 \x85 \x92", kCodePage1252), "\xE2\x82\xAC \xE2\x80\xA6 \xE2\x80\x99");
}

TEST(CodePages, EveryByteOfBothPagesRoundTripsThroughUtf8AndUtf16) {
    for (const int page : {kCodePage1252, kCodePage1251}) {
        std::string all;
        // Zero is left out because it ends a text, as the last rows of the table of invalid UTF-8
        // show.
        for (int b = 1; b < 256; ++b)
            all += char(b);
        EXPECT_EQ(Utf8ToCodePage(CodePageToUtf8(all, page), page), all) << page;
        // The wide functions pick the page from a language, so each page is reached through a
        // language that uses it.
        const int language = page == kCodePage1251 ? LANG_RUSSIAN : LANG_GERMAN;
        EXPECT_EQ(WideToLangCodePage(LangCodePageToWide(all, language), language), all) << page;
    }
}

TEST(CodePages, CyrillicMapsBetweenPage1251AndUtf8) {
    const std::string utf8 = "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xBF\xD1\x83\xD1\x81\xD1\x82\xD0\xB8\xD1\x82\xD1\x8C "
                             "\xD0\x81\xD1\x91";   // "Пропустить Ёё"
    const std::string cp1251 = Bytes({0xCF, 0xF0, 0xEE, 0xEF, 0xF3, 0xF1, 0xF2, 0xE8, 0xF2, 0xFC, ' ', 0xA8, 0xB8});
    EXPECT_EQ(Utf8ToCodePage(utf8, kCodePage1251), cp1251);
    EXPECT_EQ(CodePageToUtf8(cp1251, kCodePage1251), utf8);
    EXPECT_EQ(WideToUtf8(LangCodePageToWide(cp1251, LANG_RUSSIAN)), utf8);
    // A question mark stands for a character, not a byte: the first ten letters take twenty UTF-8
    // bytes but give ten marks.
    EXPECT_EQ(Utf8ToCodePage(utf8, kCodePage1252), "?????????? ??") << "1252 has no Cyrillic";
    EXPECT_EQ(CodePageToCodePoint(kCodePage1251, 0x98), U'\u0098') << "the one undefined byte of 1251";
}

TEST(CodePages, InvalidUtf8BecomesOneReplacementPerMaximalBadSequence) {
    const std::u16string R = u"\uFFFD";
    // A lead byte and the valid continuations after it form one bad sequence, so E2 82 before z
    // gives one replacement. After E0 the byte 80 is not allowed, so E0 80 AF falls apart into
    // three. A second lead ends the first and starts afresh, hence C3 C3 A9 gives a replacement
    // and then U+00E9.
    const struct {
        const char* name;
        std::string utf8;
        std::u16string wide;
    } cases[] = {
        {"stray continuation", "a\x80z", u"a" + R + u"z"},
        {"byte never used", "\xFF", R},
        {"truncated two-byte sequence", "\xC3", R},
        {"truncated three-byte sequence counts once", "a\xE2\x82z", u"a" + R + u"z"},
        {"overlong slash", "\xC0\xAF", R + R},
        {"overlong three-byte", "\xE0\x80\xAF", R + R + R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"past U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"lead after lead", "\xC3\xC3\xA9", R + u"\u00E9"},
        {"four bytes make a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"text ends at its first zero byte", std::string("ab\0cd", 5), u"ab"},
        {"empty", "", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.name;
    EXPECT_EQ(Utf8ToCodePage("a\xE2\x82z", kCodePage1252), "a?z");
    // U+1F600 is the pair D83D DE00 in UTF-16, and neither half has a byte in page 1252.
    EXPECT_EQ(Utf8ToCodePage("\xF0\x9F\x98\x80", kCodePage1252), "??") << "one byte per UTF-16 unit";
    EXPECT_EQ(WideToAnsi(u"\u65E5\u672C"), "??");
    EXPECT_EQ(WideToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz") << "a lone surrogate";
    EXPECT_EQ(WideToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(CodePages, LanguagesChooseTheirEncoding) {
    // Indexed by language number: 1 takes page 1251, 5 and 6 take UTF-8, the others 1252. If the
    // count grew without a new entry here, the rest of the array would be 0 and the comparison
    // would fail.
    const int expected[kLocLanguageCount] = {kCodePage1252, kCodePage1251, kCodePage1252, kCodePage1252,
                                             kCodePage1252, kCodePageUtf8, kCodePageUtf8, kCodePage1252,
                                             kCodePage1252, kCodePage1252, kCodePage1252, kCodePage1252,
                                             kCodePage1252};
    for (int language = 0; language < kLocLanguageCount; ++language)
        EXPECT_EQ(LanguageTextEncoding(language), expected[language]) << kLocLanguageNames[language];
    EXPECT_EQ(LanguageTextToUtf8(Bytes({0xC8, 0xE3, 0xF0, 0xE0, 0xF2, 0xFC}), LANG_RUSSIAN),
              "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\xD1\x82\xD1\x8C");   // "Играть"
    EXPECT_EQ(LanguageTextToUtf8("\xDC", LANG_GERMAN), "\xC3\x9C");
    EXPECT_EQ(LanguageTextToUtf8("\xE3\x83\x97", LANG_JAPANESE), "\xE3\x83\x97");
    EXPECT_EQ(LanguageTextToWide("\xE3\x83\x97", LANG_KOREAN), u"\u30D7");
    // Page 1251 places the capitals from 0xC0 on in the order of U+0410 onwards, so 0xCF becomes
    // U+041F.
    EXPECT_EQ(LanguageTextToWide("\xCF", LANG_RUSSIAN), u"\u041F");
}

class SaveTextTest : public ::testing::Test {
protected:
    // Loc is global, so a language left set here would carry over into later tests of the same
    // program.
    void TearDown() override { Loc.Reset(); }
};

TEST_F(SaveTextTest, SaveTextsUseTheSystemCodePageExceptForKoreanAndJapanese) {
    Loc.m_Language = LANG_ENGLISH;
    EXPECT_EQ(AnsiToUtf8("Caf\xE9 \x85"), "Caf\xC3\xA9 \xE2\x80\xA6");
    EXPECT_EQ(Utf8ToAnsi("Caf\xC3\xA9 \xE2\x80\xA6"), "Caf\xE9 \x85");
    // The system code page, not the language's: a Russian game stores its 8-bit texts as 1252.
    Loc.m_Language = LANG_RUSSIAN;
    // Read as 1252 the byte is U+00CF, or C3 8F in UTF-8; as 1251 it would be U+041F, or D0 9F.
    EXPECT_EQ(AnsiToUtf8("\xCF"), "\xC3\x8F");
    EXPECT_EQ(Utf8ToAnsi("\xC3\x8F"), "\xCF");
    for (const int language : {LANG_KOREAN, LANG_JAPANESE}) {
        Loc.m_Language = uint8_t(language);
        const std::string bytes = "\xE3\x83\x97\xFF";   // kept byte for byte, even when not valid
        EXPECT_EQ(AnsiToUtf8(bytes), bytes) << language;
        EXPECT_EQ(Utf8ToAnsi(bytes), bytes) << language;
    }
}

} // namespace
