/*
 * Keeps one checked flag that clicks and callers both change through SetChecked, while Paint only
 * reads it to choose between a picture and a drawn box.
 */
#include "platform/Checkbox.h"

#include "platform/ControlCursor.h"
#include "platform/Graphics.h"
#include "platform/Image.h"

namespace Sexy {

Checkbox::Checkbox(Image* uncheckedImage, Image* checkedImage, int id, CheckboxListener* listener)
    : mListener(listener), mId(id), mUncheckedImage(uncheckedImage), mCheckedImage(checkedImage) {}

void Checkbox::SetChecked(bool checked, bool tellListener) {
    // The flag is stored before the listener is called, so a listener that asks IsChecked already
    // sees the new state. Setting the value it already has still redraws and still notifies.
    mChecked = checked;
    MarkDirty();
    if (tellListener && mListener != nullptr)
        mListener->OnCheckboxToggled(mId, mChecked);
}

void Checkbox::Paint(Graphics* g) {
    Image* picture = mChecked ? mCheckedImage : mUncheckedImage;
    if (picture != nullptr) {
        g->DrawImage(picture, 0, 0);
        return;
    }
    // The plain box keeps its own colours: it stands in for a missing picture.
    Graphics box(*g);
    box.SetColorizeImages(false);
    box.SetColor(Color(235, 235, 235, 255));
    box.FillRectangle(0, 0, mWidth, mHeight);
    box.SetColor(Color(40, 40, 40, 255));
    box.DrawRect(0, 0, mWidth - 1, mHeight - 1);
    // The insets use integer division and are taken off both sides, so the inner square stays
    // centred: a width of 18 gives an inset of 4 and an inner width of 10.
    if (mChecked)
        box.FillRectangle(mWidth / 4, mHeight / 4, mWidth - 2 * (mWidth / 4), mHeight - 2 * (mHeight / 4));
}

void Checkbox::OnMouseButtonDown(int x, int y, int button, int clickCount) {
    (void)x;
    (void)y;
    (void)clickCount;
    if (button == MOUSE_LEFT)
        SetChecked(!mChecked, true);
}

void Checkbox::OnMouseEnter() { SetControlCursor("hand"); }

void Checkbox::OnMouseLeave() { SetControlCursor("arrow"); }

} // namespace Sexy
