#include "game/Login.h"

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "game/GameApp.h"
#include "platform/Debug.h"
#include "platform/DiskFiles.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/ListWidget.h"
#include "platform/WidgetManager.h"
#include "services/LocTable.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* REGISTRY_FILE = "game.ini";
constexpr int MAX_STORED_NAME = 259;

bool IsNameChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 128 && (std::isalnum(u) || c == ' ');
}

std::string Lower(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string RegistryPath() {
    std::string folder;
    GetSaveFolder(&folder);
    return folder + REGISTRY_FILE;
}

TMenu* Menu() { return gGameApp != nullptr ? gGameApp->m_pMenu : nullptr; }

void PlayClick() {
    if (gGameApp != nullptr)
        gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
}

Sexy::ListWidget* PlayersList() { return FindControl<Sexy::ListWidget>("PlayersList"); }

// An empty save file for a new profile; one already there is kept as it is.
void CreateEmptySave(const std::string& path) {
    vf::DiskFileInfo info;
    if (vf::StatDiskPath(path, &info))
        return;
    if (!vf::WriteFileReplacing(path, ""))
        Sexy::OutputDebugFormat("Profiles: cannot create %s\n", path.c_str());
}

bool RenameProfileFile(const std::string& from, const std::string& to) {
    std::string reason;
    if (vf::RenameDiskFile(from, to, &reason))
        return true;
    Sexy::OutputDebugFormat("Profiles: cannot rename %s to %s: %s\n", from.c_str(), to.c_str(), reason.c_str());
    return false;
}

bool DeleteProfileFile(const std::string& path) {
    std::string reason;
    if (vf::DeleteDiskFile(path, &reason))
        return true;
    Sexy::OutputDebugFormat("Profiles: cannot delete %s: %s\n", path.c_str(), reason.c_str());
    return false;
}

} // namespace

void GetSaveFolder(std::string* out) { *out = Sexy::GetUserDataFolder() + "/"; }

bool IsValidPlayerName(const std::string& name) {
    if (name.empty() || int(name.size()) > MAX_PLAYER_NAME)
        return false;
    if (!std::all_of(name.begin(), name.end(), IsNameChar))
        return false;
    return Lower(name) != "game";
}

std::string TidyPlayerName(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == '\r' || c == '\n')
            continue;
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::vector<std::string> ListProfiles() {
    std::string folder;
    GetSaveFolder(&folder);
    std::vector<std::string> names;
    for (const vf::DiskFolderItem& item : vf::ListDiskFolder(folder)) {
        const std::string& file = item.fileName;
        if (!item.isFile || file.size() < 4 || file.compare(file.size() - 4, 4, ".xml") != 0)
            continue;
        const std::string name = file.substr(0, file.size() - 4);
        if (IsValidPlayerName(name))
            names.push_back(name);
    }
    // The system's listing order means nothing to the player: by name, without regard to case.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    return names;
}

bool ProfilesFull() { return ListProfiles().size() >= size_t(MAX_PROFILES); }

// ---- TLoginNameListener --------------------------------------------------------------------

bool TLoginNameListener::AllowEditKey(int id, int key) {
    (void)id;
    (void)key;
    return true;
}

bool TLoginNameListener::AllowEditChar(int id, char c) {
    (void)id;
    switch (c) {
    case Sexy::EditWidget::CHAR_COPY:
    case Sexy::EditWidget::CHAR_PASTE:
    case Sexy::EditWidget::CHAR_CUT:
    case Sexy::EditWidget::CHAR_UNDO:
    // Our stock field brings Backspace as a character too; refusing it would leave the player
    // no way to take a letter back.
    case Sexy::EditWidget::CHAR_BACKSPACE:
    case ' ':
        return true;
    case Sexy::EditWidget::CHAR_ENTER:
        m_pLogin->OnOkClick();
        return false;
    default:
        return IsNameChar(c);
    }
}

bool TLoginNameListener::AllowEditTextChange(int id, const std::string& newText) {
    (void)id;
    if (newText.find(TLogin::Prompt()) != std::string::npos || int(newText.size()) > MAX_PLAYER_NAME)
        return false;
    return std::all_of(newText.begin(), newText.end(), IsNameChar);
}

void TLoginNameListener::OnEditClicked(int id) {
    (void)id;
    if (auto* edit = FindControl<Sexy::EditWidget>("LoginName"))
        if (edit->GetText().find(TLogin::Prompt()) != std::string::npos)
            edit->SetText("");
}

// ---- TLogin --------------------------------------------------------------------------------

