/*
 * Shows a tutorial step beside a target widget and keeps it placed there until the step closes.
 * Show loads the layout, starts the appear animation and records the target; UpdateFrame then
 * derives the positions of the arrow, frame, text and skip button from the target's centre. Close
 * clears the target and plays the disappear animation, whose end handler unloads the layout and
 * runs the owner's callback. The target name thus doubles as the switch for the per-frame work,
 * and the disabled flag turns Show into a plain call of the callback.
 */
#include "game/gameplay/hud/TutorialWindow.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/GameApp.h"
#include "game/gameplay/hud/HudWrites.h"
#include "platform/Debug.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;

int IntOf(kvWidget* widget, const char* property) { return widget->GetPropertyIntByName(property); }

// Runs a callback once and frees it.
void RunOnce(TkvFunctorBase** slot) {
    // The slot is emptied before the call because the callback may itself show another step and
    // store a new callback there. Only the old one, held in the local pointer, is deleted
    // afterwards.
    if (TkvFunctorBase* callback = *slot) {
        *slot = nullptr;
        callback->Invoke(nullptr);
        delete callback;
    }
}

void Forget(TkvFunctorBase** slot) {
    delete *slot;
    *slot = nullptr;
}

} // namespace

// The middle lines belong to the right and lower halves: a centre of (200, 100) gives -210, while
// exactly (512, 384) gives -30.
int TutorialArrowAngle(int cx, int cy) {
    if (cx < 512)
        return cy < 384 ? -210 : 210;
    return cy < 384 ? 30 : -30;
}

// For a target centre of (900, 700) and a 400 x 200 frame, x is 900 - 400 - 173.205, cut to 326,
// and y is 700 - 200 - 75 = 425.
void TutorialFramePosition(int cx, int cy, int frameWidth, int frameHeight, int* x, int* y) {
    // 173.205 is 200 cos 30 degrees and 75 is 150 sin 30 degrees: the frame sits off the
    // target along the arrow's line, on the side that faces the middle of the canvas.
    int fx = int(cx < 512 ? double(cx) + 173.205 : double(cx) - frameWidth - 173.205);
    int fy = int(cy < 384 ? double(cy) + 75.0 : double(cy) - frameHeight - 75.0);
    fx = std::max(fx, 0);
    fy = std::max(fy, 0);
    // The upper limit is applied last, so it wins for an oversized frame: a width of 1100 gives x
    // = -76, with the right edge on the canvas edge.
    fx = std::min(fx, 1024 - frameWidth);
    fy = std::min(fy, 768 - frameHeight);
    *x = fx;
    *y = fy;
}

TTutorialWindow::TTutorialWindow() { m_Keys.Add("TUT_SKIP", this, &TTutorialWindow::OnSkip); }

TTutorialWindow::~TTutorialWindow() {
    // The key goes first, so that a skip can no longer reach this object once its callbacks are
    // being freed.
    m_Keys.Clear();
    Forget(&m_pOnClose);
    Forget(&m_pOnSkip);
}

