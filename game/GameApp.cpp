/*
 * Owns the application's long-lived objects and connects them to the engine. The constructor
 * publishes gGameApp, builds the menu and zoom frames, then the scenes, and registers the
 * callbacks through which the engine asks for state and language. InitGame follows separately: it
 * runs the framework's Init, loads sounds and tracks and initialises the screens. CreateScreens
 * can replace the scenes again later, so HUD objects and m_pCurScreen must first let go of the old
 * ones. The accessors at the end work on the same state through gGameApp and need a living
 * application.
 */
#include "game/GameApp.h"

#include "engine/kvGameLinks.h"
#include "platform/IniFile.h"
#include "game/gameplay/scene/HiddenObjectGame.h"
#include "game/scenes/SceneTable.h"
#include "services/LocTable.h"

#include <algorithm>

GameApp* gGameApp = nullptr;

namespace {

struct MusicRow {
    const char* path;
    float volume;
    bool oneShot;
};

// Rows are registered from first to last and played by id, so a new track belongs at the end,
// where it does not shift the others.
const MusicRow kMusicTracks[] = {
    {"music\\empty.ogg", 0.5f, false},   {"music\\menu.ogg", 1.0f, false},    {"music\\intro1.ogg", 0.6f, true},
    {"music\\intro2.ogg", 0.6f, true},   {"music\\search1.ogg", 0.5f, false}, {"music\\search2.ogg", 0.5f, false},
    {"music\\search3.ogg", 0.5f, false}, {"music\\search4.ogg", 0.5f, false}, {"music\\search5.ogg", 0.5f, false},
    {"music\\search6.ogg", 0.5f, false}, {"music\\dialog1.ogg", 0.5f, true},  {"music\\dialog2.ogg", 0.5f, true},
    {"music\\cave.ogg", 0.5f, false},    {"music\\america.ogg", 0.5f, false},
};

struct AmbienceRow {
    const char* path;
    float volume;
};

const AmbienceRow kAmbientTracks[] = {
    {"sounds\\amb\\empty.ogg", 1.0f},
    {"sounds\\amb\\sea_ambience.ogg", 1.0f},
    {"sounds\\amb\\ship_ambience.ogg", 1.0f},
    {"sounds\\amb\\town_ambience.ogg", 1.0f},
    {"sounds\\amb\\in_ship_ambience.ogg", 1.0f},
    {"sounds\\amb\\in_wood_barn_ambience.ogg", 1.0f},
    {"sounds\\amb\\house1_ambience.ogg", 1.0f},
    {"sounds\\amb\\house2_ambience.ogg", 1.0f},
    {"sounds\\amb\\town_ambience.ogg", 1.0f},   // the town again, under its second id
    {"sounds\\amb\\120_127_wood_ambient.ogg", 0.3f},
    {"sounds\\amb\\122_wood_ambient.ogg", 0.3f},
    {"sounds\\amb\\123_wood_ambient.ogg", 0.3f},
    {"sounds\\amb\\124_125_128_ambient.ogg", 0.3f},
    {"sounds\\amb\\134_sewer_ambient.ogg", 0.3f},
    {"sounds\\amb\\121_wood_ambient.ogg", 0.3f},
};

// Everything that differs between the two zoom frames, so that both are built by the same steps in
// NewZoomFrame.
struct ZoomFrameRow {
    const char* layout;
    const char* closeField;
    const char* closeButton;
    const char* frameWidget;
    const char* hoverIn;
    const char* hoverOut;
    const char* completion;
    TZoomRect rect;
};

// The caller owns the frame; the application keeps both and deletes them in its destructor.
TZoomScreenFrame* NewZoomFrame(const ZoomFrameRow& row) {
    TZoomScreenFrame* frame = new TZoomScreenFrame(row.layout, row.closeField, row.closeButton, row.frameWidget);
    frame->SetEffectFiles(row.hoverIn, row.hoverOut, nullptr, row.completion);
    frame->SetRect(row.rect);
    return frame;
}

// The engine holds this as a plain function pointer without an object, so it answers 0 when no
// application is alive.
int QueryCurrentState() { return gGameApp != nullptr ? gGameApp->m_iState : 0; }
int QueryLanguage() { return Loc.m_Language; }

} // namespace

TkvFunctorBase* NewGameAppFunctor(GameApp* app, void (GameApp::*method)(void*)) {
    return new GameApp::Functor(app, method);
}

