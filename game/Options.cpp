/*
 * Moves the player's settings between three places: the settings file, the live state of the sound
 * engine and game, and the controls of the options dialog. LoadSettings fills the live state from
 * the file, Show copies it into the controls, ApplyControls copies the controls back, and
 * SaveSettings writes the live state out. Any slider or checkbox event applies all the controls
 * together, so each one has to show the current state before another is touched. Ambient volume
 * has no control here and passes only between file and sound engine.
 */
#include "game/Options.h"

#include "engine/kvLayout.h"
#include "engine/kvMath.h"
#include "game/GameApp.h"
#include "platform/Debug.h"
#include "platform/IniFile.h"
#include "services/SoundEngine.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// The low four bits, one for each of categories 0 to 3.
constexpr uint16_t MUTE_CATEGORIES = 0x000F;

struct VolumeKey {
    const char* key;
    int group;
};
// Loading and saving both walk this table, so a volume added here is read and written under the
// same key.
constexpr VolumeKey kVolumeKeys[] = {
    {"Sound Volume", VOLUME_SFX},
    {"Music Volume", VOLUME_MUSIC},
    {"Ambient Volume", VOLUME_AMBIENT},
};

bool InEditorMode() { return gGameApp != nullptr && gGameApp->m_bEditorMode; }

std::string SettingsFile() {
    return gGameApp != nullptr && gGameApp->m_pMenu != nullptr ? gGameApp->m_pMenu->m_Login.GetSettingsFilePath()
                                                               : std::string();
}

// A missing or unreadable file, a missing key or a value that is no number gives the default.
int ReadSetting(const std::string& file, const char* key, int defaultValue) {
    return ParseSettingInt(Sexy::IniReadString(file, "Game", key, ""), defaultValue);
}

} // namespace

// Skips leading blanks, takes one optional sign, then reads digits and accepts the result only if
// nothing but blanks or a carriage return follows. " -42" gives -42, while "12abc", "-" and "4 2"
// give the default.
int ParseSettingInt(const std::string& text, int defaultValue) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos)
        return defaultValue;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    long long value = 0;
    size_t digits = 0;
    // Digits past the limit are still counted and stepped over but no longer added. The value can
    // therefore reach at most 9999999999, which fits a long long, before it is clamped below.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
        if (value < 1000000000LL)
            value = value * 10 + (text[i] - '0');
    if (digits == 0 || text.find_first_not_of(" \t\r", i) != std::string::npos)
        return defaultValue;
    if (value > 1000000000LL)
        value = 1000000000LL;
    return int(negative ? -value : value);
}

TOptions::TOptions() {
    m_Keys.Add("OptionsOK", this, &TOptions::OnOkClick);
    m_Keys.Add("OptionsCredits", this, &TOptions::OnCreditsClick);
    m_Keys.Add("CreditsBackClicked", this, &TOptions::OnCreditsBackClick);
}

void TOptions::OnSliderValue(int id, double value) {
    (void)id;
    (void)value;
    ApplyControls();
}

void TOptions::OnCheckboxToggled(int id, bool checked) {
    (void)id;
    (void)checked;
    ApplyControls();
}

// Changes only the four mute bits and keeps the others: 0x0010 becomes 0x001F when muted and
// 0x0010 again when unmuted.
void TOptions::SetMute(bool mute) {
    m_bMute = mute;
    const uint16_t bits = SndGetSilencedCategories();
    SndSetSilencedCategories(mute ? uint16_t(bits | MUTE_CATEGORIES) : uint16_t(bits & ~MUTE_CATEGORIES));
}

void TOptions::SetCursorSetting(bool custom) {
    m_bCustomCursor = custom;
    if (gGameApp == nullptr)
        return;
    // Before the framework starts there is no window whose cursor could change.
    if (gGameApp->HasBackend())
        gGameApp->SetCustomCursor(custom);
    else
        gGameApp->m_bCustomCursor = custom;
}

void TOptions::SetWindowed(bool windowed) {
    if (gGameApp == nullptr)
        return;
    if (gGameApp->HasBackend())
        gGameApp->SetWindowedMode(windowed);
    else
        gGameApp->mIsWindowed = windowed;
}

void TOptions::LoadSettings() {
    const std::string file = SettingsFile();
    for (const VolumeKey& v : kVolumeKeys) {
        // The current gain is the default, so a volume missing from the file stays about where it
        // is, cut down to a whole percent.
        const int current = int(SndGetGroupVolume(v.group) * 100.0f);
        // Taken as unsigned, as the file always was: a negative value is very large and so
        // counts as 100 like any value above it.
        const unsigned stored = unsigned(ReadSetting(file, v.key, current));
        const float gain = stored >= 100u ? 1.0f : float(stored) / 100.0f;
        SndSetGroupVolume(v.group, gain);
    }
    SetMute(ReadSetting(file, "Muteall", 0) != 0);
    if (!InEditorMode())
        SetWindowed(ReadSetting(file, "Windowed", 0) != 0);
    SetCursorSetting(ReadSetting(file, "CustomCursor", 1) != 0);
}

