#include "engine/kvWidget.h"

#include "platform/Graphics.h"

#include <gtest/gtest.h>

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
        "", "0", "-0", "7", "-7", "123456789", "-123456789", "1234567890", "99999999999", "-2147483648",
        "007", "-012", " 12", "+7", "-", "--1", "12px", "5.5", "-.5", ".5", "1.", "1e3", "3.14159265358979",
        "0x", "0xg", "0X1a", "0x10", "-0x10", "0xffffffff", "0x1ffffffff", "0x0000000001", "0xff000000 ", "nan",
    };
    for (const char* t : texts) {
        EXPECT_EQ(ParsePropertyInt(t), int(std::strtol(t, nullptr, 0))) << t;
        EXPECT_EQ(ParsePropertyColorValue(t), static_cast<unsigned int>(std::strtoul(t, nullptr, 0))) << t;
        const float f = ParsePropertyFloat(t), expected = float(std::atof(t));
        EXPECT_TRUE(f == expected || (f != f && expected != expected)) << t;
    }
}

} // namespace
