/*
 * Draws a sine-based wave as a run of line segments, each one pixel wide. The property getter and
 * setter share the row numbers of a fixed table, leaving position, size and similar rows to the
 * common property code. The remaining rows include the shape, amplitude, frequency and phase that
 * CurveY reads, and DrawWidget asks CurveY for the height at each visible column.
 */
#include "engine/kvSinus.h"

#include "engine/kvMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

const kvPropertyInfo kSinusProperties[] = {
    {"Top", PROPTYPE_FLOAT},
    {"Left", PROPTYPE_FLOAT},
    {"Width", PROPTYPE_INT},
    {"Height", PROPTYPE_INT},
    {"zOrder", PROPTYPE_INT},
    {"Image", PROPTYPE_STRING},
    {"AdditiveBlending", PROPTYPE_INT},
    {"Color", PROPTYPE_COLOR},
    {"Visible", PROPTYPE_INT},
    {"Layer", PROPTYPE_INT},
    {"f_type", PROPTYPE_INT},
    {"f_amp", PROPTYPE_FLOAT},
    {"f_freq", PROPTYPE_FLOAT},
    {"f_offset", PROPTYPE_FLOAT},
    {nullptr, 0},
};

enum Row {
    // Starts at 5 because the common property code handles rows 0 to 4. The order must match the
    // table, since these numbers index it.
    ROW_IMAGE = 5, ROW_ADDITIVE, ROW_COLOR, ROW_VISIBLE, ROW_LAYER, ROW_TYPE, ROW_AMP, ROW_FREQ, ROW_OFFSET,
};
static_assert(ROW_OFFSET == kvSinus::PROPERTY_COUNT - 1, "the table has 14 rows");

} // namespace

kvSinus::kvSinus(const kvWidgetCreateParams* params) : kvWidgetEx<Sexy::Widget>(params, kSinusProperties) {
    SetBounds(-168.0f, 0.0f, 100, 100);
    m_fLeft = -168.0f;
    mZOrder = 1;
    m_Color = Sexy::Color(255, 255, 255, 255);
}

kvWidget* kvSinus::Create(const kvWidgetCreateParams* params) { return new kvSinus(params); }

std::string kvSinus::GetPropertyText(int index) {
    std::string common;
    if (GetCommonProperty(index, &common))
        return common;
    switch (index) {
    case ROW_IMAGE: return m_strImage;
    case ROW_ADDITIVE: return FormatPropertyInt(m_bAdditive ? 1 : 0);
    case ROW_COLOR: return FormatPropertyColorValue(m_Color.ToARGB());
    case ROW_TYPE: return FormatPropertyInt(m_iType);
    case ROW_AMP: return FormatPropertyFloat(m_fAmp);
    case ROW_FREQ: return FormatPropertyFloat(m_fFreq);
    case ROW_OFFSET: return FormatPropertyFloat(m_fOffset);
    default: return std::string();
    }
}

void kvSinus::SetPropertyText(int index, const std::string& value, int flags) {
    if (index < 0 || index >= PROPERTY_COUNT)
        return;
    const char* name = kSinusProperties[index].name;
    switch (index) {
    case ROW_IMAGE: m_strImage = NotifyStringChange(name, m_strImage, value, flags); return;
    case ROW_ADDITIVE: m_bAdditive = ParseFlagProperty(name, value, m_bAdditive, flags); return;
    case ROW_COLOR: m_Color = ParseColorProperty(name, value, m_Color, flags); return;
    case ROW_TYPE: m_iType = ParseIntProperty(name, value, m_iType, flags); return;
    case ROW_AMP: m_fAmp = ParseFloatProperty(name, value, m_fAmp, flags); return;
    case ROW_FREQ: m_fFreq = ParseFloatProperty(name, value, m_fFreq, flags); return;
    case ROW_OFFSET: m_fOffset = ParseFloatProperty(name, value, m_fOffset, flags); return;
    default: SetCommonProperty(index, value, flags); return;
    }
}

float kvSinus::CurveY(float u) const {
    const float w = KV_TWO_PI * u * m_fFreq;
    const float p = m_fOffset;
    float c = 0.0f;
    switch (m_iType) {
    case 0: c = std::sin(w + p); break;
    // The half-speed term makes the pattern repeat after two turns of w, and the sum can exceed
    // m_fAmp.
    case 1: c = std::sin(0.5f * w + p) + std::sin(w + p); break;
    case 2: c = std::cos(0.5f * w + p) + std::sin(w + p) + std::sin(w) / 3.0f; break;
    default: c = 0.0f; break;
    }
    return m_fAmp * c + float(mHeight / 2);
}

void kvSinus::DrawWidget(Sexy::Graphics* g) {
    ClipToLayer(g);
    g->SetDrawMode(Sexy::GraphicsState::DRAWMODE_NORMAL);
    g->SetColor(m_Color);
    const int W = mWidth;
    if (W <= 0)
        return;
    const float width = float(W);
    // Segments left or right of the clip draw nothing: only the visible columns are walked,
    // so a very wide wave costs no more than the screen it covers.
    const Sexy::Rect clip = g->GetClipRect();
    const int64_t first = std::max<int64_t>(0, int64_t(clip.mX) - 2);
    // The wave runs on to twice the width, where u reaches 2. 64-bit sums keep a huge width from
    // overflowing. A clip starting at 300 and 400 wide gives columns 298 to 701 if the wave is
    // that long.
    const int64_t last = std::min<int64_t>(2 * int64_t(W), int64_t(clip.mX) + clip.mWidth + 2);
    if (clip.IsEmpty() || first >= last)
        return;
    int y0 = TruncateToInt(CurveY(float(first) / width));
    for (int64_t i = first; i < last; ++i) {
        // Each end becomes the next start, so the segments join and CurveY runs once per column.
        const int y1 = TruncateToInt(CurveY(float(i + 1) / width));
        g->DrawLineSegment(float(i), float(y0), float(i + 1), float(y1));
        y0 = y1;
    }
}
