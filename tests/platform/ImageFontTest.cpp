/*
 * Parses small font descriptors, measures and draws text with the resulting ImageFont, and
 * compares widths and pixels with values worked out by hand. Many tests share a fixed font whose
 * glyphs are blocks 3 wide and 4 high with an advance of 4, so columns can be counted. Some tests
 * call ParseFontDescriptor with a lambda that supplies the atlas; others write files to a
 * temporary folder and load by name. Those install a shared file source, construct the font and
 * clear the source before measuring, so the constructor must have read all it needs.
 */
#include "platform/BuiltinFont.h"
#include "platform/Debug.h"
#include "platform/FileSource.h"
#include "platform/Graphics.h"
#include "platform/ImageFont.h"
#include "platform/ImageLoader.h"
#include "platform/Widget.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFont.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace Sexy;

namespace {

// Opaque black, so black ink drawn on it would count as background in Row and Untouched. A test
// that draws black needs another background colour.
constexpr uint32_t kClear = 0xFF000000u;

// The columns of row y holding a pixel other than the clear colour, as a string of '#' and '.'.
std::string Row(const MemoryImage& img, int y) {
    std::string s;
    for (int x = 0; x < img.GetWidth(); ++x)
        s += img.GetPixel(x, y) == kClear ? '.' : '#';
    return s;
}

bool Untouched(const MemoryImage& img) {
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.GetPixel(x, y) != kClear)
                return false;
    return true;
}

} // namespace

TEST(ImageFontTest, FixedAdvanceFontMeasuresAndDrawsPixelByPixel) {
    auto font = vftest::MakeFixedTestFont();
    ASSERT_TRUE(font->IsLoaded());
    EXPECT_EQ(font->GetAscent(), 4);
    EXPECT_EQ(font->GetLineSpacing(), 6);
    EXPECT_EQ(font->MeasureString(""), 0);
    EXPECT_EQ(font->MeasureString("AB C"), 16);

    // The last glyph starts at 1 + 3 * 4 = 13 and its ink ends in column 15, so 16 columns are
    // enough although the text starts at 1.
    MemoryImage img(16, 8);
    img.Clear(kClear);
    Graphics g(&img);
    font->RenderText(&g, 1, 5, "AB C", Color(255, 0, 0));
    // Baseline 5, ascent 4: the blocks cover rows 1..4, three columns in every four.
    EXPECT_EQ(Row(img, 0), "................");
    for (int y = 1; y <= 4; ++y)
        EXPECT_EQ(Row(img, y), ".###.###.....###") << "row " << y;
    EXPECT_EQ(Row(img, 5), "................");
    EXPECT_EQ(img.GetPixel(1, 1), 0xFFFF0000u) << "the glyph takes the text colour";
    EXPECT_FALSE(g.GetColorizeImages()) << "the graphics state is restored";
}