// These hooks pass calls made through SetLayoutHudHooks on to the HUD objects of the application,
// which hold the actual state.
void TGameLayoutHudHooks::StopSkipMode() { m_pApp->m_HintManager.StopSkipMode(); }
void TGameLayoutHudHooks::ClearFlyLists() { m_pApp->m_Inventory.ClearFlyLists(); }
void TGameLayoutHudHooks::MarkJournalClosed() { m_pApp->m_InGameMenu.MarkJournalClosed(); }
void TGameLayoutHudHooks::CloseUnloadedWindows() {
    m_pApp->m_InGameMenu.OnFastMenuUnloaded();
    m_pApp->m_HOFoundWindow.OnLayoutUnloaded();
}

GameApp::GameApp() {
    // Set before any other object is made, because code that runs during construction may already
    // reach the application through the global.
    gGameApp = this;
    m_AppPointer.m_pApp = this;
    mTitle = "Vesperfell";   // the product name until the localised title is known

    m_pMenu = new TMenu();
    m_pMenu->m_Options.LoadSettings();

    // The zoom frames before the scenes: a scene reaches them from its constructor on.
    m_pZoomFrame = NewZoomFrame({"screen\\zoomframe\\layout.xml", "global_zoom_frame_close_field2",
                                 "global_zoom_frame_close_button2", "global_zoom_frame2",
                                 "screen\\zoomframe\\animations\\mouse_enter.xml",
                                 "screen\\zoomframe\\animations\\mouse_leave.xml",
                                 "screen\\Particles\\Tail_800x600\\800x600.xml", {198, 93, 630, 505}});
    m_pMiniZoomFrame = NewZoomFrame({"screen\\miniZoomFrame\\layout.xml", "global_minizoom_close_field",
                                     "global_minizoom_close_button", "global_minizoom_frame",
                                     "screen\\minizoomframe\\animations\\mouse_enter.xml",
                                     "screen\\minizoomframe\\animations\\mouse_leave.xml",
                                     "screen\\Particles\\Tail_800x600\\500x500.xml", {315, 134, 398, 400}});

    CreateScreens();

    // StartGame fills Loc before it constructs the application, so the translated title is
    // available here.
    mTitle = Loc.GetC("Vesperfell");
    m_bEditorMode = false;
    mWidth = 1024;
    mHeight = 768;
    m_bFullscreenFill = true;
    m_bWideCanvas = true;

    mPerFrameUpdates = true;
    m_iState = STATE_NONE;
    m_bDebugOverlay = false;

    ResetSaveDocument();

    m_Keys.Add("INTRO_SKIP_1", this, &GameApp::OnIntroSkip1);
    m_Keys.Add("INTRO_SKIP_2", this, &GameApp::OnIntroSkip2);

    // The engine asks the game for its state (image cache ages) and its language.
    SetCurrentGameStateQuery(&QueryCurrentState);
    SetLanguageIndexQuery(&QueryLanguage);
    // The hooks object is a member of this application, so the destructor has to withdraw the
    // pointer again.
    SetLayoutHudHooks(&m_LayoutHudHooks);
}

GameApp::~GameApp() {
    delete m_pZoomFrame;
    m_pZoomFrame = nullptr;
    delete m_pMiniZoomFrame;
    m_pMiniZoomFrame = nullptr;

    SetLayoutHudHooks(nullptr);
    SetCurrentGameStateQuery(nullptr);
    SetLanguageIndexQuery(nullptr);
    // Every key goes: another application object in this process must not reach this one.
    m_Keys.Clear();

    for (WidgetRecord* record : m_WidgetRecords) {
        DestroyWidgetRecord(record);
        delete record;
    }
    m_WidgetRecords.clear();
    // The HUD objects are members and outlive the scenes deleted below, so their pointers into
    // them are cleared first.
    ForgetScenesInHud();
    for (int i = SCENE_COUNT - 1; i >= 0; --i) {
        delete m_Screens[i];
        m_Screens[i] = nullptr;
    }
    m_pCurScreen = nullptr;
    m_SoundEffects.Clear();
    delete m_pVoice;
    delete m_pTrailer3;
    delete m_pTrailer2;
    delete m_pTrailer1;
    delete m_pMenu;
    m_pMenu = nullptr;
}

// A member is destroyed after the body of ~GameApp, so the deletes there still find gGameApp set.
// The comparison leaves the global alone when it already points to another application.
GameApp::TAppPointerKeeper::~TAppPointerKeeper() {
    if (gGameApp == m_pApp)
        gGameApp = nullptr;
}

