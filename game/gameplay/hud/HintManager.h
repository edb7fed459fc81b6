#pragma once
// The hint and skip button at the bottom right of the HUD. The button recharges on the game
// clock; a click on a charged button asks the current scene (the hint maker) for a hint,
// which flies as a particle line from the button to the point the scene names and ends in a
// glowing ring there. In puzzles the same button is a skip button with its own, slower
// meter. The professional mode refuses both. It also plays the "found" and "nicely" effects
// for the scenes and keeps its state in the "HintManager" element under the save root.
//
// Times are game-clock seconds. Whether the hint is charged and whether the skip meter is
// full are kept as flags of their own: a time of 0 is a real moment of the game clock (the
// start of a session), and a skip start taken back by a resumed puzzle's elapsed time lies
// before it.
//
// The manager keeps no widget pointer: a broken layout unloads every layout mid-scene, so
// the flight, meter and label widgets are looked up by name whenever they are used.

#include "engine/kvCallback.h"
#include "engine/kvMath.h"
#include "game/gameplay/hud/HudInterfaces.h"

#include <map>
#include <set>
#include <utility>
#include <string>

class THintManager : public THintInterface {
public:
    // Where the flights start: the hint button.
    static constexpr float FLIGHT_ORIGIN_X = 945.0f;
    static constexpr float FLIGHT_ORIGIN_Y = 630.0f;
    static constexpr const char* FLIGHT_LAYOUT = "screen\\Particles\\Hint\\layout.xml";
    static constexpr const char* METER_ANIMATION = "screen\\GameMenu\\animations\\hint.xml";
    static constexpr const char* GLOW_ANIMATION = "screen\\GameMenu\\animations\\hint_glow_loop.xml";

    // Flights at rest, skip mode off, no hint available, and the meter recharging from now.
    THintManager();
    ~THintManager() override;
    THintManager(const THintManager&) = delete;
    THintManager& operator=(const THintManager&) = delete;

    // ---- THintInterface, in slot order ------------------------------------------------
    // The scene asked for hints from now on (null: none).
    void SetHintMaker(THintMakerInterface* maker) override;
    // Puts the hint window's "hint_text" and "hint_top" over the HUD, hidden and click-through.
    void BindMessageWidgets() override;
    // Shows an already localised text in the hint window.
    void ShowMessage(const std::string& text) override;
    // A first flight to the centre of the named widget; nothing for a missing name.
    void HintAtWidgetName(const std::string& name) override;
    // A first flight to the centre of the widget; nothing for null.
    void HintAtWidget(kvWidget* widget) override;
    // A first flight to the point, lasting 1.4 s over 1260 pixels (square root of the distance).
    void HintAtPoint(int x, int y, int layer) override;
    // The same for the second flight (where a held item is to be used).
    void SecondHintAtWidgetName(const std::string& name) override;
    void SecondHintAtWidget(kvWidget* widget) override;
    void SecondHintAtPoint(int x, int y, int layer) override;
    // The "nicely" effect at the centre of a widget, or at a point.
    void NicelyEffectAtWidgetName(const std::string& name) override;
    void NicelyEffectAtWidget(kvWidget* widget) override;
    void NicelyEffectAtPoint(int x, int y, int layer) override;
    // The "found" effect at a point (a hidden object was clicked).
    void FoundEffectAtPoint(int x, int y, int layer) override;
    // Once per update step of the current scene: the flights, the meter and the labels.
    void UpdateFrame() override;
    // The recharge starts again from now and skip mode ends.
    void RestartHintRecharge() override;

