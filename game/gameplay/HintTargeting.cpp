/*
 * Decides where a hint should point. The scene's Find methods walk its object lists in order, take
 * the first entry that can be hinted, and turn its widget into a scene point on a drawn pixel; the
 * Hint methods pass that point to the hint manager and report whether there was anything to show.
 * A separate pair of functions asks a scene for pending work, with a list of visited locations
 * that stops repeated visits.
 */
#include "game/gameplay/HintTargeting.h"

#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/gameplay/HiddenObjectGame.h"
#include "platform/Image.h"
#include "platform/ImageLoader.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Tests the alpha in the top eight bits. There is no bounds check, so callers test Inside first.
// In an image 100 wide, point (5, 2) is pixel 205.
bool IsDrawn(const uint32_t* pixels, int width, int x, int y) {
    return (pixels[size_t(y) * size_t(width) + size_t(x)] >> 24) >= HINT_OPAQUE_ALPHA;
}

bool Inside(int width, int height, int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; }

// A "Visible" or "IgnoreMouseClicks" row read as the flag it holds.
bool Flag(kvWidget* widget, const char* property) { return widget->GetPropertyIntByName(property) != 0; }

} // namespace

// Searches outward from (*x, *y) in square rings and stops at the first drawn pixel. From (5, 5),
// ring 1 checks columns 4 to 6 at y 4 and 6, then rows 4 to 6 at x 4 and 6. The start may lie
// outside the image. ringLimit is exclusive: 3 searches rings 1 and 2.
bool FindOpaquePoint(const uint32_t* pixels, int width, int height, int ringLimit, int* x, int* y) {
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    const int x0 = *x, y0 = *y;
    if (Inside(width, height, x0, y0) && IsDrawn(pixels, width, x0, y0))
        return true;
    for (int j = 1; j < ringLimit; ++j) {
        // The top and bottom sides; a column whose upper pixel lies outside is left out.
        for (int c = x0 - j; c <= x0 + j; ++c) {
            if (!Inside(width, height, c, y0 - j))
                continue;
            if (IsDrawn(pixels, width, c, y0 - j)) {
                *x = c;
                *y = y0 - j;
                return true;
            }
            if (Inside(width, height, c, y0 + j) && IsDrawn(pixels, width, c, y0 + j)) {
                *x = c;
                *y = y0 + j;
                return true;
            }
        }
        // The left and right sides; a row whose left pixel lies outside is left out.
        for (int r = y0 - j; r <= y0 + j; ++r) {
            if (!Inside(width, height, x0 - j, r))
                continue;
            if (IsDrawn(pixels, width, x0 - j, r)) {
                *x = x0 - j;
                *y = r;
                return true;
            }
            if (Inside(width, height, x0 + j, r) && IsDrawn(pixels, width, x0 + j, r)) {
                *x = x0 + j;
                *y = r;
                return true;
            }
        }
    }
    // Nothing drawn was found; *x and *y still hold the start point, which FindHintPoint relies
    // on.
    return false;
}

// The result is relative to the widget's top left corner. A null widget, or one entirely outside
// its layer's rectangle, leaves *x and *y as they were, so the caller must set them beforehand.
void FindHintPoint(kvWidget* widget, int* x, int* y) {
    if (widget == nullptr)
        return;
    const int width = widget->GetWidth(), height = widget->GetHeight();
    const int left = TruncateToInt(widget->GetLeft()), top = TruncateToInt(widget->GetTop());
    int layer = widget->GetLayer();
    // A layer number out of range is treated as the last layer, which keeps the lookup below
    // within bounds.
    if (layer < 0 || layer >= KV_LAYER_COUNT)
        layer = KV_LAYER_COUNT - 1;
    const kvLayerRect clip = GetLayerRect(layer);
    const int clipLeft = std::max(left, clip.x), clipTop = std::max(top, clip.y);
    const int clipRight = std::min(left + width, clip.x + clip.w);
    const int clipBottom = std::min(top + height, clip.y + clip.h);
    if (clipRight <= clipLeft || clipBottom <= clipTop)
        return;

    const std::string imageName = widget->GetPropertyTextByName("Image");
    std::unique_ptr<Sexy::MemoryImage> image;
    if (!imageName.empty())
        image = Sexy::LoadImage(imageName);
    // Without an image there are no pixels to search, so the centre of the whole widget is used,
    // even if that part is clipped.
    if (image == nullptr) {
        *x = width / 2;
        *y = height / 2;
        return;
    }
    // Starts from the middle of the visible part. A widget at left -40, 100 wide, with a layer
    // starting at 0, shows its columns 40 to 99; the start is 40 + 60 / 2 = 70, which is scene x
    // 30.
    int px = clipLeft - left + (clipRight - clipLeft) / 2;
    int py = clipTop - top + (clipBottom - clipTop) / 2;
    // The result can be ignored: if no drawn pixel turns up, the middle of the visible part
    // remains the answer.
    if (width >= 2 || height >= 2)
        FindOpaquePoint(image->GetBits(), image->GetWidth(), image->GetHeight(), std::max(width, height), &px, &py);
    *x = px;
    *y = py;
}

