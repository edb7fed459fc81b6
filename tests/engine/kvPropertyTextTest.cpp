/*
 * Checks how layout text turns into numbers, colours and floats and back, by direct calls to the
 * parse and format functions and, for out-of-range text, through a widget's property rows. The C
 * library is the yardstick: fixed tables hold chosen results, and a sweep compares each parser
 * with strtol, strtoul and atof on odd input. Numbers beyond 32 bits stay out of that sweep and
 * have a table of their own, because the library's answer there depends on the width of long.
 */
#include "engine/kvWidget.h"
#include "tests/support/EngineWorld.h"

#include "platform/Graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

TEST(PropertyTextTest, IntParsingUsesTheAutomaticBase) {
    struct Case { const char* text; int expected; };
    const Case cases[] = {
        {"010", 8}, {"0x10", 16}, {"10", 10}, {"-5", -5}, {"abc", 0}, {"", 0}, {"12px", 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePropertyInt(c.text), c.expected) << c.text;
    EXPECT_EQ(FormatPropertyInt(-7), "-7");
}

TEST(PropertyTextTest, ColoursPackAlphaRedGreenBlue) {
    const Sexy::Color opaqueBlack = Sexy::Color::FromARGB(ParsePropertyColorValue("0xff000000"));
    EXPECT_EQ(opaqueBlack, Sexy::Color(0, 0, 0, 255));
    EXPECT_EQ(FormatPropertyColorValue(opaqueBlack.ToARGB()), "0xff000000");
    // The packed value has alpha in its top byte, while the constructor takes it last: 0x73FF8001
    // is alpha 0x73, red 255, green 128, blue 1.
    EXPECT_EQ(Sexy::Color::FromARGB(ParsePropertyColorValue("0x73FF8001")), Sexy::Color(255, 128, 1, 0x73));
    EXPECT_EQ(ParsePropertyColorValue("0"), 0u);
    EXPECT_EQ(FormatPropertyColorValue(0x10), "0x00000010");
}

TEST(PropertyTextTest, FloatsUseFixedSixDecimals) {
    EXPECT_EQ(FormatPropertyFloat(1.5f), "1.500000");
    EXPECT_FLOAT_EQ(ParsePropertyFloat("2.25"), 2.25f);
    EXPECT_EQ(ParsePropertyFloat("x"), 0.0f);
}

TEST(PropertyTextTest, EveryTextReadsAsTheCLibraryReadsIt) {
    const char* const texts[] = {
        "", "0", "-0", "7", "-7", "123456789", "-123456789", "1234567890", "-2147483648", "2147483647",
        "007", "-012", " 12", "+7", "-", "--1", "12px", "5.5", "-.5", ".5", "1.", "1e3", "3.14159265358979",
        "0x", "0xg", "0X1a", "0x10", "0x7fffffff", "0x0000000001", "0x7f000000 ", "nan",
    };
    for (const char* t : texts) {
        EXPECT_EQ(ParsePropertyInt(t), int(std::strtol(t, nullptr, 0))) << t;
        EXPECT_EQ(ParsePropertyColorValue(t), static_cast<unsigned int>(std::strtoul(t, nullptr, 0))) << t;
        const float f = ParsePropertyFloat(t), expected = float(std::atof(t));
        // The text nan parses to NaN, which is unequal even to itself, so two NaNs count as a
        // match here.
        EXPECT_TRUE(f == expected || (f != f && expected != expected)) << t;
    }
}

// Numbers beyond 32 bits in layout files and animation keys saturate as a 32-bit C library
// reads them, instead of wrapping into small or negative values.
TEST(PropertyTextTest, NumbersBeyondTheirRangeSaturate) {
    struct Case { const char* text; int asInt; unsigned asColour; };
    // Colours follow the unsigned rule: the magnitude must fit 32 bits and is then negated, so
    // -4294967295 gives 1, while -4294967296 overflows and gives 0xffffffff.
    const Case cases[] = {
        {"2147483648", INT_MAX, 0x80000000u},     {"99999999999", INT_MAX, 0xffffffffu},
        {"0xffffffff", INT_MAX, 0xffffffffu},     {"0x1ffffffff", INT_MAX, 0xffffffffu},
        {"4294967296", INT_MAX, 0xffffffffu},     {"-2147483649", INT_MIN, 0x7fffffffu},
        {"-99999999999", INT_MIN, 0xffffffffu},   {"-4294967296", INT_MIN, 0xffffffffu},
        {"-4294967295", INT_MIN, 0x00000001u},    {"-0x10", -16, 0xfffffff0u},
        {"-1", -1, 0xffffffffu},
    };
    vftest::EngineWorld engine;
    kvWidget* w = engine.Make("W");
    for (const Case& c : cases) {
        w->SetPropertyTextByName("Value", c.text, 0);
        EXPECT_EQ(w->GetPropertyTextByName("Value"), FormatPropertyInt(c.asInt)) << c.text;
        w->SetPropertyTextByName("Tint", c.text, 0);
        EXPECT_EQ(w->GetPropertyTextByName("Tint"), FormatPropertyColorValue(c.asColour)) << c.text;
    }
}

} // namespace
