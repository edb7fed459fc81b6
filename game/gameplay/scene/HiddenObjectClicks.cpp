// What a scene's objects do when they are clicked, entered and left: a hidden object is
// found and flies to its list entry, a pickable goes into the inventory, a usable is taken
// onto the cursor and used on its target, a task object flies away and completes its task,
// an inventory item is taken onto the cursor. The two flights are keyframe animations built
// once when they start; their end callbacks finish the find and the end-of-list check.
//
// Every flow reads its record again after each call into a scene's override: an override
// may add or erase records, so no reference into a record list is kept across one.

#include "game/gameplay/scene/HiddenObjectGame.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvParticleTails.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/gameplay/hud/FitScale.h"
#include "platform/Debug.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Key types of the flights: positions and sizes are integer tracks, "Scale" a float track,
// "Color" a colour track; every track interpolates linearly.
constexpr int kIntKey = 1;
constexpr int kColorKey = 2;
constexpr int kFloatKey = 3;
constexpr int kLinear = ANIMCTRL_LINEAR;

// The pulse: the size peaks at 130 % at frames 8 and 26 and is back at 100 % at 17 and 35,
// where the flight proper begins.
constexpr int kPulseFrames[5] = {0, 8, 17, 26, 35};
constexpr int kFlightStart = 35;
// A task flies to the journal corner.
constexpr int kTaskTargetX = 0;
constexpr int kTaskTargetY = 700;

using FlightEnd = TkvFunctor<THiddenObjectGame>;

kvWidget* Find(const std::string& name) {
    if (name.empty() || gKvManager == nullptr)
        return nullptr;
    return FindWidget(name);
}

std::string FloatText(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}

std::string ColorText(uint32_t color) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08x", unsigned(color));
    return text;
}

// A click sound starts again rather than stacking on the one still running.
void PlayClickSound(const char* id) {
    if (gGameApp == nullptr)
        return;
    gGameApp->m_SoundEffects.StopSound(id);
    gGameApp->m_SoundEffects.PlaySound(id, false);
}

TGameCursor* GameCursor() { return gGameApp != nullptr ? GetGameCursor() : nullptr; }

bool CursorIsBusy() {
    TGameCursor* cursor = GameCursor();
    return cursor != nullptr && cursor->IsBusy();
}

TInventory* GameInventory() { return gGameApp != nullptr ? GetInventory() : nullptr; }

// What both flights share: the object's box, its end point and the flight's length.
struct TFlightBase {
    int w = 0, h = 0, x0 = 0, y0 = 0;
    float v = 1.0f;
    int ex = 0, ey = 0;   // the end point: the box at its final size, centred on the target
    int n = 45;           // N: 35 frames of pulse, then a tenth of a frame per pixel (10 at least)
};

TFlightBase MeasureFlight(kvWidget* widget, int tx, int ty) {
    TFlightBase base;
    base.w = widget->GetWidth();
    base.h = widget->GetHeight();
    base.x0 = TruncateToInt(widget->GetLeft());
    base.y0 = TruncateToInt(widget->GetTop());
    base.v = FitScale(base.w, base.h);
    base.ex = tx - TruncateToInt(base.w * base.v / 2);
    base.ey = ty - TruncateToInt(base.h * base.v / 2);
    const float dx = float(base.ex - base.x0), dy = float(base.ey - base.y0);
    const float d = std::max(std::sqrt(dx * dx + dy * dy), 100.0f);
    base.n = TruncateToInt(d / 10 + kFlightStart);
    return base;
}

// The particle tail's source point at the frame, on every emitter of the tail.
void SetTailPoint(AnimationContainer* particles, int tail, int frame, float x, float y) {
    SetParticleTailKey("SourceX", std::to_string(TruncateToInt(x)).c_str(), tail, particles, frame);
    SetParticleTailKey("SourceY", std::to_string(TruncateToInt(y)).c_str(), tail, particles, frame);
}