void TTutorialWindow::Show(const std::string& text, const std::string& targetWidget, TkvFunctorBase* onClose) {
    if (m_bDisabled) {
        // The callback still runs, so a caller that waits for the step to close carries on as if
        // it had been shown and dismissed.
        RunOnce(&onClose);
        return;
    }
    // A step over a step: the earlier one never closed, so its callback goes unrun.
    if (m_pOnClose != onClose)
        Forget(&m_pOnClose);
    // Passing the callback that is already held skips the free above, so the pointer stored here
    // is still alive.
    m_pOnClose = onClose;
    m_bOpened = true;
    if (gKvManager != nullptr) {
        if (!LoadLayout(LAYOUT, false))
            Sexy::OutputDebugFormat("TTutorialWindow: layout %s is missing\n", LAYOUT);
        kvLayoutGroup* group = GetLayoutGroup(LAYOUT);
        if (group != nullptr)
            SetGroupProperty(group, "Layer", "12");
        if (kvWidget* label = FindWidget("tut_text"))
            label->SetPropertyTextByName("Text", text, KV_PROP_FORCE_REPORT);   // already translated
        AnimationContainer* begin = gAnimationManager != nullptr ? gAnimationManager->GetAnimation(BEGIN_ANIMATION)
                                                                 : nullptr;
        // The appear animation brings the colour in; without it the step shows at once.
        if (group != nullptr)
            SetGroupProperty(group, "Color", begin != nullptr ? "0" : "0xffffffff");
        // A disappear animation left running by an earlier Close would work against the step now
        // being shown, as both use the same layout.
        if (gAnimationManager != nullptr)
            if (AnimationContainer* end = gAnimationManager->FindAnimation(END_ANIMATION))
                end->Stop();
        if (begin != nullptr)
            begin->PlayTotalRange(nullptr, false);
        else
            Sexy::OutputDebugFormat("TTutorialWindow: animation %s is missing; the step shows at once\n",
                                    BEGIN_ANIMATION);
        // UpdateFrame uses these layout positions as offsets from the frame's corner.
        if (kvWidget* label = FindWidget("tut_text"))
            m_TextPos = kvVec2(float(IntOf(label, "Left")), float(IntOf(label, "Top")));
        if (kvWidget* skip = FindWidget("tut_skip"))
            m_SkipPos = kvVec2(float(IntOf(skip, "Left")), float(IntOf(skip, "Top")));
    }
    m_strTarget = targetWidget;
    m_bTutorialVisible = true;
}

void TTutorialWindow::Close() {
    // With no target UpdateFrame returns at once, so the widgets stay put while they disappear.
    m_strTarget.clear();
    TkvFunctorBase* onEnd = new TkvFunctor<TTutorialWindow>(this, &TTutorialWindow::OnEndAnimationDone);
    // A missing animation still ends the step, on the next update.
    if (gAnimationManager != nullptr) {
        gAnimationManager->PlayOnce(END_ANIMATION, onEnd);
    } else {
        delete onEnd;
        OnEndAnimationDone(nullptr);
    }
    m_bTutorialVisible = false;
}

void TTutorialWindow::OnEndAnimationDone(void* arg) {
    (void)arg;
    // A step shown since the close owns the layout now: this end is an earlier step's (one
    // whose disappear animation was missing, so its end was already queued).
    if (m_bTutorialVisible)
        return;
    // The layout is unloaded before the callback runs. A callback that shows the next step loads
    // it again, and unloading afterwards would take that step's widgets away.
    if (gKvManager != nullptr)
        UnloadLayout(LAYOUT);
    RunOnce(&m_pOnClose);
    if (gGameApp != nullptr)
        gGameApp->m_Inventory.OnINVOPENMenuButtonClick();
    m_bOpened = false;
}

void TTutorialWindow::OnSkip(void* arg) {
    (void)arg;
    // Set before Close so that a close callback which shows a further step finds tutorials off:
    // Show then only runs that step's callback, and a chain of steps runs out unseen.
    m_bDisabled = true;
    Close();
    RunOnce(&m_pOnSkip);
}

