#pragma once
// The skeleton every scene class follows: a main scene (an exploration scene with
// close-ups), a puzzle variant (TScreen_27 included) or a hidden-object (H1) variant. It
// enters, updates, saves and leaves the scene in the shared order, switches its zooms,
// fades in, leaves for the main menu or back to the parent scene, and holds the shared
// implementations that the scene classes use unchanged. A scene class derives from
// TMainScene, TPuzzleScene or THOVariantScene, is built from its table row
// (DescribeSceneRow, game/scenes/SceneTable.h), adds its objects and its own state through
// the hooks, and reaches the HUD through the accessors below.

#include "game/GameScreen.h"
#include "game/gameplay/scene/HiddenObjectGame.h"
#include "game/gameplay/scene/SceneContent.h"
#include "game/gameplay/scene/SceneTables.h"

#include <set>
#include <string>
#include <vector>

class GameApp;
class TDlgYN;
class TEffectsManager;
class TGameCursor;
class THOFoundWindow;
class THiddenObjectsList;
class THiddenObjectsListPic;
class THintManager;
class THintWindow;
class TInGameMenu;
class TInventory;
class TSoundEffectTable;
class TTrailer;
class TTutorialWindow;
class TZoomScreenFrame;
class TiXmlElement;

enum TSceneKind {
    SCENE_KIND_MAIN = 0,     // "Screen_04"
    SCENE_KIND_PUZZLE = 1,   // "Screen_05_p1", and the final puzzle
    SCENE_KIND_H1 = 2,       // "Screen_03_H1"
};

// One random one-shot sound: one of its ids plays once its next time has passed.
struct RandomSound {
    std::vector<std::string> soundIds;
    float nextTime = 0;
    float minDelay = 0;
    float maxDelay = 0;
};
using RandomSoundList = std::vector<RandomSound>;

// Plays the entries whose next time the game clock has strictly passed and draws their
// next time; an entry without ids is skipped. Draws from the shared generator.
void UpdateRandomSounds(RandomSoundList* list);

// A close-up of a main scene.
struct TSceneZoom {
    std::string layout;    // "screen\Screen_04\zoom_1\layout.xml"
    bool mini = false;     // shown in the small frame (layer 11), else the big one (10)
    int scaleX = 0, scaleY = 0;   // the point it grows from
};

// What sets one scene class apart in the skeleton.
struct TSceneDescription {
    TSceneKind kind = SCENE_KIND_MAIN;
    int state = 0;                  // its GameState
    int locationId = 0;             // its LocationId ("-screen" names it; hints ask by it)
    std::string keyNumber;          // "04", "05P1", "27": the number in its keys
    std::string outerElement;       // its element under the save root
    std::string innerElement;       // its element inside that one
    std::string layout;             // the scene layout ("" for none)
    std::vector<TSceneZoom> zooms;  // main scenes only
    int parentState = 0;            // variants: the scene GoBack returns to (0 none)
    int musicTrack = 0, ambientTrack = 0;   // 0 leaves the track playing
    std::vector<std::string> loopingAnimations;
    int puzzlePlayingState = 0;     // puzzles: the m_iCurState in which it is played

    // The scene's tables (SceneTables.h), each in the scene's own order.
    std::vector<TSavedAttribute> attributes;   // written after the skeleton's, before SaveSceneState's
    std::vector<TSceneAnimation> animations;   // saved after the attributes, restored by a full load
    std::vector<TSceneClick> clicks;           // the click dispatch, in walkthrough order
    // How a puzzle writes "m_fSkipPassedTime": whole seconds, or with the fraction.
    TAttributeWriter skipTimeWriter = ATTR_FLOAT_CUT;
    // The entry order that starts the looping animations before the load (and the zooms'
    // closing), rather than after the music.
    bool loopsBeforeLoad = false;
};

class TSceneSkeleton : public THiddenObjectGame, public TGameScreen, public TInGameMenuListener {
public:
    explicit TSceneSkeleton(const TSceneDescription& description);
    ~TSceneSkeleton() override;

    // ---- TGameScreen ------------------------------------------------------------------
    void InitScreen() override {}
    void EnterScreen() override;
    void UpdateScreen() override;
    void SaveScreen() override { SaveScreenState(); }
    void SaveScreenState() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    THiddenObjectGame* GetHiddenObjectGame() override { return this; }
    void LeaveScreen() override;
    void GoBack() override;
    bool IsSubScene() const override { return m_Description.kind != SCENE_KIND_MAIN; }
    int GetStateId() const override;
    void RequestHint() override;
    void DebugSkip() override;

