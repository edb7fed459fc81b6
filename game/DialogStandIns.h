#pragma once
// Stand-ins for the main menu and its dialogs (difficulty, options, the message boxes) and
// for the player login, until their own work builds them. Each offers the operations the
// application calls and does the least that keeps those calls meaningful.

#include "game/GameScreen.h"

#include <string>

class TkvFunctorBase;

class TDifficulty {
public:
    int m_iDifficulty = 1;
};

// Stand-in options: no dialog is shown, but opening and closing keep their effect on the
// fast menu and the game clock, which the in-game menu relies on.
class TOptions {
public:
    void LoadSettings() {}
    void SaveSettings() { ++m_iSaves; }
    void RefreshFullscreenBox() { ++m_iFullscreenRefreshes; }
    bool IsOpen() const { return m_bOpen; }
    void Show() { m_bOpen = true; }
    // The OK button: the dialog closes, the fast menu counts as closed and play resumes.
    void OnOkClick();

    bool m_bOpen = false;
    int m_iSaves = 0, m_iFullscreenRefreshes = 0;
};

// Stand-in main menu: shows "screen\MainMenu\layout.xml" (whose play button runs
// "MainMenuPlayClick"), keeps the player name and counts the saves asked of it.
class TMenu : public TGameScreen {
public:
    void InitScreen() override {}
    void EnterScreen() override;
    void UpdateScreen() override {}
    void SaveScreen() override {}
    void SaveScreenState() override {}
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    bool OnMouseUp(int, int, int, int) override { return false; }
    void OnMouseMove(int, int) override {}
    THiddenObjectGame* GetHiddenObjectGame() override { return nullptr; }
    void LeaveScreen() override { ++m_iLeaves; }
    void GoBack() override {}
    bool IsSubScene() const override { return false; }
    void OnFadeInDone() override {}
    int GetStateId() const override { return 0; }
    void RequestHint() override {}
    void OnStartHook(int) override {}
    void DrawScreen(Sexy::Graphics*) override {}
    void DebugSkip() override {}

    // Writes the player's files; the save document is not built yet, so this only counts.
    void SavePlayerProgress() { ++m_iSaves; }
    void GetPlayerName(std::string* out) const { *out = m_strPlayerName; }

    std::string m_strPlayerName;
    TDifficulty m_Difficulty;
    TOptions m_Options;
    int m_iEnters = 0, m_iLeaves = 0, m_iSaves = 0;
    int m_iLastDownX = 0, m_iLastDownY = 0;
};

// Stand-in yes/no box: keeps the question and its callbacks until it is answered; nothing
// is shown. The box runs the callbacks but never frees them.
class TDlgYN {
public:
    // kind: 0 delete a player, 1 leave the game, 2 tutorial. Showing it again replaces the
    // question and the callbacks.
    void Show(int kind, const std::string& text, TkvFunctorBase* onYes, TkvFunctorBase* onNo);
    // Yes or No: the box closes, then that callback, if any, runs with a null argument.
    void Answer(bool yes);
    bool IsShown() const { return m_bShown; }

    int m_iKind = 0;
    std::string m_strText;
    TkvFunctorBase* m_pOnYes = nullptr;
    TkvFunctorBase* m_pOnNo = nullptr;
    bool m_bShown = false;
};
class TDlgOK {
public:
    void UpdateFadeIn() {}
};

class TLogin {
public:
    // The current player's settings file: the per-user folder's "settings.ini" until
    // player profiles exist.
    static std::string GetSettingsFilePath();
};
