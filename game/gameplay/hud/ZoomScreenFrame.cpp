/*
 * Opens and closes a close-up: a frame layout and a content layout that grow out of a scale point
 * in the scene and shrink back into it. Each zoom builds a newly numbered animation container
 * whose tracks move the widgets and magnify the screen, and its end handler removes the container
 * and settles visibility and the close control. The container's name, the open flag and the frame
 * count are shared with UpdateLayerClip, which derives the clip rectangle from them.
 * LoadFrameLayout has to come before the close callback and the hide callback are set, because it
 * clears both.
 */
#include "game/gameplay/hud/ZoomScreenFrame.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "platform/Debug.h"
#include "platform/WidgetManager.h"

#include <algorithm>
#include <cstdio>

namespace {

// Frames made so far in this process: the big frame of the first game is 1, its small one 2.
int gZoomFrameCount = 0;
// Zoom animations made so far by any frame.
int gZoomAnimationCount = 0;

const char* const kCompletionLayout = "screen\\particles\\Tail_800x600\\Layout.xml";

// A std::string must not be built from a null pointer, so null becomes the empty text.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

void SetKindOfCursor(int kind) {
    if (gGameApp != nullptr)
        gGameApp->m_Cursor.SetKind(kind);
}

// No manager, an empty name and an unknown widget are meant to look the same to callers, which
// test the result for null once.
kvWidget* Widget(const std::string& name) {
    if (gKvManager == nullptr || name.empty())
        return nullptr;
    return FindWidget(name);
}

void SetVisible(kvLayoutGroup* group, const char* visible) {
    if (group != nullptr)
        SetGroupProperty(group, "Visible", visible);
}

// The values the zoom tracks leave behind when a zoom has shrunk away, put back on its
// hidden widgets so that a later Show without animation shows them whole and in place.
void ResetZoomProperties(kvLayoutGroup* group) {
    if (group == nullptr)
        return;
    for (kvWidget* widget : *group) {
        widget->SetPropertyTextByName("OffsetLeft", "0", 0);
        widget->SetPropertyTextByName("OffsetTop", "0", 0);
        widget->SetPropertyTextByName("AnimScale", "1", 0);
        widget->SetPropertyTextByName("AnimColor", "0xffffffff", 0);
    }
}

} // namespace

// One count serves all the frames, so two frames that zoom at the same time get different
// animation names. The first number handed out is 1.
int NextZoomAnimationNumber() { return ++gZoomAnimationCount; }

TZoomScreenFrame::TZoomScreenFrame(const char* layoutPath, const char* closeField, const char* closeButton,
                                   const char* frameWidget)
    : m_strFrameLayout(Text(layoutPath)), m_strCloseField(Text(closeField)), m_strCloseButton(Text(closeButton)),
      m_strFrameWidget(Text(frameWidget)) {
    m_iInstance = ++gZoomFrameCount;
    // LoadFrameLayout picks these names by position: 0 and 1 for the close button, 2 and 3 for the
    // close field. A reordered row would connect a widget to the wrong handler.
    const struct {
        const char* format;
        void (TZoomScreenFrame::*method)(void*);
    } keys[] = {
        {"%d_%s_close_button_mouse_enter", &TZoomScreenFrame::OnCloseButtonMouseEnter},
        {"%d_%s_close_button_mouse_leave", &TZoomScreenFrame::OnCloseButtonMouseLeave},
        {"%d_%s_field_mouse_enter", &TZoomScreenFrame::OnFieldMouseEnter},
        {"%d_%s_field_mouse_leave", &TZoomScreenFrame::OnFieldMouseLeave},
    };
    for (const auto& key : keys) {
        // The system's texts are 260-character buffers: a longer path is cut as they cut it.
        char name[260];
        // Instance 1 with the layout "a.xml" gives "1_a.xml_close_button_mouse_enter". The number
        // stands first, so it survives the cut at 259 characters and keeps two frames with the
        // same layout apart. The widgets later get the stored name, so what they carry is exactly
        // what is registered here.
        std::snprintf(name, sizeof name, key.format, m_iInstance, m_strFrameLayout.c_str());
        m_KeyNames.push_back(name);
        m_Keys.Add(name, this, key.method);
    }
}

