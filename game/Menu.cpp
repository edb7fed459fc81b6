#include "game/Menu.h"

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvTextLabel.h"
#include "engine/kvWidget.h"
#include "game/DialogCommon.h"
#include "game/GameApp.h"
#include "platform/Debug.h"
#include "platform/DiskFiles.h"
#include "platform/Random.h"
#include "services/LocTable.h"
#include "services/SoundEngine.h"
#include "services/XmlFile.h"

#include <algorithm>

namespace {

// A save file shorter than this that does not parse is taken for the empty save of a new
// profile (or a cut-off first write): a new game. From this size on it is a damaged save.
constexpr size_t kCorruptedSaveBytes = 10;

// The fade-out before a game starts plays these frames of its file.
constexpr int kFadeOutFirstFrame = 0;
constexpr int kFadeOutLastFrame = 30;

struct StartRow {
    int location;   // LocationId
    int state;      // GameState
};

const StartRow kStartTable[] = {
    {101, 7},    {102, 9},    {103, 10},   {104, 13},   {105, 14},   {106, 16},   {107, 18},   {108, 20},
    {109, 22},   {110, 24},   {111, 26},   {112, 28},   {113, 30},   {114, 32},   {115, 33},   {116, 34},
    {117, 35},   {118, 36},   {119, 38},   {120, 39},   {121, 41},   {122, 43},   {123, 44},   {124, 47},
    {125, 49},   {126, 51},   {127, 52},   {1011, 8},   {1031, 11},  {1032, 12},  {1051, 15},  {1061, 17},
    {1071, 19},  {1081, 21},  {1091, 23},  {1101, 25},  {1111, 27},  {1121, 29},  {1131, 31},  {1181, 37},
    {1201, 40},  {1231, 45},  {1232, 46},  {1241, 48},  {1251, 50},
};

// The size of a file on disk, or -1 when there is none.
int64_t SaveFileSize(const std::string& path) {
    vf::DiskFileInfo info;
    if (path.empty() || !vf::StatDiskPath(path, &info) || !info.isFile)
        return -1;
    return int64_t(info.size);
}

} // namespace

int StartStateForLocation(int locationId) {
    for (const StartRow& row : kStartTable)
        if (row.location == locationId)
            return ResumableState(row.state);
    return 0;
}

TMenu::TMenu() {
    const std::pair<const char*, void (TMenu::*)(void*)> keys[] = {
        {"MenuPlay", &TMenu::OnPlayClick},
        {"MenuOptions", &TMenu::OnOptionsClick},
        {"MenuExit", &TMenu::OnExitClick},
        {"SelectPlayer", &TMenu::OnSelectPlayerClick},
        {"SelectPlayerMEnter", &TMenu::OnPlayerNameMouseEnter},
        {"SelectPlayerMLeave", &TMenu::OnPlayerNameMouseLeave},
    };
    for (const auto& key : keys)
        m_Keys.Add(key.first, this, key.second);
}

TMenu::~TMenu() = default;

void TMenu::InitScreen() { m_Options.Init(); }

void TMenu::EnterScreen() {
    if (gKvManager == nullptr || gGameApp == nullptr)
        return;
    Sexy::OutputDebugFormat("TMenu: entered\n");
    m_fNextBatTime = GetPreciseTime() + 3.0;
    UnloadAllLayouts();
    gGameApp->m_Cursor.Init();
    gGameApp->m_HintWindow.LoadWindowLayout();
    if (LoadLayout(MENU_LAYOUT, true))
        SetGroupProperty(GetLayoutGroup(MENU_LAYOUT), "Layer", "12");
    if (gAnimationManager != nullptr) {
        for (const char* loop : {MENU_FOG_ANIMATION, MENU_LIGHTS_ANIMATION, MENU_FLASH_ANIMATION})
            if (AnimationContainer* animation = gAnimationManager->GetAnimation(loop))
                animation->PlayTotalRange(nullptr, true);
        gAnimationManager->PlayOnce(MENU_FADEIN_ANIMATION, new Functor(this, &TMenu::OnFadeInDone));
    }
    m_bBusy = true;
    RefreshPlayerName();
}

void TMenu::OnFadeInDone(void*) {
    if (m_bNoSoundShown || SndHasDevice()) {
        m_Login.Show(0);
        m_bBusy = false;
        m_bNoSoundShown = true;
        return;
    }
    // Without a device the player hears nothing at all; say so once per run, before the
    // first-player entry (the OK of the message opens it and ends the busy time).
    m_bNoSoundShown = true;
    gGameApp->m_DlgOK.Show(Loc.GetC("No sound device has been detected. The game will continue without audio."),
                           new Functor(this, &TMenu::OnNoSoundOk));
}

void TMenu::OnNoSoundOk(void*) {
    m_Login.Show(0);
    m_bBusy = false;
}

