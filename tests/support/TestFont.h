#pragma once
// A fixed-advance font for tests and benchmarks, made from a descriptor text and a 4 x 4
// atlas built here: every glyph (letters, digits, '-', '.', ',', ':', '!', '{', '}', '#',
// and U+3042 on page 0x30) is the same solid 3 x 4 block, with an advance of 4; the space
// advances 4 and draws nothing. Ascent 4, line height 6. With a shadow, a second layer draws
// the blocks in black one pixel right and down, under the face.
//
//   std::shared_ptr<Sexy::ImageFont> font = vftest::MakeFixedTestFont();
//   font->MeasureString("AB");   // 8

#include "platform/ImageFont.h"

#include <memory>
#include <string>

namespace vftest {

inline std::string FixedTestFontDescriptor(bool shadow = false) {
    std::string glyphs;
    auto glyph = [&](unsigned unit) {
        glyphs += "glyph " + std::to_string(unit) + (unit == ' ' ? " 0 0 0 0 4 0 0\n" : " 0 0 3 4 4 0 0\n");
    };
    for (unsigned c = 32; c < 127; ++c)
        glyph(c);
    glyph(0x3042);
    std::string text = "vfont 1\nascent 4\nlineheight 6\npointsize 4\nratio 1\n";
    if (shadow)
        text += "layer shadow\natlas block.png\norder -1\nmultiply FF000000\noffset 1 1\n" + glyphs;
    text += "layer main\natlas block.png\n" + glyphs;
    return text;
}

inline std::shared_ptr<const Sexy::MemoryImage> FixedTestFontAtlas() {
    auto atlas = std::make_shared<Sexy::MemoryImage>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            atlas->SetPixel(x, y, 0xFFFFFFFFu);
    return atlas;
}

inline std::shared_ptr<Sexy::ImageFont> MakeFixedTestFont(bool shadow = false) {
    auto data = std::make_shared<Sexy::FontData>();
    std::string error;
    const auto atlas = FixedTestFontAtlas();
    Sexy::ParseFontDescriptor(FixedTestFontDescriptor(shadow), [&](const std::string&) { return atlas; }, data.get(),
                              &error);
    return std::make_shared<Sexy::ImageFont>(data);
}

} // namespace vftest