TZoomScreenFrame::~TZoomScreenFrame() {
    // A later game in this process builds frames with new numbers; it must find none of ours.
    m_Keys.Clear();
    delete m_pOnHide;
    m_pOnHide = nullptr;
}

void TZoomScreenFrame::SetEffectFiles(const char* hoverIn, const char* hoverOut, const char* frame,
                                      const char* completion) {
    (void)frame;
    m_strHoverIn = Text(hoverIn);
    m_strHoverOut = Text(hoverOut);
    m_strCompletionAnimation = Text(completion);
    // The completion layout is fixed here; only its animation comes from the caller.
    m_strCompletionLayout = kCompletionLayout;
}

kvLayoutGroup* TZoomScreenFrame::FrameGroup() const {
    if (gKvManager == nullptr)
        return nullptr;
    return GetLayoutGroup(m_strFrameLayout.c_str());
}

kvLayoutGroup* TZoomScreenFrame::ContentGroup() const {
    if (gKvManager == nullptr || m_strContentLayout.empty())
        return nullptr;
    return GetLayoutGroup(m_strContentLayout.c_str());
}

AnimationContainer* TZoomScreenFrame::GetZoomAnimation() const {
    if (gAnimationManager == nullptr || m_strZoomAnimation.empty())
        return nullptr;
    // The container is looked up by name each time instead of being held by pointer, so one that
    // has been removed in the meantime shows up as null and not as a dangling pointer.
    return gAnimationManager->FindAnimation(m_strZoomAnimation);
}

// ---- Layout --------------------------------------------------------------------------------

void TZoomScreenFrame::LoadFrameLayout() {
    if (gKvManager == nullptr)
        return;
    // A missing layout is only reported; the steps below test for the group and the widgets
    // themselves.
    if (!LoadLayout(m_strFrameLayout.c_str(), false))
        Sexy::OutputDebugFormat("TZoomScreenFrame: layout %s is missing\n", m_strFrameLayout.c_str());
    if (kvLayoutGroup* group = FrameGroup())
        SetGroupProperty(group, "Layer", "12");
    // A frame without a close button is accepted silently, whereas a missing close field is
    // reported below.
    if (kvWidget* button = Widget(m_strCloseButton)) {
        button->SetPropertyTextByName("OnMouseEnterCallback", m_KeyNames[0], 0);
        button->SetPropertyTextByName("OnMouseLeaveCallback", m_KeyNames[1], 0);
    }
    if (kvWidget* field = Widget(m_strCloseField)) {
        field->SetPropertyTextByName("OnMouseEnterCallback", m_KeyNames[2], 0);
        field->SetPropertyTextByName("OnMouseLeaveCallback", m_KeyNames[3], 0);
    } else {
        Sexy::OutputDebugFormat("TZoomScreenFrame: layout %s has no close field %s\n", m_strFrameLayout.c_str(),
                                m_strCloseField.c_str());
    }
    // The old hide callback is dropped before Hide is called, because Hide would otherwise run it
    // although nothing was open. The close key is emptied too, so the owner has to set both again
    // after loading.
    delete m_pOnHide;
    m_pOnHide = nullptr;
    SetCloseCallback(std::string());
    Hide();
}

void TZoomScreenFrame::SetClipLayer(int layer) {
    // The layer given up gets its rectangle reset, since UpdateLayerClip will only write to the
    // new one and the old clip would stay in force. A layer of 0 or less means that nothing is
    // clipped.
    if (m_iClipLayer > 0 && gKvManager != nullptr)
        ResetLayerRect(m_iClipLayer);
    m_iClipLayer = layer;
}

void TZoomScreenFrame::SetScalePoint(int x, int y) {
    m_fScaleX = float(x);
    m_fScaleY = float(y);
    // The scroll layer falls back to 0 with every new point, so another layer has to be chosen
    // after this call.
    m_iOffsetLayer = 0;
}