// The size pulse, the scale and the particle source's first keys of either flight; the
// final size and scale are keyed at endFrame.
void SetPulseKeys(AnimationContainer* flight, AnimationContainer* particles, int tail, kvWidget* widget,
                  const TFlightBase& base, int endFrame) {
    const char* name = widget->GetName();
    const int bigW = base.w * 130 / 100, bigH = base.h * 130 / 100;
    const int shiftedX = base.x0 - base.w * 15 / 100, shiftedY = base.y0 - base.h * 15 / 100;
    for (int i = 0; i < 5; ++i) {
        const bool big = i == 1 || i == 3;
        const int frame = kPulseFrames[i];
        flight->SetKey(name, "Width", kIntKey, kLinear, frame, std::to_string(big ? bigW : base.w));
        flight->SetKey(name, "Height", kIntKey, kLinear, frame, std::to_string(big ? bigH : base.h));
        if (i < 4) {
            flight->SetKey(name, "Left", kIntKey, kLinear, frame, std::to_string(big ? shiftedX : base.x0));
            flight->SetKey(name, "Top", kIntKey, kLinear, frame, std::to_string(big ? shiftedY : base.y0));
        }
    }
    flight->SetKey(name, "Width", kIntKey, kLinear, endFrame, std::to_string(TruncateToInt(base.w * base.v)));
    flight->SetKey(name, "Height", kIntKey, kLinear, endFrame, std::to_string(TruncateToInt(base.h * base.v)));
    std::string scale = widget->GetPropertyTextByName("Scale");
    if (scale.empty())
        scale = "1";
    flight->SetKey(name, "Scale", kFloatKey, kLinear, 0, scale);
    flight->SetKey(name, "Scale", kFloatKey, kLinear, kFlightStart, scale);
    flight->SetKey(name, "Scale", kFloatKey, kLinear, endFrame, FloatText(base.v));

    // Integer halves: the tail starts on the centre pixel the found effect used.
    for (int frame : {0, kFlightStart})
        SetTailPoint(particles, tail, frame, float(base.x0 + base.w / 2), float(base.y0 + base.h / 2));
}

// One path key of the flight at frame: the box at B, the particle source at the centre of
// the box as it shrinks from full size (t = 0) to the final one (t = 1).
void SetPathKey(AnimationContainer* flight, AnimationContainer* particles, int tail, const char* name,
                const TFlightBase& base, const kvVec3& b, float t, int frame) {
    flight->SetKey(name, "Left", kIntKey, kLinear, frame, std::to_string(TruncateToInt(b.x)));
    flight->SetKey(name, "Top", kIntKey, kLinear, frame, std::to_string(TruncateToInt(b.y)));
    const float m = t * base.v + (1 - t);
    SetTailPoint(particles, tail, frame, b.x + base.w * m / 2, b.y + base.h * m / 2);
}

void SetEndKeys(AnimationContainer* flight, AnimationContainer* particles, int tail, const char* name,
                const TFlightBase& base, int frame) {
    flight->SetKey(name, "Left", kIntKey, kLinear, frame, std::to_string(base.ex));
    flight->SetKey(name, "Top", kIntKey, kLinear, frame, std::to_string(base.ey));
    SetTailPoint(particles, tail, frame, base.ex + base.w * base.v / 2, base.ey + base.h * base.v / 2);
}

} // namespace

// ---- Callbacks of the object keys -----------------------------------------------------------

void THiddenObjectGame::OnHiddenObjectClick(kvWidget* widget) {
    if (widget == nullptr || CursorIsBusy())
        return;
    if (m_pCursor != nullptr && m_pCursor->GetAttachment() != nullptr)
        return;
    ClickHiddenObject(widget->GetName());
}

void THiddenObjectGame::OnHiddenObjectMouseEnter(kvWidget* widget) {
    if (widget == nullptr)
        return;
    const std::string name = widget->GetName();
    bool hand = false;
    for (const HiddenObject& record : m_HiddenObjects)
        for (const HiddenObjectInstance& instance : record.instances)
            hand = hand || (instance.widget == name && instance.bHandCursor);
    SetCursorKind(hand ? 14 : 1);
}

void THiddenObjectGame::OnHiddenObjectMouseLeave(kvWidget* widget) {
    (void)widget;
    SetCursorKind(1);
}

void THiddenObjectGame::OnTargetObjectClick(kvWidget* widget) {
    if (CursorIsBusy())
        return;
    PlayClickSound("SE_CLICK_TARGET");
    kvWidget* held = m_pCursor != nullptr ? m_pCursor->GetAttachment() : nullptr;
    if (widget != nullptr && held != nullptr) {
        const std::string target = widget->GetName(), heldName = held->GetName();
        for (UsableObject& usable : m_Usables)
            if (usable.onWidgetName == target && usable.widgetName == heldName) {
                // The record is the list's own and the override may erase it: nothing here
                // touches it, or the list, once it has been handed over.
                OnUsableObjectUsed(usable);
                return;
            }
    }
    OnTargetClick(widget);
}

