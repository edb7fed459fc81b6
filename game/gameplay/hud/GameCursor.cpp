/*
 * Draws the game's mouse pointer as one of a table of widgets, moves it and whatever it carries or
 * drags to the mouse, and lets a carried item go. The fixed step checks whether a scheduled
 * release is due, while the drawn frame picks the kind and writes positions. A press schedules the
 * release a few frames ahead; then the item goes to the inventory or flies home along a curve
 * whose end callback cleans up. Kept widget pointers are looked up again by name when the widgets
 * change. Binding has to come before setting a kind or attaching, because it resets both.
 */
#include "game/gameplay/hud/GameCursor.h"

#include "game/GameApp.h"
#include "game/GameScreen.h"
#include "game/gameplay/hud/FitScale.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/hud/HudWrites.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "platform/CursorResources.h"
#include "platform/Debug.h"
#include "platform/SexyAppBase.h"
#include "platform/WidgetManager.h"
#include "services/LocTable.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {

// Ties a kind to its widget name and to the system cursor used in its place. Kind 0 has no row, so
// the row of a kind is found at kind minus one: kind 14, the hand, is row 13.
struct KindRow {
    const char* widget;
    int resource;   // shown with custom cursors off
};

// Kinds 1..14 in order.
const KindRow kKinds[CURSOR_KIND_WIDGETS] = {
    {"cursor_arrow", Sexy::kArrowCursorResource},
    {"cursor_action", 112},
    {"cursor_scroll_left", Sexy::kArrowCursorResource},
    {"cursor_scroll_right", Sexy::kArrowCursorResource},
    {"cursor_goback", 110},
    {"cursor_gofwd", 109},
    {"cursor_goleft", 113},
    {"cursor_goright", 117},
    {"cursor_gofr", 119},
    {"cursor_gofl", 115},
    {"cursor_gobr", 118},
    {"cursor_gobl", 114},
    {"cursor_zoom", 116},
    {"cursor_hand", 111},
};

constexpr int kArrowKind = 1;
constexpr int kActionKind = 2;
constexpr int kHandKind = 14;
constexpr double kBusySeconds = 3.0;
// One below the kind widgets' 250, so that the carried item lies under the pointer and does not
// cover it.
constexpr int kCarriedZOrder = 249;
constexpr int kKindZOrder = 250;
constexpr int kResizedWidth = 112, kResizedHeight = 105;
// A press within this many frames of loading a game keeps the restored item.
constexpr unsigned kLoadGraceFrames = 10;
// Below this the mouse is over the inventory bar, where the refusal is not said.
constexpr int kInventoryBarTop = 630;
constexpr float kMessageGap = 0.2f;

const char* const kCursorAnimations[] = {
    "Screen\\Cursor\\action.xml", "Screen\\Cursor\\arrow.xml", "Screen\\Cursor\\zoom.xml",
    "Screen\\Cursor\\hand.xml", "Screen\\Cursor\\directions_loop.xml",
};

void SetText(kvWidget* widget, const char* property, const char* value) {
    widget->SetPropertyTextByName(property, value, 0);
}

void SetInt(kvWidget* widget, const char* property, int value) { widget->SetPropertyIntByName(property, value, 0); }

int GetInt(kvWidget* widget, const char* property) { return widget->GetPropertyIntByName(property); }

// Gives 0 without an application, a value the release and load frames also use for "none".
unsigned FrameCount() { return gGameApp != nullptr ? unsigned(GetFrameCount()) : 0u; }

} // namespace

const char* CursorKindWidgetName(int kind) {
    return kind >= 1 && kind <= CURSOR_KIND_WIDGETS ? kKinds[kind - 1].widget : nullptr;
}

int CursorKindResource(int kind) {
    return kind >= 1 && kind <= CURSOR_KIND_WIDGETS ? kKinds[kind - 1].resource : 0;
}

// ---- Life cycle ---------------------------------------------------------------------------

TGameCursor::TGameCursor() {
    Resize(0, 0, 100, 100);
    mMouseVisible = false;
}