// Ends nothing by itself: it raises the shutdown flag and stores the code for GameExitCode.
// Passing 0 lets the framework's own exit code or fatal error decide.
void GameApp::EndProcess(int exitCode) {
    m_iExitCode = exitCode;
    mShutdown = true;
}

void GameApp::InitGame(bool editorMode, int startLocation) {
    RemoveInterruptedSaveFiles();
    m_bEditorMode = editorMode;
    // Settled before Init so that the framework starts in the right mode. The editor is windowed
    // whatever the settings say; for the game a missing "Windowed" key reads as 0, which means not
    // windowed.
    if (editorMode)
        mIsWindowed = true;
    else
        mIsWindowed = Sexy::IniReadInt(m_pMenu->m_Login.GetSettingsFilePath(), "Game", "Windowed", 0) != 0;
    m_iStartScreen = startLocation;

    Init();
    // Init can leave the application closing. Sounds, tracks and screens then stay uninitialised,
    // and StartGame sees the same flag and cleans up.
    if (IsClosing())
        return;

    m_Keys.Add("MainMenuPlayClick", this, &GameApp::OnMainMenuPlayClick);
    // Layouts name this key on controls that must do nothing.
    m_Keys.Add("OnIntroSkipClick", this, &GameApp::OnEmptyCallback);

    m_SoundEffects.LoadSounds();

    if (!editorMode) {
        for (const MusicRow& row : kMusicTracks)
            AddMusicTrack(m_pMusicTracks, row.path, row.volume, row.oneShot);
        PlayMusicTrack(m_pMusicTracks, MUSIC_EMPTY);
        for (const AmbienceRow& row : kAmbientTracks)
            AddAmbientTrack(m_pAmbientTracks, row.path, row.volume);
        PlayAmbientTrack(m_pAmbientTracks, AMB_EMPTY);
    }

    // ScreenOf's result is used without a test, so every scene in m_Screens must exist and also be
    // a TGameScreen.
    for (THiddenObjectGame* scene : m_Screens)
        ScreenOf(scene)->InitScreen();
    m_pTrailer1->Stop();
    m_pTrailer2->Stop();
    m_pTrailer3->Stop();
    m_pMenu->InitScreen();

    if (editorMode)
        return;
    SetCustomCursor(m_bCustomCursor);
}

// Both places that free scenes, CreateScreens and the destructor, call this first. A new HUD
// pointer into a scene must be cleared here as well, or it would dangle after the next rebuild.
void GameApp::ForgetScenesInHud() {
    m_Inventory.SetListener(nullptr);
    m_HintManager.SetHintMaker(nullptr);
    m_InGameMenu.SetListener(nullptr);
    // Scene 02's object installs the journal's observer again when it is made.
    m_InGameMenu.SetJournalObserver(nullptr);
}

// Replaces the scenes, the voice and the trailers with fresh ones and resets the progress tied to
// them. The constructor makes the first call, when the old pointers must be null so that the
// deletes do nothing; TDifficulty::Show calls it again for a new game. Pointers to these objects
// taken before a call are invalid afterwards.
void GameApp::CreateScreens() {
    // No HUD object may keep a pointer into a scene that is about to go.
    ForgetScenesInHud();
    for (THiddenObjectGame*& scene : m_Screens) {
        // The current screen may be one of the scenes about to go (a profile chosen from
        // inside a scene): forget it, or the next frame and the next state change would
        // reach the freed object.
        if (scene != nullptr && m_pCurScreen == ScreenOf(scene))
            m_pCurScreen = nullptr;
        delete scene;
        scene = nullptr;
    }
    delete m_pTrailer1;
    delete m_pTrailer2;
    delete m_pTrailer3;
    delete m_pVoice;

    // Scene i comes from table row i, and GetSceneForState finds it again through
    // SceneIndexForState, so both must number the scenes alike.
    const TSceneTableRow* table = GetSceneTable();
    for (int index = 0; index < SCENE_COUNT; ++index)
        m_Screens[index] = CreateSceneForRow(table[index]);

    m_pVoice = new TVoice();
    m_pTrailer1 = new TTrailer(STATE_SCREEN_01, 1, "screen\\Trailer1", true);
    m_pTrailer2 = new TTrailer(STATE_MAIN_MENU, 2, "screen\\Trailer2", true);
    m_pTrailer3 = new TTrailer(STATE_MAIN_MENU, 3, "screen\\Trailer3", true);

    // The found tasks and the inventory belong to the discarded scenes, so they start over
    // together with the new ones.
    ResetFoundTasks();
    m_Inventory.ClearAll();
    m_TutorialWindow.EnableTutorials();
}

