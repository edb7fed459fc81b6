#pragma once
// The engine's text field, class "Edit": the stock single-line edit widget
// (platform/EditWidget.h) in a layout, with its text, colours, bitmap font and font scale
// set by name. Typing, the cursor, selection, the blinking cursor and the focus are the
// framework widget's. The kv edit widget is the framework widget's listener to begin with
// and allows everything; game code that edits text puts its own Sexy::EditListener into
// mListener of GetSexyWidget(), writes the text and the cursor and gives it the focus
// through the widget manager. The field runs none of its callback properties.
//
// The field draws with the built-in font (platform/BuiltinFont.h) until "FontName" names a
// font that loads; a name that does not load leaves the font it had.

#include "engine/kvWidgetEx.h"
#include "platform/EditWidget.h"

#include <string>

extern template class kvWidgetEx<Sexy::EditWidget>;

class kvEditWidget : public kvWidgetEx<Sexy::EditWidget>, public Sexy::EditListener {
public:
    static constexpr int PROPERTY_COUNT = 16;

    // Empty, cursor at 0, this object as the listener; black text on a background and an
    // outline of (1, 1, 1, 1), which is all but invisible; zOrder 1.
    explicit kvEditWidget(const kvWidgetCreateParams* params);
    // The registry's factory for "Edit".
    static kvWidget* Create(const kvWidgetCreateParams* params);

    // ---- kvWidget ----
    // Rows: "Top", "Left", "Width", "Height", "zOrder", "Color", "FontName",
    // "OnClickCallback", "Text", "FontScale" (read "%1.5f"), "StrikeOut", "Visible",
    // "BackColor", "OutlineColor", "Middle", "Layer". "Color" sets the text and selection
    // colours and makes the selected text its complement; "Text" keeps the cursor and the
    // selection (held within the new text).
    std::string GetPropertyText(int index) override;
    void SetPropertyText(int index, const std::string& value, int flags) override;

    // ---- Framework ----
    bool IsClickable() const override { return true; }

    // ---- Own operations ----
    // The font of "FontName" at "FontScale", when it loads; else nothing changes. The cached
    // font is shared, so its other users see the scale too.
    void ApplyFont();

    std::string m_strFontName;        // "FontName"
    std::string m_strOnClick;         // "OnClickCallback", stored only
    float m_fFontScale = 1.0f;        // "FontScale"
    bool m_bStrikeOut = false;        // "StrikeOut", stored only
};