TGameCursor::~TGameCursor() {
    // Leaving the parent first keeps the framework from calling a destroyed cursor on its next
    // step or frame.
    if (mParent != nullptr)
        mParent->RemoveWidget(this);
    m_FlyBacks.clear();
}

void InstallGameCursor(TGameCursor* cursor) {
    GameApp* app = gGameApp;
    if (app == nullptr || cursor == nullptr)
        return;
    // A cursor that already has a parent is not added again, so a second call merely repeats the
    // settings below.
    if (Sexy::WidgetManager* manager = app->GetWidgetManager())
        if (cursor->mParent == nullptr)
            manager->AddWidget(cursor);
    if (IsEditorMode())
        return;
    app->mCursorNum = Sexy::SexyAppBase::kCursorNone;
    app->RefreshCursor();
}

void TGameCursor::Init() {
    // The scene tests read the HUD's call log for the order in which a scene is entered.
    RecordHudCall("TGameCursor::Init");
    // A failure is logged and the set-up goes on; UpdateWidget then does nothing until a later
    // binding finds all the kind widgets.
    if (!IsLayoutLoaded(CURSOR_LAYOUT) && !LoadLayout(CURSOR_LAYOUT, true))
        Sexy::OutputDebugFormat("TGameCursor: layout %s is missing\n", CURSOR_LAYOUT);
    if (kvLayoutGroup* group = GetLayoutGroup(CURSOR_LAYOUT))
        SetGroupProperty(group, "Layer", "12");
    BindCursorWidgets();
    // Must follow the binding, which ends by asking for kind 0; in the other order the arrow would
    // be lost.
    SetKind(kArrowKind);
    if (gAnimationManager == nullptr)
        return;
    for (const char* path : kCursorAnimations) {
        if (AnimationContainer* animation = gAnimationManager->GetAnimation(path))
            animation->PlayTotalRange(nullptr, true);
        else
            Sexy::OutputDebugFormat("TGameCursor: animation %s is missing\n", path);
    }
}

void TGameCursor::BindCursorWidgets() {
    int missing = 0;
    for (int i = 0; i < CURSOR_KIND_WIDGETS; ++i) {
        // A name that is not found leaves a null slot, and a single null slot is enough to stop
        // UpdateWidget.
        kvWidget* widget = gKvManager != nullptr ? FindWidget(kKinds[i].widget) : nullptr;
        m_pKindWidgets[i] = widget;
        if (widget == nullptr) {
            ++missing;
            continue;
        }
        SetInt(widget, "zOrder", kKindZOrder);
        // The kind widget lies under the mouse while it is shown, so it would otherwise take the
        // clicks meant for what is below it.
        SetText(widget, "IgnoreMouseClicks", "1");
    }
    if (missing > 0 && gKvManager != nullptr)
        Sexy::OutputDebugFormat("TGameCursor: %d kind widgets are missing; the cursor widgets stay still\n",
                                missing);
    // A fresh set of layouts: nothing of the old ones is carried or flying any more.
    m_pAttachment = nullptr;
    m_strAttachment.clear();
    m_FlyBacks.clear();
    m_pKindWidget = nullptr;
    m_iShownKind = 0;
    // A drag outlives the binding if the new layouts have a widget of the same name; otherwise the
    // widget is forgotten here.
    m_pDraggedWidget = m_strDraggedWidget.empty() || gKvManager == nullptr ? nullptr : FindWidget(m_strDraggedWidget);
    if (m_pDraggedWidget == nullptr)
        m_strDraggedWidget.clear();
    // The version and count taken here tell RefreshWidgetPointers that the pointers just bound are
    // current.
    m_iWidgetVersion = gKvManager != nullptr ? gKvManager->GetWidgetVersion() : UINT64_MAX;
    m_nWidgetCount = gKvManager != nullptr ? gKvManager->GetWidgets().size() : 0;
    SetKind(0);
}

