// The two flights that end in the inventory bar: the fly-in of an item taken from the scene
// (the scene object pulses twice where it lies, then flies along a curve into its slot as
// the item) and the fly-back of an item released from the cursor over nothing. Both are
// keyframe animations built at run time on the item widget.

#include "game/gameplay/hud/Inventory.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvNumberText.h"
#include "engine/kvWidget.h"
#include "game/gameplay/hud/FitScale.h"
#include "platform/Debug.h"

#include <algorithm>
#include <cmath>

namespace {

// Every flight key is an integer-typed property with a linear controller.
constexpr int kKeyType = 1;
constexpr int kKeyController = ANIMCTRL_LINEAR;

// The slot size that UpdateFrame writes as text, 78.4 by 73.5. The two must change together, or an
// item would change size on landing.
constexpr float kSlotWidth = 78.4f;
constexpr float kSlotHeight = 73.5f;
// The slot's top, 687, plus half its height, 36.75, cut to a whole row.
constexpr int kFlyInTargetY = 723;   // the centre row of the slots
constexpr int kSlotTop = 687;
constexpr int kPulseFrames = 35;     // the fly-in pulses in place before it flies

void SetFlightKey(AnimationContainer* animation, kvWidget* widget, const char* property, int frame, const std::string& value) {
    animation->SetKey(widget->GetName(), property, kKeyType, kKeyController, frame, value);
}

// The floor of 100 keeps very short flights visible and the frame count above zero: at least 3
// frames for a fly-back and 38 for a fly-in.
float Distance(float dx, float dy) { return std::max(100.0f, std::sqrt(dx * dx + dy * dy)); }

// The two inner control points of a flight from p0 to p3: at a third and two thirds of the
// way (x kept on the left part of the screen), then pushed half the path's length along the
// perpendicular that points up on screen (sideways for a vertical path).
void ControlPoints(const kvVec3& p0, const kvVec3& p3, kvVec3* p1, kvVec3* p2) {
    kvVec3 delta;
    delta.Subtract(p3, p0);
    const float length = delta.Length();
    p1->MulAdd(delta, 0.33f, p0);
    p2->MulAdd(delta, 0.66f, p0);
    // Clamped before the sideways push, so the finished control points may still lie outside
    // 0..700.
    p1->x = std::clamp(p1->x, 0.0f, 700.0f);
    p2->x = std::clamp(p2->x, 0.0f, 700.0f);
    kvVec3 unit = delta;
    unit.Normalize();
    // Rows grow downwards, so both choices give a negative y. From (100, 200) to (500, 200) the
    // perpendicular is (0, -1) and the length 400, which moves the inner points from (232, 200)
    // and (364, 200) up to (232, 0) and (364, 0).
    const kvVec3 perpendicular = unit.x > 0 ? kvVec3(unit.y, -unit.x, 0) : kvVec3(-unit.y, unit.x, 0);
    p1->MulAdd(perpendicular, length / 2, *p1);
    p2->MulAdd(perpendicular, length / 2, *p2);
}

} // namespace

bool TInventory::IsWidgetFlying(kvWidget* widget) const {
    return widget != nullptr && (InList(m_FlyInList, widget) || InList(m_FlyBackList, widget));
}

// Only forgets the flights; it does not stop their animations. An end callback arriving later
// finds no entry and does nothing.
void TInventory::ClearFlyLists() {
    m_FlyInList.clear();
    m_FlyBackList.clear();
}

AnimationContainer* TInventory::CreateFlightAnimation(const std::string& name) {
    // The manager hands back an existing entry of the name with all its tracks: a flight
    // must start from an empty one, and nothing may keep pointing at the one removed.
    if (AnimationContainer* old = gAnimationManager->FindAnimation(name)) {
        // Both lists are searched, since both kinds of flight use the same name suffix. The
        // entries must go before the animation does, because EndFlight and this search compare its
        // pointer.
        for (std::vector<InventoryFlight>* list : {&m_FlyInList, &m_FlyBackList})
            list->erase(std::remove_if(list->begin(), list->end(),
                                       [&](const InventoryFlight& flight) { return flight.animation == old; }),
                        list->end());
        gAnimationManager->RemoveAnimation(old);
    }
    return gAnimationManager->CreateAnimation(name);
}

