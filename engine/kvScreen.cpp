/*
 * Keeps the root widget fitted to the canvas and holds the scene-wide view as text properties. A
 * table built on first use gives each value a row number, and the getter and setter turn that
 * number back into a field or array slot. Painting fills the background and queues a second fill
 * for the overlay. Zoom and offsets are not applied here: ReadScreenZoom copies them out for
 * drawing code, and PaintTree publishes one reading for the length of a walk.
 */
#include "engine/kvScreen.h"

#include "engine/kvManager.h"
#include "platform/SexyAppBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Rows 0-1 colours, 2-11 layer widths, 12-14 the zoom, 15-42 the per-layer offsets.
constexpr int ROW_COLOR = 0;
constexpr int ROW_OVERLAY = 1;
constexpr int ROW_FIRST_WIDTH = 2;
constexpr int ROW_SCALE_POINT_X = 12;
constexpr int ROW_SCALE_POINT_Y = 13;
constexpr int ROW_SCALE = 14;
constexpr int ROW_FIRST_OFFSET = 15;
constexpr int ROW_COUNT = 43;

// The names are made at run time and the table holds pointers into their buffers, so both need
// static storage to outlive this call. The first call fills them, and later calls return the same
// table.
const kvPropertyInfo* ScreenTable() {
    static char names[ROW_COUNT][24];
    static kvPropertyInfo table[ROW_COUNT + 1];
    static bool built = false;
    if (built)
        return table;
    std::snprintf(names[ROW_COLOR], sizeof names[0], "Color");
    std::snprintf(names[ROW_OVERLAY], sizeof names[0], "OverlayColor");
    table[ROW_COLOR].type = PROPTYPE_COLOR;
    table[ROW_OVERLAY].type = PROPTYPE_COLOR;
    for (int i = 0; i < kvScreen::WIDTH_ROWS; ++i) {
        std::snprintf(names[ROW_FIRST_WIDTH + i], sizeof names[0], "Layer%dWidth", i);
        table[ROW_FIRST_WIDTH + i].type = PROPTYPE_FLOAT;
    }
    std::snprintf(names[ROW_SCALE_POINT_X], sizeof names[0], "ScalePointX");
    std::snprintf(names[ROW_SCALE_POINT_Y], sizeof names[0], "ScalePointY");
    std::snprintf(names[ROW_SCALE], sizeof names[0], "Scale");
    for (int row = ROW_SCALE_POINT_X; row <= ROW_SCALE; ++row)
        table[row].type = PROPTYPE_FLOAT;
    for (int layer = 0; layer < KV_LAYER_COUNT; ++layer) {
        // X and Y alternate, so layer 3 gets rows 21 and 22. GetPropertyText and SetPropertyText
        // undo this same arithmetic and must change with it.
        std::snprintf(names[ROW_FIRST_OFFSET + 2 * layer], sizeof names[0], "Layer%dOffsetX", layer);
        std::snprintf(names[ROW_FIRST_OFFSET + 2 * layer + 1], sizeof names[0], "Layer%dOffsetY", layer);
        table[ROW_FIRST_OFFSET + 2 * layer].type = PROPTYPE_FLOAT;
        table[ROW_FIRST_OFFSET + 2 * layer + 1].type = PROPTYPE_FLOAT;
    }
    for (int row = 0; row < ROW_COUNT; ++row)
        table[row].name = names[row];
    table[ROW_COUNT] = {nullptr, 0};
    built = true;
    return table;
}

} // namespace

kvScreen::kvScreen(const kvWidgetCreateParams* params) : kvWidgetEx<Sexy::Widget>(params, ScreenTable()) {
    FitToCanvas();
}

kvWidget* kvScreen::Create(const kvWidgetCreateParams* params) {
    return new kvScreen(params);
}

// Without a manager the base size stands in, so a screen can be built before one exists.
void kvScreen::FitToCanvas() {
    const int w = gKvManager ? gKvManager->GetCanvasWidth() : KV_BASE_WIDTH;
    const int h = gKvManager ? gKvManager->GetCanvasHeight() : KV_BASE_HEIGHT;
    SetBounds(0, 0, w, h);
}

std::string kvScreen::GetPropertyText(int index) {
    if (index == ROW_COLOR)
        return FormatPropertyColorValue(m_Color.ToARGB());
    if (index == ROW_OVERLAY)
        return FormatPropertyColorValue(m_OverlayColor.ToARGB());
    if (index >= ROW_FIRST_WIDTH && index < ROW_FIRST_WIDTH + WIDTH_ROWS)
        return FormatPropertyInt(m_iLayerWidth[index - ROW_FIRST_WIDTH]);
    if (index == ROW_SCALE_POINT_X)
        return FormatPropertyFloat(m_fScalePointX);
    if (index == ROW_SCALE_POINT_Y)
        return FormatPropertyFloat(m_fScalePointY);
    if (index == ROW_SCALE)
        return FormatPropertyFloat(m_fScale);
    // Row 22 gives (22 - 15) / 2 = layer 3 with an odd remainder, so its Y offset.
    if (index >= ROW_FIRST_OFFSET && index < ROW_COUNT) {
        const int layer = (index - ROW_FIRST_OFFSET) / 2;
        const bool isY = (index - ROW_FIRST_OFFSET) % 2 != 0;
        return FormatPropertyFloat(isY ? m_fLayerOffsetY[layer] : m_fLayerOffsetX[layer]);
    }
    return std::string();
}