// Const because read accessors such as GetAttachment call it; the pointers it rewrites are
// mutable. It searches by the kept names and does not follow an old pointer, whose widget may
// already be deleted.
void TGameCursor::RefreshWidgetPointers() const {
    if (gKvManager == nullptr) {
        for (kvWidget*& widget : m_pKindWidgets)
            widget = nullptr;
        m_pKindWidget = m_pAttachment = m_pDraggedWidget = nullptr;
        for (FlyBackEntry& entry : m_FlyBacks)
            entry.widget = nullptr;
        return;
    }
    if (gKvManager->GetWidgetVersion() == m_iWidgetVersion && gKvManager->GetWidgets().size() == m_nWidgetCount)
        return;
    m_iWidgetVersion = gKvManager->GetWidgetVersion();
    m_nWidgetCount = gKvManager->GetWidgets().size();
    // Slots that are null stay null, so a kind widget that appears after the binding is not picked
    // up until BindCursorWidgets runs again.
    for (int i = 0; i < CURSOR_KIND_WIDGETS; ++i)
        if (m_pKindWidgets[i] != nullptr)
            m_pKindWidgets[i] = FindWidget(kKinds[i].widget);
    // Follows the kind last shown, not the one asked for, since ApplyKind may not have run for a
    // new kind yet.
    m_pKindWidget = m_iShownKind > 0 ? m_pKindWidgets[m_iShownKind - 1] : nullptr;
    // If the name is gone the pointer becomes null, and later refreshes skip it: the item then
    // counts as no longer carried, even if a widget of that name comes back.
    if (m_pAttachment != nullptr)
        m_pAttachment = FindWidget(m_strAttachment);
    if (m_pDraggedWidget != nullptr)
        m_pDraggedWidget = FindWidget(m_strDraggedWidget);
    // A null widget does not disturb the end of a flight, because OnFlyBackEnd works from the
    // animation and the name.
    for (FlyBackEntry& entry : m_FlyBacks)
        entry.widget = FindWidget(entry.name);
}

kvWidget* TGameCursor::GetBoundKindWidget(int kind) const {
    RefreshWidgetPointers();
    return kind >= 1 && kind <= CURSOR_KIND_WIDGETS ? m_pKindWidgets[kind - 1] : nullptr;
}

// ---- Carrying -----------------------------------------------------------------------------

void TGameCursor::Attach(kvWidget* widget, int behaviour, bool resize) {
    // Has to come before the home values are read. If the widget passed in is the one being
    // carried, it is first put back, so that its real place is recorded and not its place under
    // the mouse.
    Detach();
    m_pAttachment = widget;
    m_strAttachment = widget != nullptr ? widget->GetName() : "";
    m_iAttachmentBehaviour = behaviour;
    m_bResizeAttachment = resize;
    if (widget == nullptr)
        return;
    // Read before the writes below, which replace the z-order. Detach and FlyBack both rely on
    // these three values.
    m_iHomeLeft = GetInt(widget, "Left");
    m_iHomeTop = GetInt(widget, "Top");
    m_iHomeZOrder = GetInt(widget, "zOrder");
    SetText(widget, "Visible", "1");
    SetInt(widget, "zOrder", kCarriedZOrder);
    SetText(widget, "IgnoreMouseClicks", "1");
}

void TGameCursor::Detach() {
    RefreshWidgetPointers();
    if (m_pAttachment != nullptr) {
        // Undoes what Attach set, so that the widget can be clicked again. Width, height and
        // visibility are not restored here.
        SetText(m_pAttachment, "IgnoreMouseClicks", "0");
        SetInt(m_pAttachment, "Left", m_iHomeLeft);
        SetInt(m_pAttachment, "Top", m_iHomeTop);
        SetInt(m_pAttachment, "zOrder", m_iHomeZOrder);
    }
    m_iReleaseFrame = 0;
    m_pAttachment = nullptr;
    m_strAttachment.clear();
}

kvWidget* TGameCursor::GetAttachment() const {
    RefreshWidgetPointers();
    return m_pAttachment;
}

// Replaces a drag in progress, whose callback is then dropped without being run.
void TGameCursor::DragWidget(kvWidget* widget, TkvFunctorBase* onRelease) {
    m_pDraggedWidget = widget;
    m_strDraggedWidget = widget != nullptr ? widget->GetName() : "";
    m_pDragReleaseCallback = onRelease;
}

