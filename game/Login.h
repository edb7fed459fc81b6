#pragma once
// Player profiles: the save folder, the name entry TLogin (first player, rename, new player)
// and the player list TSelPlr (OK, New, Edit, Delete). Both are members of the main menu.
//
// Files in the save folder (the per-user data folder, Sexy::GetUserDataFolder(); read and
// written as OS paths, never through the file table):
//   "game.ini"       [Game] "PlayerName", the current player (missing or empty: none);
//   NAME ".xml"      the player's save document (an empty file: never saved);
//   NAME ".ini"      the player's settings (PlayerSettings, game/Options.h).
//
// Player names become file names, so a name is accepted only when it is 1 to 12 ASCII
// letters, digits and spaces and is not "game" in any letter case (that would be the
// registry file "game.ini"): after tidying the entry, when reading "game.ini" (a bad stored
// name counts as no player), when listing profiles and in ProfileExists.

#include "engine/kvCallback.h"
#include "game/DialogCommon.h"
#include "platform/EditWidget.h"

#include <string>
#include <vector>

constexpr const char* LOGIN_LAYOUT = "screen\\Login\\layout.xml";
constexpr const char* SELECT_PLAYER_LAYOUT = "screen\\SelectPlayer\\layout.xml";
constexpr int MAX_PLAYER_NAME = 12;   // characters
constexpr int MAX_PROFILES = 7;

// The save folder as an OS path ending in '/', its folders created.
void GetSaveFolder(std::string* out);
// Whether a name may be a profile (see the top of this file).
bool IsValidPlayerName(const std::string& name);
// The entry's tidying: line breaks dropped, runs of spaces and tabs made one space, no
// blank at either end.
std::string TidyPlayerName(const std::string& text);
// The profiles of the save folder: every "NAME.xml" (exactly that suffix) with a valid
// name, sorted without regard to case.
std::vector<std::string> ListProfiles();
// Whether the save folder holds MAX_PROFILES profiles or more: no path makes another.
bool ProfilesFull();

class TLogin;

// The entry field's listener: what may be typed into "LoginName".
class TLoginNameListener : public Sexy::EditListener {
public:
    explicit TLoginNameListener(TLogin* login) : m_pLogin(login) {}
    // Always true.
    bool AllowEditKey(int id, int key) override;
    // Letters, digits, space and the editing characters; Enter runs OK and is refused.
    bool AllowEditChar(int id, char c) override;
    // Refused while the prompt is in the text, beyond 12 characters or with a character a
    // name cannot hold (a paste of "../x").
    bool AllowEditTextChange(int id, const std::string& newText) override;
    // A press on a field still showing the prompt empties it.
    void OnEditClicked(int id) override;

private:
    TLogin* m_pLogin;
};

// Name entry modes.
enum LoginMode { LOGIN_FIRST_PLAYER = 0, LOGIN_RENAME = 1, LOGIN_NEW_PLAYER = 2 };

class TLogin {
public:
    // Reads the current player from "game.ini"; registers "LoginOnOK", "LoginRenameOnOK" and
    // "LoginRenameOnCancel".
    TLogin();
    virtual ~TLogin() = default;
    TLogin(const TLogin&) = delete;
    TLogin& operator=(const TLogin&) = delete;

    // The current player from "game.ini" (empty when missing or not a valid name).
    void ReadPlayerName();
    // Writes the current player into "game.ini"; false when it could not.
    bool WritePlayerName();
    void SetPlayerName(const std::string& name) { m_strPlayerName = name; }
    std::string GetPlayerName() const { return m_strPlayerName; }
    // Save folder + name + ".xml" / ".ini"; empty without a current player.
    std::string GetSaveFilePath() const;
    std::string GetSettingsFilePath() const;

    // Opens the entry in a LoginMode; the first-player mode opens only without a player, and
    // with MAX_PROFILES profiles already made it opens the player list in its place.
    virtual void Show(int mode);
    // OK (also Enter): tidies and checks the name and creates, renames or chooses it.
    void OnOkClick(void* arg = nullptr);
    // The rename mode's Cancel.
    void OnRenameCancelClick(void* arg = nullptr);
    // Open while its layout is loaded (a state change unloads it with every other layout).
    bool IsOpen() const;
    int GetMode() const { return m_iMode; }
    // The localised prompt shown in an empty entry.
    static std::string Prompt();

    // The text the entry opens with (the prompt, or the profile to rename) and, after OK,
    // the name entered.
    std::string m_strEditText;

private:
    TLoginNameListener m_NameListener{this};
    std::string m_strPlayerName;
    // The profile a rename opened for, kept apart from the field's text: a refused or blank
    // try and the next one still rename this profile.
    std::string m_strRenaming;
    int m_iMode = LOGIN_FIRST_PLAYER;
    kvKeyOwner m_Keys{"TLogin"};   // the dialog's callback keys
};

class TSelPlr {
public:
    // Registers "SelPlr_OK", "SelPlr_New", "SelPlr_Edit" and "SelPlr_Delete".
    TSelPlr();
    virtual ~TSelPlr() = default;
    TSelPlr(const TSelPlr&) = delete;
    TSelPlr& operator=(const TSelPlr&) = delete;

    // Lists the profiles in "PlayersList", the current player selected.
    virtual void Show();
    // Chooses the selected profile: its name, settings and fresh scenes.
    void OnOkClick(void* arg = nullptr);
    // Opens the entry for a new player, unless seven profiles are listed or on disk.
    void OnNewClick(void* arg = nullptr);
    // Opens the entry to rename the selected profile.
    void OnEditClick(void* arg = nullptr);
    // Asks whether to delete the selected profile.
    void OnDeleteClick(void* arg = nullptr);
    // The question's Yes: deletes the files and line of the profile the question named
    // (whatever line is selected by then); with no line left, opens the entry. Deleting the
    // current player leaves no current player, written to "game.ini" at once.
    void DeleteSelectedProfile(void* arg = nullptr);
    // Whether a listed profile has this name without regard to case.
    static bool ProfileExists(const std::string& name);
    // The entry closed after a rename (1) or a new player (2) with this name.
    void OnLoginClosed(int mode, const std::string& name);
    // Open while its layout is loaded.
    bool IsOpen() const;
    // The lines of "PlayersList" (empty when it is not loaded).
    std::vector<std::string> Lines() const;
    int GetSelectedIndex() const;

private:
    std::string m_strDeleting;   // the profile the delete question asks about
    kvKeyOwner m_Keys{"TSelPlr"};   // the dialog's callback keys
};
