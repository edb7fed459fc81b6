/*
 * Runs one HUD button that gives hints or, in skip mode, skips a puzzle, and the particle flights
 * that point at a target. UpdateFrame advances both flights, then the meter, then the captions.
 * The meter step raises the charged and available flags, and a click that yields a hint clears
 * them again. A flight is just a target, a start time and a duration; position, colour and
 * visibility are worked out anew from the elapsed time at each update. Skip keys sit in one set
 * shared by the whole process, and RunSkip runs a callback only if its key is in there.
 */
#include "game/gameplay/hud/HintManager.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/GameApp.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/hud/HudWrites.h"
#include "platform/Debug.h"
#include "services/LocTable.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// SaveState and LoadState both go by this name, so changing it makes existing saves read as if
// they held no hint state.
constexpr const char* kSaveElement = "HintManager";
// The line stops this far short of its target, where the ring takes over.
constexpr float kLineShortfall = 100.0f;
// The ring glows on for this long after the flight, then fades out over half a second.
constexpr float kRingHold = 2.0f;

void SetText(kvWidget* widget, const char* property, const std::string& value) {
    widget->SetPropertyTextByName(property, value, 0);
}

// The widget must not be null: StartFlight tests for that first, and UpdateFlight places only
// widgets it has found.
bool IsParticleSource(kvWidget* widget) { return std::string(widget->GetClassName()) == "Particle Source"; }

} // namespace

// "0x%x" of alpha in the top byte over white. Unsigned: an alpha of 0x80 or more times
// 0x1000000 does not fit a signed int.
std::string THintManager::FadeColorText(float fraction) {
    // The clamp keeps alpha within 0 to 255; at 255 the sum below is exactly 0xFFFFFFFF, the
    // largest value 32 bits hold.
    const float clamped = std::min(std::max(fraction, 0.0f), 1.0f);
    // The product is cut, not rounded: a fraction of 0.25 gives 63.75, so alpha 63 and the text
    // "0x3fffffff".
    const uint32_t alpha = uint32_t(TruncateToInt(255.0 * double(clamped)));
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", unsigned(alpha * 0x1000000u + 0xFFFFFFu));
    return text;
}

namespace {

AnimationContainer* FindHudAnimation(const char* path) {
    // Null goes back to the caller when there is no animation manager, so the meter and glow
    // helpers test the result before using it.
    if (gAnimationManager == nullptr)
        return nullptr;
    return gAnimationManager->GetAnimation(path);
}

// The centre the flights and effects aim at: the widget's position plus its integer halves.
void WidgetCentre(kvWidget* widget, int* x, int* y) {
    *x = TruncateToInt(double(widget->GetLeft()) + double(widget->GetWidth() / 2));
    *y = TruncateToInt(double(widget->GetTop()) + double(widget->GetHeight() / 2));
}

} // namespace

// ResetState covers the hint side only; flights, skip mode and the skip meter get their starting
// values from the member initialisers.
THintManager::THintManager() { ResetState(); }

THintManager::~THintManager() {
    // The registry keeps a key's first functor: a later application object in this process
    // must not find this one's.
    m_Keys.Clear();
    m_pHintMaker = nullptr;
}

// ---- Skip keys -----------------------------------------------------------------------------

std::multiset<std::string>& THintManager::SkipKeys() {
    // Built on the first call, so a key can be registered before any manager exists. A multiset
    // counts repeated registrations of one key.
    static std::multiset<std::string> keys;
    return keys;
}

void THintManager::RegisterSkipKey(const std::string& key) { SkipKeys().insert(key); }

void THintManager::UnregisterSkipKey(const std::string& key) {
    std::multiset<std::string>& keys = SkipKeys();
    auto found = keys.find(key);
    // Erasing by iterator takes out a single entry, where erasing by value would drop all equal
    // ones. A key registered twice is therefore still a skip key after one unregister; an unknown
    // key changes nothing.
    if (found != keys.end())
        keys.erase(found);
}