// Returns true on the first visit and records it. With {5}, location 7 gives true and leaves {5,
// 7}; asking for 5 then gives false. A null list records nothing, so each visit counts as the
// first.
bool VisitLocation(std::vector<int>* visited, int location) {
    if (visited == nullptr)
        return true;
    if (std::find(visited->begin(), visited->end(), location) != visited->end())
        return false;
    visited->push_back(location);
    return true;
}

bool SceneHasPendingWork(int askingLocation, THiddenObjectGame* scene) {
    if (scene == nullptr)
        return false;
    // The asking location counts as visited from the start, so a search that leads back to it is
    // turned away by VisitLocation.
    std::vector<int> visited{askingLocation};
    return scene->HasPendingWork(&visited);
}

// ---- The scene base's hint targets ---------------------------------------------------------

bool THiddenObjectGame::IsWidgetOnScreen(kvWidget* widget) {
    // Only the left side is tested: a widget is off screen when its right edge is below 0. At left
    // -50 and width 50 the edge is exactly 0 and still counts as on screen.
    return widget != nullptr && !(double(widget->GetLeft()) + double(widget->GetWidth()) < 0);
}

namespace {

// The scene point of a drawn pixel near the widget's centre.
void HintPointOn(kvWidget* widget, int* x, int* y) {
    // The plain centre is set first because FindHintPoint leaves its outputs alone for a fully
    // clipped widget.
    int px = widget->GetWidth() / 2, py = widget->GetHeight() / 2;
    FindHintPoint(widget, &px, &py);
    *x = TruncateToInt(double(widget->GetLeft()) + px);
    *y = TruncateToInt(double(widget->GetTop()) + py);
}

kvWidget* ExistingWidget(const std::string& name) { return gKvManager != nullptr ? FindWidget(name) : nullptr; }

} // namespace

// List order decides, first by object, then by instance. *x and *y are written only when a widget
// is returned.
kvWidget* THiddenObjectGame::FindHintableHiddenObject(int* x, int* y) {
    for (const HiddenObject& object : m_HiddenObjects) {
        if (!object.displayName.empty() && object.displayName[0] == '*')
            continue;
        for (const HiddenObjectInstance& instance : object.instances) {
            // An instance must be unfound, accessible and visible; otherwise the object's next
            // instance gets its chance.
            if (instance.bFound || !instance.bAccesible || !instance.bVisible)
                continue;
            kvWidget* widget = ExistingWidget(instance.widget);
            if (widget == nullptr || !IsWidgetOnScreen(widget))
                continue;
            HintPointOn(widget, x, y);
            return widget;
        }
    }
    return nullptr;
}

kvWidget* THiddenObjectGame::FindHintablePickableObject(int* x, int* y) {
    for (const PickableObject& object : m_Pickables) {
        // The scene's own record is checked first, and CanHintPickableObject can still veto by
        // name. The widget's live properties are checked after that, so a hint never points at
        // something hidden or deaf to clicks.
        if (!object.bVisible || object.bHidden || !object.hintable || !CanHintPickableObject(object.widgetName))
            continue;
        kvWidget* widget = ExistingWidget(object.widgetName);
        if (widget == nullptr || !Flag(widget, "Visible") || Flag(widget, "IgnoreMouseClicks"))
            continue;
        HintPointOn(widget, x, y);
        return widget;
    }
    return nullptr;
}

// Yields two points, the object's and that of the widget it is used on, and returns the latter
// widget. Both widgets are looked up before either point is written, so a missing target moves on
// to the next object without leaving half a result.
kvWidget* THiddenObjectGame::FindHintableUsableObject(int* x, int* y, int* targetX, int* targetY) {
    for (const UsableObject& object : m_Usables) {
        if (!object.bVisible || object.bHidden || !object.hintable || !CanHintUsableObject(object.widgetName))
            continue;
        kvWidget* widget = ExistingWidget(object.widgetName);
        if (widget == nullptr || !Flag(widget, "Visible") || Flag(widget, "IgnoreMouseClicks"))
            continue;
        kvWidget* target = ExistingWidget(object.onWidgetName);
        if (target == nullptr)
            continue;
        HintPointOn(widget, x, y);
        HintPointOn(target, targetX, targetY);
        return target;
    }
    return nullptr;
}

// False means no hint was given, either because there is no hint manager or because no object
// qualifies, so a caller can try another kind.
bool THiddenObjectGame::HintHiddenObject() {
    int x = 0, y = 0;
    if (m_pHintManager == nullptr || FindHintableHiddenObject(&x, &y) == nullptr)
        return false;
    m_pHintManager->HintAtPoint(x, y, 0);
    return true;
}

bool THiddenObjectGame::HintPickableObject() {
    int x = 0, y = 0;
    if (m_pHintManager == nullptr || FindHintablePickableObject(&x, &y) == nullptr)
        return false;
    m_pHintManager->HintAtPoint(x, y, 0);
    return true;
}

bool THiddenObjectGame::HintUsableObject() {
    int x = 0, y = 0, targetX = 0, targetY = 0;
    if (m_pHintManager == nullptr || FindHintableUsableObject(&x, &y, &targetX, &targetY) == nullptr)
        return false;
    // The first hint marks the object to use, the second the place to use it on.
    m_pHintManager->HintAtPoint(x, y, 0);
    m_pHintManager->SecondHintAtPoint(targetX, targetY, 0);
    return true;
}
