#pragma once
// The message strip at the top of the screen through which the game talks to the player:
// the hero's comments, hint messages, remarks on scenes. A message slides in, stays for ten
// seconds or until a press of the mouse (after a tenth of a second, so that the press that
// caused it does not dismiss it), and slides out. The same object turns the HUD's map
// button, a clock that becomes a globe, under the key "OnHintMapClick".
//
// Texts come already localised (code page text, as every text in memory). Widgets are found
// again by name on every use: a scene change unloads every layout.
//
// Main thread only.

#include "engine/kvCallback.h"

#include <string>

class AnimationContainer;
class TiXmlElement;

class THintWindow {
public:
    // The strip's layout and its slide animations.
    static constexpr const char* LAYOUT = "screen\\HintWindow\\layout.xml";
    static constexpr const char* ANIM_SLIDE_IN = "screen\\hintwindow\\hint_top.xml";
    static constexpr const char* ANIM_SLIDE_OUT = "screen\\hintwindow\\hint_topb.xml";
    static constexpr const char* ANIM_CENTER = "screen\\hintwindow\\hint_center.xml";
    // The map button's clock and globe.
    static constexpr const char* ANIM_CLOCK_IN_EARTH = "screen\\GameMenu\\animations\\clock_in_earth.xml";
    static constexpr const char* ANIM_EARTH_LOOP = "screen\\GameMenu\\animations\\earth_loop.xml";
    static constexpr const char* ANIM_EARTH_IN_CLOCK = "screen\\GameMenu\\animations\\earth_in_clock.xml";
    // How long a message stays, and how old it must be before a press dismisses it (seconds).
    static constexpr float MESSAGE_SECONDS = 10.0f;
    static constexpr float CLICK_GUARD_SECONDS = 0.1f;

    // Nothing showing; registers "TutorialBackCallback" (which does nothing) and "OnHintMapClick".
    THintWindow();
    // Unregisters the keys it registered.
    virtual ~THintWindow();
    THintWindow(const THintWindow&) = delete;
    THintWindow& operator=(const THintWindow&) = delete;

    // Shows an already localised text (an empty one hides the text but keeps the stored text
    // and time) and plays the slide-in from its start.
    void ShowMessage(const std::string& text);
    // Puts the visibility and the text on the strip's widgets; missing widgets are skipped.
    void Refresh();
    // Loads the strip's layout on the HUD layer; every scene and the main menu call it.
    void LoadWindowLayout();
    // Slides the strip out; the message no longer counts as shown.
    void Hide();
    // The slide-out ended.
    void OnHideAnimationEnd(AnimationContainer* animation);
    // Once per update: the ten seconds of a message run out (never in editor mode), and a
    // hidden strip's widgets follow one update after it was hidden.
    virtual void UpdateFrame();
    // A mouse press reached the window: a message older than a tenth of a second slides out.
    void DismissOnClick();
    // The game time the shown message came, 0 when none is stored or the text is empty.
    float GetMessageTime() const;
    // The map button: the clock turns into the globe, or back while the map is open.
    void OnHintMapClick(void* arg);
    // The clock has become the globe, which now turns.
    void OnClockInEarthEnd(AnimationContainer* animation);
    // Replaces the "HintWindow" element under the scene's outer element.
    void SaveState(TiXmlElement* sceneElement);
    // Reads the scene's "HintWindow" element: only its version; a loaded game shows no message.
    void LoadState(TiXmlElement* sceneElement);

    bool IsHintBoxVisible() const { return m_bHintBoxVisible; }
    const std::string& GetHintBoxText() const { return m_strHintBoxText; }

private:
    // The callbacks' entries: the argument is the animation manager's or the widget's.
    void OnHideAnimationEndCallback(void* arg);
    void OnClockInEarthEndCallback(void* arg);
    void OnTutorialBack(void* arg);

    bool m_bHintBoxVisible = false;   // the strip is showing
    std::string m_strHintBoxText;     // the current message
    float m_fHintBoxTime = 0;         // game time the message came; 0 for none
    kvKeyOwner m_Keys{"THintWindow"};   // "TutorialBackCallback" and "OnHintMapClick"
};
