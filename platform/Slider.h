#pragma once
// The stock horizontal slider: a track picture and a thumb picture, value 0..1. Our plain
// behaviour:
// - the track is drawn across the whole width, vertically centred: its picture is three
//   equal columns (left end, middle, right end) whose middle is tiled between the ends; a
//   slider without a track picture draws a plain 4-pixel bar;
// - the thumb is drawn at value x (width - thumb width), vertically centred; without a thumb
//   picture there is no thumb, and a press does nothing;
// - a left press on the thumb grabs it (OnSliderGrabbed); a left press elsewhere sets the
//   value to x / width (clamped; OnSliderValue when it changed) and grabs nothing;
// - dragging a grabbed thumb sets value = (x - grab offset) / (width - thumb width), clamped
//   to 0..1; OnSliderValue hears only changes;
// - releasing a grabbed thumb reports the value once more, then OnSliderReleased;
// - the mouse over it shows the hand cursor; leaving brings the arrow back unless dragging.
// The pictures are not owned.

#include "platform/Widget.h"

namespace Sexy {

class Image;

class SliderListener {
public:
    virtual ~SliderListener() = default;
    // The value of the slider with this id changed (or was reported on release).
    virtual void OnSliderValue(int id, double value) {
        (void)id;
        (void)value;
    }
    // The thumb was grabbed.
    virtual void OnSliderGrabbed(int id) { (void)id; }
    // The grabbed thumb was let go.
    virtual void OnSliderReleased(int id) { (void)id; }
};

class Slider : public Widget {
public:
    Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener);

    // Places the thumb: the value held to 0..1 (not a number counts as 0); no listener call.
    virtual void SetValue(double value);
    double GetValue() const { return mVal; }
    bool IsDragging() const { return mDragging; }
    // The thumb's left edge at the current value (0 without a thumb picture).
    int GetThumbX() const;

    void Paint(Graphics* g) override;
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;
    void OnMouseButtonUp(int x, int y, int button, int clickCount) override;
    void OnMouseDrag(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseLeave() override;

    SliderListener* mListener;
    int mId;
    double mVal = 0.0;
    Image* mTrackImage;
    Image* mThumbImage;
    bool mHorizontal = true;       // the only orientation the game uses
    bool mDragging = false;
    int mRelX = 0;                 // where on the thumb it was grabbed

private:
    // Sets the value and tells the listener when it changed.
    void ChangeValue(double value);
};

} // namespace Sexy
