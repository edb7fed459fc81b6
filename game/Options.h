#pragma once
// The options dialog and the keeper of the current player's settings.
//
// PlayerSettings: section [Game] of the player's settings file (TLogin::GetSettingsFilePath),
// keys compared without regard to case:
//   "Sound Volume", "Music Volume", "Ambient Volume"   gain x 100, 0..100 (above 100, or
//                                                      negative, counts as 100; default:
//                                                      the current gain); written rounded
//   "MuteAll"        "0" / "1" (default 0): silences clock categories 0-3
//   "Windowed"       "0" / "1" (default 0): a window instead of full screen (not in editor mode)
//   "CustomCursor"   "0" / "1" (default 1): the game draws its own cursor
// A missing or unreadable file, or a value that is no number, gives the defaults.
//
// The dialog ("screen\Options\layout.xml") has the music and effects sliders and the mute,
// full-screen and custom-cursor boxes; every change applies at once and OK saves. Its
// credits page is "screen\credits\layout.xml".

#include "game/DialogCommon.h"
#include "platform/Checkbox.h"
#include "platform/Slider.h"

#include <string>

constexpr const char* OPTIONS_LAYOUT = "screen\\Options\\layout.xml";
constexpr const char* CREDITS_LAYOUT = "screen\\credits\\layout.xml";

// A setting's integer: blanks, an optional sign and decimal digits, nothing else (held
// within +-1000000000); anything else, such as a hand-edited "Music Volume=loud" that must
// not silence the music, gives the default.
int ParseSettingInt(const std::string& text, int defaultValue);

class TOptions : public Sexy::SliderListener, public Sexy::CheckboxListener {
public:
    // Registers "OptionsOK", "OptionsCredits" and "CreditsBackClicked".
    TOptions();
    ~TOptions() override = default;
    TOptions(const TOptions&) = delete;
    TOptions& operator=(const TOptions&) = delete;

    // A slider moved: the controls apply at once.
    void OnSliderValue(int id, double value) override;
    // A box was clicked: the controls apply at once.
    void OnCheckboxToggled(int id, bool checked) override;

    // Shows the dialog with the current settings.
    virtual void Show();
    // The main menu's start: loads the settings.
    virtual void Init() { LoadSettings(); }
    // Reads the current player's settings into the sound groups, the window mode and cursor.
    void LoadSettings();
    // Writes them, when there is a player and outside editor mode.
    void SaveSettings();
    // The dialog's controls into the settings (each only when its widget exists).
    void ApplyControls();
    // The full-screen box after the mode changed elsewhere (Alt+Enter).
    void RefreshFullscreenBox();
    // "OptionsOK": applies, saves, closes, and resumes play (the fast menu counts as closed).
    void OnOkClick(void* arg = nullptr);
    void OnCreditsClick(void* arg = nullptr);
    void OnCreditsBackClick(void* arg = nullptr);

    // Open while its layout is loaded (a state change unloads it with every other layout).
    bool IsOpen() const;
    bool IsMuted() const { return m_bMute; }
    bool IsCustomCursor() const { return m_bCustomCursor; }

private:
    void SetMute(bool mute);
    // The player's choice: on, the framework hides the system cursor and the game cursor
    // draws itself; off, the system cursor shows the game cursor's kind.
    void SetCursorSetting(bool custom);
    void SetWindowed(bool windowed);

    bool m_bMute = false;
    // Kept here, not only in the framework: the framework's flag stays off while the game
    // cursor cannot draw itself, and saving that would lose the player's choice.
    bool m_bCustomCursor = true;
    kvKeyOwner m_Keys{"TOptions"};   // the dialog's callback keys
};
