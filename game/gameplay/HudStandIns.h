#pragma once
// Stand-ins for the parts the application object reaches that are not built yet: the HUD
// objects of the hidden-object gameplay, the scene base, the main menu with its options and
// difficulty, the sound-effect table, the music and ambience track lists, the message
// boxes, the cut-scene players, the voice holder, the video slot, the player login and
// localisation. Each offers the operations the application calls, does the least that
// keeps those calls meaningful (and countable by the tests), and is removed by the work
// that builds the real part.

#include "game/GameScreen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sexy {
class Graphics;
}
class kvWidget;
class TiXmlElement;
class TkvFunctorBase;

// ---- Scenes ------------------------------------------------------------------------------

// Stand-in for the scene base of the hidden-object gameplay.
class THiddenObjectGame {
public:
    virtual ~THiddenObjectGame() = default;
    // Restores the scene from its element under the save root; keeps the initial state.
    virtual void LoadScreenState(bool fromSave) { (void)fromSave; }
    // Whether a found object of that scene is still flying; stand-in scenes have none.
    static bool IsFlyOutRunning(THiddenObjectGame* scene) { (void)scene; return false; }
};

// Stand-in for a scene: it can be entered and left and counts both.
class TSceneStandIn : public THiddenObjectGame, public TGameScreen {
public:
    TSceneStandIn(int state, const char* saveElement) : m_iState(state), m_strSaveElement(saveElement) {}

    void InitScreen() override {}
    void EnterScreen() override;
    void UpdateScreen() override { ++m_iUpdates; }
    void SaveScreen() override {}
    void SaveScreenState() override {}
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    bool OnMouseUp(int x, int y, int button, int clickCount) override;
    void OnMouseMove(int x, int y) override { m_iLastMoveX = x; m_iLastMoveY = y; }
    THiddenObjectGame* GetHiddenObjectGame() override { return this; }
    void LeaveScreen() override;
    void GoBack() override {}
    bool IsSubScene() override { return false; }
    void OnFadeInDone() override {}
    int GetStateId() override { return m_iState; }
    void RequestHint() override {}
    void OnStartHook(int value) override { (void)value; }
    void DrawScreen(Sexy::Graphics* g) override { (void)g; ++m_iDraws; }
    void DebugSkip() override { ++m_iDebugSkips; }

    const std::string& GetSaveElementName() const { return m_strSaveElement; }

    int m_iState;
    std::string m_strSaveElement;
    int m_iEnters = 0, m_iLeaves = 0, m_iUpdates = 0, m_iDraws = 0, m_iDebugSkips = 0;
    int m_iLastDownX = 0, m_iLastDownY = 0, m_iLastUpX = 0, m_iLastUpY = 0, m_iLastMoveX = 0, m_iLastMoveY = 0;
};

// ---- HUD objects -------------------------------------------------------------------------

class THiddenObjectsList {};
class THiddenObjectsListPic {};
class THiddenObjectsListDummy {};

// Stand-in inventory: a list of held widget names, nothing shown.
class TInventory {
public:
    bool HasItem(const std::string& widgetName) const;
    void RemoveItem(const std::string& widgetName);
    void AddItem(const std::string& displayName, const std::string& widgetName, bool closeInventory, int a, int b);
    bool IsFlyInRunning() const { return m_bFlyInRunning; }
    bool IsHudHidden() const { return m_bHudHidden; }
    void UpdateFrame() {}
    void SaveState() {}
    void LoadState() {}
    void RemoveAllItems() { m_Items.clear(); }
    void ClearAll() { m_Items.clear(); }
    void ClearFlyLists() { ++m_iFlyListClears; }

    std::vector<std::string> m_Items;   // widget names in the order added
    bool m_bFlyInRunning = false;
    bool m_bHudHidden = false;
    int m_iFlyListClears = 0;
};

// Stand-in cursor: an attachment that a scheduled release drops three frames later.
class TGameCursor {
public:
    // Whether the game draws its own cursor, so that the system one may be hidden; the
    // stand-in draws nothing, so the system arrow stays.
    static bool DrawsItself() { return false; }
    void Init() { ++m_iInits; }
    void UpdateRelease();
    void ScheduleRelease();
    void ApplyKind() { ++m_iKindApplied; }
    kvWidget* GetAttachment() const { return m_pAttachment; }
    void ResetKind() {}
    void SaveCursorState() {}
    void LoadCursorState() {}

    kvWidget* m_pAttachment = nullptr;
    int m_iReleaseFrame = -1;   // frame count at which the attachment goes; -1 none
    int m_iInits = 0, m_iKindApplied = 0;
    bool m_bInstalled = false;
};
void InstallGameCursor(TGameCursor* cursor);

class THintManager {
public:
    void RegisterCallbacks() { m_bCallbacksRegistered = true; }
    void ResetState() {}
    void ForceHint() { ++m_iForcedHints; }
    void ForceSkip() { ++m_iForcedSkips; }
    void SaveState() {}
    void LoadState() {}
    void StopSkipMode() { ++m_iSkipModeStops; }

    bool m_bCallbacksRegistered = false;
    int m_iForcedHints = 0, m_iForcedSkips = 0, m_iSkipModeStops = 0;
};