// The item widget stands in for the scene object: it takes over its image, place and size, the
// scene widget is hidden, and the last keys give the item its own image in the slot. The item must
// already be in the inventory, as the slot is worked out from a list that counts it.
void TInventory::FlyIntoInventory(kvWidget* sceneWidget, kvWidget* itemWidget) {
    if (sceneWidget == nullptr || itemWidget == nullptr || gAnimationManager == nullptr)
        return;
    const std::string itemName = itemWidget->GetName();
    const std::string sceneName = sceneWidget->GetName();

    std::vector<TInventoryItem> list;
    BuildDisplayList(&list);
    int slot = 0;
    const int stack = GetStackDisplayIndex(itemName);
    if (stack >= 0) {
        // A stacked item flies to the stack's own position, and the row is not scrolled for it.
        slot = stack - m_iFirstVisible;
    } else {
        const int n = int(list.size());
        if (n - m_iFirstVisible < kVisibleSlots) {
            // The new item is taken to be the last entry: with 4 entries and the row at its start,
            // it gets slot 3, whose left edge is 442.
            slot = n - m_iFirstVisible - 1;
        } else {
            slot = kVisibleSlots - 1;
            // Scrolls so that the last entry falls in the last slot. If the entries exactly fill
            // the window, this leaves it where it was.
            SetFirstVisible(n - kVisibleSlots);
        }
    }
    const int slotLeft = 80 * slot + 202;
    // 39.2 is half the slot width, so slot 3 has its centre at 481.
    const int centreX = TruncateToInt(slotLeft + 39.2);

    if (kvWidget* shadow = FindWidget(sceneName + "_sh"))
        shadow->SetPropertyTextByName("Visible", "0", 0);
    // Must be read before the next line replaces it; the key at N + 1 puts it back.
    const std::string ownImage = itemWidget->GetPropertyTextByName("Image");
    itemWidget->SetPropertyTextByName("Image", sceneWidget->GetPropertyTextByName("Image"), 0);
    sceneWidget->SetPropertyTextByName("Visible", "0", 0);
    itemWidget->SetPropertyTextByName("OnClickCallback", "", 0);
    // Above the 133 of resting items, so the flight passes over the row.
    itemWidget->SetPropertyTextByName("zOrder", "160", 0);

    AnimationContainer* animation = CreateFlightAnimation(sceneName + "|flyout");
    // Registered before the animation plays, since OnFlyInEnd looks the flight up here and
    // UpdateFrame uses the list to leave size and position alone.
    m_FlyInList.push_back({animation, itemWidget});

    const int W = sceneWidget->GetWidth();
    const int H = sceneWidget->GetHeight();
    const int x0 = TruncateToInt(double(sceneWidget->GetLeft()) + sceneWidget->GetLayerScrollX());
    const int y0 = TruncateToInt(sceneWidget->GetTop());
    // Changed only after the position has been read with the old layer's scroll added.
    sceneWidget->SetPropertyTextByName("Layer", "0", 0);

    const float s = FitScale(W, H);
    // This distance only sets the duration; the path itself runs between p0 and p3.
    const float d = Distance(float(centreX - TruncateToInt(W * s / 2) - x0),
                             float(kFlyInTargetY - TruncateToInt(H * s / 2) - y0));
    // A distance of 600 gives 20 frames of travel after the 35 of pulsing, 55 in all.
    const int N = TruncateToInt(d / 30 + 35);

    // The curve joins centres, not corners, so each key below takes off half the current size.
    const kvVec3 p0(float(x0 + W / 2), float(y0 + H / 2), 0);
    const kvVec3 p3(float(centreX), float(kFlyInTargetY), 0);
    kvVec3 p1, p2;
    ControlPoints(p0, p3, &p1, &p2);

    SetFlightKey(animation, itemWidget, "Visible", 0, "0");
    SetFlightKey(animation, itemWidget, "Visible", 1, "1");
    // Growing by 30% while moving 15% left and up keeps the object centred: a width of 100 becomes
    // 130, starting 15 further left.
    const int pulseW = W * 130 / 100, pulseH = H * 130 / 100;
    const int leftOut = x0 - W * 15 / 100, topOut = y0 - H * 15 / 100;
    for (int frame : {0, 17}) {
        SetFlightKey(animation, itemWidget, "Width", frame, IntToString(W));
        SetFlightKey(animation, itemWidget, "Height", frame, IntToString(H));
        SetFlightKey(animation, itemWidget, "Left", frame, IntToString(x0));
        SetFlightKey(animation, itemWidget, "Top", frame, IntToString(y0));
    }
    for (int frame : {8, 26}) {
        SetFlightKey(animation, itemWidget, "Width", frame, IntToString(pulseW));
        SetFlightKey(animation, itemWidget, "Height", frame, IntToString(pulseH));
        SetFlightKey(animation, itemWidget, "Left", frame, IntToString(leftOut));
        SetFlightKey(animation, itemWidget, "Top", frame, IntToString(topOut));
    }
    // With N at 55 the step is 0.25, and the curve is sampled at frames 35, 40, 45 and 50. The end
    // point is keyed separately at N.
    const float step = N > kPulseFrames ? 5.0f / float(N - kPulseFrames) : 1.0f;
    float t = 0;
    for (int f = kPulseFrames; f < N; f += 5, t += step) {
        // The size is blended over the whole count from frame 0, not from the end of the pulses. A
        // width of 200 with N at 55 is already 122 at frame 35, so the object shrinks between
        // frames 26 and 35 before it travels.
        const int w = TruncateToInt(W + (kSlotWidth - W) * f / N);
        const int h = TruncateToInt(H + (kSlotHeight - H) * f / N);
        const kvVec3 point = CubicBezier(p0, p1, p2, p3, t);
        SetFlightKey(animation, itemWidget, "Left", f, IntToString(TruncateToInt(point.x) - w / 2));
        SetFlightKey(animation, itemWidget, "Top", f, IntToString(TruncateToInt(point.y) - h / 2));
        SetFlightKey(animation, itemWidget, "Width", f, IntToString(w));
        SetFlightKey(animation, itemWidget, "Height", f, IntToString(h));
    }
    // Frame N centres the item on the target, for slot 3 at 441.8; frame N + 1 settles it on 442
    // and 687, where UpdateFrame will keep it.
    SetFlightKey(animation, itemWidget, "Left", N, FloatToString(float(centreX - 39.2)));
    SetFlightKey(animation, itemWidget, "Top", N, "686.25");
    SetFlightKey(animation, itemWidget, "Width", N, "78.4");
    SetFlightKey(animation, itemWidget, "Height", N, "73.5");
    SetFlightKey(animation, itemWidget, "Image", N + 1, ownImage);
    SetFlightKey(animation, itemWidget, "Width", N + 1, "78.4");
    SetFlightKey(animation, itemWidget, "Height", N + 1, "73.5");
    SetFlightKey(animation, itemWidget, "Left", N + 1, IntToString(slotLeft));
    SetFlightKey(animation, itemWidget, "Top", N + 1, IntToString(kSlotTop));
    Sexy::OutputDebugFormat("TInventory: %s flies in as %s over %d frames\n", sceneName.c_str(), itemName.c_str(),
                            N + 1);
    animation->PlayRange(0, N + 1, false, new TkvFunctor<TInventory>(this, &TInventory::OnFlyInEnd));
}

