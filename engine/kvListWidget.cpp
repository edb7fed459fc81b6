/*
 * Implements a scrolling list control whose look is driven by text properties. A property arrives
 * as a row number, which selects a framework colour, one of the list's own fields or a row the
 * base class handles. Painting then reads those values afresh: pictures for the lines first, the
 * framework's own list over them. The property table, the row enum and the colour mapping share
 * one numbering, so they have to change together.
 */
#include "engine/kvListWidget.h"

#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvWidgetExImpl.h"
#include "platform/Debug.h"
#include "platform/Font.h"

#include <cmath>

// The header declares this instantiation extern, so the template's members are generated here,
// from the definitions in kvWidgetExImpl.h.
template class kvWidgetEx<Sexy::ListWidget>;

namespace {

// A row's position here is the index that GetPropertyText and SetPropertyText receive. The null
// name closes the table and is not a property.
const kvPropertyInfo kListProperties[] = {
    {"Top", PROPTYPE_FLOAT},
    {"Left", PROPTYPE_FLOAT},
    {"Width", PROPTYPE_INT},
    {"Height", PROPTYPE_INT},
    {"zOrder", PROPTYPE_INT},
    {"Color", PROPTYPE_COLOR},
    {"ItemImage", PROPTYPE_STRING},
    {"HoverImage", PROPTYPE_STRING},
    {"SelectImage", PROPTYPE_STRING},
    {"OnClickCallback", PROPTYPE_STRING},
    {"IgnoreMouseClicks", PROPTYPE_INT},
    {"Visible", PROPTYPE_INT},
    {"OnMouseEnterCallback", PROPTYPE_STRING},
    {"OnMouseLeaveCallback", PROPTYPE_STRING},
    {"FontName", PROPTYPE_STRING},
    {"Interval", PROPTYPE_INT},
    {"Centered", PROPTYPE_INT},
    {"Layer", PROPTYPE_INT},
    {"Color_BKG", PROPTYPE_COLOR},
    {"Color_OUTLINE", PROPTYPE_COLOR},
    {"Color_TEXT", PROPTYPE_COLOR},
    {"Color_HILITE", PROPTYPE_COLOR},
    {"Color_SELECT", PROPTYPE_COLOR},
    {"Color_SELECT_TEXT", PROPTYPE_COLOR},
    {"TopOffset", PROPTYPE_INT},
    {nullptr, 0},
};

// Each value is an index into kListProperties, so a new property needs its entry at the same
// position in both, and PROPERTY_COUNT raised. The six colour rows from ROW_COLOR_BKG on must stay
// adjacent for ColorIndexOfRow.
enum Row {
    ROW_TOP, ROW_LEFT, ROW_WIDTH, ROW_HEIGHT, ROW_ZORDER, ROW_COLOR, ROW_ITEM_IMAGE, ROW_HOVER_IMAGE,
    ROW_SELECT_IMAGE, ROW_ON_CLICK, ROW_IGNORE_MOUSE, ROW_VISIBLE, ROW_ON_ENTER, ROW_ON_LEAVE, ROW_FONT_NAME,
    ROW_INTERVAL, ROW_CENTERED, ROW_LAYER, ROW_COLOR_BKG, ROW_COLOR_OUTLINE, ROW_COLOR_TEXT, ROW_COLOR_HILITE,
    ROW_COLOR_SELECT, ROW_COLOR_SELECT_TEXT, ROW_TOP_OFFSET,
};
static_assert(ROW_TOP_OFFSET == kvListWidget::PROPERTY_COUNT - 1, "the table has 25 rows");

// The framework colour index of a "Color_..." row, or -1.
int ColorIndexOfRow(int row) {
    // ROW_COLOR_TEXT is 20 and ROW_COLOR_BKG is 18, giving index 2. ROW_COLOR is 5, outside the
    // range, so it gives -1 and is handled through m_ListColor instead.
    return row >= ROW_COLOR_BKG && row <= ROW_COLOR_SELECT_TEXT ? row - ROW_COLOR_BKG : -1;
}

// A font of the cache that loaded, else null.
Sexy::Font* LoadedFont(const std::string& name) {
    Sexy::Font* font = gImageCache ? gImageCache->GetFont(name) : nullptr;
    return font && font->IsLoaded() ? font : nullptr;
}

} // namespace

