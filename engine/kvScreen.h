#pragma once
// The root widget of every layout, class "Screen", named "Screen": every widget that names
// no parent hangs under it. It covers the whole canvas, paints the background colour, can
// lay a translucent colour over everything (the HUD included), and holds the scene-wide
// view: the width of each parallax layer (how far layers scroll) and the zoom of layer 0
// with per-layer drawing offsets (read by the application's screen-zoom hook). It survives
// UnloadAllLayouts and is reused by every later layout.

#include "engine/kvManager.h"
#include "engine/kvWidgetEx.h"

class kvScreen : public kvWidgetEx<Sexy::Widget> {
public:
    static constexpr int OFFSET_COUNT = 16;   // entries 14 and 15 have no property and stay 0
    static constexpr int WIDTH_ROWS = 10;     // layers 10-13 have no width property

    explicit kvScreen(const kvWidgetCreateParams* params);
    // The registry's factory for "Screen".
    static kvWidget* Create(const kvWidgetCreateParams* params);

    // Rows: "Color", "OverlayColor" (colours), "Layer0Width".."Layer9Width" (float rows whose
    // text is an int; setting them updates every position), "ScalePointX", "ScalePointY",
    // "Scale", then "Layer0OffsetX", "Layer0OffsetY" .. "Layer13OffsetY" (floats).
    std::string GetPropertyText(int index) override;
    void SetPropertyText(int index, const std::string& value, int flags) override;

    // The screen is redrawn, with everything on it, every update.
    void Update() override;
    // Never answers editor rectangle queries.
    int ReportIfInRect(kvMessage* query) override;
    // The screen always covers the canvas: the arguments are ignored.
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    // Background fill; queues the overlay (priority 254) when its alpha is not 0.
    void DrawWidget(Sexy::Graphics* g) override;
    void DrawWidgetOverlay(Sexy::Graphics* g) override;
    // The screen never moves.
    void SetLeft(float x) override;
    void SetTop(float y) override;
    float GetLayerScrollX() override { return 0.0f; }
    float GetLayerOffsetY() override { return 0.0f; }
    void UpdatePosition() override;
    // The screen holds the layers and is not zoomed itself: its layer-0 children each zoom
    // about the scale point, and a zoomed container would move every layer along with them.
    void GetScreenTransform(float* x, float* y, float* scale) const override;
    // Draws the tree with the zoom read once for the whole walk (gKvPaintZoom).
    void PaintTree(Sexy::Graphics* g) override;

    // Width of layer i (0 for 10-13 and outside the range).
    int GetLayerWidthValue(int i) const;

    // The background colour is the engine part's m_Color, (0, 0, 0, 255) at construction.
    Sexy::Color m_OverlayColor = Sexy::Color(0, 0, 0, 0);   // laid over all widgets
    int m_iLayerWidth[KV_LAYER_COUNT] = {};
    float m_fScalePointX = 0.0f, m_fScalePointY = 0.0f;     // zoom centre of layer 0, scene coordinates
    float m_fScale = 1.0f;                                   // zoom of layer 0
    float m_fLayerOffsetX[OFFSET_COUNT] = {};
    float m_fLayerOffsetY[OFFSET_COUNT] = {};

private:
    void FitToCanvas();
};

// The screen zoom as the application's GetScreenZoom hook gives it: from the widget named
// "Screen", point (ScalePointX + wide-screen offset, ScalePointY), scale (below 0.01 taken
// as 1) and the two 16-entry offset arrays; without one point (0, 0), scale 1, zero offsets.
// The arrays may be null.
void ReadScreenZoom(float* x, float* y, float* scale, float* offsetsX, float* offsetsY);
