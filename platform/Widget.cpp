/*
 * Keeps the widget tree: child lists sorted by mZOrder, painted front to back of the list and
 * hit-tested in reverse. AddWidget and RemoveWidget keep list, parent link and manager pointer in
 * step, and a removal counter tells running loops that their snapshot may be stale. Painting walks
 * down with a Graphics copy per child, while position queries walk up the parent links. The rest
 * holds widget state, colours and the decoding of click counts.
 */
#include "platform/Widget.h"

#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/SexyAppBase.h"
#include "platform/WidgetManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace Sexy {

namespace {

// A clip extent cut to int; sizes from data can make it leave the int range.
int ClipInt(float v) {
    // Converting a float outside the int range is undefined, and 1.0e9 still fits. Not a number
    // comes out as -1.0e9, because std::max keeps its first argument when the comparison fails.
    constexpr float kLimit = 1.0e9f;
    return int(std::min(kLimit, std::max(-kLimit, v)));
}

} // namespace

WidgetContainer::~WidgetContainer() {
    // Children are not ours to delete; they only lose their place in the tree.
    while (!mWidgets.empty())
        RemoveWidget(mWidgets.front());
}

void WidgetContainer::AddWidget(Widget* widget) {
    if (widget == nullptr || widget == this)
        return;
    // Done even when the old parent is this container, so a widget is never listed twice and
    // adding it again moves it behind its equals.
    if (widget->mParent != nullptr)
        widget->mParent->RemoveWidget(widget);
    InsertSorted(widget);
    widget->mParent = this;
    widget->SetManagerRecursive(mWidgetManager);
    MarkDirty();
}

void WidgetContainer::InsertSorted(Widget* widget) {
    // After every child whose key is not greater: a re-added child goes after its equals.
    // Searched from the end, where a layout's children (mostly of equal keys) are added.
    auto it = mWidgets.end();
    // With keys 0, 1, 2, a new 1 steps past the 2 and lands after the old 1.
    while (it != mWidgets.begin() && (*std::prev(it))->mZOrder > widget->mZOrder)
        --it;
    mWidgets.insert(it, widget);
}

// For a child whose key has changed. It bypasses RemoveWidget, so the manager is not told, the
// parent link stays and mChildRemovals does not move: the child never counts as having left.
void WidgetContainer::ResortWidget(Widget* widget) {
    auto it = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if (it == mWidgets.end())
        return;
    mWidgets.erase(it);
    InsertSorted(widget);
    MarkDirty();
}

void WidgetContainer::RemoveWidget(Widget* widget) {
    auto it = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if (it == mWidgets.end())
        return;
    // The manager hears of it while the child is still listed and linked to its parent.
    if (mWidgetManager != nullptr)
        mWidgetManager->DisownWidget(widget);
    mWidgets.erase(it);
    // Tells the loops in Update, UpdateF and PaintTree to start checking membership.
    ++mChildRemovals;
    widget->mParent = nullptr;
    widget->SetManagerRecursive(nullptr);
    MarkDirty();
}

bool WidgetContainer::HasWidget(const Widget* widget) const {
    return std::find(mWidgets.begin(), mWidgets.end(), widget) != mWidgets.end();
}

// Without doDelete the children are only detached. With it, a manager takes them into its deletion
// queue, and without a manager they are deleted here. Each is detached first, so its destructor
// finds no parent to leave.
void WidgetContainer::RemoveAllWidgets(bool doDelete) {
    WidgetManager* manager = mWidgetManager;
    while (!mWidgets.empty()) {
        Widget* child = mWidgets.front();
        RemoveWidget(child);
        if (!doDelete)
            continue;
        if (manager != nullptr)
            manager->QueueWidgetDeletion(child);
        else
            delete child;
    }
}

void WidgetContainer::SetManagerRecursive(WidgetManager* manager) {
    mWidgetManager = manager;
    for (Widget* child : mWidgets)
        child->SetManagerRecursive(manager);
}

// Either output may be null here, unlike in FindChildAtF, which writes through both. Outputs stay
// untouched when nothing is found.
Widget* WidgetContainer::FindChildAt(int x, int y, int* localX, int* localY) {
    float lx = 0, ly = 0;
    Widget* found = FindChildAtF(float(x), float(y), &lx, &ly);
    if (found != nullptr) {
        if (localX != nullptr)
            *localX = int(lx);
        if (localY != nullptr)
            *localY = int(ly);
    }
    return found;
}

