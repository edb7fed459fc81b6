#pragma once
// The wave line, class "Sinus": a one-pixel polyline in one colour following one of three
// periodic curves with an amplitude, a frequency (periods per widget width) and a phase.
// The curve is centred on half the widget's height and runs over twice its width, to the
// right; an animation of "f_offset" over 2 pi makes the wave travel and loop seamlessly.
// It never takes the mouse.

#include "engine/kvWidgetEx.h"

#include <string>

class kvSinus : public kvWidgetEx<Sexy::Widget> {
public:
    static constexpr int PROPERTY_COUNT = 14;

    explicit kvSinus(const kvWidgetCreateParams* params);
    // The registry's factory for "Sinus".
    static kvWidget* Create(const kvWidgetCreateParams* params);

    // ---- kvWidget ----
    std::string GetPropertyText(int index) override;
    void SetPropertyText(int index, const std::string& value, int flags) override;

    // ---- Framework ----
    // Never: the wave is decoration over whatever lies beneath it.
    bool HitTestPoint(int x, int y) override { (void)x; (void)y; return false; }

    // ---- kvWidgetEx ----
    // 2 x width line segments from (i, y(i / width)) to (i + 1, y((i + 1) / width)).
    void DrawWidget(Sexy::Graphics* g) override;

    // The curve's y in widget pixels (not truncated) at u = x / width: "f_amp" times the
    // form's value plus half the height (integer half). Forms: 0 sin(w + p); 1 sin(w/2 + p)
    // + sin(w + p); 2 cos(w/2 + p) + sin(w + p) + sin(w)/3; any other a flat line; with
    // w = 2 pi u "f_freq" and p = "f_offset".
    float CurveY(float u) const;

    // Fields, with their property names ("Color" is m_Color).
    std::string m_strImage;     // "Image", stored only
    bool m_bAdditive = false;   // "AdditiveBlending", stored only
    int m_iType = 0;            // "f_type"
    float m_fAmp = 100.0f;      // "f_amp", pixels
    float m_fFreq = 1.0f;       // "f_freq", periods per widget width
    float m_fOffset = 0.0f;     // "f_offset", radians
};
