/*
 * Puts the framework's check box into a layout as a widget whose settings are read and written as
 * text. A row index picks an entry of the property table; the getter tries the common rows first,
 * the setter its own rows first, and each leaves the rest to the other side. Picture names are
 * only stored when set, and Paint turns them into pictures through the global image cache. The
 * table, the Row enum and PROPERTY_COUNT must change together.
 */
#include "engine/kvCheckBox.h"

#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvWidgetExImpl.h"

template class kvWidgetEx<Sexy::Checkbox>;

namespace {

// A property index is a position in this table, so the order here must match Row. The closing null
// row marks the end and is not part of PROPERTY_COUNT.
const kvPropertyInfo kCheckBoxProperties[] = {
    {"Top", PROPTYPE_FLOAT},          {"Left", PROPTYPE_FLOAT},       {"Width", PROPTYPE_INT},
    {"Height", PROPTYPE_INT},         {"zOrder", PROPTYPE_INT},       {"OnClickCallback", PROPTYPE_STRING},
    {"Visible", PROPTYPE_INT},        {"CheckedImage", PROPTYPE_STRING}, {"UnCheckedImage", PROPTYPE_STRING},
    {"IsChecked", PROPTYPE_INT},      {"Layer", PROPTYPE_INT},        {"Color", PROPTYPE_COLOR},
    {"ID", PROPTYPE_INT},             {"AnimColor", PROPTYPE_COLOR},  {nullptr, 0},
};

enum Row {
    ROW_TOP, ROW_LEFT, ROW_WIDTH, ROW_HEIGHT, ROW_ZORDER, ROW_ON_CLICK, ROW_VISIBLE, ROW_CHECKED_IMAGE,
    ROW_UNCHECKED_IMAGE, ROW_IS_CHECKED, ROW_LAYER, ROW_COLOR, ROW_ID, ROW_ANIM_COLOR,
};
static_assert(ROW_ANIM_COLOR == kvCheckBox::PROPERTY_COUNT - 1, "the table has 14 rows");

} // namespace

kvCheckBox::kvCheckBox(const kvWidgetCreateParams* params)
    : kvWidgetEx<Sexy::Checkbox>(params, kCheckBoxProperties, nullptr, nullptr, 1, nullptr) {
    mListener = this;
    mZOrder = 1;
    m_Color = Sexy::Color(255, 255, 255, 255);
}

kvWidget* kvCheckBox::Create(const kvWidgetCreateParams* params) { return new kvCheckBox(params); }

std::string kvCheckBox::GetPropertyText(int index) {
    std::string common;
    if (GetCommonProperty(index, &common))
        return common;
    switch (index) {
    case ROW_ON_CLICK: return m_strOnClick;
    case ROW_CHECKED_IMAGE: return m_strCheckedImage;
    case ROW_UNCHECKED_IMAGE: return m_strUnCheckedImage;
    case ROW_IS_CHECKED: return FormatPropertyInt(mChecked ? 1 : 0);
    case ROW_COLOR: return FormatPropertyColorValue(m_Color.ToARGB());
    case ROW_ID: return FormatPropertyInt(mId);
    case ROW_ANIM_COLOR: return FormatPropertyColorValue(m_AnimColor.ToARGB());
    default: return std::string();
    }
}

void kvCheckBox::SetPropertyText(int index, const std::string& value, int flags) {
    // Checked before the table is read: index 14 would otherwise reach the closing row and its
    // null name.
    if (index < 0 || index >= PROPERTY_COUNT)
        return;
    const char* name = kCheckBoxProperties[index].name;
    switch (index) {
    case ROW_ON_CLICK: m_strOnClick = NotifyStringChange(name, m_strOnClick, value, flags); return;
    case ROW_CHECKED_IMAGE: m_strCheckedImage = NotifyStringChange(name, m_strCheckedImage, value, flags); return;
    case ROW_UNCHECKED_IMAGE:
        m_strUnCheckedImage = NotifyStringChange(name, m_strUnCheckedImage, value, flags);
        return;
    case ROW_IS_CHECKED:
        // Straight into the flag: the listener hears only of clicks.
        mChecked = ParseFlagProperty(name, value, mChecked, flags);
        MarkDirty();
        return;
    case ROW_COLOR: m_Color = ParseColorProperty(name, value, m_Color, flags); return;
    case ROW_ID: mId = ParseIntProperty(name, value, mId, flags); return;
    case ROW_ANIM_COLOR: m_AnimColor = ParseColorProperty(name, value, m_AnimColor, flags); return;
    default: SetCommonProperty(index, value, flags); return;
    }
}

void kvCheckBox::Paint(Sexy::Graphics* g) {
    // Channels multiply as fractions of 255, rounded down: 128 with 128 gives 64, and 255 leaves
    // the other factor unchanged. An alpha of 1 with 254 gives 0, and the box is not drawn.
    const Sexy::Color tint(m_Color.mRed * m_AnimColor.mRed / 255, m_Color.mGreen * m_AnimColor.mGreen / 255,
                           m_Color.mBlue * m_AnimColor.mBlue / 255, m_Color.mAlpha * m_AnimColor.mAlpha / 255);
    if (tint.mAlpha == 0)
        return;
    g->SetColor(tint);
    g->SetColorizeImages(tint != Sexy::Color(255, 255, 255, 255));
    // Looked up at every paint, so that a changed name shows at once.
    mCheckedImage = gImageCache ? gImageCache->GetImage(m_strCheckedImage) : nullptr;
    // The cache owns both pictures and may drop them between paints, so the pointers are renewed
    // here and not kept. Each lookup that finds a picture also stamps its use, which the cache's
    // eviction goes by.
    mUncheckedImage = gImageCache ? gImageCache->GetImage(m_strUnCheckedImage) : nullptr;
    Sexy::Checkbox::Paint(g);
    const bool editing = gKvManager && gKvManager->IsEditorMode();
    // The flash covers the box for 150 ms: selected at tick 1000, it still shows at 1149 and is
    // gone at 1150. The hidden flag suppresses it only in editor mode.
    if (!(editing && m_bEditorHidden) && Sexy::GetTickCount() - m_dwSelectTick < 150u) {
        g->SetColor(Sexy::Color(128, 128, 128, 128));
        g->FillRectangle(0, 0, mWidth, mHeight);
    }
    if (editing && m_bSelected)
        QueueOverlay(255);
}