void TGameCursor::ScheduleRelease() {
    if (GetAttachment() == nullptr)
        return;
    // With a load in frame 500, presses up to and including frame 510 schedule nothing.
    const unsigned now = FrameCount();
    // The press that loaded the game must not drop the item it restored.
    if (m_iLoadFrame != 0 && now <= m_iLoadFrame + kLoadGraceFrames)
        return;
    // UpdateRelease waits until the frame count is past this value: a press in frame 100 stores
    // 103 and the item goes in frame 104. Until then CancelRelease can still stop it, and a
    // further press moves it later.
    m_iReleaseFrame = now + 3;
}

void TGameCursor::UpdateRelease() {
    RefreshWidgetPointers();
    // Written on each call while carrying, so the shadow stays hidden even if something else shows
    // it. A widget without a "_sh" partner is skipped.
    if (m_pAttachment != nullptr)
        if (kvWidget* shadow = FindWidget(m_strAttachment + "_sh"))
            SetText(shadow, "Visible", "0");
    if (m_iReleaseFrame == 0 || FrameCount() <= m_iReleaseFrame)
        return;
    // A local copy, because Attach(nullptr) clears the member before the widget is used for the
    // last time.
    kvWidget* item = m_pAttachment;
    if (item == nullptr) {
        m_iReleaseFrame = 0;
        return;
    }
    GameApp* app = gGameApp;
    if (m_iAttachmentBehaviour == 1) {
        if ((app->m_pZoomFrame != nullptr && app->m_pZoomFrame->IsAnimating()) ||
            (app->m_pMiniZoomFrame != nullptr && app->m_pMiniZoomFrame->IsAnimating())) {
            // Dropped, not postponed: the item stays on the cursor until the next press.
            m_iReleaseFrame = 0;
            return;
        }
        if (!app->m_Inventory.HasItem(m_strAttachment)) {
            // A scene used the item up (it took it from the inventory alone): nothing to fly
            // back to, and the widget must not linger over the bar.
            Attach(nullptr, 0, true);
            // Detach puts the widget back at its home place but leaves it visible, so it has to be
            // hidden here.
            SetText(item, "Visible", "0");
            return;
        }
        // The refusal needs a gap after the last message and a mouse above the bar: at height 629
        // it can be said, at 630 it cannot. The item goes back either way.
        if (GetGameTime() > app->m_HintWindow.GetMessageTime() + kMessageGap && CursorMouseY() < kInventoryBarTop)
            app->m_HintWindow.ShowMessage(LOC_GET_STRING("It doesn't work here..."));
        app->m_Inventory.FlyBackToInventory(item);
    } else if (m_iAttachmentBehaviour == 2) {
        // Must run before the Attach(nullptr) below: the flight starts from the widget's present
        // Left and Top, which Detach overwrites with the home values.
        FlyBack(item);
    } else {
        // Other behaviours have no way to let go, so the request is dropped and the item stays
        // carried.
        m_iReleaseFrame = 0;
        return;
    }
    Attach(nullptr, 0, true);
    m_iReleaseFrame = 0;
}

// ---- Fly-back -----------------------------------------------------------------------------

void TGameCursor::ForgetFlyBack(const AnimationContainer* animation) {
    m_FlyBacks.erase(std::remove_if(m_FlyBacks.begin(), m_FlyBacks.end(),
                                    [&](const FlyBackEntry& entry) { return entry.animation == animation; }),
                     m_FlyBacks.end());
}