kvListWidget::kvListWidget(const kvWidgetCreateParams* params)
    : kvWidgetEx<Sexy::ListWidget>(params, kListProperties, 0, nullptr, nullptr) {
    // The default font is set without touching m_strFontName, so "FontName" reads as empty until
    // it is assigned.
    mFont = LoadedFont(DEFAULT_FONT);
    if (!mFont)
        Sexy::OutputDebugFormat("kvListWidget %s: the font %s is not loaded; the lines show no text until "
                                "FontName gives one\n",
                                GetName(), DEFAULT_FONT);
    SetColorAt(COLOR_BKG, Sexy::Color(255, 255, 255, 0));
    SetColorAt(COLOR_OUTLINE, Sexy::Color(255, 255, 255, 0));
    SetColorAt(COLOR_TEXT, Sexy::Color(255, 200, 200, 200));
    SetColorAt(COLOR_HILITE, Sexy::Color(255, 255, 255, 255));
    SetColorAt(COLOR_SELECT, Sexy::Color(255, 255, 255, 0));
    SetColorAt(COLOR_SELECT_TEXT, Sexy::Color(255, 255, 255, 255));
    // Placeholder lines; game code clears the list before filling it.
    AddLine("Test 1", false);
    AddLine("Test 2", false);
    AddLine("Test 3", false);
    mZOrder = 1;
    // The member initializer has already made m_iInterval 20 here, so both heights agree before
    // the bounds are set.
    mItemHeight = m_iInterval;
    SetBounds(0, 0, 100, 100);
}

// kvManager::CreateWidget calls factories like this one, then attaches the result to its parent
// and enters it in the name map.
kvWidget* kvListWidget::Create(const kvWidgetCreateParams* params) { return new kvListWidget(params); }

std::string kvListWidget::GetPropertyText(int index) {
    std::string common;
    // The base class gets the first chance to answer; a row that neither it nor the code below
    // knows reads as an empty string.
    if (GetCommonProperty(index, &common))
        return common;
    const int colorIndex = ColorIndexOfRow(index);
    if (colorIndex >= 0) {
        // Reading the text colour hands it to every line again.
        if (index == ROW_COLOR_TEXT)
            ResetLineColors();
        return FormatPropertyColorValue(GetColorRef(colorIndex).ToARGB());
    }
    switch (index) {
    case ROW_COLOR: return FormatPropertyColorValue(m_ListColor.ToARGB());
    case ROW_ITEM_IMAGE: return m_strItemImage;
    case ROW_HOVER_IMAGE: return m_strHoverImage;
    case ROW_SELECT_IMAGE: return m_strSelectImage;
    case ROW_ON_CLICK: return m_strOnClick;
    // The property is the inverse of the field: a list that takes the mouse reads as 0.
    case ROW_IGNORE_MOUSE: return FormatPropertyInt(mMouseVisible ? 0 : 1);
    case ROW_ON_ENTER: return m_strOnMouseEnter;
    case ROW_ON_LEAVE: return m_strOnMouseLeave;
    case ROW_FONT_NAME: return m_strFontName;
    case ROW_INTERVAL: return FormatPropertyInt(m_iInterval);
    case ROW_CENTERED: return FormatPropertyInt(m_bCentered ? 1 : 0);
    case ROW_TOP_OFFSET: return FormatPropertyInt(mUserInt);
    default: return std::string();
    }
}

