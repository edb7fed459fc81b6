#pragma once
// Stand-ins for the dialogs of the main menu (difficulty, options, the message boxes, the
// name entry and the player list), until their own work builds them. Each offers the
// operations the menu and the application call and does the least that keeps those calls
// meaningful; none loads a layout.

#include "engine/kvCallback.h"

#include <string>

// The profile folder (the per-user folder, ending in '/'), created when missing.
void GetSaveFolder(std::string* out);

// Stand-in difficulty dialog: Show rebuilds the scenes, as a new game needs; its OK starts
// the menu's fade-out.
class TDifficulty {
public:
    void Show();
    void OnOkClick();
    bool IsOpen() const { return m_bOpen; }

    int m_iDifficulty = 1;
    bool m_bOpen = false;
};

// Stand-in options: no dialog is shown, but opening and closing keep their effect on the
// fast menu and the game clock, which the in-game menu relies on.
class TOptions {
public:
    void Init() { LoadSettings(); }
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

// Stand-in yes/no box: keeps the question and its callbacks until it is answered; nothing
// is shown. Every caller hands over fresh callbacks, which the box owns and frees.
class TDlgYN {
public:
    // kind: 0 delete a player, 1 leave the game, 2 tutorial. Showing it again replaces the
    // question and the callbacks.
    void Show(int kind, const std::string& text, TkvFunctorBase* onYes, TkvFunctorBase* onNo);
    // Yes or No: the box closes, then that callback, if any, runs with a null argument.
    void Answer(bool yes);
    bool IsShown() const { return m_bShown; }
    int GetKind() const { return m_iKind; }
    ~TDlgYN();

    int m_iKind = 0;
    std::string m_strText;
    TkvFunctorBase* m_pOnYes = nullptr;
    TkvFunctorBase* m_pOnNo = nullptr;
    bool m_bShown = false;
};

// Stand-in message box: keeps the text and the OK callback (owned) until OK.
class TDlgOK {
public:
    ~TDlgOK();
    void Show(const std::string& text, TkvFunctorBase* onOk);
    void UpdateFadeIn() {}
    // OK: the box closes, then the callback, if any, runs with a null argument.
    void OnOkClick(void* arg = nullptr);
    bool IsShown() const { return m_bShown; }

    std::string m_strText;
    TkvFunctorBase* m_pOnOk = nullptr;
    bool m_bShown = false;
};

// Stand-in name entry: the current player's name from the profile folder's "game.ini";
// Show only notes the request.
class TLogin {
public:
    TLogin();
    void SetPlayerName(const std::string& name) { m_strPlayerName = name; }
    std::string GetPlayerName() const { return m_strPlayerName; }
    // The current player's settings file: the per-user folder's "settings.ini" until
    // player profiles exist.
    static std::string GetSettingsFilePath();
    // The profile folder, the name, ".xml"; "" without a player.
    std::string GetSaveFilePath() const;
    void WritePlayerName();
    // Mode 0 (first player) opens only without a player; 1 rename; 2 new player.
    void Show(int mode);
    bool IsOpen() const { return m_bOpen; }

    std::string m_strPlayerName;
    int m_iMode = 0;
    bool m_bOpen = false;
    int m_iShows = 0;
};

// Stand-in player list: its OK makes the named player current.
class TSelPlr {
public:
    void Show() { m_bOpen = true; }
    bool IsOpen() const { return m_bOpen; }
    // The player becomes current; the scenes are rebuilt and the save document reset.
    void ChoosePlayer(const std::string& name);

    bool m_bOpen = false;
};
