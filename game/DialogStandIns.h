#pragma once
// Stand-in for the main menu, until its own work builds it. It offers the operations the
// application and the dialogs call and does the least that keeps those calls meaningful;
// it owns the real dialogs of the menu (options, name entry, player list, difficulty).

#include "game/Difficulty.h"
#include "game/GameScreen.h"
#include "game/Login.h"
#include "game/Options.h"

#include <string>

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
    void OnFadeInDone(AnimationContainer*) override {}
    int GetStateId() const override { return 0; }
    void RequestHint() override {}
    void OnStartHook(int) override {}
    void DrawScreen(Sexy::Graphics*) override {}
    void DebugSkip() override {}

    // Writes the player's files; the save document is not built yet, so this only counts.
    void SavePlayerProgress() { ++m_iSaves; }
    void GetPlayerName(std::string* out) const { *out = m_Login.GetPlayerName(); }
    // "MENU_playername" shows the player name (empty without one).
    void RefreshPlayerName();
    // The difficulty dialog's OK: the fade-out into the game is the real menu's; this counts.
    void StartFadeOut() { ++m_iFadeOuts; }

    TOptions m_Options;
    TLogin m_Login;
    TSelPlr m_SelPlr;
    TDifficulty m_Difficulty;
    int m_iEnters = 0, m_iLeaves = 0, m_iSaves = 0, m_iFadeOuts = 0;
    int m_iLastDownX = 0, m_iLastDownY = 0;
};