TLogin::TLogin() {
    ReadPlayerName();
    m_Keys.Add("LoginOnOK", this, &TLogin::OnOkClick);
    m_Keys.Add("LoginRenameOnOK", this, &TLogin::OnOkClick);
    m_Keys.Add("LoginRenameOnCancel", this, &TLogin::OnRenameCancelClick);
}

std::string TLogin::Prompt() { return Loc.Get("Enter your name"); }

void TLogin::ReadPlayerName() {
    std::string name = Sexy::IniReadString(RegistryPath(), "Game", "PlayerName", "");
    if (int(name.size()) > MAX_STORED_NAME)
        name.resize(MAX_STORED_NAME);
    if (!name.empty() && !IsValidPlayerName(name)) {
        Sexy::OutputDebugFormat("Profiles: the stored player name \"%s\" is no valid name; no player\n",
                                name.c_str());
        name.clear();
    }
    m_strPlayerName = name;
}

bool TLogin::WritePlayerName() { return Sexy::IniWriteString(RegistryPath(), "Game", "PlayerName", m_strPlayerName); }

std::string TLogin::GetSaveFilePath() const {
    if (m_strPlayerName.empty())
        return std::string();
    std::string folder;
    GetSaveFolder(&folder);
    return folder + m_strPlayerName + ".xml";
}

std::string TLogin::GetSettingsFilePath() const {
    if (m_strPlayerName.empty())
        return std::string();
    std::string folder;
    GetSaveFolder(&folder);
    return folder + m_strPlayerName + ".ini";
}

void TLogin::Show(int mode) {
    m_iMode = mode;
    if (mode == LOGIN_FIRST_PLAYER && !m_strPlayerName.empty())
        return;
    // Without a current player but with every profile made, the first-player entry could
    // only make one too many: the player chooses one of them (or deletes one) instead.
    if (mode == LOGIN_FIRST_PLAYER && ProfilesFull()) {
        Sexy::OutputDebugFormat("Profiles: no current player and %d profiles; the player list opens\n",
                                MAX_PROFILES);
        if (TMenu* menu = Menu())
            menu->m_SelPlr.Show();
        return;
    }
    if (mode == LOGIN_RENAME)
        m_strRenaming = m_strEditText;
    else
        m_strEditText = Prompt();
    LoadDialogLayout(LOGIN_LAYOUT);

    if (auto* edit = FindControl<Sexy::EditWidget>("LoginName")) {
        edit->SetText(m_strEditText);
        edit->mListener = &m_NameListener;
        edit->mCursorPos = int(m_strEditText.size());
        // Typing replaces the prompt; a name being renamed is edited in place.
        edit->mHilitePos = mode == LOGIN_RENAME ? -1 : 0;
        if (gGameApp != nullptr && gGameApp->GetWidgetManager() != nullptr)
            gGameApp->GetWidgetManager()->SetFocus(edit);
    }
    SetWidgetVisible("Login_welcome_text", mode == LOGIN_FIRST_PLAYER);
    for (const char* name : {"Login_changename_text", "Login_renamebutton_cancel", "Login_renamebutton_cancel_text",
                             "Login_renamebutton_ok", "Login_renamebutton_ok_text"})
        SetWidgetVisible(name, mode == LOGIN_RENAME);
    SetWidgetVisible("Login_newplayer_text", mode == LOGIN_NEW_PLAYER);
    SetWidgetVisible("Login_button_ok", mode != LOGIN_RENAME);
    SetWidgetVisible("Login_button_ok_text", mode != LOGIN_RENAME);
}

bool TLogin::IsOpen() const { return IsLayoutLoaded(LOGIN_LAYOUT); }

