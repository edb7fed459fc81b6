#pragma once
// The one application object of the game. It owns everything that lives for the whole run:
// the scene table, the main menu, the HUD objects, the zoom frames, the message boxes, the
// sound-effect table and the save document; every part of the game reaches it through
// gGameApp. Its state machine (SetState and the logo and intro chain) switches the current
// screen; the framework's hooks drive one frame of the game, its drawing and its input.
//
// Start-up order: the constructor and InitGame run before the kv engine starts, so neither
// touches the engine manager, the image cache or the animation manager; OnLoadingDone is
// the first moment widgets exist.

#include "engine/kvCallback.h"
#include "engine/kvLayout.h"
#include "game/GameState.h"
#include "game/MediaSlots.h"
#include "game/Menu.h"
#include "game/MessageBoxes.h"
#include "game/Trailer.h"
#include "game/TrackIds.h"
#include "game/SoundEffectTable.h"
#include "game/gameplay/hud/Hud.h"
#include "platform/SexyAppBase.h"
#include "services/TrackManager.h"

#include <tinyxml.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The animations and layouts of the start-up states.
constexpr const char* LOGO1_LAYOUT = "Logo\\Publisher2\\layout.xml";
constexpr const char* LOGO1_ANIMATION = "Logo\\Publisher2\\animation.xml";
constexpr const char* LOGO2_LAYOUT = "Logo\\publisher1\\layout.xml";
constexpr const char* LOGO2_ANIMATION = "Logo\\publisher1\\animation.xml";
constexpr const char* LOGO3_LAYOUT = "Logo\\larkspire\\layout.xml";
constexpr const char* LOGO3_ANIMATION = "Logo\\larkspire\\animation.xml";
constexpr const char* INTRO1_LAYOUT = "screen\\Intro1\\layout.xml";
constexpr const char* INTRO1_ANIMATION = "screen\\Intro1\\animation.xml";
constexpr const char* INTRO2_LAYOUT = "screen\\Intro2\\layout.xml";
constexpr const char* INTRO2_ANIMATION = "screen\\Intro2\\animation.xml";
constexpr const char* INTRO_SKIP_FADEOUT = "screen\\fadeinfadeout\\fadeout_animation.xml";
constexpr const char* SCREEN_FADEIN = "screen\\fadeinfadeout\\fadein_animation.xml";

// Plays the shared fade-in: screens appear out of black, and a screen left by a fade-out
// would otherwise stay dark.
void PlayScreenFadeIn();
// Clears the screen's overlay at once and stops the shared fades: what a fade-out left black
// stays black until something clears it, and a state that does not fade itself in (the
// logos, the intros, the main menu) must be seen from its first frame.
void ClearScreenOverlay();

class GameApp;
class THiddenObjectGame;
extern GameApp* gGameApp;

// What UnloadAllLayouts resets in the HUD, outside editor mode.
class TGameLayoutHudHooks : public kvLayoutHudHooks {
public:
    explicit TGameLayoutHudHooks(GameApp* app) : m_pApp(app) {}
    void StopSkipMode() override;
    void ClearFlyLists() override;
    void MarkJournalClosed() override;
    void CloseUnloadedWindows() override;

private:
    GameApp* m_pApp;
};

class GameApp : public Sexy::SexyAppBase {
    // The first member, so the last to go: gGameApp stays valid while the HUD objects and
    // the other members are destroyed (their destructors may reach the application).
    struct TAppPointerKeeper {
        GameApp* m_pApp = nullptr;
        ~TAppPointerKeeper();
    } m_AppPointer;

public:
    using Functor = TkvFunctor<GameApp>;

    GameApp();
    ~GameApp() override;

    // ---- Framework hooks (GameAppHooks.cpp) ---------------------------------------------
    void OnLoadingDone() override;
    void OnFrame() override;
    void OnShutdownStarting() override;
    bool OnKeyPressHook(int virtualKey, bool shift, bool ctrl) override;
    void RepaintScreen(const Sexy::Rect* dirty) override;
    // The game draws its own cursor.
    void SelectSystemCursor(const char* name) override { (void)name; }
    int GetWindowIconId() override { return 107; }
    bool OnMouseDownHook(int x, int y, int button, int clickCount) override;
    void OnMouseMoveHook(int x, int y) override;
    bool OnMouseUpHook(int x, int y, int button, int clickCount) override;
    void OnMouseMessageHook(int message) override;
    void OnActivateApp(int active) override;
    void OnToggleFullscreenKey() override;
    void GetScreenZoom(float* offsetX, float* offsetY, float* scale, float* arrayA = nullptr,
                       float* arrayB = nullptr) override;
    // A bad command line ends the start instead of the process: the entry point returns
    // the exit code once InitGame is back.
    void EndProcess(int exitCode) override;

    // Once, before the engine starts: framework initialisation, keys, sounds, tracks.
    virtual void InitGame(bool editorMode, int startLocation);