// Builds a run-time animation named after the widget, with keys along a cubic curve from its
// present place to the home values of the last Attach. Those values must still belong to this
// widget, so call it before attaching another.
void TGameCursor::FlyBack(kvWidget* widget) {
    if (widget == nullptr || gAnimationManager == nullptr)
        return;
    const std::string name = widget->GetName();
    // The widget flies at its own depth in the scene, no longer at the carried one.
    SetInt(widget, "zOrder", m_iHomeZOrder);

    // The manager hands back an existing entry of the name with its old tracks and callback:
    // a flight of the same widget still running (or left over) goes first.
    const std::string animationName = name + "|flyout";
    if (AnimationContainer* old = gAnimationManager->FindAnimation(animationName)) {
        ForgetFlyBack(old);
        gAnimationManager->RemoveAnimation(old);
    }
    AnimationContainer* animation = gAnimationManager->CreateAnimation(animationName);
    if (animation == nullptr)
        return;
    // An entry left behind by a deleted animation at the same address would answer its end.
    ForgetFlyBack(animation);
    // Entered before the animation plays, because OnFlyBackEnd ignores an animation that has no
    // entry.
    m_FlyBacks.push_back({animation, widget, name});

    const int width = GetInt(widget, "Width");
    const int height = GetInt(widget, "Height");
    // A widget of 200 x 100 gets the scale 0.5, so the aim lies 50 pixels left of the home corner
    // and 25 above it. The aim decides how long the flight lasts; the curve itself ends at the
    // home corner, and the size is not animated.
    const float scale = FitScale(width, height);
    const kvVec3 from(widget->GetPropertyFloatByName("Left"), widget->GetPropertyFloatByName("Top"), 0.0f);
    const kvVec3 to(float(m_iHomeLeft), float(m_iHomeTop), 0.0f);
    const float aimX = float(m_iHomeLeft - TruncateToInt(double(width) * scale * 0.5));
    const float aimY = float(m_iHomeTop - TruncateToInt(double(height) * scale * 0.5));
    // The lower limit of 100 gives at least 3 frames, which keeps the division by the frame count
    // below defined. At 30 pixels a frame, 600 pixels take 20 frames.
    const float length = std::max(100.0f, std::hypot(aimX - from.x, aimY - from.y));
    const int frames = TruncateToInt(length / 30.0f);

    kvVec3 d;
    d.Subtract(to, from);
    kvVec3 p1, p2;
    // The inner points sit about one and two thirds along the straight line, their x held within 0
    // to 700 before the arc is added. A flight from (600, 500) to (200, 500) gives (468, 500) and
    // (336, 500).
    p1.MulAdd(d, 0.33f, from);
    p2.MulAdd(d, 0.66f, from);
    auto clampX = [](kvVec3* p) { p->x = p->x < 0.0f ? 0.0f : (p->x >= 700.0f ? 700.0f : p->x); };
    clampX(&p1);
    clampX(&p2);
    const float distance = d.Length();
    d.Normalize();
    // Always up the screen, whichever way the flight goes.
    const kvVec3 normal = d.x > 0.0f ? kvVec3(d.y, -d.x, 0.0f) : kvVec3(-d.y, d.x, 0.0f);
    // Moves both inner points by half the distance: in a level flight of 400 pixels at height 500
    // they rise by 200, to 300, as y grows downwards. A purely vertical flight bows sideways.
    p1.MulAdd(normal, distance * 0.5f, p1);
    p2.MulAdd(normal, distance * 0.5f, p2);

    const char* widgetName = name.c_str();
    // Hidden for the frame in which Detach puts the widget at home.
    animation->SetKey(widgetName, "Visible", PROPTYPE_INT, ANIMCTRL_LINEAR, 0, "0");
    animation->SetKey(widgetName, "Visible", PROPTYPE_INT, ANIMCTRL_LINEAR, 1, "1");
    // For 20 frames the step is 0.25, and the loop sets keys at frames 0, 5, 10 and 15 with t at
    // 0, 0.25, 0.5 and 0.75. A flight of 3 to 5 frames gets just the key at 0.
    const float step = 5.0f / float(frames);
    float t = 0.0f;
    for (int f = 0; f < frames; f += 5, t += step) {
        const kvVec3 point = CubicBezier(from, p1, p2, to, t);
        animation->SetKey(widgetName, "Left", PROPTYPE_INT, ANIMCTRL_LINEAR, f, FormatPropertyFloat(point.x));
        animation->SetKey(widgetName, "Top", PROPTYPE_INT, ANIMCTRL_LINEAR, f, FormatPropertyFloat(point.y));
    }
    // The loop stops short of the last frame, so the exact home place is set here, free of
    // rounding along the curve.
    animation->SetKey(widgetName, "Left", PROPTYPE_INT, ANIMCTRL_LINEAR, frames, FormatPropertyInt(m_iHomeLeft));
    animation->SetKey(widgetName, "Top", PROPTYPE_INT, ANIMCTRL_LINEAR, frames, FormatPropertyInt(m_iHomeTop));
    animation->PlayRange(0, frames, false, new TkvFunctor<TGameCursor>(this, &TGameCursor::OnFlyBackEndCallback));
}