void kvScreen::SetPropertyText(int index, const std::string& value, int flags) {
    // This check lets the final branch take every remaining row as an offset: without it row 43
    // would write the slot of layer 14, which has no property.
    if (index < 0 || index >= ROW_COUNT)
        return;
    const char* name = GetPropertyName(index);
    if (index == ROW_COLOR) {
        m_Color = ParseColorProperty(name, value, m_Color, flags);
    } else if (index == ROW_OVERLAY) {
        m_OverlayColor = ParseColorProperty(name, value, m_OverlayColor, flags);
    } else if (index < ROW_FIRST_WIDTH + WIDTH_ROWS) {
        // Bound by reference, so the new width is already in place when the manager recomputes the
        // positions.
        int& width = m_iLayerWidth[index - ROW_FIRST_WIDTH];
        width = ParseIntProperty(name, value, width, flags);
        if (gKvManager)
            gKvManager->UpdateAllPositions();
    } else if (index == ROW_SCALE_POINT_X) {
        m_fScalePointX = ParseFloatProperty(name, value, m_fScalePointX, flags);
    } else if (index == ROW_SCALE_POINT_Y) {
        m_fScalePointY = ParseFloatProperty(name, value, m_fScalePointY, flags);
    } else if (index == ROW_SCALE) {
        m_fScale = ParseFloatProperty(name, value, m_fScale, flags);
    } else {
        const int layer = (index - ROW_FIRST_OFFSET) / 2;
        float& slot = (index - ROW_FIRST_OFFSET) % 2 ? m_fLayerOffsetY[layer] : m_fLayerOffsetX[layer];
        slot = ParseFloatProperty(name, value, slot, flags);
    }
}

void kvScreen::Update() {
    kvWidgetEx<Sexy::Widget>::Update();
    MarkDirty();
}

int kvScreen::ReportIfInRect(kvMessage*) {
    return 0;
}

// Refits instead of returning at once, so a call made after the canvas size changed brings both
// dimensions up to date.
void kvScreen::SetWidth(int) {
    FitToCanvas();
}

void kvScreen::SetHeight(int) {
    FitToCanvas();
}

void kvScreen::DrawWidget(Sexy::Graphics* g) {
    g->SetDrawMode(Sexy::Graphics::DRAWMODE_NORMAL);
    g->SetColor(m_Color);
    g->FillRectangle(0, 0, mWidth, mHeight);
    // The tint cannot be filled here, because whatever is painted after the background would cover
    // it; DrawWidgetOverlay fills it later. With alpha 0 the fill would change nothing, so it is
    // not queued.
    if (m_OverlayColor.mAlpha != 0)
        QueueOverlay(254);
}

void kvScreen::DrawWidgetOverlay(Sexy::Graphics* g) {
    g->SetDrawMode(Sexy::Graphics::DRAWMODE_NORMAL);
    g->SetColor(m_OverlayColor);
    g->FillRectangle(0, 0, mWidth, mHeight);
}

void kvScreen::SetLeft(float) {
    m_fLeft = 0.0f;
}

void kvScreen::SetTop(float) {
    m_fTop = 0.0f;
}

void kvScreen::GetScreenTransform(float* x, float* y, float* scale) const {
    *x = mX;
    *y = mY;
    *scale = 1.0f;
}

void kvScreen::PaintTree(Sexy::Graphics* g) {
    // Every widget below asks for its place at least once a frame, some three times; the
    // hook is asked once, and an inner walk (a picture of the screen drawn during a frame)
    // reads it again and leaves the outer walk's when it ends.
    struct Scope {
        kvScreenZoom zoom;
        // Member initialisers run before the constructor body, so this saves the outer walk's
        // pointer before it is replaced.
        const kvScreenZoom* outer = gKvPaintZoom;
        Scope() {
            ReadAppScreenZoom(&zoom);
            gKvPaintZoom = &zoom;
        }
        // Runs when PaintTree returns. The zoom lives in this stack frame, so the global pointer
        // must not stay on it.
        ~Scope() { gKvPaintZoom = outer; }
    } scope;
    kvWidgetEx<Sexy::Widget>::PaintTree(g);
}

void kvScreen::UpdatePosition() {
    MoveTo(0, 0);
}

int kvScreen::GetLayerWidthValue(int i) const {
    return i >= 0 && i < WIDTH_ROWS ? m_iLayerWidth[i] : 0;
}

void ReadScreenZoom(float* x, float* y, float* scale, float* offsetsX, float* offsetsY) {
    // Asked for every widget drawn: one look-up the manager keeps, and the arrays copied whole.
    const kvWidget* found = gKvManager != nullptr ? gKvManager->FindScreenWidget() : nullptr;
    const kvScreen* screen = static_cast<const kvScreen*>(found);
    // A null result stays null through the cast, so this one test covers both a missing manager
    // and a missing screen.
    if (screen == nullptr) {
        *x = 0.0f;
        *y = 0.0f;
        *scale = 1.0f;
        if (offsetsX)
            std::fill(offsetsX, offsetsX + kvScreen::OFFSET_COUNT, 0.0f);
        if (offsetsY)
            std::fill(offsetsY, offsetsY + kvScreen::OFFSET_COUNT, 0.0f);
        return;
    }
    *x = screen->m_fScalePointX + float(GetWidescreenOffset());
    *y = screen->m_fScalePointY;
    *scale = screen->m_fScale < 0.01f ? 1.0f : screen->m_fScale;
    // Here sizeof takes the member array, so all 16 floats are copied and a non-null buffer must
    // have room for OFFSET_COUNT entries.
    if (offsetsX)
        std::memcpy(offsetsX, screen->m_fLayerOffsetX, sizeof screen->m_fLayerOffsetX);
    if (offsetsY)
        std::memcpy(offsetsY, screen->m_fLayerOffsetY, sizeof screen->m_fLayerOffsetY);
}