void THiddenObjectGame::OnTargetObjectMouseEnter(kvWidget* widget) {
    if (widget == nullptr || (m_pCursor != nullptr && m_pCursor->GetAttachment() != nullptr))
        return;
    const std::string name = widget->GetName();
    for (const TargetObject& target : m_Targets)
        if (target.widget == name) {
            SetCursorKind(target.cursorKind);
            return;
        }
}

void THiddenObjectGame::OnTargetObjectMouseLeave(kvWidget* widget) {
    (void)widget;
    SetCursorKind(1);
}

void THiddenObjectGame::OnPickableObjectClick(kvWidget* widget) {
    if (widget == nullptr || CursorIsBusy())
        return;
    TakePickableObject(widget->GetName());
}

void THiddenObjectGame::OnPickableObjectMouseEnter(kvWidget* widget) {
    if (widget != nullptr && FindPickable(widget->GetName()) != nullptr &&
        (m_pCursor == nullptr || m_pCursor->GetAttachment() == nullptr))
        SetCursorKind(14);
}

void THiddenObjectGame::OnPickableObjectMouseLeave(kvWidget* widget) {
    (void)widget;
    SetCursorKind(1);
}

void THiddenObjectGame::OnTaskObjectClick(kvWidget* widget) {
    if (widget == nullptr || CursorIsBusy())
        return;
    PlayClickSound("SE_CLICK_PICKABLE");
    const std::string name = widget->GetName();
    // By index and with the name copied: an override may change the list as it goes.
    for (size_t i = 0; i < m_Tasks.size(); ++i)
        if (m_Tasks[i].widgetName == name)
            OnTaskObjectTaken(widget, m_Tasks[i]);
}

void THiddenObjectGame::OnTaskObjectMouseEnter(kvWidget* widget) {
    if (widget != nullptr && FindTask(widget->GetName()) != nullptr &&
        (m_pCursor == nullptr || m_pCursor->GetAttachment() == nullptr))
        SetCursorKind(14);
}

void THiddenObjectGame::OnTaskObjectMouseLeave(kvWidget* widget) {
    (void)widget;
    SetCursorKind(1);
}

void THiddenObjectGame::OnUsableObjectClick(kvWidget* widget) {
    if (widget == nullptr || CursorIsBusy())
        return;
    PlayClickSound("SE_CLICK_USABLE");
    if (FindUsable(widget->GetName()) != nullptr)
        TakeUsableObject(widget);
}

void THiddenObjectGame::OnUsableObjectMouseEnter(kvWidget* widget) {
    if (widget != nullptr && FindUsable(widget->GetName()) != nullptr &&
        (m_pCursor == nullptr || m_pCursor->GetAttachment() == nullptr))
        SetCursorKind(14);
}

void THiddenObjectGame::OnUsableObjectMouseLeave(kvWidget* widget) {
    (void)widget;
    SetCursorKind(1);
}

void THiddenObjectGame::OnInventoryItemClick(kvWidget* item) {
    TInventory* inventory = GameInventory();
    if (inventory != nullptr && inventory->IsWidgetFlying(item))
        return;
    PlayClickSound("SE_CLICK_INVENTORY");
    kvWidget* held = m_pCursor != nullptr ? m_pCursor->GetAttachment() : nullptr;
    if (held != nullptr && OnInventoryItemUsedOnItem(item, held))
        return;
    // A held item is replaced by the clicked one.
    if (m_pCursor != nullptr)
        m_pCursor->Attach(item, 1, true);
}

// ---- Default bodies of the scene's operations -------------------------------------------------

void THiddenObjectGame::OnPickableObjectTaken(kvWidget* widget, PickableObject& object) {
    if (TInventory* inventory = GameInventory()) {
        inventory->AddItem(object.invName, object.invWidgetName, 0, true, 1);
        if (kvWidget* item = Find(object.invWidgetName))
            inventory->FlyIntoInventory(widget, item);
    }
    object.bVisible = false;
}

void THiddenObjectGame::OnTaskObjectTaken(kvWidget* widget, TaskObject& object) {
    FlyOutTaskObject(widget, object);
    object.bVisible = false;
    if (gGameApp != nullptr)
        AddFoundTask(object.taskItemName);
}

