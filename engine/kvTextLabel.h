#pragma once
// The engine's text element, class "TextLabel": a text in a bitmap font placed in a
// rectangle of a layout. Its text is looked up in the localisation table when a layout or game
// code sets it (in the sheet named after the layout's "screen\" folder); it wraps at word
// boundaries, aligns horizontally and vertically, can shrink to fit its width, types itself
// out (the teletype), grows under the mouse, carries a one-pixel shadow, a strike-out bar, a
// rotation, the animation scale and tint of the other widgets, and runs a callback on a left
// click. Game code sets everything through the properties below by name.
//
// Texts: the two-character sequence backslash-t is five spaces, backslash-n ends a paragraph;
// colour tags (platform/Font.h) work inside the text: a tag takes no room and is no character
// (the wrap never splits one and the teletype counts only the characters it draws), and its
// colour holds on across line and paragraph breaks until the next tag. A font that is missing
// (no font, or one that did not load) draws nothing.

#include "engine/kvMath.h"
#include "engine/kvWidgetEx.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sexy {
class ImageFont;
}

class kvTextLabel : public kvWidgetEx<Sexy::Widget> {
public:
    static constexpr int PROPERTY_COUNT = 28;
    static constexpr int MAX_LINE = 4095;      // longest line a wrapped paragraph builds

    // 100 x 100 at (0, 0), z-order 1; the sheet comes from the layout path of the parameters.
    explicit kvTextLabel(const kvWidgetCreateParams* params);
    // The registry's factory for "TextLabel".
    static kvWidget* Create(const kvWidgetCreateParams* params);

    // ---- kvWidget ----
    // Rows: "Top", "Left", "Width", "Height", "zOrder", "Color", "FontName",
    // "OnClickCallback", "IgnoreMouseClicks", "Text", "FontScale", "Justification",
    // "StrikeOut", "Visible", "Teletype", "ScaleOnMouseOver", "Wrapping", "Layer",
    // "OffsetTop", "OffsetLeft", "Border", "FitBox", "MouseOverColor", "VJustification",
    // "AnimScale", "AnimColor", "Rotate", "NoClipping".
    std::string GetPropertyText(int index) override;
    // "Text" set with flags 0 is looked up in the label's sheet first; "Text", "FontScale"
    // and "FitBox" refit the text when "FitBox" is set.
    void SetPropertyText(int index, const std::string& value, int flags) override;

    // ---- Framework ----
    bool IsClickable() const override { return !m_strOnClick.empty(); }
    // Steps the hover spring by the fraction the framework passes.
    void UpdateF(float fraction) override;

    // ---- kvWidgetEx ----
    void DrawWidget(Sexy::Graphics* g) override;
    // A left click with a callback runs it; anything else does nothing.
    void OnWidgetMouseDown(int x, int y, int button, int clickCount) override;
    // The mouse sets and clears the hover flag, in the editor too (it is no game callback: the
    // hover look is what the editor shows of the label).
    void OnMouseEnter() override {
        kvWidgetEx<Sexy::Widget>::OnMouseEnter();
        m_bHover = true;
    }
    void OnMouseLeave() override {
        kvWidgetEx<Sexy::Widget>::OnMouseLeave();
        m_bHover = false;
    }

    // ---- Own operations ----
    // For game code that lights a label itself (a menu moved by keys).
    void SetHover(bool hover) { m_bHover = hover; }
    bool IsHover() const { return m_bHover; }
    // Shrinks "FontScale" so that the text fits the label's width (never above upperBound)
    // and keeps the shrunk text vertically centred where the full-size text was.
    void FitTextToWidth(float upperBound);
    // The sheet of a layout path: the folder after "screen\" (lower-cased) + "_layout", or "".
    static std::string SheetFromLayoutPath(const std::string& layoutPath);
    // The text prepared for drawing: backslash-t as five spaces, split at backslash-n (the
    // backslash staying as a space at the end of the earlier paragraph).
    static std::vector<std::string> PrepareParagraphs(const std::string& text);
    // The number of characters the teletype shows of a prepared text of this length.
    static int TeletypeCount(int preparedLength, float teletype);
    // The lines a paragraph wraps into at this width (no budget), as DrawWidget lays them out.
    std::vector<std::string> WrapParagraph(const std::string& paragraph, int width);

