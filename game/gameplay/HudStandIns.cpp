#include "game/StandIns.h"

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvMath.h"
#include "engine/kvXmlCache.h"
#include "game/GameApp.h"
#include "platform/Debug.h"
#include "platform/Folders.h"

#include <algorithm>

// ---- Scenes ------------------------------------------------------------------------------

namespace {

// Screens appear out of black; a screen left by a fade-out would otherwise stay dark.
void PlayFadeIn() {
    if (gAnimationManager == nullptr)
        return;
    if (AnimationContainer* fade = gAnimationManager->GetAnimation("screen\\fadeinfadeout\\fadein_animation.xml"))
        fade->PlayTotalRange(nullptr, false);
}

} // namespace

void TSceneStandIn::EnterScreen() {
    ++m_iEnters;
    UnloadAllLayouts();
    PlayFadeIn();
    Sexy::OutputDebugFormat("Scene %s entered (stand-in)\n", GetStateName(m_iState));
}

void TSceneStandIn::LeaveScreen() {
    ++m_iLeaves;
    gGameApp->m_SoundEffects.StopLoopingSounds();
    SaveScreenState();
    if (gAnimationManager != nullptr)
        gAnimationManager->StopAllAnimations();
}

bool TSceneStandIn::OnMouseDown(int x, int y, int button, int clickCount) {
    (void)button;
    (void)clickCount;
    m_iLastDownX = x;
    m_iLastDownY = y;
    return false;
}

bool TSceneStandIn::OnMouseUp(int x, int y, int button, int clickCount) {
    (void)button;
    (void)clickCount;
    m_iLastUpX = x;
    m_iLastUpY = y;
    return false;
}

// ---- HUD objects -------------------------------------------------------------------------

bool TInventory::HasItem(const std::string& widgetName) const {
    return std::find(m_Items.begin(), m_Items.end(), widgetName) != m_Items.end();
}

void TInventory::RemoveItem(const std::string& widgetName) {
    m_Items.erase(std::remove(m_Items.begin(), m_Items.end(), widgetName), m_Items.end());
}

void TInventory::AddItem(const std::string& displayName, const std::string& widgetName, bool closeInventory, int a,
                         int b) {
    (void)displayName;
    (void)closeInventory;
    (void)a;
    (void)b;
    if (!HasItem(widgetName))
        m_Items.push_back(widgetName);
}

void TGameCursor::ScheduleRelease() {
    if (m_pAttachment != nullptr)
        m_iReleaseFrame = GetFrameCount() + 3;
}

void TGameCursor::UpdateRelease() {
    if (m_iReleaseFrame >= 0 && GetFrameCount() >= m_iReleaseFrame) {
        m_pAttachment = nullptr;
        m_iReleaseFrame = -1;
    }
}

void InstallGameCursor(TGameCursor* cursor) { cursor->m_bInstalled = true; }

void PlayJournalBookAnimation() {
    if (gAnimationManager == nullptr)
        return;
    if (AnimationContainer* book = gAnimationManager->GetAnimation("screen\\GameMenu\\animations\\book.xml"))
        book->PlayTotalRange(nullptr, false);
}

void TZoomScreenFrame::SetEffectFiles(const char* hoverIn, const char* hoverOut, const char* frame,
                                      const char* completion) {
    m_strHoverIn = hoverIn != nullptr ? hoverIn : "";
    m_strHoverOut = hoverOut != nullptr ? hoverOut : "";
    m_strFrame = frame != nullptr ? frame : "";
    m_strCompletion = completion != nullptr ? completion : "";
}

void DrawObjectDebugOverlay(Sexy::Graphics* g, THiddenObjectGame* scene) {
    (void)g;
    (void)scene;
}

// ---- The game application's own parts ------------------------------------------------------

void TMenu::EnterScreen() {
    ++m_iEnters;
    gGameApp->m_Cursor.Init();
    gGameApp->m_HintWindow.LoadWindowLayout();
    LoadLayout("screen\\MainMenu\\layout.xml", true);
    PlayFadeIn();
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

void TSoundEffectTable::PlaySound(const std::string& id, bool loop) {
    m_Played.push_back(id);
    if (loop && std::find(m_Looping.begin(), m_Looping.end(), id) == m_Looping.end())
        m_Looping.push_back(id);
}

void TSoundEffectTable::StopSound(const std::string& id) {
    m_Looping.erase(std::remove(m_Looping.begin(), m_Looping.end(), id), m_Looping.end());
}

void TTrailer::StartTrailer(TkvFunctorBase* endCallback) {
    // Nothing to show yet: the cut-scene ends at once.
    if (endCallback != nullptr) {
        endCallback->Invoke(nullptr);
        delete endCallback;
    }
}

std::string TLogin::GetSettingsFilePath() { return Sexy::GetUserDataFolder() + "/settings.ini"; }

// ---- Music and ambience ------------------------------------------------------------------

TTrackListStandIn& GetTrackListStandIn() {
    static TTrackListStandIn tracks;
    return tracks;
}

void AddMusicTrack(const char* path, float volume, bool oneShot) {
    GetTrackListStandIn().music.push_back({path, volume, oneShot});
}

void AddAmbientTrack(const char* path, float volume) { GetTrackListStandIn().ambience.push_back({path, volume, false}); }

void PlayMusicTrack(int id) {
    TTrackListStandIn& tracks = GetTrackListStandIn();
    tracks.musicRequests.push_back(id);
    tracks.currentMusic = id;
}

void PlayAmbientTrack(int id) { GetTrackListStandIn().currentAmbience = id; }

// ---- Localisation ------------------------------------------------------------------------

LocTable& Loc::Table() {
    static LocTable table;
    return table;
}

const char* Loc::GetC(const char* english) { return english; }

std::string GetInventoryString(const std::string& english) { return english; }

bool LoadLocTable(const std::string& path) {
    (void)path;
    return false;
}