void THiddenObjectGame::TakeUsableObject(kvWidget* widget) {
    if (m_pCursor != nullptr && m_pCursor->GetAttachment() == nullptr)
        m_pCursor->Attach(widget, 2, false);
}

void THiddenObjectGame::OnUsableObjectUsed(UsableObject& object) {
    RemoveTargetObject(object.onWidgetName);
    object.bVisible = false;
    if (m_pCursor != nullptr)
        m_pCursor->Attach(nullptr, 0, false);
    if (TGameCursor* cursor = GameCursor())
        cursor->CancelRelease();
    ApplyObjectState();
}

// ---- Finding ------------------------------------------------------------------------------------

void THiddenObjectGame::ClickHiddenObject(const std::string& widgetName) {
    const std::string name = widgetName;   // the caller's text may live in a record
    ForgetLastClick();
    OnHiddenObjectClicked(name);
    kvWidget* widget = Find(name);
    if (widget == nullptr)
        return;
    for (HiddenObject& record : m_HiddenObjects)
        for (HiddenObjectInstance& instance : record.instances) {
            if (instance.widget != name)
                continue;
            if (!instance.bAccesible) {
                OnInaccessibleObjectClick(widget);
                return;
            }
            const int left = TruncateToInt(widget->GetLeft()), top = TruncateToInt(widget->GetTop());
            THintInterface* hints = m_pHintManager;
            if (hints == nullptr && gGameApp != nullptr)
                hints = GetHintManager();
            if (hints != nullptr)
                hints->FoundEffectAtPoint(left + widget->GetWidth() / 2, top + widget->GetHeight() / 2, 0);
            if (gGameApp != nullptr) {
                gGameApp->m_SoundEffects.StopSound("SE_CLICK_FAIL");
                gGameApp->m_SoundEffects.StopSound("SE_CLICK_HO");
                gGameApp->m_SoundEffects.PlaySound("SE_CLICK_HO", false);
            }
            instance.bAccesible = false;
            SetWidgetVisible(name + "_sh", false);
            FlyOutHiddenObject(record, instance);
            return;
        }
}

void THiddenObjectGame::TakePickableObject(const std::string& widgetName) {
    const std::string name = widgetName;
    PlayClickSound("SE_CLICK_PICKABLE");
    for (PickableObject& pickable : m_Pickables) {
        if (pickable.widgetName != name)
            continue;
        kvWidget* widget = Find(name);
        if (widget == nullptr)
            continue;
        OnPickableObjectTaken(widget, pickable);
        ApplyObjectState();
        return;
    }
}

void THiddenObjectGame::SetHiddenObjectFound(const std::string& displayName, HiddenObjectInstance& instance) {
    const std::string name = displayName;
    if (FindHiddenObject(name) < 0)
        return;
    instance.bFound = true;
    // Copied now: the scene's overrides below may add or erase records.
    const std::string widgetName = instance.widget, inventoryWidget = instance.inventoryWidget;
    ApplyObjectState();
    if (m_pHOList != nullptr)
        m_pHOList->SetFoundCount(name, CountFoundSubObjects(name));
    OnHiddenObjectFound(widgetName);
    if (!inventoryWidget.empty()) {
        if (TInventory* inventory = GameInventory())
            inventory->AddItem(name, inventoryWidget, 0, true, 1);
        OnHiddenObjectToInventory(Find(widgetName), inventoryWidget);
    }
    CheckAllHiddenObjectsFound();
}

void THiddenObjectGame::CheckAllHiddenObjectsFound() {
    if (bGameEndCalled || m_HiddenObjects.empty())
        return;
    for (const HiddenObject& record : m_HiddenObjects) {
        if (!record.displayName.empty() && record.displayName[0] == '*')
            continue;
        for (const HiddenObjectInstance& instance : record.instances)
            if (!instance.bFound)
                return;
    }
    OnAllHiddenObjectsFound();
}

// ---- The flights --------------------------------------------------------------------------------

