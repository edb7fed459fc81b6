/*
 * Checks the XML attribute helpers and the small text and number helpers through the values they
 * leave with the caller. The XML tests build their elements in memory with TinyXML, so no file is
 * read. Two cases are kept apart: a null element leaves the output as it was, while an attribute
 * absent from a real element overwrites it with zero, false or empty text. The text tests pin
 * exact characters, and the last one goes through the process environment.
 */
#include "engine/kvNumberText.h"
#include "engine/kvXml.h"

#include <gtest/gtest.h>

#include <limits>
#include <tinyxml.h>

namespace {

TiXmlElement MakeElement() {
    TiXmlElement e("State");
    // Parsing stops at the x, so this reads as 0, not 16.
    e.SetAttribute("hex", "0x10");
    e.SetAttribute("blank", "  7");
    e.SetAttribute("two", "2");
    e.SetAttribute("word", "true");
    e.SetAttribute("half", "0.5");
    e.SetAttribute("text", "hello");
    return e;
}

TEST(XmlAttributeTest, IntAndBoolFollowAtoi) {
    const TiXmlElement e = MakeElement();
    struct Case { const char* attr; int expected; };
    const Case ints[] = {{"hex", 0}, {"blank", 7}, {"two", 2}, {"word", 0}, {"missing", 0}};
    for (const Case& c : ints) {
        // No case expects -1, so a getter that wrote nothing would fail, even for the missing
        // attribute.
        int v = -1;
        XmlGetIntAttribute(&e, c.attr, &v);
        EXPECT_EQ(v, c.expected) << c.attr;
    }
    bool b = false;
    XmlGetBoolAttribute(&e, "two", &b);
    EXPECT_TRUE(b);
    // The text "true" parses as 0 and so gives false; b is still true from "two", which proves the
    // write.
    XmlGetBoolAttribute(&e, "word", &b);
    EXPECT_FALSE(b);
    b = true;
    XmlGetBoolAttribute(&e, "missing", &b);
    EXPECT_FALSE(b);
}

TEST(XmlAttributeTest, MissingAttributeWritesDefaultsAndPresenceIsTestable) {
    const TiXmlElement e = MakeElement();
    float f = 3.0f;
    XmlGetFloatAttribute(&e, "half", &f);
    EXPECT_FLOAT_EQ(f, 0.5f);
    XmlGetFloatAttribute(&e, "missing", &f);
    EXPECT_EQ(f, 0.0f);
    std::string s = "old";
    XmlGetStringAttribute(&e, &s, "text");
    EXPECT_EQ(s, "hello");
    XmlGetStringAttribute(&e, &s, "missing");
    EXPECT_EQ(s, "");
    // A missing attribute and a stored "0" read alike, so only this call tells them apart.
    EXPECT_TRUE(XmlHasAttribute(&e, "half"));
    EXPECT_FALSE(XmlHasAttribute(&e, "missing"));
    EXPECT_FALSE(XmlHasAttribute(nullptr, "half"));
}

TEST(XmlAttributeTest, NullElementLeavesEveryOutputUnchanged) {
    // Each start value differs from the missing-attribute default, so a stray write would show.
    int i = 5;
    bool b = true;
    float f = 2.5f;
    std::string s = "keep";
    XmlGetIntAttribute(nullptr, "x", &i);
    XmlGetBoolAttribute(nullptr, "x", &b);
    XmlGetFloatAttribute(nullptr, "x", &f);
    XmlGetStringAttribute(nullptr, &s, "x");
    XmlRemoveChild(nullptr, "x");
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(b);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(s, "keep");
}

TEST(XmlAttributeTest, LongStringIsCutTo4096) {
    TiXmlElement e("E");
    e.SetAttribute("long", std::string(5000, 'a').c_str());
    std::string s;
    XmlGetStringAttribute(&e, &s, "long");
    EXPECT_EQ(s.size(), 4096u);
}

TEST(XmlRemoveChildTest, RemovesOnlyTheFirstOfTheName) {
    TiXmlElement root("Root");
    TiXmlElement a("Item");
    a.SetAttribute("n", 1);
    TiXmlElement b("Item");
    b.SetAttribute("n", 2);
    // InsertEndChild stores a clone, so root owns its children and the locals stay separate.
    root.InsertEndChild(a);
    root.InsertEndChild(TiXmlElement("Other"));
    root.InsertEndChild(b);
    XmlRemoveChild(&root, "Item");
    const TiXmlElement* left = root.FirstChildElement("Item");
    ASSERT_NE(left, nullptr);
    int n = 0;
    XmlGetIntAttribute(left, "n", &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(left->NextSiblingElement("Item"), nullptr);
    XmlRemoveChild(&root, "Absent");
    EXPECT_NE(root.FirstChildElement("Other"), nullptr);
}

TEST(TextHelpersTest, NumbersAsTheStreamWritesThem) {
    struct Case { const char* what; float value; const char* text; };
    // Six significant digits, trailing zeros dropped: 999999.5 rounds to 1000000, which needs
    // seven, so it turns to exponent form. Small values switch between 0.0001 and 0.00001.
    const Case floats[] = {
        {"one third", 1.0f / 3.0f, "0.333333"}, {"half", 0.5f, "0.5"}, {"whole", 2.0f, "2"},
        {"six digits", 0.1234567f, "0.123457"}, {"large", 1e20f, "1e+20"}, {"negative", -1.25f, "-1.25"},
        {"rounds up to seven digits", 999999.5f, "1e+06"}, {"small", 0.0001f, "0.0001"},
        {"smaller", 0.00001f, "1e-05"}, {"negative zero", -0.0f, "-0"},
        {"infinity", std::numeric_limits<float>::infinity(), "inf"},
        {"minus infinity", -std::numeric_limits<float>::infinity(), "-inf"},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const Case& c : floats)
        EXPECT_EQ(FloatToString(c.value), c.text) << c.what;
    EXPECT_EQ(IntToString(-42), "-42");
    // Above the largest 32-bit signed int, so a signed conversion would print a negative number.
    EXPECT_EQ(UIntToString(4000000000u), "4000000000");
    EXPECT_EQ(CStrToString("abc"), "abc");
    EXPECT_EQ(CStrToString(nullptr), "");
}

TEST(TextHelpersTest, EndsWithNeedsAStrictlyLongerText) {
    struct Case { const char* suffix; const char* text; bool expected; };
    // A text equal to the suffix fails, case counts, and an empty suffix matches a non-empty text.
    const Case cases[] = {
        {".ogg", "video.ogg", true}, {".ogg", ".ogg", false}, {".ogg", "video.OGG", false},
        {".ogg", "ogg", false}, {"", "a", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EndsWith(c.suffix, c.text), c.expected) << c.suffix << " / " << c.text;
}

TEST(TextHelpersTest, DuplicateAndSwap) {
    EXPECT_EQ(DuplicateCString(nullptr), nullptr);
    char* copy = DuplicateCString("name");
    EXPECT_STREQ(copy, "name");
    // The copy belongs to the caller and is released with the array form of delete.
    delete[] copy;
    float a = 1, b = 2;
    SwapFloats(&a, &b);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(Sqr(-3.0f), 9.0f);
}

TEST(TextHelpersTest, UserLocaleLeavesCaseFoldingAlone) {
    // LC_ALL must be set before SetUserLocale, and is gone again before the name is read back.
    setenv("LC_ALL", "TR_tr.UTF-8", 1);
    SetUserLocale();
    unsetenv("LC_ALL");
    EXPECT_EQ(GetUserLocaleName(), "tr");
    EXPECT_EQ(toupper('i'), 'I');   // no dotted capital: the C locale is untouched
}

} // namespace