void TLogin::OnOkClick(void* arg) {
    (void)arg;
    if (!IsOpen())
        return;
    auto* edit = FindControl<Sexy::EditWidget>("LoginName");
    const std::string typed = edit != nullptr ? edit->GetText() : std::string();
    if (!m_NameListener.AllowEditTextChange(0, typed))
        return;
    const std::string name = TidyPlayerName(typed);
    m_strEditText = name;
    // Refused as a too long name is: nothing is said.
    if (!IsValidPlayerName(name))
        return;
    if (TSelPlr::ProfileExists(name)) {
        if (gGameApp != nullptr)
            gGameApp->m_HintWindow.ShowMessage(LOC_GET_STRING("Such profile already exists..."));
        return;
    }
    // A rename keeps the count; a new name may not make one profile too many.
    if (m_iMode != LOGIN_RENAME && ProfilesFull()) {
        Sexy::OutputDebugFormat("Profiles: %d profiles already; \"%s\" is not made\n", MAX_PROFILES, name.c_str());
        // The first-player entry has no way back: the player chooses among them instead.
        if (m_iMode == LOGIN_FIRST_PLAYER && Menu() != nullptr) {
            UnloadLayout(LOGIN_LAYOUT);
            Menu()->m_SelPlr.Show();
        }
        return;
    }
    PlayClick();

    std::string folder;
    GetSaveFolder(&folder);
    TMenu* menu = Menu();
    if (m_iMode == LOGIN_RENAME) {
        const std::string oldName = m_strRenaming;
        const bool moved = RenameProfileFile(folder + oldName + ".xml", folder + name + ".xml");
        RenameProfileFile(folder + oldName + ".ini", folder + name + ".ini");
        // The current player renamed is still the current player, under the new name, and
        // "game.ini" says so at once: a window closed before the list's OK must not save
        // the old name back into being.
        if (moved && !m_strPlayerName.empty() && Lower(m_strPlayerName) == Lower(oldName)) {
            m_strPlayerName = name;
            if (!WritePlayerName())
                Sexy::OutputDebugFormat("Profiles: cannot write %s\n", RegistryPath().c_str());
            if (menu != nullptr)
                menu->RefreshPlayerName();
        }
        UnloadLayout(LOGIN_LAYOUT);
        // The list shows what is on disk: a save that stayed keeps its old line.
        if (moved && menu != nullptr)
            menu->m_SelPlr.OnLoginClosed(LOGIN_RENAME, name);
    } else if (m_iMode == LOGIN_NEW_PLAYER) {
        UnloadLayout(LOGIN_LAYOUT);
        if (menu != nullptr)
            menu->m_SelPlr.OnLoginClosed(LOGIN_NEW_PLAYER, name);
    } else {
        m_strPlayerName = name;
        vf::DiskFileInfo info;
        const bool firstRun = !vf::StatDiskPath(RegistryPath(), &info);
        // A profile is listed by its save file: make it on the first run, and also when
        // "game.ini" is there without a valid player (the listing would miss the name).
        if (firstRun || !vf::StatDiskPath(GetSaveFilePath(), &info)) {
            CreateEmptySave(GetSaveFilePath());
            if (menu != nullptr)
                menu->m_Options.SaveSettings();
        }
        if (!WritePlayerName())
            Sexy::OutputDebugFormat("Profiles: cannot write %s\n", RegistryPath().c_str());
        UnloadLayout(LOGIN_LAYOUT);
        if (menu != nullptr)
            menu->RefreshPlayerName();
    }
}

void TLogin::OnRenameCancelClick(void* arg) {
    (void)arg;
    UnloadLayout(LOGIN_LAYOUT);
}

// ---- TSelPlr -------------------------------------------------------------------------------

TSelPlr::TSelPlr() {
    m_Keys.Add("SelPlr_OK", this, &TSelPlr::OnOkClick);
    m_Keys.Add("SelPlr_New", this, &TSelPlr::OnNewClick);
    m_Keys.Add("SelPlr_Edit", this, &TSelPlr::OnEditClick);
    m_Keys.Add("SelPlr_Delete", this, &TSelPlr::OnDeleteClick);
}

void TSelPlr::Show() {
    LoadDialogLayout(SELECT_PLAYER_LAYOUT);
    if (Sexy::ListWidget* list = PlayersList()) {
        list->RemoveAll();
        const std::string current = Menu() != nullptr ? Lower(Menu()->m_Login.GetPlayerName()) : std::string();
        int selected = 0;   // the first line unless the current player is listed
        for (const std::string& name : ListProfiles()) {
            const int line = list->AddLine(name, false);
            if (Lower(name) == current)
                selected = line;
        }
        list->SetSelect(selected);
        list->ScrollToLine(selected);
        // The wheel and the arrow keys reach the list from the start.
        if (gGameApp != nullptr && gGameApp->GetWidgetManager() != nullptr)
            gGameApp->GetWidgetManager()->SetFocus(list);
    }
}

bool TSelPlr::IsOpen() const { return IsLayoutLoaded(SELECT_PLAYER_LAYOUT); }

int TSelPlr::GetSelectedIndex() const {
    Sexy::ListWidget* list = PlayersList();
    if (list == nullptr)
        return -1;
    const int index = list->GetSelect();
    return index >= 0 && index < list->GetLineCount() ? index : -1;
}

std::vector<std::string> TSelPlr::Lines() const {
    std::vector<std::string> lines;
    if (Sexy::ListWidget* list = PlayersList())
        for (int i = 0; i < list->GetLineCount(); ++i)
            lines.push_back(list->GetStringAt(i));
    return lines;
}

