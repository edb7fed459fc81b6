/*
 * Checks kvTextLabel from its text properties down to single pixels. A label is made through
 * gKvManager, given its properties by name, then drawn into a cleared in-memory picture whose rows
 * are read back as strings of dots and hashes. The fixture swaps in a font loader that serves a
 * fixed test font, so positions can be worked out by hand: a character advances 4 pixels, three of
 * them inked, the ink is 4 rows high and a line takes 6. Wrapping, paragraph splitting and the
 * teletype count are also called directly, without drawing.
 */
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

// Opaque black, the background of a test picture. Row takes any other value as ink, so something
// drawn in exactly this colour would go unnoticed.
constexpr uint32_t kClear = 0xFF000000u;

class TextLabelTest : public ::testing::Test {
protected:
    TextLabelTest() {
        // The loader answers to the folder in capitals although Make passes it in small letters,
        // because the label rewrites the folder to FONTS. Any other name gets null, which plays
        // the part of a font that can't be loaded. Both outcomes count in m_iLoads.
        kvImageCache::SetFontLoader([this](const std::string& name) -> std::shared_ptr<Sexy::Font> {
            ++m_iLoads;
            if (name == "FONTS\\test.txt")
                return vftest::MakeFixedTestFont();
            return nullptr;
        });
    }
    // The loader holds a pointer to this fixture and stays with kvImageCache between calls, so it
    // has to be taken out before the fixture goes.
    ~TextLabelTest() override { kvImageCache::SetFontLoader(nullptr); }

    // The name must be free, since creating a widget under a taken name gives null and the lines
    // below need a label. Loops that reuse a name therefore delete the widget at the end of the
    // round. Setting FontName loads nothing yet.
    kvTextLabel* Make(const char* name, int width, int height, const char* layoutPath = "") {
        auto* label = dynamic_cast<kvTextLabel*>(gKvManager->CreateWidget("TextLabel", name, nullptr, layoutPath));
        label->SetPropertyTextByName("FontName", "fonts\\test.txt", 0);
        label->SetPropertyTextByName("Width", std::to_string(width), 0);
        label->SetPropertyTextByName("Height", std::to_string(height), 0);
        return label;
    }
    // Draws the label alone into a cleared picture of its size.
    Sexy::MemoryImage Draw(kvTextLabel* label, int width, int height) {
        // DrawWidget is called directly with a Graphics on the picture's corner, so pixel (0, 0)
        // is the label's own corner, and no parent or sibling adds ink.
        Sexy::MemoryImage img(width, height);
        img.Clear(kClear);
        Sexy::Graphics g(&img);
        label->DrawWidget(&g);
        return img;
    }
    // One character stands for one pixel, so a column number is also a string index: "AB" at the
    // left edge of a 16-pixel picture gives "###.###.........".
    static std::string Row(const Sexy::MemoryImage& img, int y) {
        std::string s;
        for (int x = 0; x < img.GetWidth(); ++x)
            s += img.GetPixel(x, y) == kClear ? '.' : '#';
        return s;
    }

    // Constructed before the fixture's constructor body and destroyed after its destructor body,
    // so the engine is there whenever the loader is set or removed.
    vftest::EngineWorld m_World;
    int m_iLoads = 0;
};

} // namespace

