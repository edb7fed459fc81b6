#include "engine/kvCallback.h"
#include "engine/kvImageCache.h"
#include "engine/kvTextLabel.h"
#include "platform/Graphics.h"
#include "tests/support/EngineWorld.h"
#include "tests/support/TestFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kClear = 0xFF000000u;

class TextLabelTest : public ::testing::Test {
protected:
    TextLabelTest() {
        kvImageCache::SetFontLoader([this](const std::string& name) -> std::shared_ptr<Sexy::Font> {
            ++m_iLoads;
            if (name == "FONTS\\test.txt")
                return vftest::MakeFixedTestFont();
            return nullptr;
        });
    }
    ~TextLabelTest() override { kvImageCache::SetFontLoader(nullptr); }

    kvTextLabel* Make(const char* name, int width, int height, const char* layoutPath = "") {
        auto* label = dynamic_cast<kvTextLabel*>(gKvManager->CreateWidget("TextLabel", name, nullptr, layoutPath));
        label->SetPropertyTextByName("FontName", "fonts\\test.txt", 0);
        label->SetPropertyTextByName("Width", std::to_string(width), 0);
        label->SetPropertyTextByName("Height", std::to_string(height), 0);
        return label;
    }
    // Draws the label alone into a cleared picture of its size.
    Sexy::MemoryImage Draw(kvTextLabel* label, int width, int height) {
        Sexy::MemoryImage img(width, height);
        img.Clear(kClear);
        Sexy::Graphics g(&img);
        label->DrawWidget(&g);
        return img;
    }
    static std::string Row(const Sexy::MemoryImage& img, int y) {
        std::string s;
        for (int x = 0; x < img.GetWidth(); ++x)
            s += img.GetPixel(x, y) == kClear ? '.' : '#';
        return s;
    }

    vftest::EngineWorld m_World;
    int m_iLoads = 0;
};

} // namespace

TEST_F(TextLabelTest, PropertiesReadBackInTheirForms) {
    kvTextLabel* label = Make("L", 100, 20);
    struct Case {
        const char* property;
        const char* value;
        const char* readBack;
    } cases[] = {
        {"FontName", "data\\deep\\Daisy12.txt", "FONTS\\Daisy12.txt"},
        {"FontName", "plain.txt", "plain.txt"},
        {"FontScale", "1", "1.00000"},
        {"Teletype", "0.5", "0.50000"},
        {"Rotate", "-12.5", "-12.50000"},
        {"AnimScale", "1.5", "1.500000"},
        {"OffsetTop", "7.9", "7.000000"},
        {"Color", "0x80ff0000", "0x80ff0000"},
        {"MouseOverColor", "0x00ffffff", "0x00ffffff"},
        {"IgnoreMouseClicks", "1", "1"},
        {"Justification", "0", "0"},
        {"NoClipping", "1", "1"},
    };
    for (const Case& c : cases) {
        label->SetPropertyTextByName(c.property, c.value, 0);
        EXPECT_EQ(label->GetPropertyTextByName(c.property), c.readBack) << c.property << " = " << c.value;
    }
    EXPECT_FALSE(label->mMouseVisible);
    EXPECT_EQ(kvTextLabel::SheetFromLayoutPath("screen\\Screen_06\\zoom_1\\layout.xml"), "screen_06_layout");
    EXPECT_EQ(kvTextLabel::SheetFromLayoutPath("SCREEN\\Intro1\\layout.xml"), "intro1_layout");
    EXPECT_EQ(kvTextLabel::SheetFromLayoutPath("demo\\labels.xml"), "");
    auto* fresh = dynamic_cast<kvTextLabel*>(
        gKvManager->CreateWidget("TextLabel", "F", nullptr, "screen\\MainMenu\\layout.xml"));
    EXPECT_EQ(fresh->m_strSheet, "mainmenu_layout");
    EXPECT_EQ(fresh->GetWidth(), 100);
    EXPECT_EQ(fresh->mZOrder, 1);
    EXPECT_EQ(fresh->GetPropertyTextByName("Color"), "0xffffffff");
}

