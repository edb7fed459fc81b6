#pragma once
// The widget tree of our framework layer. A WidgetContainer holds children sorted by an
// int ordering key (mZOrder); a re-added child goes after its equals. A Widget is a
// container with a position, size, draw offset, flags and mouse/keyboard handlers. The
// WidgetManager (WidgetManager.h) is the root container; it routes input and paints.
//
// Where a widget is hit: on its framework rectangle (mX, mY, mWidth, mHeight, relative to
// its parent), refined by HitTestPoint. The draw offset, per-layer offsets and the screen
// zoom of GetScreenTransform move the drawing only. A clipping container (mClip) hides, and
// so shields from the mouse, whatever of its children lies outside its own rectangle.
//
// Containers do not own their children: whoever creates a widget deletes it, directly or
// through WidgetManager::QueueWidgetDeletion. A widget leaving the tree, or deleted, takes
// itself out of its parent and out of every pointer the manager keeps.

#include "platform/Graphics.h"

#include <list>
#include <string>
#include <vector>

namespace Sexy {

class Widget;
class WidgetManager;

class WidgetContainer {
public:
    WidgetContainer() = default;
    virtual ~WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    // Attaches a child (detaching it from any previous parent), placed by its mZOrder after
    // every child with an equal key.
    virtual void AddWidget(Widget* widget);
    // Detaches a child; the manager forgets every pointer it held to it or its subtree.
    virtual void RemoveWidget(Widget* widget);
    // Moves a child to its place for its current mZOrder (after every child with an equal
    // key) without leaving the tree: the manager keeps it as the pressed, hovered or focused
    // widget. A widget that is not a child is left alone.
    void ResortWidget(Widget* widget);
    bool HasWidget(const Widget* widget) const;
    // Detaches every child; with doDelete each goes to the manager's deferred deletion (or is
    // deleted at once when the container is not in a managed tree).
    virtual void RemoveAllWidgets(bool doDelete = false);
    const std::list<Widget*>& GetChildren() const { return mWidgets; }

    // The topmost visible, mouse-visible child under the container-local point, searched
    // recursively; local coordinates of the hit widget come back through the pointers.
    virtual Widget* FindChildAt(int x, int y, int* localX = nullptr, int* localY = nullptr);

    // One fixed step for this container and its children.
    virtual void Update();
    // The fractional per-frame update (fraction of a step since the last one).
    virtual void UpdateF(float fraction);
    // Paints this container only (children are painted by PaintTree).
    virtual void Paint(Graphics* g);
    // Paints this container and its children; clips to the zoomed rectangle when mClip.
    virtual void PaintTree(Graphics* g);
    virtual void MarkDirty() { mDirty = true; }

    // Absolute position of the container's origin (the sum of the parents' positions).
    void GetAbsPos(float* x, float* y) const;
    // Where the container's origin is drawn on the canvas: the sum of GetScreenTransform of
    // it and its parents (what PaintTree translates by).
    void GetAbsDrawPos(float* x, float* y) const;
    WidgetManager* GetWidgetManager() const { return mWidgetManager; }
    WidgetContainer* GetParent() const { return mParent; }

    float mX = 0, mY = 0;
    int mWidth = 0, mHeight = 0;
    int mZOrder = 0;               // ordering key among siblings
    bool mClip = true;             // children are clipped to this container when painted
    bool mDirty = true;
    WidgetContainer* mParent = nullptr;
    WidgetManager* mWidgetManager = nullptr;
    std::list<Widget*> mWidgets;   // sorted by mZOrder, stable
    // Counts the children removed: a walk over a snapshot of the children looks each one up
    // again only once one has gone, so a long list of children costs its length per walk.
    unsigned mChildRemovals = 0;

protected:
    // Called for a child and each of its descendants as they join or leave a manager.
    virtual void SetManagerRecursive(WidgetManager* manager);
    // Puts a widget into mWidgets at its place for its mZOrder (after its equals).
    void InsertSorted(Widget* widget);
    // Float-precision search behind FindChildAt.
    Widget* FindChildAtF(float x, float y, float* localX, float* localY);
    // The offset of the child within this container as PaintTree applies it (a plain
    // container has no transform of its own).
    virtual void GetOwnScreenTransform(float* x, float* y) const { *x = mX; *y = mY; }
    friend class WidgetManager;
};

// Mouse buttons as the widgets see them.
enum MouseButton { MOUSE_LEFT = 0, MOUSE_RIGHT = 1, MOUSE_MIDDLE = 2 };

class Widget : public WidgetContainer {
public:
    Widget() = default;
    ~Widget() override;