    // ---- THiddenObjectGame ------------------------------------------------------------
    // Main scenes: none here (each scene gives its own); puzzles: a pickable, H1 scenes: a
    // list object or a usable (HintListObject), else the hint manager's "nothing to do".
    bool MakeHint() override;
    // Plays "SE_HINT_AVAILABLE".
    void OnHintAvailable() override;
    // The default only for a widget.
    void OnHiddenObjectClick(kvWidget* widget) override;
    void LoadScreenState(bool stateOnly) override;
    void OnAllHiddenObjectsFound() override;
    // Runs the first row of the scene's click table that matches the target's name.
    void OnTargetClick(kvWidget* widget) override;

    // ---- TInGameMenuListener ----------------------------------------------------------
    // Fades out, then saves and goes to the main menu.
    void OnExitToMainMenu() override;
    void OnExitToMenuFadeEnd(void* arg);

    // Opens or closes a zoom (0-based), with or without its animation.
    void SwitchZoom(int zoom, bool open, bool animated);
    bool IsZoomOpen(int zoom) const { return m_ZoomOpen[size_t(zoom)]; }
    // Whether the animation at exactly this path is playing.
    static bool IsAnimationRunning(const std::string& path);
    // Whether one of the scene's own animations (a use, a gate, a state; not its loops) is
    // playing or a missing one's end member waits for the next step: the scene is not idle.
    bool IsSceneAnimating() const;

    const TSceneDescription& GetDescription() const { return m_Description; }
    // The number the scene reports for itself: 100 + NN, 1000 + 10 x NN + k for variant k.
    int GetLocationId() const { return m_Description.locationId; }
    // The keys the scene holds in the order registered: the zoom-close keys ("S04_ZOOM1_CLOSE"
    // ...) or the skip key ("s_05P1_skip"), then those the scene class added.
    std::vector<std::string> GetSceneKeys() const { return m_SceneKeys.Keys(); }
    // What the scene names of its content (SceneContent.h): the skeleton adds the layout, the
    // close-ups, the cut-scenes whose phrases it steps and the looping animations; a scene's
    // tables add the rest.
    virtual void ListContent(TSceneContentRefs* refs) const;

    float m_fSkipPassedTime = 0;   // puzzles: the skip meter's seconds when last saved
    float m_fLeaveTime = 0;        // variants: game-clock time to go back, 0 unset
    RandomSoundList m_RandomSounds;
    // Tutorial scenes: (anchor widget, localised text) per step, an empty pair ending a
    // group, and the current step (-1 none), shown on entry while tutorials are on: on the
    // scene's first visit, and later only while the tutorial window still has a step on screen.
    std::vector<std::pair<std::string, std::string>> m_TutorialSteps;
    int m_iTutorialStep = -1;

protected:
    // ---- The HUD and the application, as a scene reaches them --------------------------
    // The one way from a scene to the objects the application owns for the whole run; valid
    // from the constructor on (the application builds them before its scenes). A scene
    // includes no application header: another scene's object comes from
    // FindScene<TScreen_NN>(App()) (game/scenes/SceneTable.h).
    const GameApp* App() const { return m_pApp; }
    TGameCursor& Cursor() const;
    TInventory& Inventory() const;
    THintManager& Hints() const;
    THintWindow& HintWindow() const;
    THiddenObjectsList& HOList() const;
    THiddenObjectsListPic& HOListPic() const;
    TEffectsManager& Effects() const;
    TZoomScreenFrame& ZoomFrame() const;       // the big close-up frame (layer 10 in a main scene)
    TZoomScreenFrame& MiniZoomFrame() const;   // the small one (layer 11 in a main scene)
    TTutorialWindow& Tutorial() const;
    THOFoundWindow& FoundWindow() const;
    TInGameMenu& InGameMenu() const;
    TSoundEffectTable& Sounds() const;
    // The application's yes/no box (game/MessageBoxes.h), for a scene's own questions.
    TDlgYN& YesNoBox() const;
    // The difficulty of the game being played (1 to 3).
    int Difficulty() const;
    // The state the player was in before this one (STATE_NONE at the start and after a load).
    int PreviousState() const;
    // A journal task found (its page shows in the journal from now on).
    void AddJournalTask(const std::string& task) const;
    // Whether the journal task was found (in this game or a loaded one).
    bool HasJournalTask(const std::string& task) const;
    // Switches the music to the track (a track id of game/TrackIds.h), as the entry does.
    void PlayMusic(int track) const;
    // Switches the ambience to the track (an AMB_ id of game/TrackIds.h), as the entry does.
    void PlayAmbience(int track) const;
    // The save document's root "GameApp", where every scene keeps its element; null before one.
    TiXmlElement* SaveRoot() const;
    // Whether this scene is the one the player is in (a window may close after it was left).
    bool IsCurrentScene() const;

private:
    GameApp* m_pApp;   // the application that built the scene

protected:
    // ---- Hooks of a scene class -------------------------------------------------------
    // The scene's objects, with the add operations (after "Target_Back" in variants).
    virtual void RegisterSceneObjects() {}
    // The scene's own attributes of its inner element beyond its attribute table (each read
    // only when present), after the table's. stateOnly: the load of every scene's progress
    // when a game is loaded; otherwise the full load of the scene being entered.
    virtual void SaveSceneState(TiXmlElement* inner) { (void)inner; }
    virtual void LoadSceneState(TiXmlElement* inner, bool stateOnly) { (void)inner; (void)stateOnly; }
    // The scene's widget updates from its flags, after ApplyObjectState.
    virtual void UpdateSceneWidgets() {}
    // A zoom's own effects when it was switched.
    virtual void OnZoomSwitched(int zoom, bool open) { (void)zoom; (void)open; }
    // Whether the player may open or close the zoom now (its animated switch, by a click or
    // its close button); the entry's switches are never refused. True by default.
    virtual bool MaySwitchZoom(int zoom) const { (void)zoom; return true; }
    // The puzzle's skip handler, run by the skip button.
    virtual void OnSkip() {}
    // Hidden-object scenes, after the load on entry: a list that can start now is added and
    // its stage set (the list start rules of the scene).
    virtual void StartHiddenObjectLists() {}
    // The puzzle's instructions, shown as the action text while it is played: the scene
    // looks them up in its own source file's sheet (LOC_GET_STRING).
    virtual std::string GetPuzzleInstructions() { return std::string(); }
    // The scene's own step of its entry right after the load (one UpdateScreen, as some
    // variants take); nothing by default.
    virtual void AfterSceneLoad() {}