void kvListWidget::SetPropertyText(int index, const std::string& value, int flags) {
    // This must precede the table lookup: index 25 would reach the closing entry, whose name is
    // null.
    if (index < 0 || index >= PROPERTY_COUNT)
        return;
    const char* name = kListProperties[index].name;
    const int colorIndex = ColorIndexOfRow(index);
    if (colorIndex >= 0) {
        SetColorAt(colorIndex, ParseColorProperty(name, value, GetColorRef(colorIndex), flags));
        return;
    }
    // The field takes whatever NotifyStringChange returns, which need not be the text passed in.
    auto text = [&](std::string* field) { *field = NotifyStringChange(name, *field, value, flags); };
    switch (index) {
    case ROW_COLOR: m_ListColor = ParseColorProperty(name, value, m_ListColor, flags); return;
    case ROW_ITEM_IMAGE: text(&m_strItemImage); return;
    case ROW_HOVER_IMAGE: text(&m_strHoverImage); return;
    case ROW_SELECT_IMAGE: text(&m_strSelectImage); return;
    case ROW_ON_CLICK: text(&m_strOnClick); return;
    case ROW_IGNORE_MOUSE: mMouseVisible = ParseIntProperty(name, value, mMouseVisible ? 0 : 1, flags) == 0; return;
    case ROW_ON_ENTER: text(&m_strOnMouseEnter); return;
    case ROW_ON_LEAVE: text(&m_strOnMouseLeave); return;
    case ROW_FONT_NAME:
        // The name is stored before the font is looked up, so after a failed load "FontName" reads
        // back the new name while the earlier font still draws.
        text(&m_strFontName);
        if (Sexy::Font* font = LoadedFont(m_strFontName))
            SetFont(font);
        return;
    case ROW_INTERVAL:
        m_iInterval = ParseIntProperty(name, value, m_iInterval, flags);
        // The framework's line height has to be updated before Resize, which works from it.
        mItemHeight = m_iInterval;
        Resize(mX, mY, mWidth, mHeight);   // the page follows the line height
        return;
    case ROW_CENTERED:
        m_bCentered = ParseFlagProperty(name, value, m_bCentered, flags);
        mJustify = m_bCentered ? JUSTIFY_CENTER : JUSTIFY_LEFT;
        return;
    // The offset has no field of its own: it lives in the framework's mUserInt, which DrawWidget
    // adds to each line's y.
    case ROW_TOP_OFFSET: mUserInt = ParseIntProperty(name, value, mUserInt, flags); return;
    default: SetCommonProperty(index, value, flags); return;
    }
}

void kvListWidget::Paint(Sexy::Graphics* g) {
    const bool editing = gKvManager && gKvManager->IsEditorMode();
    if (!(editing && m_bEditorHidden)) {
        DrawWidget(g);
        // A grey wash covers the list for 150 ms after m_dwSelectTick: with a tick of 1000 it is
        // drawn at 1149 and gone at 1150.
        if (Sexy::GetTickCount() - m_dwSelectTick < 150u) {
            g->SetColor(Sexy::Color(128, 128, 128, 128));
            g->FillRectangle(0, 0, mWidth, mHeight);
        }
    }
    Sexy::ListWidget::Paint(g);
    if (editing && m_bSelected)
        QueueOverlay(255);
}

void kvListWidget::DrawWidget(Sexy::Graphics* g) {
    if (!gImageCache)
        return;
    Sexy::MemoryImage* item = gImageCache->GetImage(m_strItemImage);
    Sexy::MemoryImage* selected = gImageCache->GetImage(m_strSelectImage);
    // The pictures scroll with the lines and stay inside the list.
    Sexy::Graphics lines(*g);
    // Clipping the copy leaves the caller's g as it was for the wash and the framework list that
    // Paint draws next.
    lines.ClipRect(0, 0, mWidth, mHeight);
    for (int i = 0; i < GetLineCount(); ++i) {
        const int y = int(std::lround((double(i) - mPosition) * double(m_iInterval))) + mUserInt + 4;
        // With a positive interval y grows with i, so no later line can be visible either.
        if (y >= mHeight)
            break;
        // Lines wholly above the top are skipped: at y = -26 and interval 20 the sum is -6. A line
        // at -6 gives 14 and is drawn partly clipped.
        if (y + m_iInterval < 0)
            continue;
        if (item)
            lines.DrawImage(item, 0, y);
        // Drawn after the item picture, so on the selected line it covers that picture where they
        // overlap.
        if (selected && i == mSelectIdx)
            lines.DrawImage(selected, 0, y);
    }
}

void kvListWidget::OnWidgetMouseDown(int x, int y, int button, int clickCount) {
    if (button == 0 && !m_strOnClick.empty())
        RunCallback(m_strOnClick, x, y, 0, clickCount);
}