TEST_F(TextLabelTest, PropertiesReadBackInTheirForms) {
    kvTextLabel* label = Make("L", 100, 20);
    // The written text and the text read back differ where the label converts: a folder path
    // shrinks to FONTS plus the file name, a bare file name stays, OffsetTop loses its fraction
    // (7.9 gives 7), and floats come back with five or six decimals depending on the property.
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
    // All cases run on the same label and none undoes an earlier one. The mMouseVisible check
    // after the loop relies on this: it sees the IgnoreMouseClicks value set in the table.
    for (const Case& c : cases) {
        label->SetPropertyTextByName(c.property, c.value, 0);
        EXPECT_EQ(label->GetPropertyTextByName(c.property), c.readBack) << c.property << " = " << c.value;
    }
    EXPECT_FALSE(label->mMouseVisible);
    // The sheet name is the folder below "screen" joined to the file's stem, in small letters; a
    // deeper folder such as zoom_1 drops out. A path outside "screen" has no sheet.
    EXPECT_EQ(kvTextLabel::SheetFromLayoutPath("screen\\Screen_06\\zoom_1\\layout.xml"), "screen_06_layout");
    EXPECT_EQ(kvTextLabel::SheetFromLayoutPath("SCREEN\\Intro1\\layout.xml"), "intro1_layout");
    EXPECT_EQ(kvTextLabel::SheetFromLayoutPath("demo\\labels.xml"), "");
    // This label skips Make, so what is read here are the values a label has before any property
    // is set.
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
    // Drawing three times shows that the failed load is remembered. The expected total of one also
    // covers test.txt from Make, which was replaced before anything needed it.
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
    // Rows 0 to 3 hold the ink and row 4 is empty, so the baseline lies one ascent (4 rows) below
    // the label's top, not at the top itself.
    EXPECT_EQ(Row(img, 0), "###.###.........");
    EXPECT_EQ(Row(img, 3), "###.###.........");
    EXPECT_EQ(Row(img, 4), "................");
}

TEST_F(TextLabelTest, WrapsAtSpacesAndHyphensAndForcesLongWords) {
    // A line that reaches the width exactly is already too long: 5 x 4 = 20 breaks, so at most
    // four characters fit. In "a b cdefg" the 'c' is the fifth, the break goes back to the space
    // before it, and "cdefg" is then forced apart into "cdef" and "g".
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
    // The input holds a backslash and a letter, as typed in data, not a real tab or line feed. A
    // tab becomes five spaces; a paragraph break leaves a space at the end of the paragraph before
    // it.
    EXPECT_EQ(kvTextLabel::PrepareParagraphs("a\\tb"), (std::vector<std::string>{"a     b"}));
    EXPECT_EQ(kvTextLabel::PrepareParagraphs("ab\\ncd"), (std::vector<std::string>{"ab ", "cd"}));
    // The results fit (length + 5) x teletype - 5, cut to an integer: 15 x 0.5 - 5 = 2.5 gives 2.
    // At zero the count is -5, far enough below the first character that the fading ones stay
    // hidden too.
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
        // Character k starts at column 4k, and its first column is inked. The label is white on
        // black, so the red channel equals the alpha used; the tolerance of 1 allows for rounding.
        const uint32_t p = img.GetPixel(k * 4, 0);
        const int red = int((p >> 16) & 0xFF);
        EXPECT_NEAR(red, expected[k], 1) << "character " << k;
    }
}

TEST_F(TextLabelTest, FitBoxShrinksTheScaleAndCentresTheTextVertically) {
    kvTextLabel* label = Make("L", 16, 40);
    label->SetPropertyTextByName("Text", "ABCDEFGH", 0);   // 32 pixels: twice the width
    label->SetPropertyTextByName("FitBox", "1", 0);
    // The text is 8 x 4 = 32 pixels wide in a label of 16, so the scale is halved. The height of
    // 40 then leaves 20 rows over, half of them above the text.
    EXPECT_EQ(label->GetPropertyTextByName("FontScale"), "0.50000");
    EXPECT_EQ(label->m_iFitOffsetY, 10) << "a quarter of the height";
    label->SetPropertyTextByName("FontScale", "1", 0);
    EXPECT_EQ(label->GetPropertyTextByName("FontScale"), "0.50000") << "the fit overrides the scale";
    // "AB" is 8 pixels wide and would fit at twice the size, yet the scale stops at 1.
    label->SetPropertyTextByName("Text", "AB", 0);
    EXPECT_EQ(label->GetPropertyTextByName("FontScale"), "1.00000") << "never above the bound";
}

