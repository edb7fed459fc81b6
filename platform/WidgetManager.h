#pragma once
// The root of the widget tree: routes mouse and keyboard input to widgets (after the
// application's hooks), keeps the pressed widget, the widget under the mouse and the focus
// widget, paints the tree and the overlay queue, and deletes queued widgets after a step.

#include "platform/Widget.h"

#include <set>
#include <vector>

namespace Sexy {

class SexyAppBase;
class MemoryImage;

class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(SexyAppBase* app);
    ~WidgetManager() override;

    // Input, in canvas coordinates; click counts as in Widget::MouseDown.
    void MouseDown(int x, int y, int clickCount);
    void MouseUp(int x, int y, int clickCount);
    void MouseMove(int x, int y);
    void MouseDrag(int x, int y);
    void MouseWheel(int delta);
    void MouseExit();
    void RefreshMouseOver();
    void KeyChar(char c);
    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);

    // One fixed step over the whole tree, then the deferred deletions. True when a widget
    // changed (the count the application keeps).
    bool UpdateFrame();
    void RunFractionalUpdate(float fraction);
    // Paints the tree into the image, then the queued overlays in ascending priority.
    void DrawScreen(MemoryImage* screen);

    // The topmost enabled widget under the canvas point, or null.
    Widget* FindWidgetAt(int x, int y, int* localX = nullptr, int* localY = nullptr);
    void SetFocus(Widget* widget);
    Widget* GetFocusWidget() const { return mFocusWidget; }
    Widget* GetPressedWidget() const { return mPressedWidget; }
    Widget* GetOverWidget() const { return mOverWidget; }

    // Deletes the widget after the current step (or at once when no step is running);
    // deleting twice is harmless.
    void QueueWidgetDeletion(Widget* widget);
    // Forgets every pointer to the widget and its subtree (pressed, over, focus, overlays).
    void DisownWidget(Widget* widget);
    void QueueOverlay(Widget* widget, int priority);

    SexyAppBase* mApp;
    int mLastMouseX = 0, mLastMouseY = 0;
    bool mMouseIn = false;
    int mDownButtons = 0;          // buttons held: left 1, right 2, middle 4
    int mActualDownButtons = 0;    // buttons held over the pressed widget
    int mLastDownButtonId = 0;     // left 1, right -1, middle 2
    Widget* mPressedWidget = nullptr;
    Widget* mOverWidget = nullptr;
    Widget* mFocusWidget = nullptr;

private:
    struct Overlay { Widget* widget; int priority; int order; };
    std::vector<Overlay> mOverlays;
    std::vector<Widget*> mDeleteQueue;
    bool mInUpdate = false;
    int mOverlayOrder = 0;
    void SetOverWidget(Widget* widget);
    void FlushDeletions();
};

} // namespace Sexy
