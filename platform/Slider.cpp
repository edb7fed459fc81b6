/*
 * Turns mouse presses and drags into a value from 0 to 1 and draws the track and thumb from it.
 * The mouse handlers go through ChangeValue, which stores by way of SetValue and calls the
 * listener only on a difference. GetThumbX turns the value back into pixels for painting and for
 * hit testing, so both agree. mDragging and mRelX carry a grab from press to release.
 */
#include "platform/Slider.h"

#include "platform/ControlCursor.h"
#include "platform/Graphics.h"
#include "platform/Image.h"

#include <cmath>

namespace Sexy {

namespace {

double Clamp01(double value) {
    if (!(value >= 0.0))   // negative or not a number
        return 0.0;
    return value > 1.0 ? 1.0 : value;
}

} // namespace

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage) {}

void Slider::SetValue(double value) {
    mVal = Clamp01(value);
    MarkDirty();
}

void Slider::ChangeValue(double value) {
    // Compared after clamping, so dragging further past an end stays silent: at 1.0, a request for
    // 1.3 stores 1.0 again.
    const double old = mVal;
    SetValue(value);
    if (mVal != old && mListener != nullptr)
        mListener->OnSliderValue(mId, mVal);
}

int Slider::GetThumbX() const {
    if (mThumbImage == nullptr)
        return 0;
    return int(mVal * double(mWidth - mThumbImage->GetWidth()));
}

void Slider::Paint(Graphics* g) {
    if (mTrackImage != nullptr) {
        // The division remainder goes to the middle: a picture 32 wide gives ends of 10 and a
        // middle of 12.
        const int cap = mTrackImage->GetWidth() / 3;
        const int h = mTrackImage->GetHeight();
        const int y = (mHeight - h) / 2;
        if (cap > 0) {
            const int middle = mTrackImage->GetWidth() - 2 * cap;
            g->DrawImage(mTrackImage, 0, y, Rect(0, 0, cap, h));
            // The clip on this copy cuts the last tile where the right end begins.
            Graphics inner(*g);
            inner.ClipRect(cap, y, mWidth - 2 * cap, h);
            for (int x = cap; x < mWidth - cap && middle > 0; x += middle)
                inner.DrawImage(mTrackImage, x, y, Rect(cap, 0, middle, h));
            g->DrawImage(mTrackImage, mWidth - cap, y, Rect(cap + middle, 0, cap, h));
        }
    } else {
        Graphics bar(*g);
        bar.SetColor(Color(160, 160, 160, 255));
        bar.FillRectangle(0, mHeight / 2 - 2, mWidth, 4);
    }
    if (mThumbImage != nullptr)
        g->DrawImage(mThumbImage, GetThumbX(), (mHeight - mThumbImage->GetHeight()) / 2);
}

void Slider::OnMouseButtonDown(int x, int y, int button, int clickCount) {
    (void)y;
    (void)clickCount;
    if (button != MOUSE_LEFT || mThumbImage == nullptr)
        return;
    const int thumbX = GetThumbX();
    if (x >= thumbX && x < thumbX + mThumbImage->GetWidth()) {
        mDragging = true;
        // Keeping the grab offset stops the thumb from jumping to the pointer on the first drag.
        mRelX = x - thumbX;
        if (mListener != nullptr)
            mListener->OnSliderGrabbed(mId);
        return;
    }
    if (mWidth > 0)
        ChangeValue(double(x) / double(mWidth));
}

void Slider::OnMouseButtonUp(int x, int y, int button, int clickCount) {
    (void)x;
    (void)y;
    (void)clickCount;
    if (button != MOUSE_LEFT || !mDragging)
        return;
    // Cleared before the calls, so a listener that asks IsDragging gets false.
    mDragging = false;
    if (mListener != nullptr) {
        mListener->OnSliderValue(mId, mVal);
        mListener->OnSliderReleased(mId);
    }
    MarkDirty();
}

void Slider::OnMouseDrag(int x, int y) {
    (void)y;
    if (!mDragging || mThumbImage == nullptr)
        return;
    const int travel = mWidth - mThumbImage->GetWidth();
    // Width 200, thumb 20, grabbed 5 in: x 95 gives 90 / 180 = 0.5. A thumb as wide as the slider
    // has no travel, and 0 avoids the division.
    ChangeValue(travel > 0 ? double(x - mRelX) / double(travel) : 0.0);
}

void Slider::OnMouseMove(int x, int y) {
    (void)x;
    (void)y;
    SetControlCursor("hand");
}

void Slider::OnMouseLeave() {
    if (!mDragging)
        SetControlCursor("arrow");
}

} // namespace Sexy