void TSelPlr::OnOkClick(void* arg) {
    (void)arg;
    TMenu* menu = Menu();
    if (menu == nullptr)
        return;
    const int index = GetSelectedIndex();
    if (index >= 0) {
        PlayClick();
        menu->m_Login.SetPlayerName(PlayersList()->GetStringAt(index));
        menu->m_Login.WritePlayerName();
        UnloadLayout(SELECT_PLAYER_LAYOUT);
    }
    menu->RefreshPlayerName();
    menu->m_Options.LoadSettings();
    menu->m_Options.SaveSettings();
    if (gAnimationManager != nullptr)
        gAnimationManager->ResetAnimations();
    gGameApp->CreateScreens();
    if (gAnimationManager != nullptr)
        gAnimationManager->ResetAnimations();
    // The document in memory belongs to the player before: were it kept, that player's
    // game would be saved under this one at the next scene change.
    gGameApp->ResetSaveDocument();
}

void TSelPlr::OnNewClick(void* arg) {
    (void)arg;
    Sexy::ListWidget* list = PlayersList();
    if ((list != nullptr && list->GetLineCount() >= MAX_PROFILES) || ProfilesFull())
        return;
    PlayClick();
    if (TMenu* menu = Menu())
        menu->m_Login.Show(LOGIN_NEW_PLAYER);
}

void TSelPlr::OnEditClick(void* arg) {
    (void)arg;
    const int index = GetSelectedIndex();
    TMenu* menu = Menu();
    if (index < 0 || menu == nullptr)
        return;
    PlayClick();
    menu->m_Login.m_strEditText = PlayersList()->GetStringAt(index);
    menu->m_Login.Show(LOGIN_RENAME);
}

void TSelPlr::OnDeleteClick(void* arg) {
    (void)arg;
    PlayClick();
    const int index = GetSelectedIndex();
    if (index < 0 || gGameApp == nullptr)
        return;
    // Yes deletes the profile asked about, not whatever line is selected when it is pressed.
    m_strDeleting = PlayersList()->GetStringAt(index);
    gGameApp->m_DlgYN.Show(YN_DELETE_PLAYER, m_strDeleting,
                           new TkvFunctor<TSelPlr>(this, &TSelPlr::DeleteSelectedProfile), nullptr);
}

void TSelPlr::DeleteSelectedProfile(void* arg) {
    (void)arg;
    const std::string name = m_strDeleting;
    m_strDeleting.clear();
    Sexy::ListWidget* list = PlayersList();
    const int index = list != nullptr && !name.empty() ? list->GetLineIdx(name) : -1;
    if (index < 0)
        return;
    std::string folder;
    GetSaveFolder(&folder);
    DeleteProfileFile(folder + name + ".xml");
    DeleteProfileFile(folder + name + ".ini");
    vf::DiskFileInfo info;
    const bool gone = !vf::StatDiskPath(folder + name + ".xml", &info);
    // The list shows what is on disk: a save that stayed keeps its line.
    if (gone)
        list->RemoveLine(index);
    // The current player deleted leaves no current player, in "game.ini" at once: were the
    // old name kept, the next save (a window closed before the list's OK) would bring the
    // profile back.
    TMenu* menu = Menu();
    if (gone && menu != nullptr && Lower(menu->m_Login.GetPlayerName()) == Lower(name)) {
        menu->m_Login.SetPlayerName("");
        if (!menu->m_Login.WritePlayerName())
            Sexy::OutputDebugFormat("Profiles: cannot write %s\n", RegistryPath().c_str());
        menu->RefreshPlayerName();
    }
    list->SetSelect(0);
    if (list->GetLineCount() == 0)
        OnNewClick();
}

bool TSelPlr::ProfileExists(const std::string& name) {
    const std::string wanted = Lower(name);
    for (const std::string& profile : ListProfiles())
        if (Lower(profile) == wanted)
            return true;
    return false;
}

void TSelPlr::OnLoginClosed(int mode, const std::string& name) {
    Sexy::ListWidget* list = PlayersList();
    if (mode == LOGIN_RENAME) {
        const int index = GetSelectedIndex();
        if (index >= 0)
            list->SetLine(index, name);
    } else if (mode == LOGIN_NEW_PLAYER) {
        std::string folder;
        GetSaveFolder(&folder);
        CreateEmptySave(folder + name + ".xml");
        if (list != nullptr) {
            list->AddLine(name, false);
            list->SetSelect(list->GetLineCount() - 1);
            list->ScrollToLine(list->GetLineCount() - 1);
        }
    }
}