void TInventory::FlyBackToInventory(kvWidget* itemWidget) {
    if (itemWidget == nullptr || gAnimationManager == nullptr)
        return;
    const std::string itemName = itemWidget->GetName();
    std::vector<TInventoryItem> list;
    BuildDisplayList(&list);
    const int index = DisplayIndexOf(list, itemWidget);
    // An item not in the display list heads for the first slot. Otherwise index 4 with the row
    // starting at 1 flies to 442.
    const int targetX = index >= 0 ? (index - m_iFirstVisible) * 80 + 202 : 202;

    itemWidget->SetPropertyTextByName("OnClickCallback", "", 0);
    itemWidget->SetPropertyTextByName("zOrder", "160", 0);
    AnimationContainer* animation = CreateFlightAnimation(itemName + "|flyout");
    m_FlyBackList.push_back({animation, itemWidget});

    const int width = itemWidget->GetWidth();
    const int height = itemWidget->GetHeight();
    const float left = itemWidget->GetLeft();
    const float top = itemWidget->GetTop();
    const float s = FitScale(width, height);
    const float d = Distance(targetX - TruncateToInt(width * s / 2) - left,
                             kSlotTop - TruncateToInt(height * s / 2) - top);
    const int N = TruncateToInt(d / 30);

    // Corners this time, not centres: the size is not keyed, so the curve's points serve as Left
    // and Top directly.
    const kvVec3 p0(left, top, 0);
    const kvVec3 p3(float(targetX), float(kSlotTop), 0);
    kvVec3 p1, p2;
    ControlPoints(p0, p3, &p1, &p2);

    SetFlightKey(animation, itemWidget, "Visible", 0, "0");
    SetFlightKey(animation, itemWidget, "Visible", 1, "1");
    // For a distance of 450, N is 15 and the samples fall at frames 0, 5 and 10.
    const float step = N > 0 ? 5.0f / float(N) : 1.0f;
    float t = 0;
    for (int f = 0; f < N; f += 5, t += step) {
        const kvVec3 point = CubicBezier(p0, p1, p2, p3, t);
        SetFlightKey(animation, itemWidget, "Left", f, IntToString(TruncateToInt(point.x)));
        SetFlightKey(animation, itemWidget, "Top", f, IntToString(TruncateToInt(point.y)));
    }
    // The loop stops short of N, so the exact landing place needs its own key.
    SetFlightKey(animation, itemWidget, "Left", N, IntToString(targetX));
    SetFlightKey(animation, itemWidget, "Top", N, IntToString(kSlotTop));
    Sexy::OutputDebugFormat("TInventory: %s flies back over %d frames\n", itemName.c_str(), N);
    animation->PlayRange(0, N, false, new TkvFunctor<TInventory>(this, &TInventory::OnFlyBackEnd));
}

void TInventory::EndFlight(std::vector<InventoryFlight>* list, void* arg) {
    AnimationContainer* ended = AnimationFromCallbackArg(arg);
    auto it = std::find_if(list->begin(), list->end(),
                           [&](const InventoryFlight& flight) { return flight.animation == ended; });
    // A null or unknown animation is ignored, which covers flights forgotten by ClearFlyLists.
    if (ended == nullptr || it == list->end())
        return;
    *it = list->back();
    // The last entry has filled the gap, so the list's order is not kept. The entry goes before
    // the animation is removed, leaving no pointer to it, and from then on UpdateFrame places the
    // item.
    list->pop_back();
    gAnimationManager->RemoveAnimation(ended);
}

void TInventory::OnFlyInEnd(void* arg) { EndFlight(&m_FlyInList, arg); }

void TInventory::OnFlyBackEnd(void* arg) { EndFlight(&m_FlyBackList, arg); }