void TOptions::SaveSettings() {
    const std::string file = SettingsFile();
    // A non-empty path also proves that gGameApp is set, because SettingsFile returns an empty one
    // without it; the mIsWindowed read below relies on this.
    if (file.empty() || InEditorMode())
        return;
    // One write for all of them, and none when the file holds these values already: the
    // settings are saved with every save of the game.
    std::vector<std::pair<std::string, std::string>> values;
    for (const VolumeKey& v : kVolumeKeys) {
        // Rounded: a truncated 0.57 x 100 would come back as 56.
        const int percent = int(std::lround(SndGetGroupVolume(v.group) * 100.0f));
        values.emplace_back(v.key, std::to_string(percent));
    }
    values.emplace_back("MuteAll", m_bMute ? "1" : "0");
    values.emplace_back("Windowed", gGameApp->mIsWindowed ? "1" : "0");
    values.emplace_back("CustomCursor", m_bCustomCursor ? "1" : "0");
    if (!Sexy::IniWriteStrings(file, "Game", values))
        Sexy::OutputDebugFormat("Options: the settings %s cannot be written\n", file.c_str());
}

void TOptions::Show() {
    LoadDialogLayout(OPTIONS_LAYOUT);
    if (auto* music = FindControl<Sexy::Slider>("options_music_slider")) {
        music->mListener = this;
        music->SetValue(SndGetGroupVolume(VOLUME_MUSIC));
    }
    if (auto* sfx = FindControl<Sexy::Slider>("options_sfx_slider")) {
        sfx->mListener = this;
        sfx->SetValue(SndGetGroupVolume(VOLUME_SFX));
    }
    if (auto* mute = FindControl<Sexy::Checkbox>("options_checkbox_muteall")) {
        mute->mListener = this;
        // The box follows bit 0 of the sound engine's silenced categories, not m_bMute.
        mute->SetChecked((SndGetSilencedCategories() & 1u) != 0);
    }
    RefreshFullscreenBox();
    if (auto* cursor = FindControl<Sexy::Checkbox>("options_checkbox_customcursor")) {
        cursor->mListener = this;
        cursor->SetChecked(m_bCustomCursor);
    }
}

bool TOptions::IsOpen() const { return IsLayoutLoaded(OPTIONS_LAYOUT); }

// A box left out of date would undo a mode change made elsewhere, because the next slider move
// runs ApplyControls, which sets the window mode from this box.
void TOptions::RefreshFullscreenBox() {
    if (auto* box = FindControl<Sexy::Checkbox>("options_checkbox_fullscreen")) {
        box->mListener = this;
        box->SetChecked(gGameApp != nullptr && !gGameApp->mIsWindowed);
    }
}

void TOptions::ApplyControls() {
    if (auto* music = FindControl<Sexy::Slider>("options_music_slider"))
        SndSetGroupVolume(VOLUME_MUSIC, float(music->GetValue()));
    if (auto* sfx = FindControl<Sexy::Slider>("options_sfx_slider"))
        SndSetGroupVolume(VOLUME_SFX, float(sfx->GetValue()));
    if (auto* mute = FindControl<Sexy::Checkbox>("options_checkbox_muteall"))
        SetMute(mute->IsChecked());
    if (auto* full = FindControl<Sexy::Checkbox>("options_checkbox_fullscreen"))
        SetWindowed(!full->IsChecked());
    if (auto* cursor = FindControl<Sexy::Checkbox>("options_checkbox_customcursor"))
        SetCursorSetting(cursor->IsChecked());
}

// The order matters: the controls are read while their widgets still exist, the save then takes
// the values just applied, and only after that is the layout unloaded. Once it is gone,
// ApplyControls would find no widgets to read.
void TOptions::OnOkClick(void* arg) {
    (void)arg;
    if (gGameApp != nullptr)
        gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
    ApplyControls();
    SaveSettings();
    UnloadLayout(OPTIONS_LAYOUT);
    if (gGameApp != nullptr)
        gGameApp->m_InGameMenu.m_bFastMenuOpen = 0;
    SetGamePaused(false);
}

// The options layout stays loaded beneath the credits, so going back only has to unload the
// credits page.
void TOptions::OnCreditsClick(void* arg) {
    (void)arg;
    LoadDialogLayout(CREDITS_LAYOUT);
}

void TOptions::OnCreditsBackClick(void* arg) {
    (void)arg;
    UnloadLayout(CREDITS_LAYOUT);
}