void TZoomScreenFrame::WriteClickKey(const std::string& key) {
    if (kvWidget* button = Widget(m_strCloseButton))
        button->SetPropertyTextByName("OnClickCallback", key, 0);
    if (kvWidget* field = Widget(m_strCloseField))
        field->SetPropertyTextByName("OnClickCallback", key, 0);
}

void TZoomScreenFrame::SetCloseCallback(const std::string& key) {
    // The key is kept apart from the widgets' copies: DisableClose blanks those, and EnableClose
    // writes them back from here.
    m_strCloseCallback = key;
    WriteClickKey(key);
}

void TZoomScreenFrame::Show() {
    SetVisible(FrameGroup(), "1");
    // Shown at once, the frame is open as the end of its appearing leaves it: its close
    // answers and a mouse already resting on the close field shows the way back. A frame
    // made by a fresh start (a continued game) has never opened before, so nothing else
    // would turn its close on.
    m_bZoomOpen = true;
    EnableClose();
}

void TZoomScreenFrame::Hide() {
    SetKindOfCursor(1);
    SetVisible(FrameGroup(), "0");
    m_bZoomOpen = false;
    DisableClose();
    // The callback is detached before it runs. It may then set a new hide callback or call Hide
    // again without deleting the functor that is still running or starting it a second time.
    if (TkvFunctorBase* onHide = m_pOnHide) {
        m_pOnHide = nullptr;
        onHide->Invoke(nullptr);
        delete onHide;
    }
}

void TZoomScreenFrame::SetOnHide(TkvFunctorBase* callback) {
    // A replaced callback is freed without being run; setting the one already held changes
    // nothing.
    if (callback != m_pOnHide)
        delete m_pOnHide;
    m_pOnHide = callback;
}

// ---- Zoom animations -----------------------------------------------------------------------

AnimationContainer* TZoomScreenFrame::NewZoomAnimation(const char* format) {
    // One that still runs would be orphaned: it goes first (scenes check IsAnimating anyway).
    RemoveZoomAnimation();
    char name[260];
    // The name is built from the shared count, such as "ZoomScreenAppearAnimation1", and is
    // remembered even if no container can be made, because the callers play the zoom by this name.
    std::snprintf(name, sizeof name, format, NextZoomAnimationNumber());
    m_strZoomAnimation = name;
    return gAnimationManager != nullptr ? gAnimationManager->CreateAnimation(name) : nullptr;
}

void TZoomScreenFrame::RemoveZoomAnimation() {
    // GetZoomAnimation returns null without a manager, so the manager needs no test of its own
    // here. Clearing the name afterwards tells UpdateLayerClip that no zoom is under way.
    if (AnimationContainer* animation = GetZoomAnimation())
        gAnimationManager->RemoveAnimation(animation);
    m_strZoomAnimation.clear();
}

void TZoomScreenFrame::AddGroupTracks(AnimationContainer* animation, kvLayoutGroup* group, float px, float py,
                                      bool appear, int last) {
    if (animation == nullptr || group == nullptr)
        return;
    char dx[64], dy[64];
    for (kvWidget* widget : *group) {
        if (appear) {
            widget->SetPropertyTextByName("OffsetLeft", "0", 0);
            widget->SetPropertyTextByName("OffsetTop", "0", 0);
        }
        // The middle of the widget. A widget at Left 100 and Top 50, sized 200 x 100, has its
        // middle at (200, 100); for a scale point of (500, 300) the offsets become 300 and 200,
        // which carry that middle exactly onto the point.
        const float mx = widget->GetPropertyFloatByName("Left") + float(widget->GetPropertyIntByName("Width")) * 0.5f;
        const float my = widget->GetPropertyFloatByName("Top") + float(widget->GetPropertyIntByName("Height")) * 0.5f;
        std::snprintf(dx, sizeof dx, "%f", double(px - mx));
        std::snprintf(dy, sizeof dy, "%f", double(py - my));
        const char* name = widget->GetName();
        // "away" is the frame at which the widget sits on the scale point with no size and no
        // opacity, "home" the one at which it is whole and in place. With 10 frames, appearing has
        // away 0 and home 10; disappearing swaps them, so one set of keys serves both directions.
        const int away = appear ? 0 : last, home = appear ? last : 0;
        animation->SetKey(name, "OffsetLeft", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, away, dx);
        animation->SetKey(name, "OffsetLeft", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, home, "0");
        animation->SetKey(name, "OffsetTop", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, away, dy);
        animation->SetKey(name, "OffsetTop", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, home, "0");
        animation->SetKey(name, "AnimScale", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, away, "0");
        animation->SetKey(name, "AnimScale", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, home, "1");
        animation->SetKey(name, "AnimColor", PROPTYPE_COLOR, ANIMCTRL_LINEAR, away, "0x00ffffff");
        animation->SetKey(name, "AnimColor", PROPTYPE_COLOR, ANIMCTRL_LINEAR, home, "0xffffffff");
    }
}

