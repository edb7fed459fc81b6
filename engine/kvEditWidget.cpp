/*
 * Puts the framework's single-line text field into a layout and exposes its text, colours and font
 * as text properties. Most values go straight into the framework widget's own members, so the
 * getter reads them back from there. Font name and font scale are stored here instead, and a write
 * to either one runs ApplyFont, which fetches the shared font from the image cache and hands it to
 * the field. The common rows are left to the base class.
 */
#include "engine/kvEditWidget.h"

#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvWidgetExImpl.h"
#include "platform/ImageFont.h"

#include <cstdio>

template class kvWidgetEx<Sexy::EditWidget>;

namespace {

const kvPropertyInfo kEditProperties[] = {
    {"Top", PROPTYPE_FLOAT},       {"Left", PROPTYPE_FLOAT},         {"Width", PROPTYPE_INT},
    {"Height", PROPTYPE_INT},      {"zOrder", PROPTYPE_INT},         {"Color", PROPTYPE_COLOR},
    {"FontName", PROPTYPE_STRING}, {"OnClickCallback", PROPTYPE_STRING}, {"Text", PROPTYPE_STRING},
    {"FontScale", PROPTYPE_FLOAT}, {"StrikeOut", PROPTYPE_INT},      {"Visible", PROPTYPE_INT},
    {"BackColor", PROPTYPE_COLOR}, {"OutlineColor", PROPTYPE_COLOR}, {"Middle", PROPTYPE_INT},
    {"Layer", PROPTYPE_INT},       {nullptr, 0},
};

// Row numbers index kEditProperties, so both lists keep the same order; the assert below ties only
// the last row to PROPERTY_COUNT.
enum Row {
    ROW_TOP, ROW_LEFT, ROW_WIDTH, ROW_HEIGHT, ROW_ZORDER, ROW_COLOR, ROW_FONT_NAME, ROW_ON_CLICK, ROW_TEXT,
    ROW_FONT_SCALE, ROW_STRIKE_OUT, ROW_VISIBLE, ROW_BACK_COLOR, ROW_OUTLINE_COLOR, ROW_MIDDLE, ROW_LAYER,
};
static_assert(ROW_LAYER == kvEditWidget::PROPERTY_COUNT - 1, "the table has 16 rows");

} // namespace

kvEditWidget::kvEditWidget(const kvWidgetCreateParams* params)
    : kvWidgetEx<Sexy::EditWidget>(params, kEditProperties, 0, nullptr) {
    mListener = this;
    mZOrder = 1;
    SetColorAt(COLOR_TEXT, Sexy::Color(0, 0, 0, 255));
    SetColorAt(COLOR_BKG, Sexy::Color(1, 1, 1, 1));
    SetColorAt(COLOR_OUTLINE, Sexy::Color(1, 1, 1, 1));
}

kvWidget* kvEditWidget::Create(const kvWidgetCreateParams* params) { return new kvEditWidget(params); }

std::string kvEditWidget::GetPropertyText(int index) {
    std::string common;
    if (GetCommonProperty(index, &common))
        return common;
    switch (index) {
    case ROW_COLOR: return FormatPropertyColorValue(GetColorRef(COLOR_TEXT).ToARGB());
    case ROW_FONT_NAME: return m_strFontName;
    case ROW_ON_CLICK: return m_strOnClick;
    case ROW_TEXT: return mString;
    case ROW_FONT_SCALE: {
        char buf[64];
        // Five decimals, so 1.25 reads "1.25000". The longest finite float needs 46 characters
        // with its sign, which the buffer holds.
        std::snprintf(buf, sizeof buf, "%1.5f", double(m_fFontScale));
        return buf;
    }
    case ROW_STRIKE_OUT: return FormatPropertyInt(m_bStrikeOut ? 1 : 0);
    case ROW_BACK_COLOR: return FormatPropertyColorValue(GetColorRef(COLOR_BKG).ToARGB());
    case ROW_OUTLINE_COLOR: return FormatPropertyColorValue(GetColorRef(COLOR_OUTLINE).ToARGB());
    case ROW_MIDDLE: return FormatPropertyInt(mHorizCenter ? 1 : 0);
    default: return std::string();
    }
}

void kvEditWidget::SetPropertyText(int index, const std::string& value, int flags) {
    if (index < 0 || index >= PROPERTY_COUNT)
        return;
    const char* name = kEditProperties[index].name;
    switch (index) {
    case ROW_COLOR: {
        // One value sets three colours: (10, 20, 30, 255) becomes the text and the selection bar,
        // and selected text gets (245, 235, 225, 255). The alpha is carried over, not inverted.
        const Sexy::Color c = ParseColorProperty(name, value, GetColorRef(COLOR_TEXT), flags);
        SetColorAt(COLOR_TEXT, c);
        SetColorAt(COLOR_HILITE, c);
        SetColorAt(COLOR_HILITE_TEXT, Sexy::Color(255 - c.mRed, 255 - c.mGreen, 255 - c.mBlue, c.mAlpha));
        return;
    }
    case ROW_FONT_NAME:
        // The name is stored even if its font does not load, so the property reads back the new
        // name while the field still draws with the earlier font.
        m_strFontName = NotifyStringChange(name, m_strFontName, value, flags);
        ApplyFont();
        return;
    case ROW_ON_CLICK: m_strOnClick = NotifyStringChange(name, m_strOnClick, value, flags); return;
    case ROW_TEXT: SetText(NotifyStringChange(name, mString, value, flags)); return;
    case ROW_FONT_SCALE:
        // Stored first, because ApplyFont takes the scale from the member.
        m_fFontScale = ParseFloatProperty(name, value, m_fFontScale, flags);
        ApplyFont();
        return;
    case ROW_STRIKE_OUT: m_bStrikeOut = ParseFlagProperty(name, value, m_bStrikeOut, flags); return;
    case ROW_BACK_COLOR: SetColorAt(COLOR_BKG, ParseColorProperty(name, value, GetColorRef(COLOR_BKG), flags)); return;
    case ROW_OUTLINE_COLOR:
        SetColorAt(COLOR_OUTLINE, ParseColorProperty(name, value, GetColorRef(COLOR_OUTLINE), flags));
        return;
    case ROW_MIDDLE: mHorizCenter = ParseFlagProperty(name, value, mHorizCenter, flags); return;
    default: SetCommonProperty(index, value, flags); return;
    }
}

void kvEditWidget::ApplyFont() {
    Sexy::Font* font = gImageCache ? gImageCache->GetFont(m_strFontName) : nullptr;
    // A font whose descriptor failed to load counts as missing: the field keeps its own.
    if (!font || !font->IsLoaded())
        return;
    // Only an ImageFont has a scale and layers to prepare; another kind of font is set as it is,
    // and "FontScale" has no effect on it.
    auto* imageFont = dynamic_cast<Sexy::ImageFont*>(font);
    if (imageFont)
        imageFont->SetFontScale(m_fFontScale);
    SetFont(font);
    if (imageFont)
        imageFont->EnsureActiveLayers();
}