TEST(ImageFontTest, ScaleKerningAndUtf8Pages) {
    const auto atlas = vftest::FixedTestFontAtlas();
    FontData data;
    std::string error;
    // The kerning pair is ordered: A followed by B gives 4 - 1 + 4 = 7, while B followed by A
    // keeps 4 + 4 = 8. The lambda ignores the name and returns the atlas whatever the descriptor
    // asks for.
    ASSERT_TRUE(ParseFontDescriptor(vftest::FixedTestFontDescriptor() + "kern 65 66 -1\n",
                                    [&](const std::string&) { return atlas; }, &data, &error))
        << error;
    ImageFont font(std::make_shared<FontData>(std::move(data)));
    EXPECT_EQ(font.MeasureString("AB"), 7) << "kerned";
    EXPECT_EQ(font.MeasureString("BA"), 8);
    // The scale applies to the kerned width, 7 * 2 = 14, and to the ascent, 4 * 2 = 8. It stays
    // set, so it goes back to 1 before the UTF-8 widths are checked.
    font.SetFontScale(2.0f);
    EXPECT_EQ(font.MeasureString("AB"), 14);
    EXPECT_EQ(font.GetAscent(), 8);
    font.SetFontScale(1.0f);

    // In UTF-8 mode there is no kerning, and U+3042 comes from page 0x30.
    font.SetUtf8Text(true);
    EXPECT_EQ(font.MeasureString("AB"), 8);
    EXPECT_EQ(font.MeasureString("\xE3\x81\x82"), 4);
    EXPECT_EQ(font.MeasureString("\xE3\x81\x83"), 0) << "a unit no layer has advances nothing";
    // Invalid UTF-8 is the replacement character, which this font lacks.
    EXPECT_EQ(font.MeasureString("A\xFF" "B"), 8);
    MemoryImage img(8, 6);
    img.Clear(kClear);
    Graphics g(&img);
    std::vector<Rect> areas;
    int width = 0;
    font.DrawUtf8Text(&g, 0, 4, 0.0f, "\xE3\x81\x82" "A", Color::White, &areas, &width);
    EXPECT_EQ(width, 8);
    ASSERT_EQ(areas.size(), 2u);
    // The second glyph starts at pen 4 and its top is baseline 4 minus ascent 4 = 0. The rectangle
    // covers the 3 by 4 ink, without the blank column that the advance adds.
    EXPECT_EQ(areas[1], Rect(4, 0, 3, 4));
}

