/*
 * Turns canvas input into calls on single widgets, steps and paints the tree, and empties the
 * deletion queue once no widget code is running. Input, the fractional update and painting each
 * run between BeginDispatch and EndDispatch, while UpdateFrame raises mInUpdate; the queue is
 * emptied when the last of these ends. Handlers may remove or delete widgets at any moment, so
 * DisownWidget clears the pressed, hovered, focused and overlay pointers, and code that calls a
 * handler reads those members again afterwards rather than rely on an older copy.
 */
#include "platform/WidgetManager.h"

#include "platform/Graphics.h"
#include "platform/Image.h"
#include "platform/SexyAppBase.h"

#include <algorithm>

namespace Sexy {

WidgetManager::WidgetManager(SexyAppBase* app) : mApp(app) {
    mWidgetManager = this;
    // The root draws nothing and the canvas bounds it anyway.
    mClip = false;
}

WidgetManager::~WidgetManager() {
    // Queued widgets have already left the tree, so the loop below would not reach them. Those
    // still attached are only detached, since the manager does not own them.
    FlushDeletions();
    // Detach while this object's members still exist: RemoveWidget calls back into us.
    while (!mWidgets.empty())
        RemoveWidget(mWidgets.front());
}

// A move with a button held nests MouseDrag in MouseMove: the depth goes 1, 2, 1, 0 and only the
// last step flushes. Input sent from within UpdateFrame leaves the flush to UpdateFrame.
void WidgetManager::EndDispatch() {
    if (--mDispatchDepth == 0 && !mInUpdate)
        FlushDeletions();
}

// The application, when there is one, decides what the mouse hits. Unlike FindEnabledWidgetAt,
// this writes the local coordinates even when it returns null.
Widget* WidgetManager::WidgetAt(int x, int y, int* localX, int* localY) {
    int lx = 0, ly = 0;
    Widget* w = mApp != nullptr ? mApp->WidgetAtPoint(x, y, &lx, &ly) : FindEnabledWidgetAt(x, y, &lx, &ly);
    if (localX != nullptr)
        *localX = lx;
    if (localY != nullptr)
        *localY = ly;
    return w;
}

// Uses the layout position, not the drawn one. The cast cuts toward zero, so x = 10 against an
// origin of 10.5 gives 0, not -1. For a pressed widget the result can be negative or past its
// size.
void WidgetManager::LocalPoint(const Widget* widget, int x, int y, int* localX, int* localY) const {
    float ax = 0, ay = 0;
    widget->GetAbsPos(&ax, &ay);
    *localX = int(float(x) - ax);
    *localY = int(float(y) - ay);
}

Widget* WidgetManager::FindWidgetAt(int x, int y, int* localX, int* localY) {
    return FindChildAt(x, y, localX, localY);
}

// Searches into locals first, so the caller's coordinates stay untouched when the result is null.
Widget* WidgetManager::FindEnabledWidgetAt(int x, int y, int* localX, int* localY) {
    int lx = 0, ly = 0;
    Widget* w = FindChildAt(x, y, &lx, &ly);
    if (w == nullptr || w->mDisabled)
        return nullptr;
    if (localX != nullptr)
        *localX = lx;
    if (localY != nullptr)
        *localY = ly;
    return w;
}

void WidgetManager::UpdateMouseOver(int x, int y) {
    Widget* w = WidgetAt(x, y, nullptr, nullptr);
    if (w == mOverWidget)
        return;
    if (mOverWidget != nullptr) {
        SetOverWidget(nullptr);
        // The leave handler may have changed the tree.
        w = WidgetAt(x, y, nullptr, nullptr);
    }
    SetOverWidget(w);
}

void WidgetManager::SetOverWidget(Widget* widget) {
    if (widget == mOverWidget)
        return;
    if (Widget* old = mOverWidget) {
        // Cleared before the leave handler runs, so a nested call from that handler cannot send
        // the same widget a second leave.
        mOverWidget = nullptr;
        old->mIsOver = false;
        old->OnMouseLeave();
    }
    if (widget != nullptr) {
        // Set before the enter handler, so that DisownWidget can clear it if the handler removes
        // the widget.
        mOverWidget = widget;
        widget->mIsOver = true;
        widget->OnMouseEnter();
    }
}

void WidgetManager::MouseDown(int x, int y, int clickCount) {
    BeginDispatch();
    int bit = ClickCountButtonBit(clickCount);
    // Counted before the hook, so a press the application consumes still shows as held here.
    // mActualDownButtons is set only past the hook, so such a press does not turn later moves into
    // drags.
    mDownButtons |= bit;
    UpdateMouseOver(x, y);
    int button = 0, count = 0;
    SplitClickCount(clickCount, &button, &count);
    if (mApp != nullptr && mApp->OnMouseDownHook(x, y, button, count)) {
        EndDispatch();
        return;
    }
    int lx = 0, ly = 0;
    // Looked up only now because the hover handlers and the hook may have changed the tree.
    Widget* found = WidgetAt(x, y, &lx, &ly);
    mActualDownButtons |= bit;
    mLastDownButtonId = bit == 1 ? 1 : bit == 2 ? -1 : 2;
    // While one button holds a widget, a second button goes to that same widget wherever the mouse
    // is; its local point is then worked out anew.
    Widget* pressed = mPressedWidget != nullptr ? mPressedWidget : found;
    if (pressed != nullptr) {
        if (pressed != found)
            LocalPoint(pressed, x, y, &lx, &ly);
        mPressedWidget = pressed;
        if (pressed->WantsFocus())
            SetFocus(pressed);
        // Focus handlers may remove the widget; it must still be ours to press it.
        if (mPressedWidget == pressed) {
            pressed->mIsDown = true;
            pressed->MouseDown(lx, ly, clickCount);
        }
    }
    EndDispatch();
}

void WidgetManager::MouseUp(int x, int y, int clickCount) {
    BeginDispatch();
    int button = 0, count = 0;
    SplitClickCount(clickCount, &button, &count);
    // A consumed release leaves every button set as it was: later moves stay drags of the
    // pressed widget until a release gets through.
    if (mApp != nullptr && mApp->OnMouseUpHook(x, y, button, count)) {
        EndDispatch();
        return;
    }
    int bit = ClickCountButtonBit(clickCount);
    mDownButtons &= ~bit;
    if (mPressedWidget != nullptr && (mActualDownButtons & bit) != 0) {
        mActualDownButtons &= ~bit;
        Widget* w = mPressedWidget;
        // With left and right held the set is 3; releasing left leaves 2, so the widget stays
        // pressed and moves remain drags. Only the last release lets go of it, before its handler
        // runs.
        if (mActualDownButtons == 0)
            mPressedWidget = nullptr;
        w->mIsDown = false;
        int lx = 0, ly = 0;
        LocalPoint(w, x, y, &lx, &ly);
        w->MouseUp(lx, ly, clickCount);
    } else {
        // Reached when the pressed widget has gone or there was none; without this, moves would
        // stay drags after the release.
        mActualDownButtons &= ~bit;
    }
    UpdateMouseOver(x, y);
    EndDispatch();
}

void WidgetManager::MouseMove(int x, int y) {
    BeginDispatch();
    mLastMouseX = x;
    mLastMouseY = y;
    if (mApp != nullptr)
        mApp->OnMouseMoveHook(x, y);
    // Tests the buttons, not the pressed widget: after a press on empty space, or once the pressed
    // widget is gone, moves hover nothing until the release.
    if (mActualDownButtons != 0) {
        MouseDrag(x, y);
    } else {
        mMouseIn = true;
        UpdateMouseOver(x, y);
        if (Widget* over = mOverWidget) {
            int lx = 0, ly = 0;
            LocalPoint(over, x, y, &lx, &ly);
            over->OnMouseMove(lx, ly);
        }
    }
    EndDispatch();
}

void WidgetManager::MouseDrag(int x, int y) {
    BeginDispatch();
    mLastMouseX = x;
    mLastMouseY = y;
    // During a drag only the pressed widget may count as hovered; it loses and regains that state
    // as the mouse leaves and returns.
    if (mOverWidget != nullptr && mOverWidget != mPressedWidget)
        SetOverWidget(nullptr);
    if (Widget* pressed = mPressedWidget) {
        int lx = 0, ly = 0;
        LocalPoint(pressed, x, y, &lx, &ly);
        pressed->OnMouseDrag(lx, ly);
        // The drag handler may have deleted or detached the pressed widget.
        if (mPressedWidget != nullptr) {
            Widget* at = WidgetAt(x, y, nullptr, nullptr);
            if (at != mPressedWidget)
                SetOverWidget(nullptr);
            else if (mOverWidget == nullptr)
                SetOverWidget(mPressedWidget);
        }
    }
    EndDispatch();
}

void WidgetManager::MouseWheel(int delta) {
    BeginDispatch();
    // The wheel follows the focus, not the widget under the mouse.
    if (mFocusWidget != nullptr)
        mFocusWidget->OnMouseWheel(delta);
    EndDispatch();
}

void WidgetManager::MouseExit() {
    BeginDispatch();
    // Keeps RefreshMouseOver from hovering a widget at the stale last position; a move without a
    // held button sets it again.
    mMouseIn = false;
    SetOverWidget(nullptr);
    EndDispatch();
}

// Re-tests the last mouse position without a move, for a tree that changed under a still mouse.
// With a widget pressed it can only end the hover; MouseDrag gives it back.
void WidgetManager::RefreshMouseOver() {
    BeginDispatch();
    if (mPressedWidget != nullptr) {
        if (mOverWidget != nullptr && WidgetAt(mLastMouseX, mLastMouseY, nullptr, nullptr) != mPressedWidget)
            SetOverWidget(nullptr);
    } else if (mMouseIn) {
        UpdateMouseOver(mLastMouseX, mLastMouseY);
    }
    EndDispatch();
}

void WidgetManager::KeyChar(char c) {
    BeginDispatch();
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyChar(c);
    EndDispatch();
}

void WidgetManager::KeyDown(int virtualKey) {
    BeginDispatch();
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyDown(virtualKey);
    EndDispatch();
}

void WidgetManager::KeyUp(int virtualKey) {
    BeginDispatch();
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyUp(virtualKey);
    EndDispatch();
}

void WidgetManager::SetFocus(Widget* widget) {
    if (widget == mFocusWidget)
        return;
    if (Widget* old = mFocusWidget) {
        // Cleared first, so a SetFocus call made inside LostFocus does not notify the old widget
        // twice.
        mFocusWidget = nullptr;
        old->LostFocus();
    }
    // A null widget, or one outside this manager's tree, leaves nothing focused.
    if (widget != nullptr && widget->mWidgetManager == this) {
        mFocusWidget = widget;
        widget->GotFocus();
    }
}

bool WidgetManager::UpdateFrame() {
    // The old value is restored so that a nested call does not flush while the outer update is
    // still walking the tree.
    bool wasInUpdate = mInUpdate;
    mInUpdate = true;
    Update();
    mInUpdate = wasInUpdate;
    if (!mInUpdate && mDispatchDepth == 0)
        FlushDeletions();
    return true;
}

void WidgetManager::RunFractionalUpdate(float fraction) {
    BeginDispatch();
    UpdateF(fraction);
    EndDispatch();
}

void WidgetManager::DrawScreen(MemoryImage* screen) {
    if (screen == nullptr)
        return;
    BeginDispatch();
    // Requests last for one frame: a widget queues its overlay again during each paint, and
    // leftovers are dropped here.
    mOverlays.clear();
    mOverlayOrder = 0;
    // Must be false during the call below, which would otherwise return the previous frame's
    // scale.
    mPaintZoomKnown = false;
    mPaintZoomScale = GetPaintZoomScale();
    mPaintZoomKnown = true;
    if (mPaintObserver != nullptr)
        mPaintObserver->OnFrameStart(*screen);
    {
        Graphics g(screen);
        PaintTree(&g);
    }
    mPaintZoomKnown = false;
    // Overlays may queue further overlays; each round is drawn in ascending priority, equal
    // priorities in queue order. DisownWidget clears entries of the round being drawn too.
    while (!mOverlays.empty()) {
        mDrawingOverlays.clear();
        // Requests made while this round is drawn land in the emptied list, so the one being
        // walked never grows. Priorities 5, 2, 5 draw as 2, 5, 5; a 0 queued meanwhile still comes
        // after them, in the next round.
        mDrawingOverlays.swap(mOverlays);
        std::stable_sort(mDrawingOverlays.begin(), mDrawingOverlays.end(),
                         [](const Overlay& a, const Overlay& b) { return a.priority < b.priority; });
        for (size_t i = 0; i < mDrawingOverlays.size(); ++i) {
            Widget* w = mDrawingOverlays[i].widget;
            if (w == nullptr)
                continue;
            float x = 0, y = 0;
            w->GetAbsDrawPos(&x, &y);
            // A fresh Graphics for each overlay keeps one overlay's origin and drawing state from
            // reaching the next.
            Graphics g(screen);
            g.OffsetOrigin(x, y);
            if (mPaintObserver != nullptr)
                mPaintObserver->OnPaintStart(w, g, true);
            w->PaintOverlay(&g, mDrawingOverlays[i].priority);
            if (mPaintObserver != nullptr)
                mPaintObserver->OnPaintEnd(w, g, true);
        }
    }
    mDrawingOverlays.clear();
    EndDispatch();
}

float WidgetManager::GetPaintZoomScale() {
    if (mPaintZoomKnown)
        return mPaintZoomScale;
    float x = 0, y = 0, scale = 1;
    if (mApp != nullptr)
        mApp->GetScreenZoom(&x, &y, &scale);
    return scale;
}

void WidgetManager::QueueOverlay(Widget* widget, int priority) {
    if (widget != nullptr)
        mOverlays.push_back(Overlay{widget, priority, mOverlayOrder++});
}

void WidgetManager::QueueWidgetDeletion(Widget* widget) {
    // A set mDeletionQueue means the widget already waits in a queue; a second entry would delete
    // it twice.
    if (widget == nullptr || widget->mDeletionQueue != nullptr)
        return;
    if (widget->mParent != nullptr)
        widget->mParent->RemoveWidget(widget);
    // Also covers a widget without a parent. Its children still link up to it, so pointers into
    // its subtree are found too.
    DisownWidget(widget);
    widget->mDeletionQueue = this;
    mDeleteQueue.push_back(widget);
}

bool WidgetManager::IsDeletionQueued(const Widget* widget) const {
    return std::find(mDeleteQueue.begin(), mDeleteQueue.end(), widget) != mDeleteQueue.end();
}

// For a queued widget that is deleted directly: an entry left behind would make FlushDeletions
// delete it again.
void WidgetManager::ForgetQueuedDeletion(Widget* widget) {
    mDeleteQueue.erase(std::remove(mDeleteQueue.begin(), mDeleteQueue.end(), widget), mDeleteQueue.end());
    widget->mDeletionQueue = nullptr;
}

void WidgetManager::FlushDeletions() {
    // One at a time: a destructor may delete or queue other widgets.
    while (!mDeleteQueue.empty()) {
        // The last queued goes first. Its entry and mark are gone before the delete, so its
        // destructor finds nothing to withdraw, and widgets queued by a destructor are freed in
        // this same loop.
        Widget* w = mDeleteQueue.back();
        mDeleteQueue.pop_back();
        w->mDeletionQueue = nullptr;
        delete w;
    }
}

// Climbs the parent links, so the cost is the widget's depth; the root counts as part of its own
// subtree.
static bool IsInSubtree(const Widget* widget, const Widget* root) {
    for (const WidgetContainer* c = widget; c != nullptr; c = c->mParent)
        if (c == root)
            return true;
    return false;
}

// Sends no leave or focus-loss call, so it runs no handler on a widget that is on its way out.
void WidgetManager::DisownWidget(Widget* widget) {
    if (widget == nullptr)
        return;
    // The button sets stay: the release still clears them, it just reaches no widget.
    if (mPressedWidget != nullptr && IsInSubtree(mPressedWidget, widget))
        mPressedWidget = nullptr;
    if (mOverWidget != nullptr && IsInSubtree(mOverWidget, widget))
        mOverWidget = nullptr;
    if (mFocusWidget != nullptr && IsInSubtree(mFocusWidget, widget))
        mFocusWidget = nullptr;
    // Entries are set to null, not erased, because DrawScreen may be stepping through the list by
    // index; it skips the nulls.
    for (std::vector<Overlay>* list : {&mOverlays, &mDrawingOverlays})
        for (Overlay& o : *list)
            if (o.widget != nullptr && IsInSubtree(o.widget, widget))
                o.widget = nullptr;
}

} // namespace Sexy