// Takes a point in this container's space and returns it in the space of the widget found.
// Descendants are tried before the child itself, since they are painted over it.
Widget* WidgetContainer::FindChildAtF(float x, float y, float* localX, float* localY) {
    // Topmost first: the last child in key order is drawn last.
    for (auto it = mWidgets.rbegin(); it != mWidgets.rend(); ++it) {
        Widget* child = *it;
        if (!child->mVisible)
            continue;
        float lx = x - child->mX;
        float ly = y - child->mY;
        // The right and bottom edges are outside: a width of 10 accepts 0 up to, but not
        // including, 10.
        bool inRect = lx >= 0 && ly >= 0 && lx < float(child->mWidth) && ly < float(child->mHeight);
        // A child that does not clip may have descendants outside its rectangle, so only a
        // clipping child can be skipped with its subtree.
        if (!inRect && child->mClip)
            continue;
        if (Widget* inner = child->FindChildAtF(lx, ly, localX, localY))
            return inner;
        // A child that fails here lets the search go on to the siblings beneath it.
        if (inRect && child->mMouseVisible && child->HitTestPoint(int(lx), int(ly))) {
            *localX = lx;
            *localY = ly;
            return child;
        }
    }
    return nullptr;
}

void WidgetContainer::Update() {
    // Children may attach, detach or queue one another during the step; walk a snapshot and
    // skip whoever is no longer ours.
    std::vector<Widget*> snapshot(mWidgets.begin(), mWidgets.end());
    // While the count is unchanged no child has left, so the linear HasWidget search is skipped.
    // After a removal it compares pointers only, which works even for a child already deleted.
    // Children added during the step wait for the next one.
    const unsigned removals = mChildRemovals;
    for (Widget* child : snapshot)
        if (mChildRemovals == removals || HasWidget(child))
            child->Update();
}

void WidgetContainer::UpdateF(float fraction) {
    std::vector<Widget*> snapshot(mWidgets.begin(), mWidgets.end());
    const unsigned removals = mChildRemovals;
    for (Widget* child : snapshot)
        if (mChildRemovals == removals || HasWidget(child))
            child->UpdateF(fraction);
}

void WidgetContainer::Paint(Graphics* g) { (void)g; }

void WidgetContainer::PaintTree(Graphics* g) {
    if (mClip) {
        float scale = 1;
        if (mWidgetManager != nullptr) {
            scale = mWidgetManager->GetPaintZoomScale();
        } else if (gSexyAppBase != nullptr) {
            float zoomX = 0, zoomY = 0;
            gSexyAppBase->GetScreenZoom(&zoomX, &zoomY, &scale);
        }
        // Content zoomed about the widget's centre must stay visible, so the clip grows with
        // the zoom about that centre; at scale 1 it is the widget's own rectangle.
        scale = UsableZoomScale(scale);
        float w = float(mWidth), h = float(mHeight);
        // At scale 2 a widget 100 wide clips from -50 for a width of 200, which is 50 past each
        // side.
        g->ClipRect(ClipInt(-w * (scale - 1) / 2), ClipInt(-h * (scale - 1) / 2), ClipInt(w * scale),
                    ClipInt(h * scale));
    }
    // Fetched once, so start and end reach the same observer. The pair encloses this widget's own
    // Paint, not its children.
    PaintObserver* observer = mWidgetManager != nullptr ? mWidgetManager->GetPaintObserver() : nullptr;
    if (observer != nullptr)
        observer->OnPaintStart(this, *g, false);
    Paint(g);
    if (observer != nullptr)
        observer->OnPaintEnd(this, *g, false);
    std::vector<Widget*> snapshot(mWidgets.begin(), mWidgets.end());
    const unsigned removals = mChildRemovals;
    for (Widget* child : snapshot) {
        // Membership is tested before mVisible, because a removed child may already be deleted.
        if ((mChildRemovals != removals && !HasWidget(child)) || !child->mVisible)
            continue;
        float x = 0, y = 0, childScale = 1;
        child->GetScreenTransform(&x, &y, &childScale);
        // A fresh copy per child keeps its origin and clip from reaching its siblings.
        Graphics childGraphics(*g);
        childGraphics.OffsetOrigin(x, y);
        child->PaintTree(&childGraphics);
        // Painting may itself have removed the child, so it is checked again before the write.
        // Clearing afterwards also drops marks the child received while painting.
        if (mChildRemovals == removals || HasWidget(child))
            child->mDirty = false;
    }
}

void WidgetContainer::GetAbsPos(float* x, float* y) const {
    float ax = 0, ay = 0;
    for (const WidgetContainer* c = this; c != nullptr; c = c->mParent) {
        ax += c->mX;
        ay += c->mY;
    }
    *x = ax;
    *y = ay;
}

// Like GetAbsPos, but sums what each level reports as its drawing position. A widget at 20 with a
// draw offset of 5, in a parent at 100 without one, gives 125 here and 120 there.
void WidgetContainer::GetAbsDrawPos(float* x, float* y) const {
    float ax = 0, ay = 0;
    for (const WidgetContainer* c = this; c != nullptr; c = c->mParent) {
        float ox = 0, oy = 0;
        c->GetOwnScreenTransform(&ox, &oy);
        ax += ox;
        ay += oy;
    }
    *x = ax;
    *y = ay;
}