// Units are 16 bits wide, so a code point above U+FFFF takes two. U+1F600 less 0x10000 is 0xF600:
// its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00. A bad sequence
// yields one 0xFFFD as a whole: the cut form uses up its two bytes but keeps the 'A' after them,
// and C0 AF, a two-byte spelling of '/', gives one unit.
TEST(ImageFontTest, DecodesUtf8IntoCodeUnits) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint16_t> units;
    } cases[] = {
        {"ASCII", "Az", {'A', 'z'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE6\x97\xA5", {0x65E5}},
        {"four bytes: a surrogate pair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"a stray continuation byte", "\x80" "A", {0xFFFD, 'A'}},
        {"a cut sequence", "\xE6\x97" "A", {0xFFFD, 'A'}},
        {"an overlong form", "\xC0\xAF", {0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> units;
        DecodeUtf8Units(c.text, &units);
        EXPECT_EQ(units, c.units) << c.name;
    }
}

TEST(ImageFontTest, LayersDrawInTheirOrderWithTheirColours) {
    auto font = vftest::MakeFixedTestFont(true);
    MemoryImage img(6, 7);
    img.Clear(0xFF808080u);
    Graphics g(&img);
    // With baseline 4 and ascent 4 the face fills columns 0..2 of rows 0..3, and the shadow
    // columns 1..3 of rows 1..4. Pixel (2, 3) is in both, (3, 4) only in the shadow and (0, 4) in
    // neither, where the grey background stays.
    font->RenderText(&g, 0, 4, "A", Color(0, 0, 255));
    // The shadow (black, one pixel right and down) lies under the blue face.
    EXPECT_EQ(img.GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(img.GetPixel(2, 3), 0xFF0000FFu) << "the face covers the shadow where both are";
    EXPECT_EQ(img.GetPixel(3, 4), 0xFF000000u) << "the shadow shows beside and below";
    EXPECT_EQ(img.GetPixel(0, 4), 0xFF808080u);
    EXPECT_EQ(font->MeasureString("A"), 4) << "layers share the pen";
}

// ParseColorTag returns how many characters the tag takes, or 0 when the text there is no tag. The
// braces and the '#' count too: 2 + 6 + 1 = 9 and 2 + 8 + 1 = 11. Of eight digits the first two
// are the alpha, so FF00FF00 is opaque green.
TEST(ImageFontTest, ColourTagsChangeTheColourAndTakeNoRoom) {
    struct Case {
        const char* name;
        const char* text;
        int length;
        uint32_t color;
    } cases[] = {
        {"six digits keep the alpha", "{#FF0000}", 9, 0x80FF0000u},
        {"eight digits bring their own", "{#FF00FF00}", 11, 0xFF00FF00u},
        {"the reset", "{#}", 3, 0x80FFFFFFu},
        {"five digits are text", "{#FF000}", 0, 0},
        {"unclosed is text", "{#FF0000", 0, 0},
        {"not a tag", "{FF0000}", 0, 0},
    };
    // The half alpha shows where a result got its alpha: 0x80 was kept from this base, 0xFF was
    // read from the tag.
    const Color base(255, 255, 255, 128);
    for (const Case& c : cases) {
        Color out = base;
        bool reset = false;
        EXPECT_EQ(ParseColorTag(c.text, 0, base, &out, &reset), c.length) << c.name;
        if (c.length) {
            EXPECT_EQ(out.ToARGB(), c.color) << c.name;
        }
    }
    auto font = vftest::MakeFixedTestFont();
    EXPECT_EQ(font->MeasureString("A{#FF0000}B{#}C"), 12);
    EXPECT_EQ(StripColorTags("A{#FF0000}B{#}C"), "ABC");

    MemoryImage img(12, 5);
    img.Clear(kClear);
    Graphics g(&img);
    // DrawColorTaggedText takes no font argument and draws with the one set on the Graphics, so
    // this has to come first.
    g.SetFont(font.get());
    DrawColorTaggedText(&g, "A{#FF0000}B{#}C", 0, 4, Color(0, 0, 255));
    EXPECT_EQ(img.GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(img.GetPixel(4, 0), 0xFFFF0000u);
    EXPECT_EQ(img.GetPixel(8, 0), 0xFF0000FFu);
}

// The field starts at 2 and is 30 wide, and "AB" measures 8. Left (-1) starts at 2 and centre (0)
// at 2 + 22 / 2 = 13. Right (1) starts at 18, which leaves six pixels between the end of the text,
// 26, and the end of the field, 32.
TEST(ImageFontTest, PaintColorTaggedTextJustifies) {
    auto font = vftest::MakeFixedTestFont();
    struct Case {
        int justification;
        int firstColumn;
    } cases[] = {{-1, 2}, {0, 2 + (30 - 8) / 2}, {1, 2 + 30 - 8 - 6}};
    for (const Case& c : cases) {
        MemoryImage img(40, 5);
        img.Clear(kClear);
        Graphics g(&img);
        g.SetFont(font.get());
        Widget::PaintColorTaggedText(&g, "AB", 2, 4, Color::White, 0.0f, 30, c.justification);
        EXPECT_EQ(Row(img, 1).find('#'), size_t(c.firstColumn)) << "justification " << c.justification;
    }
}

TEST(ImageFontTest, RotationTurnsGlyphsAboutTheGraphicsOrigin) {
    auto font = vftest::MakeFixedTestFont();
    MemoryImage img(12, 12);
    img.Clear(kClear);
    Graphics g(&img);
    // Relative to this origin the block fills columns 2..4 and rows 0..3. The turn puts it on
    // image columns 6..9 and rows 1..3, which include (7, 1). Unturned it would fill columns 8..10
    // and rows 6..9, which include (9, 7).
    g.Translate(6, 6);
    // A quarter turn counter-clockwise moves the block right of the origin above it.
    font->RenderText(&g, 2, 4, "A", Color::White, 90.0f);
    EXPECT_NE(img.GetPixel(7, 1), kClear);
    EXPECT_EQ(img.GetPixel(9, 7), kClear);
}

TEST(ImageFontTest, ADescriptorThatFailsDoesNotLoadAndSaysWhere) {
    const auto atlas = vftest::FixedTestFontAtlas();
    auto reader = [&](const std::string& name) { return name == "block.png" ? atlas : nullptr; };
    // A glyph line gives the code unit, then x, y, width, height and advance. Units are 16 bits,
    // so 70000 is above the limit of 65535. The glyph outside its atlas starts at x 2 and is 3
    // wide, so it would need 5 columns.
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"no header", "ascent 4\n", "line 1: the first line must be 'vfont 1'"},
        {"unknown keyword", "vfont 1\nlayer a\natlas block.png\nbold 1\n", "line 4: unknown keyword 'bold'"},
        {"glyph before a layer", "vfont 1\nglyph 65 0 0 1 1 1 0 0\n", "line 2: 'glyph' before the first 'layer'"},
        {"bad number", "vfont 1\nlayer a\natlas block.png\nglyph 65 0 0 x 1 1 0 0\n", "line 4: bad width 'x'"},
        {"unit out of range", "vfont 1\nlayer a\natlas block.png\nglyph 70000 0 0 1 1 1 0 0\n",
         "line 4: bad code unit"},
        {"glyph outside its atlas", "vfont 1\nlayer a\natlas block.png\nglyph 65 2 0 3 4 4 0 0\n",
         "glyph 65 of layer 'a' lies outside its atlas"},
        {"missing atlas", "vfont 1\nlayer a\natlas gone.png\n", "the atlas 'gone.png' cannot be read"},
        {"no layer", "vfont 1\nascent 3\n", "no layer"},
    };
    for (const Case& c : cases) {
        FontData data;
        std::string error;
        EXPECT_FALSE(ParseFontDescriptor(c.text, reader, &data, &error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(data.mInitialised) << c.name;
    }
}

// Numbers in a descriptor are decimal or 0x hex: a leading zero is no octal prefix.
TEST(ImageFontTest, DescriptorNumbersAreDecimalOrHex) {
    const auto atlas = vftest::FixedTestFontAtlas();
    auto reader = [&](const std::string& name) { return name == "block.png" ? atlas : nullptr; };
    struct Case {
        const char* name;
        const char* ascent;
        int value;   // -1: the descriptor fails
    } cases[] = {
        {"decimal", "12", 12},
        {"a leading zero is still decimal", "010", 10},
        {"eight and nine after a zero", "09", 9},
        {"hex", "0x10", 16},
        {"hex in capitals", "0X1F", 31},
        {"a plus sign", "+7", 7},
        {"no digits after 0x", "0x", -1},
        {"hex digits without 0x", "1f", -1},
        {"a sign alone", "-", -1},
        {"two signs", "+-3", -1},
    };
    for (const Case& c : cases) {
        // The layer and its atlas are included because a descriptor without a layer fails for that
        // reason alone, which would hide how the number was read.
        const std::string text = std::string("vfont 1\nascent ") + c.ascent + "\nlayer a\natlas block.png\n";
        FontData data;
        std::string error;
        const bool ok = ParseFontDescriptor(text, reader, &data, &error);
        EXPECT_EQ(ok, c.value >= 0) << c.name << ": " << error;
        if (ok) {
            EXPECT_EQ(data.mAscent, c.value) << c.name;
        }
    }
    // Signed values read the same way: an offset of -010 is ten pixels to the left.
    FontData data;
    std::string error;
    ASSERT_TRUE(ParseFontDescriptor("vfont 1\nlayer a\natlas block.png\noffset -010 -0x2\n", reader, &data, &error))
        << error;
    EXPECT_EQ(data.mLayers[0].mOffsetX, -10);
    EXPECT_EQ(data.mLayers[0].mOffsetY, -2);
}

// A descriptor saved by an editor that writes a UTF-8 byte-order mark loads and draws, its
// numbers read as written ("010" glyph pixels are ten).
TEST(ImageFontTest, ADescriptorStartingWithAByteOrderMarkLoadsAndDraws) {
    vftest::TempFolder folder;
    const std::string descriptor =
        "\xEF\xBB\xBFvfont 1\nascent 04\nlineheight 06\nlayer main\natlas block.png\n"
        "glyph 65 0 0 3 4 010 0 0\n";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the font reads it.
    std::ofstream(folder.Path() + "/bom.txt") << descriptor;
    ASSERT_TRUE(WritePNG(*vftest::FixedTestFontAtlas(), folder.Path() + "/block.png"));
    FolderFileSource source(folder.Path());
    SetFileSource(&source);
    DebugCapture log;
    ImageFont font("bom.txt");
    // Cleared before the assertions: a failing ASSERT leaves the test at once, and the local
    // source would be destroyed while still installed.
    SetFileSource(nullptr);
    ASSERT_TRUE(font.IsLoaded()) << log.Text();
    EXPECT_EQ(font.MeasureString("AA"), 20) << "an advance of ten";
    MemoryImage img(24, 6);
    img.Clear(kClear);
    Graphics g(&img);
    font.RenderText(&g, 0, 4, "AA", Color::White);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(Row(img, y), "###.......###...........") << "row " << y;
    EXPECT_EQ(Row(img, 4), std::string(24, '.'));
}

TEST(ImageFontTest, AFontThatDidNotLoadMeasuresNothingAndDrawsNothing) {
    vftest::TempFolder folder;
    {
        std::ofstream(folder.Path() + "/bad.txt") << "vfont 1\nlayer a\natlas block.png\nglyph 65 0 0 9 9 4 0 0\n";
        MemoryImage atlas(4, 4);
        ASSERT_TRUE(WritePNG(atlas, folder.Path() + "/block.png"));
    }
    FolderFileSource source(folder.Path());
    SetFileSource(&source);
    // Both fonts log while they are being constructed, so the capture has to exist first.
    DebugCapture log;
    ImageFont bad("bad.txt");
    ImageFont missing("none.txt");
    SetFileSource(nullptr);
    EXPECT_TRUE(log.Contains("Font bad.txt: glyph 65 of layer 'a' lies outside its atlas")) << log.Text();
    EXPECT_TRUE(log.Contains("Font none.txt: the descriptor cannot be read")) << log.Text();
    for (ImageFont* font : {&bad, &missing}) {
        EXPECT_FALSE(font->IsLoaded());
        EXPECT_EQ(font->MeasureString("AAA"), 0);
        EXPECT_EQ(font->GetLineSpacing(), 0);
        MemoryImage img(8, 8);
        img.Clear(kClear);
        Graphics g(&img);
        // Starts at a value that cannot be a result, so the 0 below shows that the call wrote it.
        int width = -1;
        font->DrawAnsiText(&g, 0, 6, 0.0f, "AAA", Color::White, nullptr, &width);
        EXPECT_EQ(width, 0);
        EXPECT_TRUE(Untouched(img));
    }
}

TEST(ImageFontTest, LoadsADescriptorAndItsAtlasThroughTheFileSource) {
    vftest::TempFolder folder;
    std::ofstream(folder.Path() + "/test.txt") << vftest::FixedTestFontDescriptor(true);
    ASSERT_TRUE(WritePNG(*vftest::FixedTestFontAtlas(), folder.Path() + "/block.png"));
    FolderFileSource source(folder.Path());
    SetFileSource(&source);
    ImageFont font("test.txt");
    SetFileSource(nullptr);
    ASSERT_TRUE(font.IsLoaded());
    EXPECT_EQ(font.GetData()->mLayers.size(), 2u);
    EXPECT_EQ(font.MeasureString("AB"), 8);
    ImageFont copy = font;
    copy.SetFontScale(2.0f);
    EXPECT_EQ(copy.MeasureString("AB"), 16);
    EXPECT_EQ(font.MeasureString("AB"), 8) << "a copy keeps its own scale";
}

TEST(ImageFontTest, TheBuiltInFontCoversPrintableAscii) {
    ImageFont font = CreateBuiltinFont();
    ASSERT_TRUE(font.IsLoaded());
    EXPECT_EQ(font.MeasureString("Hello, world!"), 13 * 6);
    EXPECT_EQ(font.MeasureString("\x01\xC4"), 0) << "only ASCII has glyphs";
    MemoryImage img(40, 12);
    img.Clear(kClear);
    Graphics g(&img);
    font.RenderText(&g, 0, 8, "Hi", Color::White);
    // Checks only that something was drawn, so the shapes of the glyphs may change without
    // breaking the test.
    EXPECT_FALSE(Untouched(img));
    EXPECT_EQ(Row(img, 11), std::string(40, '.')) << "nothing below the cell";
}
