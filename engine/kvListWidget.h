#pragma once
// The engine's list box, class "List": the stock list (platform/ListWidget.h) in a layout,
// with a picture behind every line ("ItemImage") and another behind the selected line
// ("SelectImage"), and "OnClickCallback" run on a left press. The lines are not properties:
// game code takes the framework list with GetSexyWidget() and adds, removes, selects and
// reads its lines itself.
//
// The list starts with the font "fonts\vinerhanditc16bold.txt" and three placeholder lines
// ("Test 1" to "Test 3", which game code clears). When that font does not load, the list
// draws its pictures and no text (one log line says so) until "FontName" gives a font; a
// "FontName" that does not load leaves the font it had.

#include "engine/kvWidgetEx.h"
#include "platform/ListWidget.h"

#include <string>

extern template class kvWidgetEx<Sexy::ListWidget>;

class kvListWidget : public kvWidgetEx<Sexy::ListWidget> {
public:
    static constexpr int PROPERTY_COUNT = 25;
    static constexpr const char* DEFAULT_FONT = "fonts\\vinerhanditc16bold.txt";

    // 100 x 100 at (0, 0), line height 20, the default font and colours, three lines.
    explicit kvListWidget(const kvWidgetCreateParams* params);
    // The registry's factory for "List".
    static kvWidget* Create(const kvWidgetCreateParams* params);

    // ---- kvWidget ----
    // Rows: "Top", "Left", "Width", "Height", "zOrder", "Color", "ItemImage", "HoverImage",
    // "SelectImage", "OnClickCallback", "IgnoreMouseClicks", "Visible",
    // "OnMouseEnterCallback", "OnMouseLeaveCallback", "FontName", "Interval", "Centered",
    // "Layer", "Color_BKG", "Color_OUTLINE", "Color_TEXT", "Color_HILITE", "Color_SELECT",
    // "Color_SELECT_TEXT", "TopOffset". Reading "Color_TEXT" gives every line the text colour
    // again (a layout save reads every row, so it does that too). "Color", "HoverImage" and
    // the enter and leave callbacks are stored only.
    std::string GetPropertyText(int index) override;
    void SetPropertyText(int index, const std::string& value, int flags) override;

    // ---- Framework ----
    // The line pictures and the editor flash, then the framework list over them, then the
    // editor outline.
    void Paint(Sexy::Graphics* g) override;
    bool IsClickable() const override { return true; }

    // ---- kvWidgetEx ----
    // Line i's pictures at (0, Interval x i + TopOffset + 4), at their own size.
    void DrawWidget(Sexy::Graphics* g) override;
    // A left press runs "OnClickCallback" with the press point (after the framework list
    // selected the line); other buttons run nothing.
    void OnWidgetMouseDown(int x, int y, int button, int clickCount) override;

    Sexy::Color m_ListColor = Sexy::Color(255, 255, 255, 255);   // "Color", stored only
    std::string m_strItemImage;        // "ItemImage"
    std::string m_strHoverImage;       // "HoverImage", stored only
    std::string m_strSelectImage;      // "SelectImage"
    std::string m_strFontName;         // "FontName"
    std::string m_strOnClick;          // "OnClickCallback"
    std::string m_strOnMouseEnter;     // "OnMouseEnterCallback", stored only
    std::string m_strOnMouseLeave;     // "OnMouseLeaveCallback", stored only
    int m_iInterval = 20;              // "Interval", kept equal to the framework line height
    bool m_bCentered = false;          // "Centered"
};
