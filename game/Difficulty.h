#pragma once
// The difficulty dialog of a new game: three check boxes acting as radio buttons and a text
// explaining the chosen mode. m_iDifficulty is read by the whole game (GetDifficulty):
// 1 the hint recharges quickly and active zones sparkle, 2 the hint recharges half as fast
// and nothing sparkles, 3 no hint, no skip in mini-games, no sparkles.

#include "game/DialogCommon.h"
#include "platform/Checkbox.h"
#include "platform/Slider.h"

constexpr const char* DIFFICULTY_LAYOUT = "screen\\Difficulty\\layout.xml";
constexpr const char* DIFFICULTY_BEGIN = "screen\\Difficulty\\begin.xml";

class TDifficulty : public Sexy::SliderListener, public Sexy::CheckboxListener {
public:
    // Mode 1; registers "DifficultyOnOK", "Difficulty_MouseEnter" and "Difficulty_MouseLeave".
    TDifficulty();
    ~TDifficulty() override = default;
    TDifficulty(const TDifficulty&) = delete;
    TDifficulty& operator=(const TDifficulty&) = delete;

    // Fresh scenes for the new game, then the dialog with its opening animation.
    virtual void Show();
    // The boxes tick the current mode; "difficulty_text" explains it.
    void RefreshDifficulty();
    // A box was clicked: its id becomes the mode, whatever its new state (radio buttons).
    void OnCheckboxToggled(int id, bool checked) override;
    // "DifficultyOnOK": the click sound, the dialog closes and the menu fades out into the game.
    void OnOkClick(void* arg = nullptr);
    void OnOkMouseEnter(void* arg = nullptr);
    void OnOkMouseLeave(void* arg = nullptr);
    // The explanation of a mode (localised); "" for 0, null for any other value.
    static const char* ModeText(int mode);

    int m_iDifficulty = 1;

private:
    kvKeyOwner m_Keys{"TDifficulty"};   // the dialog's callback keys
};