TEST_F(TextLabelTest, TheStrikeOutStartsWhereTheTextStarts) {
    // The text takes 16 of 40 pixels, so centring starts it at (40 - 16) / 2 = 12. The
    // right-aligned text ends at column 33, six short of the edge. Length 0 strikes the whole
    // text; length 1 strikes one advance of 4 pixels.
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
        // The row holds glyph and bar together. With length 1 no ink may lie outside the four
        // columns of the bar, which ties the start of the glyph to the start of the bar.
        EXPECT_EQ(row.find('#'), size_t(c.firstColumn)) << c.name << ": " << row;
        EXPECT_EQ(row.rfind('#'), size_t(c.lastColumn)) << c.name << ": " << row;
        if (c.length == 0) {
            // Column 3 of a glyph is its blank one, so eight unbroken hashes can't come from the
            // letter alone.
            EXPECT_EQ(row.substr(size_t(c.firstColumn), 8), "########") << c.name << ": the gap is covered";
        }
        gKvManager->DeleteWidget("S");
    }
}

// The bar lies on the first line wherever the vertical alignment put it: over the letters
// (rows 2 and 3 of the 4 a glyph covers), never above them.
TEST_F(TextLabelTest, TheStrikeOutFollowsTheVerticalAlignment) {
    struct Case {
        const char* name;
        int vjustification;
        int firstInkRow;   // the glyph covers this row and the three below
    } cases[] = {
        {"top", -1, 0},
        {"centred: (20 - 6) / 2 down", 0, 7},
        {"bottom: 20 - 6 down", 1, 14},
    };
    for (const Case& c : cases) {
        kvTextLabel* label = Make("S", 40, 20);
        label->SetPropertyTextByName("Text", "A   ", 0);   // the bar shows beyond the glyph
        label->SetPropertyTextByName("VJustification", std::to_string(c.vjustification), 0);
        label->SetPropertyTextByName("StrikeOut", "1", 0);
        const Sexy::MemoryImage img = Draw(label, 40, 20);
        for (int y = 0; y < 20; ++y) {
            const bool ink = y >= c.firstInkRow && y < c.firstInkRow + 4;
            // Column 0 belongs to the letter and column 10 to the spaces after it, so the two
            // checks below tell the glyph from the bar. Both are made in all 20 rows, which also
            // catches ink in a wrong place.
            const bool bar = y == c.firstInkRow + 2 || y == c.firstInkRow + 3;
            EXPECT_EQ(Row(img, y)[0] == '#', ink) << c.name << ", row " << y << ": the glyph";
            EXPECT_EQ(Row(img, y)[10] == '#', bar) << c.name << ", row " << y << ": the bar";
        }
        gKvManager->DeleteWidget("S");
    }
}

