#include "game/DialogStandIns.h"
#include "engine/kvMath.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "game/GameApp.h"
#include "platform/Folders.h"

void TMenu::EnterScreen() {
    ++m_iEnters;
    gGameApp->m_Cursor.Init();
    gGameApp->m_HintWindow.LoadWindowLayout();
    LoadLayout("screen\\MainMenu\\layout.xml", true);
    PlayScreenFadeIn();
}

bool TMenu::OnMouseDown(int x, int y, int button, int clickCount) {
    (void)button;
    (void)clickCount;
    m_iLastDownX = x;
    m_iLastDownY = y;
    return false;
}

void TOptions::OnOkClick() {
    gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
    SaveSettings();
    m_bOpen = false;
    gGameApp->m_InGameMenu.m_bFastMenuOpen = 0;
    SetGamePaused(false);
}

void TDlgYN::Show(int kind, const std::string& text, TkvFunctorBase* onYes, TkvFunctorBase* onNo) {
    m_iKind = kind;
    m_strText = text;
    m_pOnYes = onYes;
    m_pOnNo = onNo;
    m_bShown = true;
}

void TDlgYN::Answer(bool yes) {
    if (!m_bShown)
        return;
    gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
    m_bShown = false;
    if (TkvFunctorBase* callback = yes ? m_pOnYes : m_pOnNo)
        callback->Invoke(nullptr);
}

std::string TLogin::GetSettingsFilePath() { return Sexy::GetUserDataFolder() + "/settings.ini"; }
