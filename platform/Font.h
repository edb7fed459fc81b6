#pragma once
// The font interface of our framework layer. A font measures and draws text through a
// Graphics; widgets hold fonts by pointer (the image cache owns the game's fonts) or by copy.
//
// Text is either 8-bit (each byte one character of the font's first glyph page) or UTF-8
// (decoded into 16-bit code units whose high byte picks a glyph page); which one a font
// reads is fixed when it is made (see ImageFont::SetUtf8Text). Drawing positions are the
// left end of the text's baseline.

#include "platform/Graphics.h"

#include <memory>
#include <string>

namespace Sexy {

class Font {
public:
    virtual ~Font() = default;

    // False for a font whose descriptor could not be loaded: it draws nothing and measures 0.
    virtual bool IsLoaded() const = 0;
    // Pixels from the top of a line to its baseline, at the current scale.
    virtual int GetAscent() const = 0;
    // Pixels from one baseline to the next, at the current scale.
    virtual int GetLineSpacing() const = 0;
    // The same as GetLineSpacing (the name the widgets use for a line's height).
    int GetHeight() const { return GetLineSpacing(); }
    // The width of the text in pixels at the current scale; colour tags take no room.
    virtual int MeasureString(const std::string& text) const = 0;
    // Draws the text (no colour tags) with its baseline starting at (x, y) in the colour,
    // turned by angle degrees about the graphics origin (0: unturned).
    virtual void RenderText(Graphics* g, int x, int y, const std::string& text, const Color& color,
                            float angle = 0.0f) = 0;
    // A copy that draws and measures the same (fonts are values; copies share their glyphs).
    virtual std::unique_ptr<Font> Duplicate() const = 0;
};

// Colour tags, our own syntax inside any text drawn with DrawColorTaggedText:
//   {#RRGGBB}    the following characters in this colour (hex, the text's alpha kept)
//   {#AARRGGBB}  the same with its own alpha
//   {#}          back to the colour the text was drawn with
// Anything else, a malformed tag included, is plain text. Tags take no room when measured.
// The length of the tag at text[at] (0 when no tag starts there); *color gets its colour,
// or stays when the tag is {#} (*reset is then true).
int ParseColorTag(const std::string& text, size_t at, const Color& base, Color* color, bool* reset);
// The text without its colour tags.
std::string StripColorTags(const std::string& text);

// Draws a colour-tagged text with the graphics font at (x, y) (baseline left), starting in
// the colour, turned by angle degrees about the graphics origin. Nothing without a font.
void DrawColorTaggedText(Graphics* g, const std::string& text, int x, int y, const Color& color, float angle = 0.0f);

} // namespace Sexy