    // ---- The kit: operations on the scene's tables (SceneTables.cpp) -------------------
    // Plays one of the scene's animations: a loop of the table as a loop, any other once
    // through the missing-animation rule (a missing file still runs its end member, on the
    // next update step), ending in its end member. The container, or null when missing.
    AnimationContainer* PlaySceneAnimation(const std::string& path);
    // The item on the cursor when it is the item the target takes (the same name, or one
    // containing it); "" for another item or none.
    std::string HeldItem(const std::string& item, TItemMatch match) const;
    // The item-use protocol on a target: with the right item on the cursor, the used flag is
    // set, the use animation plays to its end member ("" for none), the item leaves the
    // inventory and the cursor (no flight back), the target goes, the scene refreshes: true.
    // Another item or none changes nothing (the cursor's release takes a wrong one back): false.
    bool UseItemOnTarget(const std::string& target, const std::string& item, TItemMatch match, bool* usedFlag,
                         const std::string& useAnimation);
    // The row of the click table that the name matches, run; false when none matches.
    bool DispatchClick(const std::string& name);
    // The tutorial window takes the scene's current step (m_iTutorialStep): a step with an
    // anchor is shown beside it while tutorials are on; a step without one, or an index past
    // either end, closes a window that shows a step.
    void ShowTutorialStep();

    // ---- Shared implementations -------------------------------------------------------
    // ApplyObjectState, then the scene's widget updates.
    void RefreshScene();
    // The fade-in end of scenes 08 and 09: OnStartHook(1), then the default.
    void StartScreenWithHook(AnimationContainer* ended);
    // The puzzle stubs' taken pickable: "rhomb2" finishes the puzzle (back in 2 s).
    void PuzzleOnPickableObjectTaken(kvWidget* widget, PickableObject& object);
    // The puzzle stubs' refresh and end of list.
    void ApplyObjectStateShim() { ApplyObjectState(); }
    // The parent's scene change (GoBack and the leave time).
    void GoToParentScene(void* arg);