void TGameCursor::OnFlyBackEndCallback(void* arg) { OnFlyBackEnd(AnimationFromCallbackArg(arg)); }

void TGameCursor::OnFlyBackEnd(AnimationContainer* animation) {
    // An animation without an entry is left alone, as after BindCursorWidgets has emptied the list
    // or a new flight of the widget has replaced this one.
    auto it = std::find_if(m_FlyBacks.begin(), m_FlyBacks.end(),
                           [&](const FlyBackEntry& entry) { return entry.animation == animation; });
    if (animation == nullptr || it == m_FlyBacks.end())
        return;
    if (kvWidget* shadow = FindWidget(it->name + "_sh"))
        SetText(shadow, "Visible", "1");
    *it = m_FlyBacks.back();
    // The last entry was copied over the finished one, so this shortens the list without shifting
    // the rest; its order carries no meaning. The finished entry's name had to be read before that
    // copy.
    m_FlyBacks.pop_back();
    if (gAnimationManager != nullptr)
        gAnimationManager->RemoveAnimation(animation);
}

// ---- Showing ------------------------------------------------------------------------------

bool TGameCursor::CustomCursorsOn() { return gGameApp != nullptr && gGameApp->m_bCustomCursor; }

void TGameCursor::ShowSystemCursor(int kind) {
    if (CustomCursorsOn())
        Sexy::HideSystemCursor();
    else
        Sexy::LoadAndSetCursor(CursorKindResource(kind));
}

void TGameCursor::ApplyKind() {
    RefreshWidgetPointers();
    // While busy the shown kind is frozen; a kind set meanwhile waits in m_iKind and appears once
    // the time is up.
    if (m_pKindWidgets[kArrowKind - 1] == nullptr || m_pKindWidgets[kActionKind - 1] == nullptr || IsBusy())
        return;
    // A kind outside 0 to 14, such as 20 read from a save, leaves the last shown kind in place and
    // so keeps the table index below in range.
    if (m_iKind >= 0 && m_iKind <= CURSOR_KIND_WIDGETS) {
        m_iShownKind = m_iKind;
        ShowSystemCursor(m_iKind);
    }
    // Carrying wins over the kind asked for, but m_iKind is left alone, so that kind comes back
    // once the item is gone.
    if (m_pAttachment != nullptr) {
        m_iShownKind = kHandKind;
        ShowSystemCursor(kHandKind);
    }
    m_pKindWidget = m_iShownKind > 0 ? m_pKindWidgets[m_iShownKind - 1] : nullptr;
    // Only the kind shown stays visible.
    for (kvWidget* widget : m_pKindWidgets)
        HudWriteVisible(widget, widget != nullptr && widget == m_pKindWidget);
    // Stored negated so that UpdateWidget can add them: a hot spot of (10, 4) gives -10 and -4,
    // and a mouse at (400, 300) puts the widget at (390, 296).
    if (m_pKindWidget != nullptr) {
        m_iHotSpotX = -HudPointerXOf(m_pKindWidget);
        m_iHotSpotY = -HudPointerYOf(m_pKindWidget);
    }
}

void TGameCursor::Update() { UpdateRelease(); }

void TGameCursor::UpdateF(float fraction) {
    (void)fraction;
    UpdateWidget();
}

