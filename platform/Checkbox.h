#pragma once
// The stock check box: a picture for each state, toggled by a left click, which tells the
// listener (id, new state). Our plain behaviour:
// - a left press flips the checked flag, tells the listener when there is one and asks for
//   a redraw; other buttons do nothing; SetChecked changes the flag without a click;
// - painting draws the picture of the current state at the widget's top-left corner in the
//   graphics colour and colourise setting the caller chose; without that picture it draws
//   the plain box: a light square with a dark outline, and a dark inner square when checked;
// - the mouse over it shows the hand cursor (ControlCursor.h).
// The pictures are not owned.

#include "platform/Widget.h"

namespace Sexy {

class Image;

class CheckboxListener {
public:
    virtual ~CheckboxListener() = default;
    // The box with this id was clicked and is now in this state.
    virtual void OnCheckboxToggled(int id, bool checked) {
        (void)id;
        (void)checked;
    }
};

class Checkbox : public Widget {
public:
    Checkbox(Image* uncheckedImage, Image* checkedImage, int id, CheckboxListener* listener);

    // Sets the flag; the listener hears of it only when tellListener is set.
    virtual void SetChecked(bool checked, bool tellListener = false);
    bool IsChecked() const { return mChecked; }

    void Paint(Graphics* g) override;
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    CheckboxListener* mListener;
    int mId;
    bool mChecked = false;
    Image* mUncheckedImage;
    Image* mCheckedImage;
};

} // namespace Sexy
