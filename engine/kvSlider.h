#pragma once
// The engine's slider, class "Slider": the stock horizontal slider (platform/Slider.h) in a
// layout, with its track and thumb pictures taken from the image cache by name, and another
// thumb picture ("ThumbOverImage") while the mouse is over the slider. The value (0..1) is
// not a property: game code takes the framework slider with GetSexyWidget(), puts its own
// Sexy::SliderListener into mListener, and sets and reads the value there. The kv slider is
// the listener to begin with and ignores the news; it never runs "OnClickCallback".
//
// The pictures are looked up after the framework has painted, so what a paint sets shows
// from the next paint on, and a fresh slider has no thumb to press until it has painted once.

#include "engine/kvWidgetEx.h"
#include "platform/Slider.h"

#include <string>

extern template class kvWidgetEx<Sexy::Slider>;

class kvSlider : public kvWidgetEx<Sexy::Slider>, public Sexy::SliderListener {
public:
    static constexpr int PROPERTY_COUNT = 11;

    // Horizontal, value 0, no pictures, this object as the listener; zOrder 1.
    explicit kvSlider(const kvWidgetCreateParams* params);
    // The registry's factory for "Slider".
    static kvWidget* Create(const kvWidgetCreateParams* params);

    // ---- kvWidget ----
    // Rows: "Top", "Left", "Width", "Height", "zOrder", "OnClickCallback", "Visible",
    // "TrackImage", "ThumbImage", "Layer", "ThumbOverImage".
    std::string GetPropertyText(int index) override;
    void SetPropertyText(int index, const std::string& value, int flags) override;

    // ---- kvWidgetEx ----
    // Picks the pictures for the next paint: the track, and the thumb-over picture when the
    // mouse (layout coordinates) is within Left..Left + Width, Top..Top + Height, edges
    // included, and one is named; else the thumb.
    void DrawWidget(Sexy::Graphics* g) override;

    std::string m_strTrackImage;       // "TrackImage"
    std::string m_strThumbImage;       // "ThumbImage"
    std::string m_strThumbOverImage;   // "ThumbOverImage"; empty: none
    std::string m_strOnClick;          // "OnClickCallback", stored only
};