bool THintManager::IsSkipKey(const std::string& key) { return SkipKeys().count(key) != 0; }

void THintManager::RunSkip() {
    // Tested at the moment of running, because the puzzle may have unregistered its key since
    // StartSkipMode stored the name.
    if (!IsSkipKey(m_CallBackName)) {
        Sexy::OutputDebugFormat("THintManager: %s is no puzzle's skip key; not run\n", m_CallBackName.c_str());
        return;
    }
    kvRegisterCallback::Run(m_CallBackName, nullptr);
}

// ---- State ---------------------------------------------------------------------------------

void THintManager::ResetState() {
    // Skip mode, the callback name and the flights keep their values through a reset.
    m_pHintMaker = nullptr;
    m_fLastHintUse = GetGameTime();
    m_bHintCharged = false;
    m_iCoinsCount = 0;
    m_bHintAvailable = false;
}

void THintManager::RegisterCallbacks() {
    // The test lets this be called repeatedly with the key added just once.
    if (!m_Keys.Holds("OnGameMenuGetHint"))
        m_Keys.Add("OnGameMenuGetHint", this, &THintManager::OnGameMenuGetHint);
}

void THintManager::SetHintMaker(THintMakerInterface* maker) {
    RecordHudCall("THintManager::SetHintMaker");
    // A borrowed pointer that this class never deletes: a maker has to be replaced, or set to
    // null, before it is destroyed.
    m_pHintMaker = maker;
}

void THintManager::BindMessageWidgets() {
    RecordHudCall("THintManager::BindMessageWidgets");
    // Set up, not kept: a broken layout may unload them mid-scene.
    if (kvWidget* text = FindWidget("hint_text")) {
        SetText(text, "zOrder", "200");
        SetText(text, "IgnoreMouseClicks", "1");
        // The text widget is emptied here, not hidden; its visibility is written by
        // THintWindow::Refresh.
        SetText(text, "Text", "");
    }
    if (kvWidget* top = FindWidget("hint_top")) {
        SetText(top, "zOrder", "199");
        SetText(top, "Visible", "0");
        SetText(top, "IgnoreMouseClicks", "1");
    }
}

void THintManager::ShowMessage(const std::string& text) {
    // The hint window replaces the message it is showing and restarts its time; an empty text
    // hides the box instead.
    if (gGameApp != nullptr)
        gGameApp->m_HintWindow.ShowMessage(text);
}

// Asked anew at each use, so a change of difficulty counts at once: 15 s into a recharge the meter
// stands at 37 of 100 with 40 s, and at 75 with 20 s. It is used as a divisor and must not be
// zero.
float THintManager::GetHintRechargeTime() const { return GetDifficulty() == 1 ? 20.0f : 40.0f; }

float THintManager::GetSkipTime() const { return GetDifficulty() == 1 ? 45.0f : 90.0f; }

// ---- The button ----------------------------------------------------------------------------

void THintManager::OnGameMenuGetHint(void* arg) {
    (void)arg;
    if (gGameApp == nullptr || gGameApp->m_InGameMenu.IsJournalOpen())
        return;
    // Stands before both the skip and the hint branch, so this one test refuses both. ForceHint
    // and ForceSkip do not pass through here.
    if (GetDifficulty() == 3) {
        ShowMessage(LOC_GET_STRING("Hint and skip function is blocked in professional mode..."));
        return;
    }
    // In skip mode the click ends in this branch whether or not the meter is full, so a charged
    // hint cannot be spent by it.
    if (m_bSkipMode) {
        // The flag is set once per update; the time test also accepts a meter that filled since
        // the last one.
        if (m_bSkipMeterFull || (GetGameTime() - m_fSkipStartTime) / GetSkipTime() >= 1.0f)
            RunSkip();
        return;
    }
    if (!m_bHintAvailable)
        return;
    // Played before the maker is asked, so the sound is heard even when no hint comes of the
    // click.
    gGameApp->m_SoundEffects.PlaySound("SE_HINT_USED", false);
    // A reset leaves no maker until the next scene is set up; the hint then stays charged.
    if (m_pHintMaker == nullptr || !m_pHintMaker->MakeHint())
        return;
    // Reached only when the maker gave a hint. The charged flag has to be cleared along with the
    // available one, because UpdateMeter returns early while it is set and the new recharge would
    // never show.
    m_bHintAvailable = false;
    StopGlow();
    m_fLastHintUse = GetGameTime();
    m_bHintCharged = false;
}