namespace {

// The scene container magnifies toward the scale point as the zoom opens.
void AddScreenTracks(AnimationContainer* animation, float sx, float sy, bool appear, int last) {
    if (animation == nullptr)
        return;
    char x[64], y[64];
    std::snprintf(x, sizeof x, "%f", double(sx));
    std::snprintf(y, sizeof y, "%f", double(sy));
    // The same point is keyed at both ends, so it stays still while the scale changes.
    for (int frame : {0, last}) {
        animation->SetKey("Screen", "ScalePointX", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, frame, x);
        animation->SetKey("Screen", "ScalePointY", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, frame, y);
    }
    animation->SetKey("Screen", "Scale", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 0, appear ? "1.0" : "1.2");
    animation->SetKey("Screen", "Scale", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, last, appear ? "1.2" : "1.0");
}

} // namespace

void TZoomScreenFrame::PlayAppearAnimation() {
    // Raised at the start and not at the end, because UpdateLayerClip reads it as the direction of
    // the running zoom.
    m_bZoomOpen = true;
    // The tracks, the played range and the clip all use this count, so it has to be set before any
    // of them.
    m_iFrames = 10;
    AnimationContainer* animation = NewZoomAnimation("ZoomScreenAppearAnimation%d");
    // The layer's scroll is taken off for the widget tracks: a point at 900 with a scroll of 200
    // is aimed at as 700. The screen tracks below get the point without this correction.
    const float px = m_fScaleX - (gKvManager != nullptr ? GetLayerScroll(m_iOffsetLayer) : 0.0f);
    const float py = m_fScaleY;
    if (kvLayoutGroup* content = ContentGroup()) {
        SetVisible(content, "1");
        AddGroupTracks(animation, content, px, py, true, m_iFrames);
    }
    if (kvLayoutGroup* frame = FrameGroup()) {
        SetVisible(frame, "1");
        AddGroupTracks(animation, frame, px, py, true, m_iFrames);
    }
    AddScreenTracks(animation, m_fScaleX, m_fScaleY, true, m_iFrames);
    // Closing stays off until OnAppearEnd, so a click cannot start the way back in the middle of
    // the zoom.
    DisableClose();
    // Through the one rule for a missing animation: without an animation manager's container
    // the end still comes on the next step, so the zoom never stays half open.
    TkvFunctorBase* onEnd = new Key(this, &TZoomScreenFrame::OnAppearEnd);
    if (gAnimationManager != nullptr)
        gAnimationManager->PlayOnce(m_strZoomAnimation, onEnd, 0, m_iFrames);
    else
        delete onEnd;
}

void TZoomScreenFrame::OnAppearEnd(void* arg) {
    (void)arg;
    // The container has to go before closing is enabled: EnableClose may call OnFieldMouseEnter
    // for a resting mouse, and that handler shows the way-back cursor only when no zoom container
    // exists.
    RemoveZoomAnimation();
    EnableClose();
}

