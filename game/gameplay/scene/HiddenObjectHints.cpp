// The scene base's hint targets: which object a hint points at, in the order the hint
// manager asks (hidden object, pickable, usable with its target), and where on it the
// hint flies; the picture search itself is in HintTargeting.cpp.

#include "game/gameplay/scene/HiddenObjectGame.h"

#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/gameplay/scene/HintTargeting.h"

#include <string>

// Each Find method walks one of the scene's lists in stored order and stops at the first entry
// that passes its checks, writing the hint point and returning a widget, or returning null with
// the outputs untouched. The matching Hint method passes that point to m_pHintManager and returns
// false when there is no manager or no match. The on-screen test looks only at the right edge:
// left -50 with width 40 gives -10 and fails, while width 50 gives 0 and passes.
bool THiddenObjectGame::IsWidgetOnScreen(kvWidget* widget) {
    return widget != nullptr && !(double(widget->GetLeft()) + double(widget->GetWidth()) < 0);
}

namespace {

// A "Visible" or "IgnoreMouseClicks" row read as the flag it holds.
bool Flag(kvWidget* widget, const char* property) { return widget->GetPropertyIntByName(property) != 0; }

// The scene point of a drawn pixel near the widget's centre.
void HintPointOn(kvWidget* widget, int* x, int* y) {
    // These are offsets inside the widget, so its left and top are added afterwards to get scene
    // coordinates. With left 100 and width 41, px starts at 20; if the search leaves it there, x
    // becomes 120.
    int px = widget->GetWidth() / 2, py = widget->GetHeight() / 2;
    FindHintPoint(widget, &px, &py);
    *x = TruncateToInt(double(widget->GetLeft()) + px);
    *y = TruncateToInt(double(widget->GetTop()) + py);
}

} // namespace

kvWidget* THiddenObjectGame::FindHintableHiddenObject(int* x, int* y) {
    for (const HiddenObject& object : m_HiddenObjects) {
        // A leading '*' in the display name rules out the whole entry with all its instances; an
        // empty name does not.
        if (!object.displayName.empty() && object.displayName[0] == '*')
            continue;
        for (const HiddenObjectInstance& instance : object.instances) {
            if (instance.bFound || !instance.bAccesible || !instance.bVisible)
                continue;
            kvWidget* widget = FindWidget(instance.widget);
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
        if (!object.bVisible || object.bHidden || !object.hintable || !CanHintPickableObject(object.widgetName))
            continue;
        kvWidget* widget = FindWidget(object.widgetName);
        // The widget's own properties must agree with the record, which alone is not enough to
        // earn a hint.
        if (widget == nullptr || !Flag(widget, "Visible") || Flag(widget, "IgnoreMouseClicks"))
            continue;
        HintPointOn(widget, x, y);
        return widget;
    }
    return nullptr;
}

kvWidget* THiddenObjectGame::FindHintableUsableObject(int* x, int* y, int* targetX, int* targetY) {
    for (const UsableObject& object : m_Usables) {
        if (!object.bVisible || object.bHidden || !object.hintable || !CanHintUsableObject(object.widgetName))
            continue;
        kvWidget* widget = FindWidget(object.widgetName);
        if (widget == nullptr || !Flag(widget, "Visible") || Flag(widget, "IgnoreMouseClicks"))
            continue;
        kvWidget* target = FindWidget(object.onWidgetName);
        // Skipping before either point is written means all four outputs are set together or not
        // at all.
        if (target == nullptr)
            continue;
        HintPointOn(widget, x, y);
        HintPointOn(target, targetX, targetY);
        // The target is returned, not the usable; HintUsableObject only tests it for null.
        return target;
    }
    return nullptr;
}

bool THiddenObjectGame::HintHiddenObject() {
    int x = 0, y = 0;
    // The manager is tested first, so without one no search runs.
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
    m_pHintManager->HintAtPoint(x, y, 0);
    m_pHintManager->SecondHintAtPoint(targetX, targetY, 0);
    return true;
}