void THintManager::StartSkipMode(const std::string& callbackName, float alreadyElapsed) {
    RecordHudCall("THintManager::StartSkipMode " + callbackName);
    m_bSkipMode = true;
    // The start is moved back by the time already spent: at clock 100 with 30 s elapsed it becomes
    // 70, and a 90 s meter opens at frame 33. The hint recharge keeps its own start time and runs
    // on meanwhile.
    m_fSkipStartTime = GetGameTime() - alreadyElapsed;
    // A flag left over from an earlier puzzle would make UpdateMeter return at once and the new
    // meter would stand still.
    m_bSkipMeterFull = false;
    m_CallBackName = callbackName;
}

void THintManager::StopSkipMode() {
    m_bSkipMode = false;
    // UpdateMeter does not look at the hint recharge in skip mode, so the time is tested here too.
    // Only the picture is set; the next UpdateMeter raises the flags, tells the maker and starts
    // the glow.
    if (m_bHintCharged || (GetGameTime() - m_fLastHintUse) / GetHintRechargeTime() >= 1.0f)
        SetMeterFrame(100);
}

float THintManager::GetSkipElapsed() const { return m_bSkipMode ? GetGameTime() - m_fSkipStartTime : 0.0f; }

void THintManager::RestartHintRecharge() {
    m_fLastHintUse = GetGameTime();
    m_bHintCharged = false;
    m_bSkipMode = false;
}

void THintManager::RefreshHintButton() {
    // What the button shows: the skip meter in skip mode, else the hint meter.
    if (m_bSkipMode ? m_bSkipMeterFull : m_bHintCharged) {
        SetMeterFrame(100);
        PlayGlow();
    }
}

void THintManager::ShowNothingToDo() {
    RecordHudCall("THintManager::ShowNothingToDo");
    ShowMessage(Loc.GetC("Nothing to do here now..."));
    HintAtPoint(509, 631, 0);
    if (gGameApp != nullptr)
        gGameApp->m_Inventory.OnINVCLOSEMenuButtonClick();
}

bool THintManager::ForceHint() {
    // The sound does not depend on a maker being set. Difficulty, journal and charge are not
    // tested on this path, and the result is also false when the maker declines.
    if (gGameApp != nullptr)
        gGameApp->m_SoundEffects.PlaySound("SE_HINT_USED", false);
    return m_pHintMaker != nullptr && m_pHintMaker->MakeHint();
}

void THintManager::ForceSkip() {
    // Passes over the meter but not over the key test in RunSkip.
    if (m_bSkipMode)
        RunSkip();
}

// ---- Flights and effects -------------------------------------------------------------------

void THintManager::HintAtWidgetName(const std::string& name) { HintAtWidget(FindWidget(name)); }

void THintManager::HintAtWidget(kvWidget* widget) {
    if (widget == nullptr)
        return;
    int x = 0, y = 0;
    // The target is fixed as a point now; a widget that moves during the flight is not followed.
    WidgetCentre(widget, &x, &y);
    HintAtPoint(x, y, widget->GetLayer());
}

void THintManager::HintAtPoint(int x, int y, int layer) {
    (void)layer;
    // The layer has no effect on a flight, as UpdateFlight puts both of its parts on layer 12.
    StartFlight(1, x, y);
}

void THintManager::SecondHintAtWidgetName(const std::string& name) { SecondHintAtWidget(FindWidget(name)); }