class TEffectsManager {
public:
    void StopAllEffects() { ++m_iStops; }
    int m_iStops = 0;
};

class TInGameMenu {
public:
    void UpdateFrame() {}
    // The real menu counts as open once its opening animation ends; the stand-in at once.
    void OpenFastMenu() { m_bFastMenuOpen = 1; ++m_iFastMenuOpens; }
    void MarkJournalClosed() { ++m_iJournalCloses; }

    uint8_t m_bFastMenuOpen = 0;
    int m_iFastMenuOpens = 0, m_iJournalCloses = 0;
};
void PlayJournalBookAnimation();

class THintWindow {
public:
    void UpdateFrame() {}
    void DismissOnClick() { ++m_iDismissals; }
    void ShowMessage(const std::string& text) { m_strMessage = text; }
    void LoadWindowLayout() {}

    std::string m_strMessage;
    int m_iDismissals = 0;
};

class THOFoundWindow {
public:
    bool IsVisible() const { return m_bVisible; }
    bool m_bVisible = false;
};

class TTutorialWindow {
public:
    void UpdateFrame() {}
    void SaveState(TiXmlElement* root) { (void)root; }
    void LoadState(TiXmlElement* root) { (void)root; }
    void EnableTutorials() { m_bDisabled = false; }
    bool m_bDisabled = false;
};

class TMap {};

struct TZoomRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class TZoomScreenFrame {
public:
    TZoomScreenFrame(const char* layoutPath, const char* closeField, const char* closeButton, const char* frameWidget)
        : m_strLayout(layoutPath), m_strCloseField(closeField), m_strCloseButton(closeButton),
          m_strFrameWidget(frameWidget) {}
    void SetEffectFiles(const char* hoverIn, const char* hoverOut, const char* frame, const char* completion);
    void SetRect(const TZoomRect& rect) { m_Rect = rect; }
    void CancelAnimation() { ++m_iCancels; }
    void UpdateLayerClip() {}
    bool IsCompletionEffectPlaying() const { return m_bCompletionPlaying; }

    std::string m_strLayout, m_strCloseField, m_strCloseButton, m_strFrameWidget;
    std::string m_strHoverIn, m_strHoverOut, m_strFrame, m_strCompletion;
    TZoomRect m_Rect;
    int m_iCancels = 0;
    bool m_bCompletionPlaying = false;
};

void DrawObjectDebugOverlay(Sexy::Graphics* g, THiddenObjectGame* scene);

// ---- The game application's own parts ------------------------------------------------------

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
    bool IsSubScene() override { return false; }
    void OnFadeInDone() override {}
    int GetStateId() override { return 0; }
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

// Stand-in sound-effect table: remembers what was asked of it.
class TSoundEffectTable {
public:
    void LoadSounds() { m_bLoaded = true; }
    void PlaySound(const std::string& id, bool loop);
    void StopSound(const std::string& id);
    void StopLoopingSounds() { m_Looping.clear(); }
    void PlayRandomSuccessSound() { PlaySound("SE_SUCCESS1", false); }
    void Clear() { m_Played.clear(); m_Looping.clear(); }

    bool m_bLoaded = false;
    std::vector<std::string> m_Played;
    std::vector<std::string> m_Looping;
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

class TTrailer {
public:
    TTrailer(int nextState, int number, const char* folder, bool standalone)
        : m_iNextState(nextState), m_iNumber(number), m_strFolder(folder), m_bStandalone(standalone) {}
    void Stop() {}
    void StartTrailer(TkvFunctorBase* endCallback);

    int m_iNextState, m_iNumber;
    std::string m_strFolder;
    bool m_bStandalone;
};

class TVoice {};
class VideoPlayerSlot {
public:
    void Update() {}
};
class WidgetRecord {};

class TLogin {
public:
    // The current player's settings file: the per-user folder's "settings.ini" until
    // player profiles exist.
    static std::string GetSettingsFilePath();
};

// ---- Music and ambience ------------------------------------------------------------------

// Stand-in for the track managers: the lists and the requests, nothing plays.
struct TTrackListStandIn {
    struct Track {
        std::string path;
        float volume = 0.0f;
        bool oneShot = false;
    };
    std::vector<Track> music, ambience;
    int currentMusic = 0, currentAmbience = 0;
    std::vector<int> musicRequests;   // every PlayMusicTrack, in order
};
TTrackListStandIn& GetTrackListStandIn();
void AddMusicTrack(const char* path, float volume, bool oneShot);
void AddAmbientTrack(const char* path, float volume);
// Asking for the track already playing changes nothing.
void PlayMusicTrack(int id);
void PlayAmbientTrack(int id);

// ---- Localisation ------------------------------------------------------------------------

struct LocTable {
    int m_Language = 0;
    bool m_bShowSourceText = false;
    int m_iFormatVersion = 0;
};

namespace Loc {
LocTable& Table();
// The English text itself until the workbook is read.
const char* GetC(const char* english);
} // namespace Loc
std::string GetInventoryString(const std::string& english);
// Stand-in workbook load: nothing to read, the table stays empty.
bool LoadLocTable(const std::string& path);