// Colour tags in wrapped and typed labels: a tag takes no room and is no character, its colour
// carries over line and paragraph breaks, the wrap never splits it, and the teletype counts
// only the characters it draws. The label's own colour is blue; every glyph of the test font
// is a block, so a tag shown as text would show as blocks.
TEST_F(TextLabelTest, ColourTagsKeepTheirPlaceInWrappedAndTypedLabels) {
    constexpr uint32_t kBlue = 0xFF0000FFu, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
    struct Probe {
        int x, y;
        uint32_t color;
    };
    struct Case {
        const char* name;
        const char* text;
        int width;
        bool wrapping;
        const char* teletype;
        std::vector<std::string> lines;   // as the wrap breaks the text (wrapped cases)
        std::vector<Probe> probes;
    } cases[] = {
        {"the colour carries over a wrap", "{#FF0000}ab cd", 20, true, "1",
         {"{#FF0000}ab", "cd"}, {{0, 0, kRed}, {0, 6, kRed}}},
        {"a tag takes no room", "ab{#FF0000}cd", 20, true, "1",
         {"ab{#FF0000}cd"}, {{0, 0, kBlue}, {8, 0, kRed}, {12, 0, kRed}, {0, 6, kClear}}},
        {"a tag after the break starts the next line", "ab {#FF0000}cd ef", 20, true, "1",
         {"ab", "{#FF0000}cd", "ef"}, {{0, 0, kBlue}, {0, 6, kRed}, {0, 12, kRed}}},
        {"the reset holds on over the wrap", "{#FF0000}ab{#} cd", 20, true, "1",
         {"{#FF0000}ab{#}", "cd"}, {{0, 0, kRed}, {0, 6, kBlue}}},
        {"a line without a space never breaks inside a tag", "abcd{#FF0000}efgh", 20, true, "1",
         {"abcd{#FF0000}", "efgh"}, {{12, 0, kBlue}, {16, 0, kClear}, {0, 6, kRed}, {12, 6, kRed}}},
        {"the colour carries into the next paragraph", "{#FF0000}ab\\ncd", 20, false, "1",
         {}, {{0, 0, kRed}, {0, 6, kRed}}},
        {"the teletype counts drawn characters only", "{#FF0000}ABCDEFGHIJ", 48, false, "0.5",
         {}, {{0, 0, kRed}, {4, 0, kRed}, {8, 0, 0xFFCC0000u}, {12, 0, 0xFF990000u}, {16, 0, 0xFF660000u},
              {20, 0, 0xFF330000u}, {24, 0, kClear}}},
        {"a tag behind the typed part colours the fading characters", "AB{#00FF00}CDEFGHIJ", 48, false, "0.5",
         {}, {{0, 0, kBlue}, {4, 0, kBlue}, {8, 0, 0xFF00CC00u}, {20, 0, 0xFF003300u}, {24, 0, kClear}}},
        // Nine characters at 0.8: six shown, the first line's four and two of the second.
        {"the typed second line keeps the colour of the first", "ab{#00FF00}cd efgh", 20, true, "0.8",
         {"ab{#00FF00}cd", "efgh"}, {{0, 0, kBlue}, {8, 0, kGreen}, {12, 0, kGreen}, {0, 6, kGreen}, {4, 6, kGreen},
                                     {8, 6, 0xFF00CC00u}, {12, 6, 0xFF009900u}}},
    };
    for (const Case& c : cases) {
        kvTextLabel* label = Make("T", c.width, 24);
        label->SetPropertyTextByName("Color", "0xff0000ff", 0);
        label->SetPropertyTextByName("Wrapping", c.wrapping ? "1" : "0", 0);
        label->SetPropertyTextByName("Teletype", c.teletype, 0);
        label->SetPropertyTextByName("Text", c.text, 0);
        // Only wrapped cases list their lines; the others leave the list empty and are judged by
        // their pixels.
        if (c.wrapping) {
            EXPECT_EQ(label->WrapParagraph(c.text, c.width), c.lines) << c.name;
        }
        const Sexy::MemoryImage img = Draw(label, 48, 24);
        for (const Probe& p : c.probes) {
            const uint32_t got = img.GetPixel(p.x, p.y);
            // Colour channels are compared one by one with a tolerance of 1, as fading rounds;
            // alpha is left out.
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(int(got >> shift & 0xFF), int(p.color >> shift & 0xFF), 1)
                    << c.name << ": pixel (" << p.x << ", " << p.y << ") " << std::hex << got << ", not "
                    << p.color << "; row: " << Row(img, p.y);
        }
        gKvManager->DeleteWidget("T");
    }
}

TEST_F(TextLabelTest, TextFromLayoutsIsLookedUpAndFromAnimationsIsNot) {
    // The layout path gives the label the sheet intro1_layout. The last argument tells where a
    // value comes from: 0 for a layout, 2 for an animation.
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
    // The registry is handed the address of a local object, so the name has to be unregistered
    // before the test returns.
    kvRegisterCallback::Register("LabelClick", &counter);
    label->SetPropertyTextByName("OnClickCallback", "LabelClick", 0);
    EXPECT_TRUE(label->IsClickable());
    // A right click has button 1 and a negative click count; the left click below has button 0 and
    // a positive one.
    label->OnWidgetMouseDown(1, 1, 1, -1);
    EXPECT_EQ(runs, 0) << "a right click does nothing";
    label->OnWidgetMouseDown(1, 1, 0, 1);
    EXPECT_EQ(runs, 1);
    kvRegisterCallback::Unregister("LabelClick");
}