void THintManager::SecondHintAtWidget(kvWidget* widget) {
    if (widget == nullptr)
        return;
    int x = 0, y = 0;
    WidgetCentre(widget, &x, &y);
    SecondHintAtPoint(x, y, widget->GetLayer());
}

void THintManager::SecondHintAtPoint(int x, int y, int layer) {
    (void)layer;
    StartFlight(2, x, y);
}

void THintManager::StartFlight(int flight, int x, int y) {
    // A new flight takes over the entry of a running one with the same number; the other flight
    // goes on undisturbed.
    TFlight& f = m_Flights[Slot(flight)];
    f.target.Set(float(x), float(y));
    // A failed load is only logged and the flight is recorded all the same; UpdateFlight does
    // nothing as long as it finds no line widget.
    if (gKvManager != nullptr && !LoadLayout(FLIGHT_LAYOUT, true))
        Sexy::OutputDebugFormat("THintManager: %s is missing\n", FLIGHT_LAYOUT);
    // Freshly loaded, the particle sources sit at their emitters' homes.
    for (int k = 1; k <= 2; ++k)
        for (const char* part : {"_hint_line", "_hint_round"}) {
            const std::string name = "particle" + std::to_string(k) + part;
            kvWidget* widget = FindWidget(name);
            // The first reading of a home is kept for good, so an emitter position shifted by a
            // later placement cannot replace it.
            if (widget != nullptr && IsParticleSource(widget) && m_SourceHomes.count(name) == 0)
                m_SourceHomes[name] = {widget->GetPropertyTextByName("SourceX"),
                                       widget->GetPropertyTextByName("SourceY")};
        }
    f.start = GetGameTime();
    f.started = true;
    kvVec2 d;
    d.Subtract(f.target, kvVec2(FLIGHT_ORIGIN_X, FLIGHT_ORIGIN_Y));
    // The time grows with the square root of the distance, so far targets are reached at a higher
    // speed: 315 pixels take 0.7 s and four times as many take 1.4 s.
    f.duration = float(std::sqrt(double(d.Length()) / 1260.0) * 1.4);
}

void THintManager::NicelyEffectAtWidgetName(const std::string& name) { NicelyEffectAtWidget(FindWidget(name)); }

void THintManager::NicelyEffectAtWidget(kvWidget* widget) {
    if (widget == nullptr)
        return;
    int x = 0, y = 0;
    WidgetCentre(widget, &x, &y);
    NicelyEffectAtPoint(x, y, widget->GetLayer());
}

void THintManager::NicelyEffectAtPoint(int x, int y, int layer) {
    // Unlike the hint flights, the effects pass the widget's layer on.
    if (gGameApp != nullptr)
        gGameApp->m_EffectsManager.PlayEffect(2, x, y, 128, layer);
}

void THintManager::FoundEffectAtPoint(int x, int y, int layer) {
    if (gGameApp != nullptr)
        gGameApp->m_EffectsManager.PlayEffect(0, x, y, 241, layer);
}

// ---- Per frame -----------------------------------------------------------------------------

void THintManager::UpdateFrame() {
    ++m_iFrameUpdates;
    // Both flights are tested for having begun against this one reading of the clock.
    const float now0 = GetGameTime();
    UpdateFlight(1, now0);
    UpdateFlight(2, now0);
    UpdateMeter();
    UpdateLabels();
}