// Leaves the deletion queue first so that it cannot be deleted a second time, then the parent. The
// base destructor detaches the children afterwards.
Widget::~Widget() {
    if (mDeletionQueue != nullptr)
        mDeletionQueue->ForgetQueuedDeletion(this);
    if (mParent != nullptr)
        mParent->RemoveWidget(this);
}

void Widget::Resize(float x, float y, int width, int height) {
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    MarkDirty();
}

void Widget::Move(float x, float y) {
    mX = x;
    mY = y;
    MarkDirty();
}

void Widget::SetVisible(bool visible) {
    if (mVisible == visible)
        return;
    mVisible = visible;
    MarkDirty();
}

void Widget::SetDisabled(bool disabled) {
    mDisabled = disabled;
    MarkDirty();
}

void Widget::Paint(Graphics* g) { (void)g; }

void Widget::PaintOverlay(Graphics* g, int priority) {
    (void)g;
    (void)priority;
}

void Widget::QueueOverlay(int priority) {
    if (mWidgetManager != nullptr)
        mWidgetManager->QueueOverlay(this, priority);
}

// The button is decoded from clickCount, but the handler still receives clickCount undecoded: a
// right double click arrives as MOUSE_RIGHT with -2.
void Widget::MouseDown(int x, int y, int clickCount) {
    int button = 0, count = 0;
    SplitClickCount(clickCount, &button, &count);
    OnMouseButtonDown(x, y, button, clickCount);
}

void Widget::MouseUp(int x, int y, int clickCount) {
    int button = 0, count = 0;
    SplitClickCount(clickCount, &button, &count);
    OnMouseButtonUp(x, y, button, clickCount);
}

void Widget::OnMouseButtonDown(int x, int y, int button, int clickCount) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
}

void Widget::OnMouseButtonUp(int x, int y, int button, int clickCount) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
}

void Widget::GetScreenTransform(float* x, float* y, float* scale) const {
    *x = mX + mDrawOffsetX;
    *y = mY + mDrawOffsetY;
    *scale = 1;
}

// Drops the scale, so GetAbsDrawPos can add up positions from the transform that PaintTree uses.
void Widget::GetOwnScreenTransform(float* x, float* y) const {
    float scale = 1;
    GetScreenTransform(x, y, &scale);
}

void Widget::SetColorAt(int index, const Color& color) {
    if (index < 0)
        return;
    // Gaps are filled with the opaque black that GetColorRef gives for an unset index: setting
    // index 3 in an empty list makes 0 to 2 black.
    if (size_t(index) >= mColors.size())
        mColors.resize(size_t(index) + 1, Color(0, 0, 0, 255));
    mColors[size_t(index)] = color;
    MarkDirty();
}

// The reference may point into mColors, so do not keep it across a SetColorAt that grows the list.
const Color& Widget::GetColorRef(int index) const {
    static const Color unset(0, 0, 0, 255);
    return index >= 0 && size_t(index) < mColors.size() ? mColors[size_t(index)] : unset;
}

// The sign and the value 3 carry the button: -2 is a right double click, 2 a left double click and
// 3 a single middle click. A left triple click therefore has no code of its own.
void SplitClickCount(int clickCount, int* button, int* count) {
    if (clickCount < 0) {
        *button = MOUSE_RIGHT;
        *count = -clickCount;
    } else if (clickCount == 3) {
        *button = MOUSE_MIDDLE;
        *count = 1;
    } else {
        *button = MOUSE_LEFT;
        *count = clickCount;
    }
}

// Must sort click counts the same way as SplitClickCount; the results are separate bits, so they
// can be combined in a mask.
int ClickCountButtonBit(int clickCount) {
    if (clickCount < 0)
        return 2;
    if (clickCount == 3)
        return 4;
    return 1;
}

void Widget::PaintColorTaggedText(Graphics* g, const std::string& text, int x, int y, const Color& color, float angle,
                                  int width, int justification) {
    Font* font = g->GetFont();
    if (!font || text.empty())
        return;
    // For width 100 and text 60 wide, 0 centres by adding 20, and 1 aligns right by adding 34,
    // leaving a 6-pixel margin. Other values keep x as the left edge.
    if (justification == 0 || justification == 1) {
        const int t = font->MeasureString(text);
        x += justification == 0 ? (width - t) / 2 : width - t - 6;
    }
    DrawColorTaggedText(g, text, x, y, color, angle);
}

float UsableZoomScale(float scale) {
    // Tested first, because the clamp below would turn not a number into kMinZoomScale instead of
    // no zoom.
    if (std::isnan(scale))
        return 1.0f;
    return std::min(kMaxZoomScale, std::max(kMinZoomScale, scale));
}

} // namespace Sexy