void TGameCursor::UpdateWidget() {
    RefreshWidgetPointers();
    for (kvWidget* widget : m_pKindWidgets)
        if (widget == nullptr)
            return;
    const int mouseX = CursorMouseX();
    const int mouseY = CursorMouseY();
    // Busy time bypasses everything below: carried and dragged widgets stay where they are, and
    // the end of a drag is noticed only afterwards.
    if (IsBusy()) {
        kvWidget* arrow = m_pKindWidgets[kArrowKind - 1];
        SetText(arrow, "Visible", "1");
        SetText(m_pKindWidgets[kActionKind - 1], "Visible", "0");
        // One turn a second: 1.25 s after the start the angle is 450 degrees, which is not wrapped
        // at 360.
        SetInt(arrow, "Rotate", TruncateToInt((GetPreciseTime() - m_fBusyStart) * 360.0));
        SetInt(arrow, "Left", mouseX - GetInt(arrow, "PointerX"));
        SetInt(arrow, "Top", mouseY - GetInt(arrow, "PointerY"));
        return;
    }
    ApplyKind();

    if (m_pDraggedWidget != nullptr) {
        Sexy::WidgetManager* manager = gGameApp != nullptr ? gGameApp->GetWidgetManager() : nullptr;
        // Bit 0 is the left button. Without a widget manager it counts as up, so a drag ends
        // instead of hanging on.
        if (manager == nullptr || (manager->mDownButtons & 1) == 0) {
            // The callback is copied and the members cleared before the call, so that a callback
            // which starts a new drag does not lose it.
            TkvFunctorBase* onRelease = m_pDragReleaseCallback;
            m_pDraggedWidget = nullptr;
            m_strDraggedWidget.clear();
            m_pDragReleaseCallback = nullptr;
            if (onRelease != nullptr)
                onRelease->Invoke(nullptr);
            // The callback may have changed the layouts, so the pointers used below are looked up
            // again.
            RefreshWidgetPointers();
        }
    }
    if (m_pKindWidget != nullptr) {
        // Undoes the angle that the spinner left on the arrow.
        HudWriteRotate(m_pKindWidget, 0);
        HudWriteLeft(m_pKindWidget, mouseX + m_iHotSpotX);
        HudWriteTop(m_pKindWidget, mouseY + m_iHotSpotY);
    }
    if (m_pAttachment != nullptr) {
        if (m_bResizeAttachment) {
            SetInt(m_pAttachment, "Width", kResizedWidth);
            SetInt(m_pAttachment, "Height", kResizedHeight);
        }
        // Read after the resize, so that the centre fits the forced size. A pointer of (0, 0)
        // counts as unset: at 112 x 105 the offset is then 56 and 52, and a mouse at (400, 300)
        // puts the item at (344, 248).
        int px = GetInt(m_pAttachment, "PointerX");
        int py = GetInt(m_pAttachment, "PointerY");
        if (px == 0 && py == 0) {
            px = GetInt(m_pAttachment, "Width") / 2;
            py = GetInt(m_pAttachment, "Height") / 2;
        }
        SetInt(m_pAttachment, "Left", mouseX - px);
        SetInt(m_pAttachment, "Top", mouseY - py);
    }
    // Kind 0 with nothing carried has no widget to show or hide; a dragged widget is not moved in
    // that case either.
    if (m_pKindWidget == nullptr)
        return;
    if (m_pDraggedWidget != nullptr) {
        SetInt(m_pDraggedWidget, "Left", mouseX - GetInt(m_pDraggedWidget, "Width") / 2);
        SetInt(m_pDraggedWidget, "Top", mouseY - GetInt(m_pDraggedWidget, "Height") / 2);
        HudWriteVisible(m_pKindWidget, false);
    } else {
        HudWriteVisible(m_pKindWidget, true);
    }
    // The system cursor shows the kind instead.
    if (!CustomCursorsOn())
        HudWriteVisible(m_pKindWidget, false);
}

int TGameCursor::CursorMouseX() const { return gKvManager != nullptr ? GetMouseX() : 0; }

int TGameCursor::CursorMouseY() const { return gKvManager != nullptr ? GetMouseY() : 0; }

// ---- Busy ---------------------------------------------------------------------------------

void TGameCursor::StartBusy() { m_fBusyStart = GetPreciseTime(); }

