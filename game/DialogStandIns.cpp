#include "game/DialogStandIns.h"

#include "engine/kvCallback.h"
#include "engine/kvMath.h"
#include "game/GameApp.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"

void GetSaveFolder(std::string* out) { *out = Sexy::GetUserDataFolder() + "/"; }

void TDifficulty::Show() {
    gGameApp->CreateScreens();
    m_bOpen = true;
}

void TDifficulty::OnOkClick() {
    gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
    m_bOpen = false;
    gGameApp->m_pMenu->StartFadeOut();
}

void TOptions::OnOkClick() {
    gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
    SaveSettings();
    m_bOpen = false;
    gGameApp->m_InGameMenu.m_bFastMenuOpen = 0;
    SetGamePaused(false);
}

TDlgYN::~TDlgYN() {
    delete m_pOnYes;
    delete m_pOnNo;
}

void TDlgYN::Show(int kind, const std::string& text, TkvFunctorBase* onYes, TkvFunctorBase* onNo) {
    delete m_pOnYes;
    delete m_pOnNo;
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
    TkvFunctorBase* onYes = m_pOnYes;
    TkvFunctorBase* onNo = m_pOnNo;
    m_pOnYes = m_pOnNo = nullptr;
    if (TkvFunctorBase* callback = yes ? onYes : onNo)
        callback->Invoke(nullptr);
    delete onYes;
    delete onNo;
}

TDlgOK::~TDlgOK() { delete m_pOnOk; }

void TDlgOK::Show(const std::string& text, TkvFunctorBase* onOk) {
    delete m_pOnOk;
    m_strText = text;
    m_pOnOk = onOk;
    m_bShown = true;
}

void TDlgOK::OnOkClick(void*) {
    if (!m_bShown)
        return;
    m_bShown = false;
    TkvFunctorBase* onOk = m_pOnOk;
    m_pOnOk = nullptr;
    if (onOk != nullptr)
        onOk->Invoke(nullptr);
    delete onOk;
}

TLogin::TLogin() {
    std::string folder;
    GetSaveFolder(&folder);
    m_strPlayerName = Sexy::IniReadString(folder + "game.ini", "Game", "PlayerName", "");
}

std::string TLogin::GetSettingsFilePath() { return Sexy::GetUserDataFolder() + "/settings.ini"; }

std::string TLogin::GetSaveFilePath() const {
    if (m_strPlayerName.empty())
        return "";
    std::string folder;
    GetSaveFolder(&folder);
    return folder + m_strPlayerName + ".xml";
}

void TLogin::WritePlayerName() {
    std::string folder;
    GetSaveFolder(&folder);
    Sexy::IniWriteString(folder + "game.ini", "Game", "PlayerName", m_strPlayerName);
}

void TLogin::Show(int mode) {
    ++m_iShows;
    m_iMode = mode;
    if (mode == 0 && !m_strPlayerName.empty())
        return;
    m_bOpen = true;
}

void TSelPlr::ChoosePlayer(const std::string& name) {
    m_bOpen = false;
    TMenu* menu = gGameApp->m_pMenu;
    menu->m_Login.SetPlayerName(name);
    menu->m_Login.WritePlayerName();
    menu->RefreshPlayerName();
    menu->m_Options.LoadSettings();
    menu->m_Options.SaveSettings();
    gGameApp->CreateScreens();
    // The document in memory is the previous player's: never let it be saved under this one.
    gGameApp->ResetSaveDocument();
}