    // ---- Scenes and states (GameApp.cpp; SetState and the start-up chain in GameAppStates.cpp) ----
    // Deletes and recreates every scene, the voice holder and the stand-alone trailers;
    // then resets the found tasks, the inventory and the tutorials.
    void CreateScreens();
    // The only way to change state (see the state machine in GameAppStates.cpp).
    void SetState(int state, bool force = false);
    // Saves the player's progress in a scene state that has a scene object.
    void SaveIfInScene();
    // The scene object of a state, or null.
    THiddenObjectGame* GetSceneForState(int state) const;
    // The screen part of a scene object.
    static TGameScreen* ScreenOf(THiddenObjectGame* scene);
    // What the HUD asks of the current scene, which it never includes: whether a scene
    // change waits for its fade-out, and whether the scene has a usable object of this
    // widget. False outside a scene.
    bool IsSceneChangePending() const;
    bool CurrentSceneHasUsable(const std::string& widgetName) const;

    // End callbacks and keys of the start-up chain; each ignores its argument.
    void OnFirstLogoEnd(void* arg);
    void OnSecondLogoEnd(void* arg);
    void OnStudioLogoEnd(void* arg);
    void OnIntro1End(void* arg);
    void OnIntro2End(void* arg);
    void OnIntroSkip1(void* arg);
    void OnIntroSkip2(void* arg);
    void OnIntro1SkipFadeEnd(void* arg);
    void OnIntro2SkipFadeEnd(void* arg);
    void OnMainMenuPlayClick(void* arg);
    // For keys that layouts name on controls that must do nothing.
    void OnEmptyCallback(void* arg) { (void)arg; }

    // ---- Save document (GameAppSave.cpp) ------------------------------------------------
    // Empties the document to its declaration and an empty root "GameApp", and resets what
    // a load would restore beside it (cursor kind, inventory, hint button).
    void ResetSaveDocument();
    // The root "GameApp" of the document; every object saves and loads under it.
    TiXmlElement* GetSaveRoot();
    // Writes the root's attributes, the current screen, the HUD objects and the found tasks
    // into the document, then the document to the file. False (and one log line with the
    // reason) when the file could not be written; the document keeps what was written in.
    bool SaveGame(const std::string& path);
    // Writes the document as it stands to the file (SaveGame's last step).
    bool WriteSaveDocument(const std::string& path);
    // Leaves the current screen, reads the file and restores every scene, the HUD objects
    // and the saved state. False, with the document reset, for a file that cannot be read,
    // has no root "GameApp", another version than 18, or a state without a scene (42 and 45
    // resume in 47 and 44).
    bool LoadGame(const std::string& path);
    // Tests: runs inside each save once the new file is complete, before it replaces the
    // old one; false stops the save there.
    std::function<bool()> m_SaveBeforeRename;
    // At start: removes the temporary files that interrupted saves left in the profile
    // folder (the save writer's own ".NAME.XXXXXX" and nothing else), one log line each.
    void RemoveInterruptedSaveFiles();
    // A scene change saves as the old scene is left and again once the new one is entered:
    // while this is set (SetState sets it for the first) a save fills the document and only
    // notes the file, which the second save, or WriteHeldSave at the end of the change,
    // writes. One change writes the save once.
    bool m_bHoldSaveWrite = false;
    std::string m_strHeldSavePath;   // the file a held save still owes, "" when none
    // Writes a held save that no later save has written; nothing when none is held.
    void WriteHeldSave();

    // ---- Found tasks (GameApp.cpp) ------------------------------------------------------
    bool HasFoundTask(const std::string& name) const;
    void ResetFoundTasks();

    // Whether the player may use the developer keys: the name equals one of the two
    // developer profile names exactly (both empty by default, so nobody may).
    bool IsDeveloperPlayer(const std::string& playerName) const;

    // The developer profile names, read from [Developer] "Profile1" and "Profile2" of the
    // game folder's "game.ini" by the entry point.
    std::string m_strDeveloperProfile1, m_strDeveloperProfile2;
    // The exit code asked for by a failed start (bad command line).
    int m_iExitCode = 0;