void THintManager::UpdateFlight(int flight, float now0) {
    // "particle1_hint_line", "particle1_hint_round" and the second flight's: asked for every
    // frame, found again only once the registry changed.
    static const kvWidgetHandle kFlightWidgets[2][2] = {
        {kvWidgetHandle("particle1_hint_line"), kvWidgetHandle("particle1_hint_round")},
        {kvWidgetHandle("particle2_hint_line"), kvWidgetHandle("particle2_hint_round")}};
    kvWidget* line = nullptr;
    kvWidget* ring = nullptr;
    if (flight == 1 || flight == 2) {
        line = kFlightWidgets[flight - 1][0].Get();
        // The ring is looked up only if there is a line: without a line the flight is not drawn,
        // while a line without a ring still flies.
        ring = line != nullptr ? kFlightWidgets[flight - 1][1].Get() : nullptr;
    } else {
        const std::string prefix = "particle" + std::to_string(flight) + "_hint_";
        line = FindWidget(prefix + "line");
        ring = line != nullptr ? FindWidget(prefix + "round") : nullptr;
    }
    if (line == nullptr)
        return;
    const TFlight& f = m_Flights[Slot(flight)];
    // Strictly later than the start: a flight begun at this very clock reading stays hidden until
    // the clock has moved on.
    const bool active = f.started && now0 > f.start;
    if (!active) {
        if (ring != nullptr) {
            HudWriteVisible(ring, false);
            HudWriteVisible(line, false);
        }
        return;
    }
    const float el = GetGameTime() - f.start;
    const float dur = f.duration;
    const kvVec2 source(FLIGHT_ORIGIN_X, FLIGHT_ORIGIN_Y);

    // With a duration of 1 s the line travels until 1.0 and fades from 0.8; the ring fades in from
    // 0.8 to 1.0, glows until 3.0 and is gone at 3.5.
    if (el < dur) {
        SetText(line, "Visible", "1");
        const float p = el / dur;
        kvVec2 u;
        u.Subtract(f.target, source);
        const float length = u.Normalize();
        kvVec2 d;
        // For a target 500 pixels away the line covers 400, so at half time it is 200 from the
        // button. The floor of 0 keeps a target nearer than the shortfall from sending the line
        // backwards; it then stays at the button.
        d.MulScalar(u, std::max(length - kLineShortfall, 0.0f));
        SetText(line, "Layer", "12");
        PlaceFlightWidget(line, source.x + d.x * p, source.y + d.y * p);
        kvVec2 direction = d;
        // The angle is turned from radians into degrees, negated and shifted by a quarter turn: an
        // angle of 0 gives -90.
        line->SetPropertyFloatByName("Rotate", -90.0f - direction.Angle() * 180.0f / KV_PI, 0);
        // Tied to progress and not to seconds, so the frames run from 0 towards 32 however long
        // the flight lasts.
        line->SetPropertyFloatByName("TileAnimFrameIndex", 32.0f * p, 0);
        // The last fifth of the way fades the line out: at p = 0.9 the fraction is about 0.5.
        SetText(line, "Color", p < 0.8f ? std::string("0xFFFFFFFF") : FadeColorText(1.0f - (p - 0.8f) / 0.2f));
    } else {
        SetText(line, "Visible", "0");
    }

    if (el >= 0.8f * dur) {
        // A flight of no length (aimed at the button itself) has no fade-in: its ring is full.
        const float r = dur > 0 ? std::max((el - 0.8f * dur) / (0.2f * dur), 0.0f) : 2.0f;
        std::string color;
        if (r <= 1.0f) {
            color = FadeColorText(r);
        } else if (!(el > dur + kRingHold)) {
            color = "0xFFFFFFFF";
        } else {
            // The factor 2 makes the fade last half a second: 0.25 s past the hold leaves 0.5, and
            // 0.5 s leaves 0.
            const float fade = 1.0f - 2.0f * (el - (dur + kRingHold));
            // Once faded, the ring stays visible in a fully transparent colour until another
            // flight of this number begins.
            color = fade >= 0 ? FadeColorText(fade) : std::string("0x0");
        }
        if (ring != nullptr) {
            SetText(ring, "Layer", "12");
            SetText(ring, "Color", color);
            SetText(ring, "Visible", "1");
            // The ring is centred on the target itself, without the line's shortfall.
            PlaceFlightWidget(ring, f.target.x, f.target.y);
            ring->SetPropertyFloatByName("TileAnimFrameIndex", 6.0f * (el - 0.7f * dur + 1000.0f), 0);
        }
    } else if (ring != nullptr) {
        // Hides the ring of the previous flight when the same number is started again before its
        // glow has ended.
        SetText(ring, "Visible", "0");
    }
}