void TMenu::UpdateScreen() {
    if (gGameApp == nullptr || GetCurrentState() != STATE_MAIN_MENU)
        return;
    if (m_fNextBatTime != 0 && GetPreciseTime() >= m_fNextBatTime) {
        if (gAnimationManager != nullptr) {
            const char* bat = (Sexy::Rand() & 1) != 0 ? MENU_BAT_FACE_ANIMATION : MENU_BAT_BACK_ANIMATION;
            if (AnimationContainer* animation = gAnimationManager->GetAnimation(bat))
                animation->PlayTotalRange(nullptr, false);
        }
        m_fNextBatTime = GetPreciseTime() + 10.0 + double(RandomFloat()) * 10.0;
    }
    const bool dialogOpen = m_SelPlr.IsOpen() || m_Options.IsOpen() || m_Login.IsOpen();
    SetWidgetVisible("MENU_playername", !dialogOpen);
}

void TMenu::LeaveScreen() {
    if (gAnimationManager != nullptr)
        gAnimationManager->StopAllAnimations();
}

std::string TMenu::GetPlayerName() const { return m_Login.GetPlayerName(); }

std::string TMenu::GetSaveFilePath() const { return m_Login.GetSaveFilePath(); }

void TMenu::GetSaveFolder(std::string* out) const { ::GetSaveFolder(out); }

bool TMenu::SavePlayerProgress() {
    if (m_Login.GetPlayerName().empty())
        return false;
    m_Login.WritePlayerName();
    m_Options.SaveSettings();
    return gGameApp->SaveGame(GetSaveFilePath());
}

void TMenu::RefreshPlayerName() {
    // A name is shown as typed: never looked up in the localisation table like layout texts.
    SetWidgetText("MENU_playername", "Text", m_Login.GetPlayerName(), 1);
}

void TMenu::ShowCorruptedSaveMessage() {
    gGameApp->m_HintWindow.ShowMessage(LOC_GET_STRING("The save file is corrupted..."));
}

void TMenu::OnPlayClick(void*) {
    if (m_bBusy)
        return;
    gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
    const std::string path = GetSaveFilePath();
    TiXmlDocument save;
    if (!path.empty() && LoadXmlDocument(save, path)) {
        StartFadeOut();
        return;
    }
    if (SaveFileSize(path) >= int64_t(kCorruptedSaveBytes)) {
        ShowCorruptedSaveMessage();
        return;
    }
    m_Difficulty.Show();
}

void TMenu::StartFadeOut() {
    m_bBusy = true;
    if (gAnimationManager != nullptr)
        gAnimationManager->PlayOnce(MENU_FADEOUT_ANIMATION, new Functor(this, &TMenu::StartGame), kFadeOutFirstFrame,
                                    kFadeOutLastFrame);
    else
        StartGame(nullptr);
}

void TMenu::StartGame(void*) {
    Sexy::OutputDebugFormat("TMenu: the game starts\n");
    m_bBusy = false;
    // The start scene stays: every Play of this run goes there.
    if (const int startState = StartStateForLocation(gGameApp->m_iStartScreen)) {
        gGameApp->SetState(startState);
        return;
    }
    const std::string path = GetSaveFilePath();
    if (!path.empty() && gGameApp->LoadGame(path))
        return;
    const int64_t size = SaveFileSize(path);
    if (size >= int64_t(kCorruptedSaveBytes)) {
        gGameApp->SetState(STATE_MAIN_MENU);
        ShowCorruptedSaveMessage();
        return;
    }
    gGameApp->SetState(STATE_INTRO2);
}

void TMenu::OnOptionsClick(void*) {
    if (m_bBusy)
        return;
    gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
    m_Options.Show();
}

void TMenu::OnExitClick(void*) {
    if (m_bBusy)
        return;
    gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
    gGameApp->m_DlgYN.Show(1, "", new Functor(this, &TMenu::OnExitYes), nullptr);
}

void TMenu::OnExitYes(void*) { gGameApp->SetState(STATE_EXIT); }

void TMenu::OnSelectPlayerClick(void*) {
    // Under a dialog the plate is covered anyway; and while the menu fades in or out the list
    // would open over a menu that is not there (its layout goes with the fade-out's state
    // change).
    if (m_bBusy || IsAnyDialogOpen())
        return;
    m_SelPlr.Show();
}

void TMenu::SetPlayerNameHover(bool hover) {
    auto* name = dynamic_cast<kvTextLabel*>(FindWidget("MENU_playername"));
    auto* change = dynamic_cast<kvTextLabel*>(FindWidget("MENU_changeplayer"));
    if (name == nullptr || change == nullptr)
        return;
    name->SetHover(hover);
    change->SetHover(hover);
}

void TMenu::OnPlayerNameMouseEnter(void*) { SetPlayerNameHover(true); }
void TMenu::OnPlayerNameMouseLeave(void*) { SetPlayerNameHover(false); }