// Without the test for 0, a clock still below 3 s would count as busy although StartBusy had not
// run.
bool TGameCursor::IsBusy() const { return m_fBusyStart != 0 && GetPreciseTime() < m_fBusyStart + kBusySeconds; }

// ---- Save ---------------------------------------------------------------------------------

void TGameCursor::SaveCursorState() {
    TiXmlElement* root = gGameApp != nullptr ? gGameApp->GetSaveRoot() : nullptr;
    if (root == nullptr)
        return;
    XmlRemoveChild(root, "Cursor");
    TiXmlElement* element = new TiXmlElement("Cursor");
    element->SetAttribute("version", 1);
    element->SetAttribute("kind", m_iKind);
    // With nothing carried the attributes are left out, which LoadCursorState reads as no
    // attachment.
    if (GetAttachment() != nullptr) {
        element->SetAttribute("AttachmentWidget", m_strAttachment.c_str());
        element->SetAttribute("AttachmentBehaviour", m_iAttachmentBehaviour);
        element->SetAttribute("ResizeAttachment", m_bResizeAttachment ? 1 : 0);
        element->SetAttribute("iAttachmentOnLevelX", m_iHomeLeft);
        element->SetAttribute("iAttachmentOnLevelY", m_iHomeTop);
        element->SetAttribute("iAttachmentOnLevelZ", m_iHomeZOrder);
    }
    // The root takes ownership of the element, so it is not deleted here.
    root->LinkEndChild(element);
}

bool TGameCursor::MayCarry(const std::string& widgetName) {
    if (gGameApp == nullptr)
        return false;
    if (gGameApp->m_Inventory.IsItemName(widgetName))
        return true;
    return gGameApp->CurrentSceneHasUsable(widgetName);
}

void TGameCursor::LoadCursorState() {
    // Forgets the old attachment first; otherwise the Detach inside Attach would write the old
    // home values into a newly loaded widget. It also resets the kind, so SetKind has to follow.
    BindCursorWidgets();
    TiXmlElement* root = gGameApp != nullptr ? gGameApp->GetSaveRoot() : nullptr;
    const TiXmlElement* element = root != nullptr ? root->FirstChildElement("Cursor") : nullptr;
    if (element == nullptr || !XmlHasAttribute(element, "kind")) {
        // Nothing saved: the arrow with nothing attached.
        SetKind(kArrowKind);
        Attach(nullptr, 0, true);
    } else {
        int kind = 0;
        XmlGetIntAttribute(element, "kind", &kind);
        SetKind(kind);
        // An attachment saved without these attributes is treated as an inventory item shown at
        // the forced size.
        int behaviour = 1;
        int resize = 1;
        if (XmlHasAttribute(element, "AttachmentBehaviour"))
            XmlGetIntAttribute(element, "AttachmentBehaviour", &behaviour);
        if (XmlHasAttribute(element, "ResizeAttachment"))
            XmlGetIntAttribute(element, "ResizeAttachment", &resize);
        kvWidget* widget = nullptr;
        if (XmlHasAttribute(element, "AttachmentWidget")) {
            std::string name;
            XmlGetStringAttribute(element, &name, "AttachmentWidget");
            widget = gKvManager != nullptr ? FindWidget(name) : nullptr;
            if (widget == nullptr) {
                Sexy::OutputDebugFormat("TGameCursor: saved attachment %s is not a widget; nothing attached\n",
                                        name.c_str());
            } else if (!MayCarry(name)) {
                Sexy::OutputDebugFormat("TGameCursor: saved attachment %s is neither an item nor a usable of this "
                                        "scene; nothing attached\n",
                                        name.c_str());
                widget = nullptr;
            }
        }
        // The home values come from the widget as loaded, not from the level attributes.
        Attach(widget, widget != nullptr ? behaviour : 0, widget != nullptr ? resize != 0 : true);
    }
    // Starts the new game with no release pending; the frame stored next begins the grace time
    // that ScheduleRelease checks.
    m_iReleaseFrame = 0;
    m_iLoadFrame = FrameCount();
}