void THintManager::PlaceFlightWidget(kvWidget* widget, float x, float y) {
    if (IsParticleSource(widget)) {
        auto home = m_SourceHomes.find(widget->GetName());
        // A particle source with no recorded home is placed without the reset.
        if (home != m_SourceHomes.end()) {
            widget->SetPropertyTextByName("SourceX", home->second.first, 0);
            widget->SetPropertyTextByName("SourceY", home->second.second, 0);
        }
    }
    // The size is read at each placement and halved as a float: a widget 33 wide centred on 100
    // gets a "Left" of 83.5.
    const float w = float(widget->GetPropertyIntByName("Width"));
    const float h = float(widget->GetPropertyIntByName("Height"));
    widget->SetPropertyFloatByName("Left", x - w / 2, 0);
    widget->SetPropertyFloatByName("Top", y - h / 2, 0);
}

void THintManager::UpdateMeter() {
    const float now = GetGameTime();
    if (m_bSkipMode) {
        // The full frame was set on the update that filled the meter; returning here also keeps
        // the glow from being restarted at every update.
        if (m_bSkipMeterFull)
            return;
        const float q = std::min(std::max((now - m_fSkipStartTime) / GetSkipTime(), 0.0f), 1.0f);
        // Cut to whole frames, so frame 100 appears only when the time is really up: 89.9 s of 90
        // still shows 99.
        SetMeterFrame(TruncateToInt(double(q) * 100.0));
        if (q >= 1.0f) {
            m_bSkipMeterFull = true;
            PlayGlow();
        }
        return;
    }
    if (m_bHintCharged)
        return;
    const float q = std::min(std::max((now - m_fLastHintUse) / GetHintRechargeTime(), 0.0f), 1.0f);
    SetMeterFrame(TruncateToInt(double(q) * 100.0));
    if (q >= 1.0f) {
        // Both flags are up before the maker is called, so it already sees the hint as available
        // if it asks. The charged flag also makes this block run once per recharge.
        m_bHintCharged = true;
        m_bHintAvailable = true;
        // A maker set after this moment is not told that a hint is waiting.
        if (m_pHintMaker != nullptr)
            m_pHintMaker->OnHintAvailable();
        PlayGlow();
    }
}

void THintManager::UpdateLabels() {
    static const kvWidgetHandle kSkip("GAMEMENU_skip_text"), kHint("GAMEMENU_hint_text");
    kvWidget* skip = kSkip.Get();
    kvWidget* hint = kHint.Get();
    // Both captions are needed: if one is missing, the other keeps its present state.
    if (skip == nullptr || hint == nullptr)
        return;
    HudWriteVisible(skip, m_bSkipMode);
    HudWriteVisible(hint, !m_bSkipMode);
    // The HUD layout's own sheet is never written to the workbook, and no other layout holds
    // this caption: it is looked up here, in any sheet, and set as translated.
    const char* caption = Loc.GetC("Hint");
    // Written only when the text differs, so a reloaded layout gets its caption back at the next
    // update without a write at each one.
    if (hint->GetPropertyTextByName("Text") != caption)
        hint->SetPropertyTextByName("Text", caption, KV_PROP_FORCE_REPORT);
}

void THintManager::SetMeterFrame(int frame) {
    if (AnimationContainer* meter = FindHudAnimation(METER_ANIMATION))
        meter->SetFrame(frame, 0, true);
}

void THintManager::PlayGlow() {
    if (AnimationContainer* glow = FindHudAnimation(GLOW_ANIMATION))
        glow->PlayTotalRange(nullptr, true);
}

void THintManager::StopGlow() {
    if (AnimationContainer* glow = FindHudAnimation(GLOW_ANIMATION))
        glow->Stop();
}

// ---- Save ----------------------------------------------------------------------------------

