/*
 * Runs the difficulty dialog around one number, m_iDifficulty. Show loads the layout, starts its
 * opening animation and sets the controls through RefreshDifficulty. A toggled box stores its id
 * and calls the same refresh, so boxes and text both follow the number. The OK callback unloads
 * the layout and hands on to the menu's StartFadeOut.
 */
#include "game/Difficulty.h"

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "game/GameApp.h"
#include "services/LocTable.h"

#include <string>

TDifficulty::TDifficulty() {
    m_Keys.Add("DifficultyOnOK", this, &TDifficulty::OnOkClick);
    m_Keys.Add("Difficulty_MouseEnter", this, &TDifficulty::OnOkMouseEnter);
    m_Keys.Add("Difficulty_MouseLeave", this, &TDifficulty::OnOkMouseLeave);
}

const char* TDifficulty::ModeText(int mode) {
    switch (mode) {
    case 0:
        return "";
    case 1:
        return LOC_GET_STRING("The hint recharges quickly and there are sparkles on active zones...");
    case 2:
        return LOC_GET_STRING("The hint recharges twice slowly and there are no sparkles on active zones...");
    case 3:
        return LOC_GET_STRING("No hint available, no skip on mini-games, no sparkles on active zones...");
    default:
        // With null, RefreshDifficulty leaves the text already shown in place.
        return nullptr;
    }
}

void TDifficulty::Show() {
    // The scenes are rebuilt at each showing, before the player has pressed OK, so scene pointers
    // taken earlier are dead from here on.
    if (gGameApp != nullptr)
        gGameApp->CreateScreens();
    LoadDialogLayout(DIFFICULTY_LAYOUT);
    if (gAnimationManager != nullptr)
        if (AnimationContainer* begin = gAnimationManager->GetAnimation(DIFFICULTY_BEGIN))
            begin->PlayTotalRange(nullptr, false);
    RefreshDifficulty();
}

void TDifficulty::RefreshDifficulty() {
    for (int mode = 1; mode <= 3; ++mode) {
        const std::string name = "difficulty_checkbox_" + std::to_string(mode);
        if (auto* box = FindControl<Sexy::Checkbox>(name.c_str())) {
            box->mListener = this;
            box->SetChecked(mode == m_iDifficulty);
        }
    }
    // The text is the translation already: set as shown, not looked up again.
    if (const char* text = ModeText(m_iDifficulty))
        SetWidgetText("difficulty_text", "Text", text, 1);
}

void TDifficulty::OnCheckboxToggled(int id, bool checked) {
    (void)checked;
    // With id 2 the refresh ticks box 2 alone and shows ModeText(2); clicking a ticked box leaves
    // it ticked.
    m_iDifficulty = id;
    RefreshDifficulty();
}

void TDifficulty::OnOkClick(void* arg) {
    (void)arg;
    if (gGameApp == nullptr)
        return;
    gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
    UnloadLayout(DIFFICULTY_LAYOUT);
    gGameApp->m_pMenu->StartFadeOut();
}

void TDifficulty::OnOkMouseEnter(void* arg) {
    (void)arg;
    SetLabelHover("difficulty_OK", true);
}

void TDifficulty::OnOkMouseLeave(void* arg) {
    (void)arg;
    SetLabelHover("difficulty_OK", false);
}
