#pragma once
// Bitmap fonts: glyphs cut from atlas pictures, described by a text descriptor of our own
// (the format is in the README, "Font descriptors"). A font has one or more layers, each
// with its own atlas, glyphs, colours (multiplied by the text colour, then added to),
// offset and drawing order, so that a shadow or an outline layer draws under the face.
//
// Glyphs are kept in pages of 256 code units: page 0 is the font's ordinary table, indexed
// by the bytes of an 8-bit text; a UTF-8 text is decoded into 16-bit units, and unit u takes
// glyph u & 0xFF of page u >> 8. A layer without the page of a unit contributes nothing to
// it; the pen moves by the widest advance of the layers that have the glyph.
//
// Metrics are integers at the current scale (the font scale times the descriptor's point-size
// ratio): a character's width is its advance plus the kerning after the previous character,
// each scaled and rounded, so that the width of a text is the sum of its characters' widths
// and a text measured piece by piece measures the same as whole. UTF-8 texts have no kerning.
//
// Fonts are values: copies share the loaded glyphs and atlases (never changed after loading)
// and keep their own scale and text mode. A font whose descriptor failed to load is still a
// font: IsLoaded() is false, it measures 0 and draws nothing.

#include "platform/Font.h"
#include "platform/Image.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Sexy {

struct FontGlyph {
    Rect mSrc;              // in the layer's atlas
    int mAdvance = 0;       // pen movement, unscaled
    int mOffsetX = 0;       // from the pen to the glyph's left edge
    int mOffsetY = 0;       // from the top of the line (baseline - ascent) to the glyph's top
    int mOrder = 0;         // added to the layer's order for the drawing buckets
    bool mPresent = false;
};

struct FontPage {
    std::array<FontGlyph, 256> mGlyphs;
};

struct FontLayer {
    std::string mName;
    std::string mAtlasName;                      // as written in the descriptor
    std::shared_ptr<const MemoryImage> mAtlas;
    int mOrder = 0;                              // base drawing order, -128..127
    Color mMultiply = Color(255, 255, 255, 255);
    Color mAdd = Color(0, 0, 0, 0);
    int mOffsetX = 0, mOffsetY = 0;
    std::vector<std::unique_ptr<FontPage>> mPages;   // 256 slots, null where absent

    const FontGlyph* FindGlyph(unsigned unit) const;
};

// What a descriptor holds, shared by every copy of a font.
struct FontData {
    bool mInitialised = false;
    int mAscent = 0;
    int mLineHeight = 0;
    int mPointSize = 0;
    float mPointRatio = 1.0f;                    // the scale that draws the font at its point size
    std::vector<FontLayer> mLayers;
    std::unordered_map<uint32_t, int> mKerning;  // (first << 8 | second) of page 0 -> pixels
    std::array<bool, 256> mHasKerning{};         // first characters that start a pair
};

// Reads an atlas named in a descriptor (the name as written); null when it cannot be read.
using FontAtlasReader = std::function<std::shared_ptr<const MemoryImage>(const std::string& atlasName)>;

// Parses a descriptor into data, reading each layer's atlas once per distinct name. False on
// a bad line, a missing atlas or a glyph outside its atlas, with *error naming the line
// number and why; the data is then not initialised.
bool ParseFontDescriptor(const std::string& text, const FontAtlasReader& readAtlas, FontData* out,
                         std::string* error);

class ImageFont : public Font {
public:
    // A font that is not loaded (draws nothing, measures 0).
    ImageFont();
    // Loads the descriptor at this game path through the platform file source; its atlases
    // are beside it. A failure is logged with the path and the line, and leaves the font
    // not loaded.
    explicit ImageFont(const std::string& descriptorPath);
    // A font over data already parsed (tests, the built-in font, tools).
    explicit ImageFont(std::shared_ptr<const FontData> data);
    ImageFont(const ImageFont& other) = default;
    ImageFont& operator=(const ImageFont& other) = default;