    // The main menu with the player list, options and difficulty (owned).
    TMenu* m_pMenu = nullptr;
    // The three stand-alone trailers (owned; CreateScreens builds them).
    TTrailer* m_pTrailer1 = nullptr;
    TTrailer* m_pTrailer2 = nullptr;
    TTrailer* m_pTrailer3 = nullptr;
    // The holder of one voice sound (owned; nothing gives it a sound yet).
    TVoice* m_pVoice = nullptr;
    // The start location from the command line (0 none); the main menu's play starts there.
    int m_iStartScreen = 0;
    // The yes/no and the message dialogs every screen shows.
    TDlgYN m_DlgYN;
    TDlgOK m_DlgOK;
    // The developer overlay over the scene's object widgets is on (a developer's Tab key).
    bool m_bDebugOverlay = false;
    // The save document in memory; its root "GameApp" is GetSaveRoot.
    TiXmlDocument m_SaveDoc;
    // Frames run since the start.
    int m_iFrameCount = 0;
    // The journal tasks found so far ("task_empty" first).
    std::vector<std::string> m_FoundTasks;
    // The video slot, updated every frame (nothing starts it yet).
    VideoPlayerSlot m_VideoPlayer;
    // The two intros were skipped by the player.
    bool m_bIntro1Skipped = false;
    bool m_bIntro2Skipped = false;
    // The current GameState; changed only by SetState.
    int m_iState = STATE_NONE;
    // The state before the current one; SetState keeps it on every change of state.
    int m_iPreviousState = STATE_NONE;
    // The screen of the current state (not owned), or null.
    TGameScreen* m_pCurScreen = nullptr;
    // The sound effects by id ("SE_CLICK_HO" ...).
    TSoundEffectTable m_SoundEffects;
    // Started as the layout editor (InitGame's editorMode).
    bool m_bEditorMode = false;
    // The scene objects in scene table order (owned; CreateScreens builds them).
    std::array<THiddenObjectGame*, SCENE_COUNT> m_Screens{};
    // The HUD objects for the whole run; a scene reaches them through its skeleton's accessors.
    // The hidden-object list, its picture form and the list that shows nothing.
    THiddenObjectsList m_HOList;
    THiddenObjectsListPic m_HOListPic;
    THiddenObjectsListDummy m_HOListDummy;
    // The inventory bar.
    TInventory m_Inventory;
    // The game's drawn cursor.
    TGameCursor m_Cursor;
    // The hint and skip button with its flights.
    THintManager m_HintManager;
    // The five short particle effects (the found burst, the "nicely" burst and three more).
    TEffectsManager m_EffectsManager;
    // The in-game menu with the journal.
    TInGameMenu m_InGameMenu;
    // The hint window's message box.
    THintWindow m_HintWindow;
    // The found-object window that shows what a search awarded.
    THOFoundWindow m_HOFoundWindow;
    // The tutorial window and whether tutorials are on.
    TTutorialWindow m_TutorialWindow;
    // The map.
    TMap m_Map;
    // The big and the small close-up frame (owned; built before the scenes).
    TZoomScreenFrame* m_pZoomFrame = nullptr;
    TZoomScreenFrame* m_pMiniZoomFrame = nullptr;
    // The widget records whose callback names go with them (owned; nothing fills the list yet).
    std::vector<WidgetRecord*> m_WidgetRecords;

    // How many real changes refreshed the videos; the tests read it to tell a real change
    // from a repeated or forced one.
    int m_iVideoRefreshes = 0;

private:
    // Unloads every layout but "Screen" and reloads the cursor.
    void ResetLayoutsForState();
    // Gets the animation and plays it once with the end callback; false (callback
    // deleted) when the animation is missing.
    bool PlayOnce(const char* path, void (GameApp::*onEnd)(void*));
    // Stops the animation when it is loaded (dropping its end callback).
    void StopAnimation(const char* path);
    bool CanSaveOnShutdown();
    // Clears every HUD pointer into a scene (inventory listener, hint maker, menu listener).
    void ForgetScenesInHud();
    // The sound of the intro skip chain; both skip keys share it. Only the first skip of a
    // showing counts: the fade-out it starts runs to its end.
    void StartIntroSkip(bool* skippedFlag, int musicTrack, void (GameApp::*onFadeEnd)(void*));
    // A run with a start scene ("-screen") plays a new game over a save it never loaded:
    // before its first save replaces such a file, the old one is kept beside it as
    // NAME.xml.screen-backup (logged once). A backup already there (from an earlier -screen
    // run) is kept instead. False when the save could not be kept (it must then not be
    // replaced).
    bool KeepSaveNeverLoaded(const std::string& path);
    // The save files this run loaded or kept a backup of: saving over them loses nothing.
    std::set<std::string> m_SavesSafeToReplace;

    TGameLayoutHudHooks m_LayoutHudHooks{this};
    kvKeyOwner m_Keys{"GameApp"};   // the application's own callback keys
};

// ---- Accessors (on gGameApp, GameApp.cpp) -------------------------------------------------
int GetCurrentState();
THiddenObjectsList* GetHiddenObjectsList();
THiddenObjectsListPic* GetHiddenObjectsListPic();
TInventory* GetInventory();
TGameCursor* GetGameCursor();
THintManager* GetHintManager();
int GetFrameCount();
int GetDifficulty();
void AddFoundTask(const std::string& name);
void GetJournalPages(std::vector<std::string>* out);
// Truncates the current player's save file to 0 bytes and resets the save document: the
// game is completed, and the next start of the profile begins a new game.
void ClearSaveFile();

// A functor over GameApp for end callbacks and callback keys.
TkvFunctorBase* NewGameAppFunctor(GameApp* app, void (GameApp::*method)(void*));