    // ---- The button ---------------------------------------------------------------------
    // Registers "OnGameMenuGetHint", the hint button's key (once loading is done).
    void RegisterCallbacks();
    // A click on the hint or skip button (any argument).
    void OnGameMenuGetHint(void* arg);
    // The button becomes the puzzle's skip button; its meter counts from alreadyElapsed seconds.
    void StartSkipMode(const std::string& callbackName, float alreadyElapsed);
    // The button is the hint button again; a recharge completed meanwhile shows full at once.
    void StopSkipMode();
    // Seconds on the skip meter in skip mode, else 0 (puzzles save it).
    float GetSkipElapsed() const;
    // 20 s at the easiest difficulty, else 40 s.
    float GetHintRechargeTime() const;
    // 45 s at the easiest difficulty, else 90 s.
    float GetSkipTime() const;
    // Shows the full meter and its glow when the button is charged (after the HUD layout reloads).
    void RefreshHintButton();
    // A scene has nothing to hint: the message, a flight to the task list, the bar slides out.
    void ShowNothingToDo();
    // Developer key 'H': the hint maker's hint, the meter untouched; false without a maker.
    bool ForceHint();
    // Developer key 'S': the skip at once, in skip mode.
    void ForceSkip();
    // Forgets the hint maker; the meter starts empty, no hint available (a new game).
    void ResetState();
    // Replaces the "HintManager" element under the save root.
    void SaveState();
    // Reads the "HintManager" element under the save root; a missing one leaves the state.
    void LoadState();

    // ---- Skip keys --------------------------------------------------------------------
    // A puzzle scene's skip key, registered while the scene exists: only such a key is run
    // by the skip button, and only such a key read from a save turns skip mode on.
    static void RegisterSkipKey(const std::string& key);
    static void UnregisterSkipKey(const std::string& key);
    static bool IsSkipKey(const std::string& key);

    // The colour text of a fading flight part: alpha = 255 x fraction (cut, 0 to 1) over
    // white, "0x%x" of it in unsigned 32 bits ("0x7fffffff" at a half, "0xffffff" at none).
    static std::string FadeColorText(float fraction);

    // ---- Reading the state ------------------------------------------------------------
    THintMakerInterface* GetHintMaker() const { return m_pHintMaker; }
    bool IsSkipMode() const { return m_bSkipMode; }
    bool IsHintAvailable() const { return m_bHintAvailable; }
    // The recharge has completed (the meter shows full).
    bool IsHintCharged() const { return m_bHintCharged; }
    // The skip meter has filled.
    bool IsSkipMeterFull() const { return m_bSkipMeterFull; }
    const std::string& GetSkipCallbackName() const { return m_CallBackName; }
    // Flight 1 or 2: its target and duration, and whether it was started.
    kvVec2 GetFlightTarget(int flight) const { return m_Flights[Slot(flight)].target; }
    float GetFlightDuration(int flight) const { return m_Flights[Slot(flight)].duration; }
    bool IsFlightStarted(int flight) const { return m_Flights[Slot(flight)].started; }

    // How many update steps reached the manager (the scene tests read it).
    int m_iFrameUpdates = 0;

private:
    struct TFlight {
        kvVec2 target;
        float start = 0;         // game time the flight began
        bool started = false;    // a flight of this number ran since construction
        float duration = 1.4f;   // seconds
    };
    static size_t Slot(int flight) { return flight == 2 ? 1 : 0; }
    static std::multiset<std::string>& SkipKeys();

    void StartFlight(int flight, int x, int y);
    // Places a flight part with its centre at (x, y). A particle source moves its emitter by
    // the change of "Left" and "Top", so it goes back to the emitter's home first.
    void PlaceFlightWidget(kvWidget* widget, float x, float y);
    void UpdateFlight(int flight, float now0);
    void UpdateMeter();
    void UpdateLabels();
    // Shows the meter animation at frame 0..100.
    void SetMeterFrame(int frame);
    void PlayGlow();
    void StopGlow();
    // Runs the skip key when a puzzle registered it.
    void RunSkip();

    TFlight m_Flights[2];
    // The emitters' homes ("SourceX", "SourceY") of the flight layout's particle sources, by name.
    std::map<std::string, std::pair<std::string, std::string>> m_SourceHomes;
    float m_fLastHintUse = 0;        // start of the current recharge
    bool m_bHintCharged = false;     // the recharge has completed
    THintMakerInterface* m_pHintMaker = nullptr;
    bool m_bSkipMode = false;
    float m_fSkipStartTime = 0;      // start of the skip meter
    bool m_bSkipMeterFull = true;    // no skip meter has run yet, or it filled
    std::string m_CallBackName;
    int m_iCoinsCount = 0;           // kept and saved, no other use
    bool m_bHintAvailable = false;
    kvKeyOwner m_Keys{"THintManager"};   // "OnGameMenuGetHint", from RegisterCallbacks on
};