AnimationContainer* THiddenObjectGame::CreateFlightAnimation(const std::string& name) {
    // The manager hands back an existing entry under the name, tracks, playback and end
    // callback included: a flight built into it would inherit all of that. The old entry
    // goes, and every record that pointed at it forgets it (with its tail, whose end would
    // now never come).
    if (AnimationContainer* old = gAnimationManager->FindAnimation(name)) {
        Sexy::OutputDebugFormat("THiddenObjectGame: animation \"%s\" exists; replaced by the new flight\n",
                                name.c_str());
        auto forget = [old](AnimationContainer*& flight, AnimationContainer*& particles, int& tail) {
            if (flight == old)
                flight = nullptr;
            if (particles == old) {
                particles = nullptr;
                DestroyParticleTail(tail);
                tail = 0;
            }
        };
        for (HiddenObject& record : m_HiddenObjects)
            for (HiddenObjectInstance& instance : record.instances)
                forget(instance.flyOut, instance.flyOutParticle, instance.particleTail);
        for (TaskObject& task : m_Tasks)
            forget(task.flyOut, task.flyOutParticle, task.particleTail);
        gAnimationManager->RemoveAnimation(old);
    }
    return gAnimationManager->CreateAnimation(name);
}

void THiddenObjectGame::FlyOutHiddenObject(HiddenObject& record, HiddenObjectInstance& instance) {
    if (gAnimationManager == nullptr || gGameApp == nullptr)
        return;
    kvWidget* widget = FindObjectWidget(instance.widget, "hidden-object");
    if (widget == nullptr)
        return;
    const char* name = widget->GetName();
    const bool inv = !instance.inventoryWidget.empty();

    int tx = 0, ty = 0;
    GetHiddenObjectsList()->GetItemCenter(record.displayName, &tx, &ty);
    if (tx == 0 && ty == 0)
        GetHiddenObjectsListPic()->GetItemCenter(record.displayName, &tx, &ty);
    flyOut_x = inventory_flyOut_x = tx;
    flyOut_y = inventory_flyOut_y = ty;

    widget->SetPropertyTextByName("OnClickCallback", "", 0);
    widget->SetPropertyTextByName("zOrder", inv ? "140" : "110", 0);
    AnimationContainer* flight = CreateFlightAnimation(instance.widget + "|flyout");
    AnimationContainer* particles = CreateFlightAnimation("p_" + instance.widget + "|flyout");
    instance.flyOut = flight;
    instance.flyOutParticle = particles;

    const TFlightBase base = MeasureFlight(widget, tx, ty);
    // The flight speeds up by half each 5 frames until its steps add up to the whole path.
    const float step = 5.0f / float(base.n - kFlightStart);
    int m = kFlightStart;
    for (float s = step, sum = 0; sum < 1.0f; m += 5) {
        s *= 1.5f;
        sum += s;
    }

    // The path bends to one side by half its length.
    const kvVec3 p0(float(base.x0), float(base.y0), 0), p3(float(base.ex), float(base.ey), 0);
    kvVec3 delta;
    delta.Subtract(p3, p0);
    const float length = delta.Length();
    kvVec3 u = delta;
    u.Normalize();
    const kvVec3 bend = u.x > 0 ? kvVec3(u.y, -u.x, 0) : kvVec3(-u.y, u.x, 0);
    kvVec3 p1, p2;
    p1.MulAdd(delta, 0.33f, p0);
    p2.MulAdd(delta, 0.66f, p0);
    p1.x = std::min(std::max(p1.x, 0.0f), 700.0f);
    p2.x = std::min(std::max(p2.x, 0.0f), 700.0f);
    p1.MulAdd(bend, length / 2, p1);
    p2.MulAdd(bend, length / 2, p2);

    instance.particleTail = CreateParticleTail();
    const int tail = instance.particleTail;
    SetPulseKeys(flight, particles, tail, widget, base, m);
    float t = 0;
    float s = step;
    for (int f = kFlightStart; f < m; f += 5) {
        s *= 1.5f;
        SetPathKey(flight, particles, tail, name, base, CubicBezier(p0, p1, p2, p3, t), t, f);
        t += s;
    }
    SetEndKeys(flight, particles, tail, name, base, m);

    // Only an object that gives an item fades, over the 10 frames after it arrives.
    if (inv) {
        const uint32_t color = uint32_t(std::strtoul(widget->GetPropertyTextByName("Color").c_str(), nullptr, 16));
        flight->SetKey(name, "Color", kColorKey, kLinear, 0, ColorText(color));
        flight->SetKey(name, "Color", kColorKey, kLinear, m, ColorText(color));
        flight->SetKey(name, "Color", kColorKey, kLinear, m + 10, ColorText(color & 0x00ffffffu));
    }
    flight->PlayRange(0, inv ? m + 10 : m, false, new FlightEnd(this, &THiddenObjectGame::OnFlyOutEnd));
    particles->PlayRange(0, inv ? m + 40 : m + 30, false, new FlightEnd(this, &THiddenObjectGame::OnFlyOutParticleEnd));
}

