#pragma once
// The main menu: the screen of "STATE_MAIN_MENU" and the owner of the profile and settings
// dialogs (the options, the name entry, the player list and the difficulty). Its Play button
// decides whether the player's saved game is continued, reported as damaged or a new game
// begins; it also gives the rest of the game the current player's name, save path and the
// save itself (SavePlayerProgress).
//
// Busy: from entering until the fade-in (and the no-sound message after it, once per run)
// has ended, and from the fade-out of a start until the game has started, Play, Options and
// Exit do nothing, and neither does Select Player, which also does nothing while a dialog is
// open.
//
// Play, by the save file (TMenu::GetSaveFilePath):
//   parses as XML                      fade out, then StartGame
//   does not parse, 10 bytes or more   "The save file is corrupted..." on the hint line
//   missing, or fewer than 10 bytes    the difficulty dialog, which leads to a new game
// StartGame: a "-screen" start scene the start table knows wins; else the save is loaded;
// a save that does not load leaves the menu with the message (10 bytes or more) or begins
// a new game with the second intro.

#include "engine/kvCallback.h"
#include "game/Difficulty.h"
#include "game/GameScreen.h"
#include "game/Login.h"
#include "game/Options.h"

#include <string>
#include <vector>

// The layout and animations of the menu. The animation manager keys paths exactly, so each
// is spelled as every caller spells it (the file table finds both spellings in one folder).
constexpr const char* MENU_LAYOUT = "screen\\mainmenu\\layout.xml";
constexpr const char* MENU_FOG_ANIMATION = "screen\\mainmenu\\fog1.xml";
constexpr const char* MENU_LIGHTS_ANIMATION = "screen\\mainmenu\\lights.xml";
constexpr const char* MENU_FLASH_ANIMATION = "screen\\mainmenu\\flash.xml";
constexpr const char* MENU_FADEIN_ANIMATION = "screen\\mainmenu\\fadein.xml";
constexpr const char* MENU_FADEOUT_ANIMATION = "screen\\MainMenu\\fadeout.xml";
constexpr const char* MENU_BAT_FACE_ANIMATION = "screen\\mainmenu\\bat_face.xml";
constexpr const char* MENU_BAT_BACK_ANIMATION = "screen\\mainmenu\\bat_zad.xml";

// The state a "-screen" start location begins in (the start table), or 0 when the table
// does not know it. Location 1231 names state 45, which has no scene of its own: it begins
// in the scene that leads there, 44.
int StartStateForLocation(int locationId);

class TMenu : public TGameScreen {
public:
    using Functor = TkvFunctor<TMenu>;

    // Builds the dialogs and registers the menu's six callback keys.
    TMenu();
    // Unregisters the keys and frees the menu's own callback objects.
    ~TMenu() override;
    TMenu(const TMenu&) = delete;
    TMenu& operator=(const TMenu&) = delete;

    // ---- Screen ------------------------------------------------------------------------
    // Once after start-up: loads the current player's settings.
    void InitScreen() override;
    // The layout on layer 12, the looping fog, lights and flash, the fade-in; busy until
    // the fade-in has ended; the bats start 3 s later.
    void EnterScreen() override;
    // Every frame (also while a scene is current), acting only in the main menu: the bats
    // and the player name, hidden while a dialog is open.
    void UpdateScreen() override;
    void SaveScreen() override {}
    void SaveScreenState() override {}
    bool OnMouseDown(int, int, int, int) override { return false; }
    bool OnMouseUp(int, int, int, int) override { return false; }
    void OnMouseMove(int, int) override {}
    THiddenObjectGame* GetHiddenObjectGame() override { return nullptr; }
    // Stops every animation.
    void LeaveScreen() override;
    void GoBack() override {}
    bool IsSubScene() const override { return false; }
    // The screens' common fade-in hook keeps its base behaviour; the menu's own fade-in end
    // is the callback below.
    using TGameScreen::OnFadeInDone;
    int GetStateId() const override { return 0; }
    void RequestHint() override {}
    void OnStartHook(int) override {}
    void DrawScreen(Sexy::Graphics*) override {}
    void DebugSkip() override {}

    // ---- The player --------------------------------------------------------------------
    // The current player's name ("" for none).
    std::string GetPlayerName() const;
    // The player's save file (the profile folder, the name, ".xml"); "" without a player.
    std::string GetSaveFilePath() const;
    // The profile folder (created when missing).
    void GetSaveFolder(std::string* out) const;
    // Nothing without a player name (false); else the name, the settings and the save
    // document are written, and the result is the save's.
    bool SavePlayerProgress();
    // "MENU_playername" shows the player name, or nothing without one.
    void RefreshPlayerName();

    // ---- Starting a game ---------------------------------------------------------------
    // Frames 0 to 30 of the fade-out, then StartGame; busy until then. The difficulty
    // dialog's OK calls it.
    void StartFadeOut();
    // The fade-out's end: the start scene, the loaded save, the corrupted message or a new
    // game (see the top of this file).
    void StartGame(void* arg);

    // ---- Callbacks -----------------------------------------------------------------------
    void OnPlayClick(void* arg);                // "MenuPlay"
    void OnOptionsClick(void* arg);             // "MenuOptions"
    void OnExitClick(void* arg);                // "MenuExit"
    void OnSelectPlayerClick(void* arg);        // "SelectPlayer"
    void OnPlayerNameMouseEnter(void* arg);     // "SelectPlayerMEnter"
    void OnPlayerNameMouseLeave(void* arg);     // "SelectPlayerMLeave"
    // The end of "fadein.xml": the no-sound message once per run, else the first-player
    // entry, and the menu is no longer busy.
    void OnFadeInDone(void* arg);
    // The OK of the no-sound message: the first-player entry, not busy any more.
    void OnNoSoundOk(void* arg);
    // The Yes of the exit question.
    void OnExitYes(void* arg);

    bool IsBusy() const { return m_bBusy; }
    // Whether the no-sound message has had its one showing of the run.
    bool NoSoundMessageShown() const { return m_bNoSoundShown; }

    bool m_bBusy = false;
    double m_fNextBatTime = 0;        // GetPreciseTime of the next bat; 0 = none
    bool m_bNoSoundShown = false;
    TOptions m_Options;
    TLogin m_Login;
    TSelPlr m_SelPlr;
    TDifficulty m_Difficulty;

private:
    // Shows "The save file is corrupted..." on the hint window's line.
    void ShowCorruptedSaveMessage();
    // Sets or clears the hover look of the player name and the change-player label.
    void SetPlayerNameHover(bool hover);

    kvKeyOwner m_Keys{"TMenu"};   // the menu's callback keys
};