// A negative index means that the state has no scene; callers get null and must expect it.
THiddenObjectGame* GameApp::GetSceneForState(int state) const {
    const int index = SceneIndexForState(state);
    return index < 0 ? nullptr : m_Screens[index];
}

// Declared beside the scene table: the scenes' one way to another scene's object.
bool GameApp::IsSceneChangePending() const {
    // A screen without a hidden-object game, such as the main menu, counts as having no change
    // pending, and so does having no screen at all.
    THiddenObjectGame* scene = m_pCurScreen != nullptr ? m_pCurScreen->GetHiddenObjectGame() : nullptr;
    return scene != nullptr && scene->IsScreenChangePending();
}

bool GameApp::CurrentSceneHasUsable(const std::string& widgetName) const {
    THiddenObjectGame* scene = m_pCurScreen != nullptr ? m_pCurScreen->GetHiddenObjectGame() : nullptr;
    return scene != nullptr && scene->FindUsable(widgetName) != nullptr;
}

THiddenObjectGame* FindSceneObject(const GameApp* app, int state) {
    return app != nullptr ? app->GetSceneForState(state) : nullptr;
}

// The cast checks the object's real type and gives null for a null scene or for one that is not a
// TGameScreen.
TGameScreen* GameApp::ScreenOf(THiddenObjectGame* scene) {
    return dynamic_cast<TGameScreen*>(scene);
}

bool GameApp::HasFoundTask(const std::string& name) const {
    return std::find(m_FoundTasks.begin(), m_FoundTasks.end(), name) != m_FoundTasks.end();
}

// The list is never left empty here: "task_empty" holds the place until AddFoundTask brings the
// first real task.
void GameApp::ResetFoundTasks() {
    m_FoundTasks.clear();
    m_FoundTasks.push_back("task_empty");
}

bool GameApp::IsDeveloperPlayer(const std::string& playerName) const {
    // Tested first because a developer profile left empty would otherwise equal the name of an
    // unnamed player.
    if (playerName.empty())
        return false;
    return playerName == m_strDeveloperProfile1 || playerName == m_strDeveloperProfile2;
}

// ---- Accessors -----------------------------------------------------------------------------

int GetCurrentState() { return gGameApp->m_iState; }
// The pointers returned here and below address members of the application: callers must not delete
// them or keep them beyond its life.
THiddenObjectsList* GetHiddenObjectsList() { return &gGameApp->m_HOList; }
THiddenObjectsListPic* GetHiddenObjectsListPic() { return &gGameApp->m_HOListPic; }
TInventory* GetInventory() { return &gGameApp->m_Inventory; }
TGameCursor* GetGameCursor() { return &gGameApp->m_Cursor; }
THintManager* GetHintManager() { return &gGameApp->m_HintManager; }
int GetFrameCount() { return gGameApp->m_iFrameCount; }
// Read straight from the dialog's own field, so a newly ticked box counts at once, even before OK
// is pressed.
int GetDifficulty() { return gGameApp->m_pMenu->m_Difficulty.m_iDifficulty; }

// Each name is listed once; adding it again changes nothing and plays no animation. Any new name
// other than the placeholder plays the journal animation.
void AddFoundTask(const std::string& name) {
    std::vector<std::string>& tasks = gGameApp->m_FoundTasks;
    if (gGameApp->HasFoundTask(name))
        return;
    if (name != "task_empty") {
        auto it = std::find(tasks.begin(), tasks.end(), "task_empty");
        // The placeholder is overwritten by the last entry and the list shortened by one, so no
        // other entry is lost. With "task_empty" alone the list is empty for a moment, until the
        // new name is pushed below.
        if (it != tasks.end()) {
            *it = tasks.back();
            tasks.pop_back();
        }
        PlayJournalBookAnimation();
    }
    tasks.push_back(name);
}

// Fills the list afresh with the found tasks whose name does not contain "_p2": "a" and "a_p2"
// give just "a". The placeholder passes the filter, so right after a reset the result is
// "task_empty".
void GetJournalPages(std::vector<std::string>* out) {
    out->clear();
    for (const std::string& task : gGameApp->m_FoundTasks)
        if (task.find("_p2") == std::string::npos)
            out->push_back(task);
}