    // ---- Font ----
    bool IsLoaded() const override { return mData && mData->mInitialised; }
    int GetAscent() const override;
    int GetLineSpacing() const override;
    int MeasureString(const std::string& text) const override;
    // The 8-bit or the UTF-8 draw, by the font's text mode.
    void RenderText(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    float angle = 0.0f) override;
    std::unique_ptr<Font> Duplicate() const override { return std::make_unique<ImageFont>(*this); }

    // The descriptor's ascent and line height at font scale 1 (with the point-size ratio).
    float GetBaseAscent() const { return IsLoaded() ? float(mData->mAscent) * mData->mPointRatio : 0.0f; }
    float GetBaseLineHeight() const { return IsLoaded() ? float(mData->mLineHeight) * mData->mPointRatio : 0.0f; }
    // The font scale (1: the descriptor's point size); the layers follow at the next
    // EnsureActiveLayers, which every measure and draw runs.
    void SetFontScale(float scale) { mScale = scale; }
    float GetFontScale() const { return mScale; }
    // Rebuilds the scaled metrics of every layer for the current scale.
    void BuildActiveLayers();
    // Builds them when the scale changed since the last build.
    void EnsureActiveLayers() const;
    // Whether texts are UTF-8 (true) or 8-bit (false, the default).
    void SetUtf8Text(bool utf8) { mUtf8Text = utf8; }
    bool GetUtf8Text() const { return mUtf8Text; }

    // The width of one 8-bit character after the previous one (0 for the first), kerned.
    int MeasureCharKerned(unsigned char c, unsigned char previous) const;
    // The width of one 16-bit code unit: the widest scaled advance of the layers having it.
    int MeasureCodePoint(unsigned unit) const;
    // Draws an 8-bit text (kerned) or a UTF-8 text (unkerned) with its baseline at (x, y),
    // turned by angle degrees about the graphics origin. drawnAreas, when given, receives the
    // rectangle of every glyph drawn; width, when given, the pen's total advance.
    void DrawAnsiText(Graphics* g, int x, int y, float angle, const std::string& text, const Color& color,
                      std::vector<Rect>* drawnAreas, int* width);
    void DrawUtf8Text(Graphics* g, int x, int y, float angle, const std::string& utf8Text, const Color& color,
                      std::vector<Rect>* drawnAreas, int* width);

    const FontData* GetData() const { return mData.get(); }
    // A number no other font's data ever shares (copies keep their original's, whose data they
    // share): what was measured with the font holds while the number, the scale and the text
    // mode do.
    uint64_t GetDataSerial() const { return mDataSerial; }

private:
    // One glyph waiting in its drawing bucket.
    struct GlyphDraw {
        const MemoryImage* atlas;
        Rect src;
        float x, y;          // top-left at the current scale, relative to the graphics origin
        Color color;
        int bucket;
    };

    void DrawUnits(Graphics* g, int x, int y, float angle, const uint16_t* units, size_t count, bool kerned,
                   const Color& color, std::vector<Rect>* drawnAreas, int* width);
    float ActiveScale() const { return mScale * (mData ? mData->mPointRatio : 1.0f); }
    static uint64_t NextDataSerial();

    std::shared_ptr<const FontData> mData;
    uint64_t mDataSerial = NextDataSerial();
    float mScale = 1.0f;
    bool mUtf8Text = false;
    // Scaled metrics and drawing scratch: caches, rebuilt on demand even through const use.
    mutable float mActiveScale = -1.0f;
    mutable std::vector<int> mAdvance0;          // page 0 width by byte, scaled
    mutable std::unordered_map<uint32_t, int> mScaledKerning;
    std::vector<GlyphDraw> mQueue;
    std::vector<ImagePiece> mPieces;
    std::vector<uint16_t> mUnits;
};

// Decodes UTF-8 into 16-bit code units; a malformed sequence gives U+FFFD, and a character
// beyond U+FFFF its surrogate pair.
void DecodeUtf8Units(const std::string& utf8, std::vector<uint16_t>* units);

} // namespace Sexy