void THiddenObjectGame::FlyOutTaskObject(kvWidget* widget, TaskObject& task) {
    if (widget == nullptr || gAnimationManager == nullptr)
        return;
    const std::string widgetName = widget->GetName();
    const char* name = widget->GetName();
    // Out of its layouts, the widget outlives their unloading until its flight is over.
    RemoveWidgetFromGroups(name);
    widget->SetPropertyTextByName("Layer", "0", 0);
    flyOut_x = inventory_flyOut_x = kTaskTargetX;
    flyOut_y = inventory_flyOut_y = kTaskTargetY;
    widget->SetPropertyTextByName("OnClickCallback", "", 0);
    widget->SetPropertyTextByName("zOrder", "240", 0);
    AnimationContainer* flight = CreateFlightAnimation(widgetName + "|flyout");
    AnimationContainer* particles = CreateFlightAnimation("p_" + widgetName + "|flyout");
    task.flyOut = flight;
    task.flyOutParticle = particles;

    const TFlightBase base = MeasureFlight(widget, kTaskTargetX, kTaskTargetY);
    const int n = base.n;
    // An arc over the object's own side of the screen.
    const kvVec3 p0(float(base.x0), float(base.y0), 0), p3(float(base.ex), float(base.ey), 0);
    const float side = base.x0 < 512 ? 1.0f : -1.0f;
    const kvVec3 p1(float(base.x0) + side * 100, float(base.y0 - 100), 0);
    const kvVec3 p2(float(base.x0) + side * 300, float(base.y0 - 100), 0);

    task.particleTail = CreateParticleTail();
    const int tail = task.particleTail;
    SetPulseKeys(flight, particles, tail, widget, base, n);
    const float step = 5.0f / float(n - kFlightStart);
    float t = 0;
    for (int f = kFlightStart; f < n; f += 5) {
        SetPathKey(flight, particles, tail, name, base, CubicBezier(p0, p1, p2, p3, t), t, f);
        t += step;
    }
    SetEndKeys(flight, particles, tail, name, base, n);
    flight->PlayRange(0, n, false, new FlightEnd(this, &THiddenObjectGame::OnFlyOutEnd));
    particles->PlayRange(0, n + 30, false, new FlightEnd(this, &THiddenObjectGame::OnFlyOutParticleEnd));
}

void THiddenObjectGame::OnFlyOutEnd(void* arg) {
    AnimationContainer* animation = AnimationFromCallbackArg(arg);
    if (animation == nullptr)
        return;
    for (HiddenObject& record : m_HiddenObjects)
        for (HiddenObjectInstance& instance : record.instances)
            if (instance.flyOut == animation) {
                gAnimationManager->RemoveAnimation(animation);
                instance.flyOut = nullptr;
                SetHiddenObjectFound(record.displayName, instance);
                return;
            }
    // The task keeps its flight animation until the scene is left.
    for (size_t i = 0; i < m_Tasks.size(); ++i)
        if (m_Tasks[i].flyOut == animation) {
            const std::string name = m_Tasks[i].widgetName;
            HideTaskObject(name);
            ApplyObjectState();
        }
}

void THiddenObjectGame::OnFlyOutParticleEnd(void* arg) {
    AnimationContainer* animation = AnimationFromCallbackArg(arg);
    if (animation == nullptr)
        return;
    auto finish = [animation](AnimationContainer*& particles, int& tail) {
        gAnimationManager->RemoveAnimation(animation);
        particles = nullptr;
        DestroyParticleTail(tail);
        tail = 0;
    };
    for (HiddenObject& record : m_HiddenObjects)
        for (HiddenObjectInstance& instance : record.instances)
            if (instance.flyOutParticle == animation) {
                finish(instance.flyOutParticle, instance.particleTail);
                return;
            }
    for (TaskObject& task : m_Tasks)
        if (task.flyOutParticle == animation) {
            finish(task.flyOutParticle, task.particleTail);
            // Its widget stayed where the flight ended until now.
            ApplyObjectState();
            return;
        }
}