void TZoomScreenFrame::PlayDisappearAnimation() {
    // A zoom that follows a completion takes 30 frames, others 10. The flag is used up here, so
    // the slow version plays once.
    m_iFrames = m_bCompleted ? 30 : 10;
    m_bCompleted = false;
    SetKindOfCursor(1);
    // Lowered before the animation plays, so that UpdateLayerClip shrinks the clip instead of
    // growing it.
    m_bZoomOpen = false;
    AnimationContainer* animation = NewZoomAnimation("ZoomScreenDisappearAnimation%d");
    const float px = m_fScaleX - (gKvManager != nullptr ? GetLayerScroll(m_iOffsetLayer) : 0.0f);
    const float py = m_fScaleY;
    AddGroupTracks(animation, ContentGroup(), px, py, false, m_iFrames);
    AddGroupTracks(animation, FrameGroup(), px, py, false, m_iFrames);
    AddScreenTracks(animation, m_fScaleX, m_fScaleY, false, m_iFrames);
    DisableClose();
    TkvFunctorBase* onEnd = new Key(this, &TZoomScreenFrame::OnDisappearEnd);
    if (gAnimationManager != nullptr)
        gAnimationManager->PlayOnce(m_strZoomAnimation, onEnd, 0, m_iFrames);
    else
        delete onEnd;
}

void TZoomScreenFrame::OnDisappearEnd(void* arg) {
    (void)arg;
    kvLayoutGroup* frame = FrameGroup();
    kvLayoutGroup* content = ContentGroup();
    // The groups are hidden before their properties are reset; the other way round the widgets
    // could appear at full size once more.
    SetVisible(frame, "0");
    SetVisible(content, "0");
    ResetZoomProperties(frame);
    ResetZoomProperties(content);
    RemoveZoomAnimation();
    // This comes last, when the groups are hidden and the container is gone, so the callback can
    // open another zoom. It is detached first for the same reason as in Hide.
    if (TkvFunctorBase* onHide = m_pOnHide) {
        m_pOnHide = nullptr;
        onHide->Invoke(nullptr);
        delete onHide;
    }
}

bool TZoomScreenFrame::IsAnimating() const {
    AnimationContainer* animation = GetZoomAnimation();
    // A container that exists but has stopped does not count as animating, which OnFieldMouseEnter
    // relies on to tell the two cases apart.
    return animation != nullptr && animation->IsPlaying();
}

// Neither end handler is called from here, so visibility, the close state and the hide callback
// are left for the caller to settle.
void TZoomScreenFrame::CancelAnimation() { RemoveZoomAnimation(); }

// ---- Completion ----------------------------------------------------------------------------

void TZoomScreenFrame::PlayCompletion() {
    if (gGameApp != nullptr)
        gGameApp->m_SoundEffects.PlayRandomSuccessSound();
    // The player cannot close the frame during the effect; OnCompletionEnd runs the close callback
    // itself.
    DisableClose();
    if (gKvManager != nullptr) {
        if (!LoadLayout(m_strCompletionLayout.c_str(), false))
            Sexy::OutputDebugFormat("TZoomScreenFrame: completion layout %s is missing\n",
                                    m_strCompletionLayout.c_str());
        if (kvLayoutGroup* group = GetLayoutGroup(m_strCompletionLayout.c_str())) {
            SetGroupProperty(group, "Layer", "12");
            SetGroupProperty(group, "Visible", "1");
        }
    }
    TkvFunctorBase* onEnd = new Key(this, &TZoomScreenFrame::OnCompletionEnd);
    if (gAnimationManager != nullptr)
        gAnimationManager->PlayOnce(m_strCompletionAnimation, onEnd);
    else
        delete onEnd;
}

void TZoomScreenFrame::OnCompletionEnd(void* arg) {
    if (gKvManager != nullptr)
        SetVisible(GetLayoutGroup(m_strCompletionLayout.c_str()), "0");
    // Set before the close callback runs, because that callback may start PlayDisappearAnimation,
    // which reads the flag to choose 30 frames. The callback is run by the remembered key, as the
    // widgets' copies were blanked when the effect began.
    m_bCompleted = true;
    kvRegisterCallback::Run(m_strCloseCallback, arg);
}

bool TZoomScreenFrame::IsCompletionEffectPlaying() const { return IsAnimationPlaying(m_strCompletionAnimation); }

// ---- Clip and close ------------------------------------------------------------------------

