/*
 * Shows one message box for a limited time and plays the clock and earth animations that go with
 * the map. ShowMessage stores the text, the visible flag and the time it came up; Refresh copies
 * text and flag to the two widgets. UpdateFrame lets the message run out through Hide, and
 * DismissOnClick ends it earlier. A message time of 0 means that none is up, and then UpdateFrame
 * keeps the box hidden at every update.
 */
#include "game/gameplay/hud/HintWindow.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/GameApp.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/hud/HudWrites.h"
#include "platform/Debug.h"
#include "services/CodePages.h"

#include <tinyxml.h>

namespace {

AnimationContainer* FindOrLoad(const char* path) {
    return gAnimationManager != nullptr ? gAnimationManager->GetAnimation(path) : nullptr;
}

// What was never loaded is not playing.
void StopIfLoaded(const char* path) {
    if (gAnimationManager != nullptr)
        if (AnimationContainer* animation = gAnimationManager->FindAnimation(path))
            animation->Stop();
}

} // namespace

THintWindow::THintWindow() {
    m_Keys.Add("TutorialBackCallback", this, &THintWindow::OnTutorialBack);
    m_Keys.Add("OnHintMapClick", this, &THintWindow::OnHintMapClick);
}

THintWindow::~THintWindow() {
    // The registry keeps a key's first functor: a later application object in this process
    // must find its own window, not this one.
    m_Keys.Clear();
}

void THintWindow::ShowMessage(const std::string& text) {
    if (!text.empty()) {
        m_bHintBoxVisible = true;
        m_strHintBoxText = text;
        m_fHintBoxTime = GetGameTime();
    } else {
        // The last text and its time are kept; only the visible flag drops.
        m_bHintBoxVisible = false;
    }
    // A message can arrive while the previous one is still sliding out, so that animation is
    // stopped before the slide-in starts.
    StopIfLoaded(ANIM_SLIDE_OUT);
    if (AnimationContainer* slideIn = FindOrLoad(ANIM_SLIDE_IN))
        slideIn->PlayTotalRange(nullptr, false);
    // Needed here because UpdateFrame calls Refresh only while no message is up.
    Refresh();
}

void THintWindow::Refresh() {
    // Every frame while no message is up: the two widgets are kept while the registry is unchanged.
    static const kvWidgetHandle kText("hint_text"), kTop("hint_top");
    kvWidget* text = kText.Get();
    // Visibility is written even when nothing is shown, which hides the widgets of a layout that
    // has just been loaded again.
    HudWriteVisible(text, m_bHintBoxVisible);
    // The text is localised by the caller: the label shows it as it is.
    if (m_bHintBoxVisible && text != nullptr)
        text->SetPropertyTextByName("Text", m_strHintBoxText, 1);
    HudWriteVisible(kTop.Get(), m_bHintBoxVisible);
}

void THintWindow::LoadWindowLayout() {
    // The scene tests read the order of a scene's set-up from the HUD call log.
    RecordHudCall("THintWindow::LoadWindowLayout");
    if (gKvManager == nullptr)
        return;
    if (!LoadLayout(LAYOUT, false))
        Sexy::OutputDebugFormat("THintWindow: layout %s is missing\n", LAYOUT);
    else if (kvLayoutGroup* group = GetLayoutGroup(LAYOUT))
        SetGroupProperty(group, "Layer", "12");
    // Newly loaded widgets carry the layout's own values, so the current message state is written
    // over them.
    Refresh();
}

void THintWindow::Hide() {
    PlayOnce(ANIM_SLIDE_OUT, new TkvFunctor<THintWindow>(this, &THintWindow::OnHideAnimationEndCallback));
    // Marks the message as over, so the next update does not call Hide again and restart the
    // slide-out, and later clicks are ignored.
    m_fHintBoxTime = 0;
}

void THintWindow::OnHideAnimationEnd(AnimationContainer* animation) {
    (void)animation;
    // Changes the flag alone; the widgets follow at the next Refresh.
    m_bHintBoxVisible = false;
}

// The functor hands over an untyped argument; this turns it into the animation for the typed
// method.
void THintWindow::OnHideAnimationEndCallback(void* arg) { OnHideAnimationEnd(AnimationFromCallbackArg(arg)); }