void TTutorialWindow::UpdateFrame() {
    if (m_strTarget.empty())
        return;
    // The step's widgets are asked for every frame: found again only once the registry changed.
    static kvWidgetHandle targetHandle;
    static const kvWidgetHandle anticlickHandle("tut_anticlick"), arrowHandle("tut_arrow"), frameHandle("tut_frame"),
        textHandle("tut_text"), skipHandle("tut_skip");
    if (targetHandle.GetName() != m_strTarget)
        targetHandle = kvWidgetHandle(m_strTarget);
    // A target that is not there at the moment leaves the step where it was last placed; the name
    // is kept, so following resumes when the widget is found.
    kvWidget* target = targetHandle.Get();
    if (target == nullptr)
        return;
    const int cx = HudLeftOf(target) + HudWidthOf(target) / 2;
    const int cy = HudTopOf(target) + HudHeightOf(target) / 2;

    if (kvWidget* anticlick = anticlickHandle.Get()) {
        HudWriteLeft(anticlick, cx - HudWidthOf(anticlick) / 2);
        HudWriteTop(anticlick, cy - HudHeightOf(anticlick) / 2);
    }

    if (kvWidget* arrow = arrowHandle.Get()) {
        const int w = HudWidthOf(arrow), h = HudHeightOf(arrow);
        // The arrow's pointer measured from the middle of its picture, with y counted upward so
        // that the rotation below is the usual counterclockwise one.
        const int ax = HudPointerXOf(arrow) - w / 2;
        const int ay = h / 2 - HudPointerYOf(arrow);
        const int degrees = TutorialArrowAngle(cx, cy);
        const double a = degrees * kPi / 180.0;
        // Between 40 and 80 units off the target along the arrow's line, one swing per 2 pi s.
        const double b = std::sin(double(GetGameTime())) - 3.0;
        // The turned pointer offset is taken off again, so that the pointer and not the picture's
        // middle lands on the wanted spot. For a centre of (200, 100) the angle is -210, with
        // cosine -0.866 and sine 0.5; at b = -3 the pointer lies 52 to the right and 30 below,
        // which is 60 units from the target.
        const double left = cx + 20.0 * std::cos(a) * b - (std::cos(a) * ax - std::sin(a) * ay) - w / 2;
        const double top = cy - 20.0 * std::sin(a) * b + (std::sin(a) * ax + std::cos(a) * ay) - h / 2;
        HudWriteRotate(arrow, degrees);
        // Written as floats, unlike the whole positions of the other widgets, so the fractions of
        // the slow swing are kept.
        arrow->SetPropertyFloatByName("Left", float(left), 0);
        arrow->SetPropertyFloatByName("Top", float(top), 0);
    }

    kvWidget* frame = frameHandle.Get();
    int x = 0, y = 0;
    // Without a frame widget the size counts as 0 x 0, and the text and skip button still get a
    // corner to hang from.
    TutorialFramePosition(cx, cy, frame != nullptr ? HudWidthOf(frame) : 0,
                          frame != nullptr ? HudHeightOf(frame) : 0, &x, &y);
    HudWriteOffset(frame, x, y);
    // With the frame at (373, 175) and a layout position of (40, 30), the text goes to (413, 205).
    if (kvWidget* label = textHandle.Get()) {
        HudWriteLeft(label, int(float(x) + m_TextPos.x));
        HudWriteTop(label, int(float(y) + m_TextPos.y));
    }
    if (kvWidget* skip = skipHandle.Get()) {
        HudWriteLeft(skip, int(float(x) + m_SkipPos.x));
        HudWriteTop(skip, int(float(y) + m_SkipPos.y));
    }
}

void TTutorialWindow::SaveState(TiXmlElement* root) {
    if (root == nullptr)
        return;
    // The earlier element is removed first, so repeated saves under one root do not pile up.
    XmlRemoveChild(root, "TutorialWindow");
    TiXmlElement* element = new TiXmlElement("TutorialWindow");
    element->SetAttribute("version", 1);
    element->SetAttribute("m_bOpened", m_bOpened ? 1 : 0);
    element->SetAttribute("m_bDisabled", m_bDisabled ? 1 : 0);
    element->SetAttribute("m_bTutorialVisible", m_bTutorialVisible ? 1 : 0);
    // The root takes ownership of the element here, so it is not deleted in this method.
    root->LinkEndChild(element);
}

void TTutorialWindow::LoadState(TiXmlElement* root) {
    // A null root and a root without the element are treated alike: the flags stay as they are.
    TiXmlElement* element = root != nullptr ? root->FirstChildElement("TutorialWindow") : nullptr;
    if (element == nullptr)
        return;
    // Any version is read; a missing flag keeps its value.
    const std::pair<const char*, bool*> flags[] = {
        {"m_bOpened", &m_bOpened}, {"m_bDisabled", &m_bDisabled}, {"m_bTutorialVisible", &m_bTutorialVisible}};
    for (const auto& flag : flags)
        if (XmlHasAttribute(element, flag.first))
            XmlGetBoolAttribute(element, flag.first, flag.second);
}