    // Fields, with their property names ("Color" is m_Color).
    std::string m_strFontName;                      // "FontName"
    std::string m_strOnClick;                       // "OnClickCallback"
    std::string m_strText;                          // "Text"
    float m_fFontScale = 1.0f;                      // "FontScale"
    int m_iJustification = -1;                      // "Justification": 0 centred, 1 right, else left
    bool m_bStrikeOut = false;                      // "StrikeOut"
    float m_fTeletype = 1.0f;                       // "Teletype": revealed share of the text
    bool m_bScaleOnMouseOver = false;               // "ScaleOnMouseOver"
    bool m_bWrapping = false;                       // "Wrapping"
    bool m_bBorder = false;                         // "Border": the black shadow
    bool m_bFitBox = false;                         // "FitBox"
    Sexy::Color m_MouseOverColor = Sexy::Color(255, 255, 255, 0);   // "MouseOverColor"; this value: none
    int m_iVJustification = -1;                     // "VJustification": 0 centred, 1 bottom, else top
    float m_fAnimScale = 1.0f;                      // "AnimScale"
    Sexy::Color m_AnimColor = Sexy::Color(255, 255, 255, 255);      // "AnimColor"
    float m_fRotate = 0.0f;                         // "Rotate", degrees
    bool m_bNoClipping = false;                     // "NoClipping"

    int m_iFitOffsetY = 0;                          // set by the fit, added to every line's y
    DampedSpring m_HoverSpring;                     // the hover scale, 1 to 1.1
    std::string m_strSheet;                         // localisation sheet of the layout
    float m_fOriginLeft = 0.0f, m_fOriginTop = 0.0f;   // text origin, recomputed at every draw
    bool m_bHover = false;
    int m_iStrikeOutLength = 0;                     // characters the bar covers; 0 the whole text

private:
    // A line of a wrapped paragraph and the index, in the line's characters before the break,
    // of the break character (or of the last character kept at a forced break); the teletype
    // budget shrinks by it from line to line.
    struct WrappedLine {
        std::string text;
        int breakIndex = 0;
    };
    // A piece of a text: one character (a byte, or a UTF-8 sequence in the UTF-8 languages),
    // or a whole colour tag, which draws nothing.
    struct TextPiece {
        std::string text;
        bool tag = false;
    };
    std::vector<WrappedLine> WrapLines(const std::string& paragraph, int width);
    // A line as laid out for drawing: a wrapped line, or a whole paragraph when the label
    // does not wrap.
    struct LaidLine {
        std::string text;
        int breakIndex = 0;      // as in WrappedLine
        int characters = 0;      // the characters it draws (tags are none)
        bool setsTag = false;    // it holds a colour tag, and tagAfter is the one in force
        std::string tagAfter;    // after it ("" the text's own colour)
        // Its width in the layout's font, measured when an alignment first needs it (-1
        // before); a colour tag in front of it takes no room, so it is the drawn line's too.
        mutable int width = -1;
    };
    struct LaidParagraph {
        std::string text;        // as prepared, before it wraps
        int start = 0;           // the characters of the paragraphs before it
        std::vector<LaidLine> lines;
    };
    // The text laid out into paragraphs and lines, and what that was done from: a draw that
    // finds all of it unchanged (the text, the font's data and text mode, the scale it is
    // measured at, the width, the wrapping, the language's text mode) draws the lines kept,
    // and any change lays the text out again before it draws.
    struct TextLayout {
        bool valid = false;
        std::string text;
        uint64_t fontSerial = 0;
        bool fontUtf8 = false;
        float scale = 0.0f;
        int width = 0;
        bool wrapping = false;
        bool utf8 = false;
        int preparedLength = 0;
        std::vector<LaidParagraph> paragraphs;
    };
    // The layout of the current text in this font at the font's current scale.
    const TextLayout& LaidOut(const Sexy::ImageFont* font);
    // What one draw pass needs of the label and its font.
    struct DrawPass {
        Sexy::Graphics* g = nullptr;
        Sexy::ImageFont* font = nullptr;
        Sexy::Color color;
        int shiftX = 0;
        bool measureOnly = false;
    };
    // Places (and, unless measuring, draws) one laid-out paragraph from y; returns its height.
    // The colour tag in force where it starts ("" for the text's colour) is carried in and out.
    int LayoutParagraph(const DrawPass& pass, const LaidParagraph& paragraph, int y, int budget,
                        std::string* colorTag);
    // Draws one line of that many characters with the first p shown and up to four more
    // fading in.
    void DrawTeletypeLine(const DrawPass& pass, const std::string& line, const LaidLine& laid, int y, int p);
    // The pieces of a text, in order.
    std::vector<TextPiece> SplitPieces(const std::string& text) const;
    // The font by "FontName" when it is loaded, else null.
    Sexy::ImageFont* GetLoadedFont() const;
    // Line height at the label's "FontScale" (the hover and animation scale leave it).
    int LineStep(const Sexy::ImageFont* font) const;

    TextLayout m_Layout;                            // the last layout drawn
    // The font the cache gave for a name: fonts stay in their cache until it goes, so it
    // holds while the name and the cache (by its serial) are the same.
    struct FoundFont {
        Sexy::ImageFont* font = nullptr;
        std::string name;
        uint64_t cacheSerial = 0;
        bool found = false;
    };
    mutable FoundFont m_FoundFont;
};