TEST_F(TextLabelTest, AMissingFontDrawsNothingAndIsLoadedOnce) {
    kvTextLabel* label = Make("L", 40, 10);
    label->SetPropertyTextByName("FontName", "fonts\\missing.txt", 0);
    label->SetPropertyTextByName("Text", "AB", 0);
    for (int i = 0; i < 3; ++i) {
        const Sexy::MemoryImage img = Draw(label, 40, 10);
        for (int y = 0; y < 10; ++y)
            EXPECT_EQ(Row(img, y), std::string(40, '.'));
    }
    EXPECT_EQ(m_iLoads, 1);
}

TEST_F(TextLabelTest, DrawsItsTextAtTheBaselineBelowTheAscent) {
    kvTextLabel* label = Make("L", 16, 8);
    label->SetPropertyTextByName("Text", "AB", 0);
    const Sexy::MemoryImage img = Draw(label, 16, 8);
    EXPECT_EQ(Row(img, 0), "###.###.........");
    EXPECT_EQ(Row(img, 3), "###.###.........");
    EXPECT_EQ(Row(img, 4), "................");
}

TEST_F(TextLabelTest, WrapsAtSpacesAndHyphensAndForcesLongWords) {
    kvTextLabel* label = Make("L", 20, 40);   // five characters of the test font reach the width
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a space is dropped", "ab cd ef", {"ab", "cd", "ef"}},
        {"a hyphen is kept", "ab-cdef", {"ab-", "cdef"}},
        {"a long word is forced before the overflowing character", "abcdefgh", {"abcd", "efgh"}},
        {"the last space of the line wins", "a b cdefg", {"a b", "cdef", "g"}},
        {"a short text is one line", "abc", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(label->WrapParagraph(c.text, 20), c.lines) << c.name;

    label->SetPropertyTextByName("Wrapping", "1", 0);
    label->SetPropertyTextByName("Text", "ab cd", 0);
    const Sexy::MemoryImage img = Draw(label, 20, 40);
    EXPECT_EQ(Row(img, 0), "###.###.............") << "first line at the top";
    EXPECT_EQ(Row(img, 6), "###.###.............") << "second line one line height (6) below";
}

TEST_F(TextLabelTest, PreparesTabsParagraphsAndTheTeletypeCount) {
    EXPECT_EQ(kvTextLabel::PrepareParagraphs("a\\tb"), (std::vector<std::string>{"a     b"}));
    EXPECT_EQ(kvTextLabel::PrepareParagraphs("ab\\ncd"), (std::vector<std::string>{"ab ", "cd"}));
    EXPECT_EQ(kvTextLabel::TeletypeCount(10, 0.5f), 2);
    EXPECT_EQ(kvTextLabel::TeletypeCount(10, 1.0f), 10);
    EXPECT_EQ(kvTextLabel::TeletypeCount(10, 0.0f), -5);
}

TEST_F(TextLabelTest, TheTeletypeShowsSomeCharactersAndFadesTheNextFour) {
    kvTextLabel* label = Make("L", 48, 8);
    label->SetPropertyTextByName("Text", "ABCDEFGHIJ", 0);
    label->SetPropertyTextByName("Teletype", "0.5", 0);
    const Sexy::MemoryImage img = Draw(label, 48, 8);
    // Two characters in full, then four at 4/5 .. 1/5 of the alpha, then nothing.
    const int expected[] = {255, 255, 204, 153, 102, 51, 0, 0};
    for (int k = 0; k < 8; ++k) {
        const uint32_t p = img.GetPixel(k * 4, 0);
        const int red = int((p >> 16) & 0xFF);
        EXPECT_NEAR(red, expected[k], 1) << "character " << k;
    }
}

TEST_F(TextLabelTest, FitBoxShrinksTheScaleAndCentresTheTextVertically) {
    kvTextLabel* label = Make("L", 16, 40);
    label->SetPropertyTextByName("Text", "ABCDEFGH", 0);   // 32 pixels: twice the width
    label->SetPropertyTextByName("FitBox", "1", 0);
    EXPECT_EQ(label->GetPropertyTextByName("FontScale"), "0.50000");
    EXPECT_EQ(label->m_iFitOffsetY, 10) << "a quarter of the height";
    label->SetPropertyTextByName("FontScale", "1", 0);
    EXPECT_EQ(label->GetPropertyTextByName("FontScale"), "0.50000") << "the fit overrides the scale";
    label->SetPropertyTextByName("Text", "AB", 0);
    EXPECT_EQ(label->GetPropertyTextByName("FontScale"), "1.00000") << "never above the bound";
}

TEST_F(TextLabelTest, TheStrikeOutStartsWhereTheTextStarts) {
    struct Case {
        const char* name;
        int justification;
        int length;
        int firstColumn, lastColumn;
    } cases[] = {
        {"left", -1, 0, 0, 15},
        {"centred", 0, 0, 12, 27},
        {"right-aligned", 1, 0, 18, 33},
        {"left, first character", -1, 1, 0, 3},
        {"centred, first character", 0, 1, 12, 15},
        {"right-aligned, first character", 1, 1, 18, 21},
    };
    for (const Case& c : cases) {
        kvTextLabel* label = Make("S", 40, 8);
        // One glyph and three spaces (16 pixels): the bar shows beyond the glyph.
        label->SetPropertyTextByName("Text", "A   ", 0);
        label->SetPropertyTextByName("Justification", std::to_string(c.justification), 0);
        label->SetPropertyTextByName("StrikeOut", "1", 0);
        label->SetPropertyTextByName("Color", "0xff0000ff", 0);
        label->m_iStrikeOutLength = c.length;
        const Sexy::MemoryImage img = Draw(label, 40, 8);
        // The bar is two rows at ascent x (1 - 0.3): rows 2 and 3.
        const std::string row = Row(img, 2);
        EXPECT_EQ(row.find('#'), size_t(c.firstColumn)) << c.name << ": " << row;
        EXPECT_EQ(row.rfind('#'), size_t(c.lastColumn)) << c.name << ": " << row;
        if (c.length == 0) {
            EXPECT_EQ(row.substr(size_t(c.firstColumn), 8), "########") << c.name << ": the gap is covered";
        }
        gKvManager->DeleteWidget("S");
    }
}

TEST_F(TextLabelTest, TextFromLayoutsIsLookedUpAndFromAnimationsIsNot) {
    kvTextLabel* label = Make("L", 40, 8, "screen\\Intro1\\layout.xml");
    label->SetPropertyTextByName("Text", "Skip", 0);
    EXPECT_EQ(label->m_strText, "Skip");
    label->SetPropertyTextByName("Text", "Other", 2);
    EXPECT_EQ(label->m_strText, "Other");
}

TEST_F(TextLabelTest, ALeftClickRunsTheCallbackOnce) {
    kvTextLabel* label = Make("L", 40, 8);
    struct Counter : TkvFunctorBase {
        int runs = 0;
        void Invoke(void*) override { ++runs; }
    } counter;
    int& runs = counter.runs;
    kvRegisterCallback::Register("LabelClick", &counter);
    label->SetPropertyTextByName("OnClickCallback", "LabelClick", 0);
    EXPECT_TRUE(label->IsClickable());
    label->OnWidgetMouseDown(1, 1, 1, -1);
    EXPECT_EQ(runs, 0) << "a right click does nothing";
    label->OnWidgetMouseDown(1, 1, 0, 1);
    EXPECT_EQ(runs, 1);
    kvRegisterCallback::Unregister("LabelClick");
}
