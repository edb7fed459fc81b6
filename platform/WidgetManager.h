#pragma once
// The root of the widget tree: routes mouse and keyboard input to widgets (after the
// application's hooks), keeps the pressed widget, the widget under the mouse and the focus
// widget, paints the tree and the overlay queue, and deletes queued widgets after a step.
//
// Deferred deletion: a queued widget leaves the tree at once (it is neither drawn nor hit
// any more) but its object lives until the current step, input event or pass of the main
// loop has run to its end; then the queue is emptied. Game code deletes widgets from inside their own handlers (a
// scene change inside a click), so nothing is ever freed while widget code is running.

#include "platform/Widget.h"

#include <set>
#include <vector>

namespace Sexy {

class SexyAppBase;
class MemoryImage;

// Watches DrawScreen, for tests that ask what the player sees: told when a frame starts, and
// around the own painting of every container (its Paint, without its children) and every
// overlay, with the graphics it paints through. What lies on top at a point is the last
// painting that changed its pixel; the observer reads the pixels from the image of OnFrameStart.
class PaintObserver {
public:
    virtual ~PaintObserver() = default;
    // Before the tree is painted into the image.
    virtual void OnFrameStart(const MemoryImage& screen) = 0;
    // Around one paint; overlay is true for a queued overlay's PaintOverlay.
    virtual void OnPaintStart(const WidgetContainer* painter, const Graphics& g, bool overlay) = 0;
    virtual void OnPaintEnd(const WidgetContainer* painter, const Graphics& g, bool overlay) = 0;
};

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
    // The zoom scale PaintTree clips with: the application's GetScreenZoom, asked once per
    // DrawScreen (the game answers it by a name look-up, too dear for every container), or
    // at each call outside one.
    float GetPaintZoomScale();

    // The topmost widget under the canvas point, disabled or not, or null.
    Widget* FindWidgetAt(int x, int y, int* localX = nullptr, int* localY = nullptr);
    // The same, but null when that widget is disabled (a disabled widget still covers what
    // lies below it): what the mouse may press.
    Widget* FindEnabledWidgetAt(int x, int y, int* localX = nullptr, int* localY = nullptr);
    void SetFocus(Widget* widget);
    Widget* GetFocusWidget() const { return mFocusWidget; }
    Widget* GetPressedWidget() const { return mPressedWidget; }
    Widget* GetOverWidget() const { return mOverWidget; }

    // Detaches the widget now and deletes it at the next safe point: the end of the current
    // step, input event or pass of the main loop (or FlushDeletions); queueing twice is
    // harmless.
    void QueueWidgetDeletion(Widget* widget);
    // Deletes every queued widget now (the manager does this at its safe points).
    void FlushDeletions();
    bool IsDeletionQueued(const Widget* widget) const;
    // Forgets every pointer to the widget and its subtree (pressed, over, focus, overlays).
    void DisownWidget(Widget* widget);
    void QueueOverlay(Widget* widget, int priority);
    // The observer of the following DrawScreen calls (not owned; null for none).
    void SetPaintObserver(PaintObserver* observer) { mPaintObserver = observer; }
    PaintObserver* GetPaintObserver() const { return mPaintObserver; }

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
    std::vector<Overlay> mDrawingOverlays;
    std::vector<Widget*> mDeleteQueue;
    bool mInUpdate = false;
    int mDispatchDepth = 0;        // input entries on the stack (a move runs a drag inside)
    int mOverlayOrder = 0;
    PaintObserver* mPaintObserver = nullptr;
    bool mPaintZoomKnown = false;  // inside DrawScreen: mPaintZoomScale holds the answer
    float mPaintZoomScale = 1;
    // The stock mouse-over update: the widget at the point becomes the widget under the
    // mouse; the old one gets its leave, the new one its enter.
    void UpdateMouseOver(int x, int y);
    // Makes the widget the one under the mouse, with leave and enter.
    void SetOverWidget(Widget* widget);
    Widget* WidgetAt(int x, int y, int* localX, int* localY);
    void LocalPoint(const Widget* widget, int x, int y, int* localX, int* localY) const;
    void BeginDispatch() { ++mDispatchDepth; }
    void EndDispatch();
    void ForgetQueuedDeletion(Widget* widget);
    friend class Widget;
};

} // namespace Sexy