void TZoomScreenFrame::UpdateLayerClip() {
    if (m_iClipLayer <= 0 || gKvManager == nullptr)
        return;
    kvLayerRect clip;
    AnimationContainer* animation = GetZoomAnimation();
    // With no zoom under way the clip is the full rectangle.
    if (animation == nullptr) {
        clip.x = m_Rect.x;
        clip.y = m_Rect.y;
        clip.w = m_Rect.width;
        clip.h = m_Rect.height;
    } else {
        // The share of the zoom that is done, from 0 to 1; a frame count of 0 counts as finished
        // and avoids the division. When closing it is turned round, so frame 3 of 10 gives 0.7.
        float c = m_iFrames > 0 ? float(animation->currentFrame) / float(m_iFrames) : 1.0f;
        c = std::min(1.0f, std::max(0.0f, c));
        if (!m_bZoomOpen)
            c = 1.0f - c;
        const float s = GetLayerScroll(m_iOffsetLayer);
        // The rectangle grows from the scale point to its full place. With x 100, width 600, a
        // scale point at 500 and no scroll, c = 0.5 gives x = 300 and width 300, while c = 0 gives
        // x = 500 and width 0. The scroll cancels out at c = 1 and shifts only the starting point,
        // matching the widget tracks.
        clip.x = int((float(m_Rect.x) + s - m_fScaleX) * c + m_fScaleX - s);
        clip.y = int((float(m_Rect.y) - m_fScaleY) * c + m_fScaleY);
        clip.w = int(float(m_Rect.width) * c);
        clip.h = int(float(m_Rect.height) * c);
    }
    SetLayerRect(m_iClipLayer, clip);
}

void TZoomScreenFrame::EnableClose() {
    m_bCloseEnabled = true;
    WriteClickKey(m_strCloseCallback);
    // A mouse that already rests on the field causes no new enter event, so the handler is called
    // by hand.
    if (IsMouseOverField())
        OnFieldMouseEnter(nullptr);
}

// Both halves are needed: the flag keeps OnFieldMouseEnter from changing the cursor, and the empty
// key stops clicks on the button and the field.
void TZoomScreenFrame::DisableClose() {
    m_bCloseEnabled = false;
    WriteClickKey(std::string());
}

bool TZoomScreenFrame::IsMouseOverField() const {
    kvWidget* field = Widget(m_strCloseField);
    if (field == nullptr || gGameApp == nullptr || gGameApp->GetWidgetManager() == nullptr)
        return false;
    const int x = gGameApp->m_Cursor.CursorMouseX() + GetWidescreenOffset();
    const int y = gGameApp->m_Cursor.CursorMouseY();
    // The test is for the widget found at the mouse position, so a field covered by another widget
    // there does not count. Only x gets the widescreen offset.
    return gGameApp->GetWidgetManager()->FindWidgetAt(x, y) == field->GetSexyWidget();
}

void TZoomScreenFrame::OnCloseButtonMouseEnter(void* arg) {
    (void)arg;
    Sexy::OutputDebugFormat("%s ;\n%s ;\n", m_strHoverIn.c_str(), m_strFrameLayout.c_str());
    if (gAnimationManager != nullptr)
        gAnimationManager->PlayOnce(m_strHoverIn, nullptr);
}

void TZoomScreenFrame::OnCloseButtonMouseLeave(void* arg) {
    (void)arg;
    Sexy::OutputDebugFormat("%s ;\n%s ;\n", m_strHoverOut.c_str(), m_strFrameLayout.c_str());
    if (gAnimationManager != nullptr)
        gAnimationManager->PlayOnce(m_strHoverOut, nullptr);
}

void TZoomScreenFrame::OnFieldMouseEnter(void* arg) {
    (void)arg;
    // While closing is off or a zoom plays, the cursor is left alone; EnableClose calls this
    // handler again once closing is possible.
    if (!m_bCloseEnabled || IsAnimating())
        return;
    // "cursor_goback": the way back out of the close-up.
    SetKindOfCursor(GetZoomAnimation() == nullptr ? 5 : 1);
}

void TZoomScreenFrame::OnFieldMouseLeave(void* arg) {
    (void)arg;
    // Done without conditions, so the way-back cursor does not linger if closing was switched off
    // while the mouse was on the field.
    SetKindOfCursor(1);
}