    // ---- Sub-scenes: the way back, success, the lists and their reward (SceneSubScenes.cpp)
    // "Target_Back" of a sub-scene: back to the parent without the zoom (a second exit while
    // the fade-out runs is dropped by ChangeScreen); a puzzle keeps its skip meter's seconds.
    void BackByTarget();
    // A puzzle is solved (its win test, or its skip member once the board is set): the win
    // animation plays with no end member ("" for none), m_iCurState becomes solvedStage, a
    // success sound plays, the task text and skip mode go, the scene goes back to its parent
    // 2 s later, and RefreshMiniGame redraws the solved board.
    void PuzzleSuccess(const std::string& winAnimation, int solvedStage);
    // A list object that waits for an item used in the scene: not accessible, and shown in
    // the list's dependency colour at difficulty 1 only.
    void AddHiddenObjectWaiting(const TObjectWidget& widget, const std::string& displayName);
    // The item a list object waited for was used: it can be found, and the list says so.
    void FreeHiddenObject(const std::string& widgetName);
    // The end of a hidden-object list (the scene's OnAllHiddenObjectsFound): its objects stay
    // hidden, the found window shows the reward and the stage moves on; the window's OK
    // ("SOF_OK") puts the reward into the inventory and the scene goes back to its parent 1 s
    // later. The reward name is the item's, looked up in the "inventory" sheet.
    void FinishHiddenObjectList(const TItemId& reward, const TItemDisplayName& rewardName);
    // The hidden-object scenes' first hints, both spent: a hidden object left to find, else a
    // usable with its target. False when neither is there (the scene's own steps follow).
    bool HintListObject();

    // ---- Cut-scenes the scene owns (SceneSubScenes.cpp) ----------------------------------
    // Starts one: the HUD goes, the playing flag is set, and the trailer runs onEnd (taken
    // over) once it has faded out.
    void StartCutScene(TTrailer* trailer, bool* playing, TkvFunctorBase* onEnd);
    // The first steps of a cut-scene's end member: the played flag, the HUD back when showHud,
    // and the scene faded in again when the cut-scene's fade-out was the shared one (a
    // cut-scene without phrases), which leaves the screen dark.
    void EndCutScene(bool* played, bool showHud);
    // On the fade-in: a cut-scene left while it played and not played to its end starts again
    // from its beginning; true when it did (otherwise onEnd is deleted).
    bool ResumeCutScene(TTrailer* trailer, bool playing, bool played, TkvFunctorBase* onEnd);
    // The cut-scenes whose phrases UpdateScreen steps every frame (those the scene's script
    // updates itself; filled in its constructor, not owned).
    std::vector<TTrailer*> m_PhraseTrailers;

    TSceneDescription m_Description;
    std::vector<bool> m_ZoomOpen;
    // The scene's callback keys, unregistered with the scene: the skeleton's own, and those a
    // scene class adds in its constructor (m_SceneKeys.Add(key, this, &TScreen_NN::OnKey)).
    kvKeyOwner m_SceneKeys;

    // The attribute table written into an inner element, for a scene that writes its own
    // element while another scene is current (a stand-in's hand-over).
    void SaveAttributeTable(TiXmlElement* inner);

private:
    void OnFadeInEnd(void* arg);
    void OnSkipKey(void* arg) { (void)arg; OnSkip(); }
    // The found window's OK after a list: the reward, then the way back.
    void OnRewardTaken(const std::string& item, const std::string& name);
    void OnZoomCloseKey(int zoom) { SwitchZoom(zoom, false, true); }
    class TZoomCloseKey;
    class TRewardTaken;
    void BindHud();

    // The tables' share of saving, loading, entering and listing (SceneTables.cpp).
    void LoadAttributeTable(TiXmlElement* inner);
    void SaveAnimationTable(TiXmlElement* inner);
    void LoadAnimationTable(TiXmlElement* inner);
    // Before the load: every saved animation stopped and shown at its frame 0, as a scene
    // that has not played it yet shows it (a gate keeps its widget inert).
    void PoseSavedAnimations();
    // The looping animations of the description and of the table, started.
    void StartLoopingAnimations();
    void ListTableContent(TSceneContentRefs* refs) const;
    class TEndMemberCall;
    // The paths of the scene's end-member animations whose file was missing, their end
    // members still to run on the next update step.
    std::set<std::string> m_MissingEnds;
};

// A main scene: misclick rule then the inventory for a press, hints from the scene.
class TMainScene : public TSceneSkeleton {
public:
    explicit TMainScene(TSceneDescription description);
};

// A puzzle variant: the inventory only for a press, the skip button while played.
class TPuzzleScene : public TSceneSkeleton {
public:
    explicit TPuzzleScene(TSceneDescription description);
};

// A hidden-object variant: both zoom frames with swapped clip layers, the misclick rule.
class THOVariantScene : public TSceneSkeleton {
public:
    explicit THOVariantScene(TSceneDescription description);
};