void THintManager::SaveState() {
    TiXmlElement* root = gGameApp != nullptr ? gGameApp->GetSaveRoot() : nullptr;
    if (root == nullptr)
        return;
    // Removes duplicates too, because LoadState reads the first element it finds and an old one
    // would win over the new.
    while (root->FirstChildElement(kSaveElement) != nullptr)
        XmlRemoveChild(root, kSaveElement);
    // The clock starts again with each session, so ages are saved instead of readings: a hint used
    // at 487.5 and saved at 500 writes 12.
    const float now = GetGameTime();
    auto* element = new TiXmlElement(kSaveElement);
    // Whole seconds since each start, cut toward zero; a charged hint writes none.
    if (!m_bHintCharged)
        element->SetAttribute("m_fLastHintUse", TruncateToInt(double(now) - double(m_fLastHintUse)));
    element->SetAttribute("m_bSkipMode", m_bSkipMode ? "1" : "0");
    // 0 stands for a full meter: a meter still filling writes at least one second, or a
    // save in its first second would come back as a skip ready at once.
    int skipSeconds = 0;
    if (!m_bSkipMeterFull)
        skipSeconds = std::max(TruncateToInt(double(now) - double(m_fSkipStartTime)), 1);
    element->SetAttribute("m_fSkipStartTime", skipSeconds);
    element->SetAttribute("m_CallBackName", m_CallBackName);
    element->SetAttribute("m_iCoinsCount", m_iCoinsCount);
    element->SetAttribute("m_bHintAvailable", m_bHintAvailable ? "1" : "0");
    // TinyXML links the element itself, without a copy, and the root owns it from here on; it must
    // not be deleted here.
    root->LinkEndChild(element);
}

void THintManager::LoadState() {
    TiXmlElement* root = gGameApp != nullptr ? gGameApp->GetSaveRoot() : nullptr;
    TiXmlElement* element = root != nullptr ? root->FirstChildElement(kSaveElement) : nullptr;
    if (element == nullptr)
        return;
    const float now = GetGameTime();
    // A missing attribute means a charged hint. An age of 12 read at clock 3 gives a start of -9,
    // and the meter goes on from 12 s.
    if (XmlHasAttribute(element, "m_fLastHintUse")) {
        int seconds = 0;
        XmlGetIntAttribute(element, "m_fLastHintUse", &seconds);
        // Seconds ago are never negative; a broken file must not hold the meter back for days.
        m_fLastHintUse = now - float(std::max(seconds, 0));
        m_bHintCharged = false;
    } else {
        m_bHintCharged = true;
        // UpdateMeter leaves a charged meter alone, so the full frame has to be set here. The glow
        // is started by RefreshHintButton.
        SetMeterFrame(100);
    }
    XmlGetBoolAttribute(element, "m_bHintAvailable", &m_bHintAvailable);
    // The game writes a full meter only with its hint available; a file saying otherwise
    // would leave a full meter that never gives a hint and never recharges.
    if (m_bHintCharged)
        m_bHintAvailable = true;
    // Held in a local until the key's name has been read below, since the member may be set only
    // after that name is checked.
    bool skipMode = false;
    XmlGetBoolAttribute(element, "m_bSkipMode", &skipMode);
    int skipSeconds = 0;
    XmlGetIntAttribute(element, "m_fSkipStartTime", &skipSeconds);
    // A missing attribute also leaves 0 and reads as a full meter. A negative number counts as a
    // meter started just now.
    m_bSkipMeterFull = skipSeconds == 0;
    m_fSkipStartTime = m_bSkipMeterFull ? 0.0f : now - float(std::max(skipSeconds, 0));
    XmlGetIntAttribute(element, "m_iCoinsCount", &m_iCoinsCount);
    XmlGetStringAttribute(element, &m_CallBackName, "m_CallBackName");
    // A save names the key the skip button runs: only a puzzle's own skip key may turn it on.
    m_bSkipMode = skipMode && IsSkipKey(m_CallBackName);
    if (skipMode && !m_bSkipMode)
        Sexy::OutputDebugFormat("THintManager: the save's skip key %s is no puzzle's; skip mode stays off\n",
                                m_CallBackName.c_str());
}
