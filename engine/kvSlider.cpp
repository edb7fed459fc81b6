/*
 * Keeps a stock slider's pictures in step with names set from a layout. Property calls store the
 * names as text, and rows that are not strings go to the common handling in the base class.
 * DrawWidget then turns the names into cache pictures at each paint, so a changed name needs no
 * further call to take effect.
 */
#include "engine/kvSlider.h"

#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvWidgetExImpl.h"

template class kvWidgetEx<Sexy::Slider>;

namespace {

// The order must match the Row values below, since an index picks both the name here and the case
// in the switches. The null row ends the table.
const kvPropertyInfo kSliderProperties[] = {
    {"Top", PROPTYPE_FLOAT},          {"Left", PROPTYPE_FLOAT},           {"Width", PROPTYPE_INT},
    {"Height", PROPTYPE_INT},         {"zOrder", PROPTYPE_INT},           {"OnClickCallback", PROPTYPE_STRING},
    {"Visible", PROPTYPE_INT},        {"TrackImage", PROPTYPE_STRING},    {"ThumbImage", PROPTYPE_STRING},
    {"Layer", PROPTYPE_INT},          {"ThumbOverImage", PROPTYPE_STRING}, {nullptr, 0},
};

enum Row {
    ROW_TOP, ROW_LEFT, ROW_WIDTH, ROW_HEIGHT, ROW_ZORDER, ROW_ON_CLICK, ROW_VISIBLE, ROW_TRACK_IMAGE,
    ROW_THUMB_IMAGE, ROW_LAYER, ROW_THUMB_OVER_IMAGE,
};
static_assert(ROW_THUMB_OVER_IMAGE == kvSlider::PROPERTY_COUNT - 1, "the table has 11 rows");

} // namespace

kvSlider::kvSlider(const kvWidgetCreateParams* params)
    : kvWidgetEx<Sexy::Slider>(params, kSliderProperties, nullptr, nullptr, 0, nullptr) {
    mListener = this;
    mZOrder = 1;
}

kvWidget* kvSlider::Create(const kvWidgetCreateParams* params) { return new kvSlider(params); }

std::string kvSlider::GetPropertyText(int index) {
    std::string common;
    if (GetCommonProperty(index, &common))
        return common;
    switch (index) {
    case ROW_ON_CLICK: return m_strOnClick;
    case ROW_TRACK_IMAGE: return m_strTrackImage;
    case ROW_THUMB_IMAGE: return m_strThumbImage;
    case ROW_THUMB_OVER_IMAGE: return m_strThumbOverImage;
    default: return std::string();
    }
}

void kvSlider::SetPropertyText(int index, const std::string& value, int flags) {
    if (index < 0 || index >= PROPERTY_COUNT)
        return;
    // The range check above has to come first, because the index is used on the table here.
    const char* name = kSliderProperties[index].name;
    auto text = [&](std::string* field) { *field = NotifyStringChange(name, *field, value, flags); };
    switch (index) {
    case ROW_ON_CLICK: text(&m_strOnClick); return;
    case ROW_TRACK_IMAGE: text(&m_strTrackImage); return;
    case ROW_THUMB_IMAGE: text(&m_strThumbImage); return;
    case ROW_THUMB_OVER_IMAGE: text(&m_strThumbOverImage); return;
    default: SetCommonProperty(index, value, flags); return;
    }
}

void kvSlider::DrawWidget(Sexy::Graphics* g) {
    (void)g;
    // Without a cache the pictures stay as the last paint left them.
    if (!gImageCache)
        return;
    mTrackImage = gImageCache->GetImage(m_strTrackImage);
    // With Left 10 and Width 100, a mouse x of 10 or 110 still counts as over, and 111 does not.
    const int mx = GetMouseX(), my = GetMouseY();
    const bool over = float(mx) >= GetLeft() && float(mx) <= GetLeft() + float(mWidth) && float(my) >= GetTop() &&
                      float(my) <= GetTop() + float(mHeight);
    mThumbImage = gImageCache->GetImage(over && !m_strThumbOverImage.empty() ? m_strThumbOverImage : m_strThumbImage);
}