void THintWindow::UpdateFrame() {
    // The editor keeps what it shows: a message stays while the layout is worked on.
    if (gKvManager != nullptr && IsEditorMode())
        return;
    if (m_fHintBoxTime != 0 && GetGameTime() > m_fHintBoxTime + MESSAGE_SECONDS)
        Hide();
    // Deliberately a second test and not an else: when Hide has just set the time to 0, the box is
    // hidden within the same update.
    if (m_fHintBoxTime == 0) {
        m_bHintBoxVisible = false;
        Refresh();
    }
}

void THintWindow::DismissOnClick() {
    // Clicks in the first moments are ignored, so the click that brought the message up does not
    // also close it.
    if (m_fHintBoxTime != 0 && GetGameTime() > m_fHintBoxTime + CLICK_GUARD_SECONDS)
        Hide();
}

// Gives 0 before any message, and again after Hide has ended one.
float THintWindow::GetMessageTime() const { return m_strHintBoxText.empty() ? 0.0f : m_fHintBoxTime; }

void THintWindow::OnHintMapClick(void* arg) {
    (void)arg;
    if (gGameApp != nullptr && gGameApp->m_Map.IsOpen()) {
        // The way into the earth or its loop may still be running, so both are stopped before the
        // way back is played.
        StopIfLoaded(ANIM_CLOCK_IN_EARTH);
        StopIfLoaded(ANIM_EARTH_LOOP);
        PlayOnce(ANIM_EARTH_IN_CLOCK, nullptr);
        return;
    }
    // The loop cannot start yet: it is set off by the callback once this animation has ended.
    PlayOnce(ANIM_CLOCK_IN_EARTH, new TkvFunctor<THintWindow>(this, &THintWindow::OnClockInEarthEndCallback));
}

void THintWindow::OnClockInEarthEnd(AnimationContainer* animation) {
    (void)animation;
    if (AnimationContainer* loop = FindOrLoad(ANIM_EARTH_LOOP))
        loop->PlayTotalRange(nullptr, true);
}

void THintWindow::OnClockInEarthEndCallback(void* arg) { OnClockInEarthEnd(AnimationFromCallbackArg(arg)); }

void THintWindow::OnTutorialBack(void* arg) { (void)arg; }

void THintWindow::SaveState(TiXmlElement* sceneElement) {
    if (sceneElement == nullptr)
        return;
    XmlRemoveChild(sceneElement, "HintWindow");
    TiXmlElement* element = new TiXmlElement("HintWindow");
    element->SetAttribute("version", 1);
    element->SetAttribute("bHintBoxVisible", m_bHintBoxVisible ? "1" : "0");
    // The text is held in the ANSI code page, while the save takes UTF-8.
    element->SetAttribute("HintBoxText", AnsiToUtf8(m_strHintBoxText));
    // Stored relative to the present clock: a message shown at 50 and saved at 53 writes -3. No
    // message writes 0.
    element->SetDoubleAttribute("HintBoxTime", m_fHintBoxTime != 0 ? double(m_fHintBoxTime - GetGameTime()) : 0.0);
    // The scene element owns the new element from here on, and the pointer stays usable for the
    // animation states added below.
    sceneElement->LinkEndChild(element);
    const std::pair<const char*, const char*> states[] = {
        {ANIM_CENTER, "HintBoxAnim"}, {ANIM_SLIDE_IN, "HintBoxTopAnim"}, {ANIM_SLIDE_OUT, "HintBoxTopBAnim"}};
    for (const auto& state : states) {
        // A missing animation is logged and passed over; the others are still saved.
        if (AnimationContainer* animation = FindOrLoad(state.first))
            animation->SaveState(element, state.second);
        else
            Sexy::OutputDebugFormat("THintWindow: %s is missing; %s is not saved\n", state.first, state.second);
    }
}

void THintWindow::LoadState(TiXmlElement* sceneElement) {
    if (sceneElement != nullptr)
        if (const TiXmlElement* element = sceneElement->FirstChildElement("HintWindow")) {
            int version = 0;
            XmlGetIntAttribute(element, "version", &version);
            (void)version;   // every version reads alike
        }
    // Runs for a null or empty scene element too, so the widgets match the window's state after
    // any load.
    Refresh();
}