    // Position and size.
    virtual void Resize(float x, float y, int width, int height);
    void SetBounds(float x, float y, int width, int height) { Resize(x, y, width, height); }
    virtual void Move(float x, float y);
    void MoveTo(float x, float y) { Move(x, y); }
    virtual void SetVisible(bool visible);
    virtual void SetDisabled(bool disabled);

    // Painting. PaintOverlay runs after the whole tree for widgets that queued an overlay.
    void Paint(Graphics* g) override;
    virtual void PaintOverlay(Graphics* g, int priority);
    // Asks for PaintOverlay after the tree, in ascending priority (255 ends on top).
    void QueueOverlay(int priority);

    // Raw input entries called by the manager with the framework click count
    // (left 1/2, right -1/-2, middle 3); they split it into button and count and call the
    // On... handlers below.
    virtual void MouseDown(int x, int y, int clickCount);
    virtual void MouseUp(int x, int y, int clickCount);

    // Input handlers; coordinates are widget-local.
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void OnMouseMove(int x, int y) { (void)x; (void)y; }
    virtual void OnMouseButtonDown(int x, int y, int button, int clickCount);
    virtual void OnMouseButtonUp(int x, int y, int button, int clickCount);
    virtual void OnMouseDrag(int x, int y) { (void)x; (void)y; }
    virtual void OnMouseWheel(int delta) { (void)delta; }
    virtual void KeyChar(char c) { (void)c; }
    virtual void KeyDown(int virtualKey) { (void)virtualKey; }
    virtual void KeyUp(int virtualKey) { (void)virtualKey; }
    virtual bool WantsFocus() const { return false; }
    virtual void GotFocus() { mHasFocus = true; }
    virtual void LostFocus() { mHasFocus = false; }

    // Operations this engine added to the framework widget.
    virtual const char* GetWidgetName() const { return ""; }
    // Where the widget draws relative to its parent: position + draw offset, scale 1.
    virtual void GetScreenTransform(float* x, float* y, float* scale) const;
    virtual bool IsClickable() const { return false; }
    // Whether the widget-local point counts as on the widget (after the rectangle test).
    virtual bool HitTestPoint(int localX, int localY) { (void)localX; (void)localY; return true; }
    // Draws a colour-tagged text (Font.h) with the graphics font, its baseline at y, turned by
    // angle degrees about the graphics origin. A text t pixels wide starts at
    // x + (width - t) / 2 for justification 0, at x + width - t - 6 for 1 (six pixels inside
    // the right edge), else at x.
    static void PaintColorTaggedText(Graphics* g, const std::string& text, int x, int y, const Color& color,
                                     float angle, int width, int justification);

    // The widget's colour table: each stock control gives the indices a meaning of its own
    // (EditWidget.h, ListWidget.h). Setting an index past the end grows the table; reading
    // one that was never set gives opaque black.
    void SetColorAt(int index, const Color& color);
    const Color& GetColorRef(int index) const;
    std::vector<Color> mColors;

    bool mVisible = true;
    bool mMouseVisible = true;     // takes part in hit tests
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;          // pressed
    bool mIsOver = false;          // mouse over
    bool mHasAlpha = false;
    bool mWantsOpaque = false;     // invalidating redraws what lies behind unless opaque
    float mDrawOffsetX = 0, mDrawOffsetY = 0;

protected:
    void GetOwnScreenTransform(float* x, float* y) const override;

private:
    // The manager whose deletion queue holds this widget (a direct delete takes it out).
    WidgetManager* mDeletionQueue = nullptr;
    friend class WidgetManager;
};

// Splits a framework click count into a button and a positive count (middle is always 1).
// Widgets get the button and the framework count itself (a right double-click is -2).
void SplitClickCount(int clickCount, int* button, int* count);
// The bit of the button a click count belongs to: left 1, right 2, middle 4.
int ClickCountButtonBit(int clickCount);
// A zoom scale as drawing may use it. The application's zoom hook may read the scale from
// data, so it is taken here, where sizes are multiplied by it and cut to int: not a number
// counts as 1, and any other value is kept within [kMinZoomScale, kMaxZoomScale].
constexpr float kMinZoomScale = 0.01f;
constexpr float kMaxZoomScale = 64.0f;
float UsableZoomScale(float scale);

} // namespace Sexy
