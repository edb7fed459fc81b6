#include "game/gameplay/scene/SceneSkeleton.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvParticleTails.h"
#include "engine/kvXml.h"
#include "game/GameApp.h"
#include "game/Trailer.h"
#include "platform/Debug.h"
#include "platform/Random.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

constexpr const char* FADEOUT = "screen\\fadeinfadeout\\fadeout_animation.xml";

using SceneFunctor = TkvFunctor<TSceneSkeleton>;

} // namespace

void UpdateRandomSounds(RandomSoundList* list) {
    const float now = GetGameTime();
    for (RandomSound& entry : *list) {
        if (entry.soundIds.empty() || !(now > entry.nextTime))
            continue;
        const int k = Sexy::Rand() % int(entry.soundIds.size());
        gGameApp->m_SoundEffects.PlaySound(entry.soundIds[size_t(k)], false);
        entry.nextTime = now + entry.minDelay + RandomFloat() * (entry.maxDelay - entry.minDelay);
    }
}

// A zoom-close key: closes its zoom with the animation.
class TSceneSkeleton::TZoomCloseKey : public TkvFunctorBase {
public:
    TZoomCloseKey(TSceneSkeleton* scene, int zoom) : m_pScene(scene), m_iZoom(zoom) {}
    void Invoke(void* arg) override {
        (void)arg;
        m_pScene->OnZoomCloseKey(m_iZoom);
    }

private:
    TSceneSkeleton* m_pScene;
    int m_iZoom;
};

TSceneSkeleton::TSceneSkeleton(const TSceneDescription& description)
    : m_pApp(gGameApp), m_Description(description), m_ZoomOpen(description.zooms.size(), false),
      m_SceneKeys("Scene " + description.outerElement) {
    if (m_Description.kind == SCENE_KIND_MAIN) {
        for (size_t i = 0; i < m_Description.zooms.size(); ++i)
            m_SceneKeys.Register("S" + m_Description.keyNumber + "_ZOOM" + std::to_string(i + 1) + "_CLOSE",
                                 new TZoomCloseKey(this, int(i)));
    } else if (m_Description.kind == SCENE_KIND_PUZZLE) {
        const std::string skipKey = "s_" + m_Description.keyNumber + "_skip";
        m_SceneKeys.Add(skipKey, this, &TSceneSkeleton::OnSkipKey);
        // The skip button runs only the keys of puzzles that exist.
        THintManager::RegisterSkipKey(skipKey);
    }
}

TSceneSkeleton::~TSceneSkeleton() {
    if (m_Description.kind == SCENE_KIND_PUZZLE)
        THintManager::UnregisterSkipKey("s_" + m_Description.keyNumber + "_skip");
    m_SceneKeys.Clear();
}

void TSceneSkeleton::ListContent(TSceneContentRefs* refs) const {
    if (!m_Description.layout.empty())
        refs->layouts.push_back(m_Description.layout);
    for (const TSceneZoom& zoom : m_Description.zooms)
        refs->layouts.push_back(zoom.layout);
    for (const TTrailer* trailer : m_PhraseTrailers)
        refs->trailerFolders.push_back(trailer->GetFolder());
    for (const std::string& path : m_Description.loopingAnimations) {
        TSceneAnimationRef ref;
        ref.path = path;
        ref.looping = true;
        refs->animations.push_back(ref);
    }
    ListTableContent(refs);
}

// ---- Entering ------------------------------------------------------------------------------

TGameCursor& TSceneSkeleton::Cursor() const { return m_pApp->m_Cursor; }
TInventory& TSceneSkeleton::Inventory() const { return m_pApp->m_Inventory; }
THintManager& TSceneSkeleton::Hints() const { return m_pApp->m_HintManager; }
THintWindow& TSceneSkeleton::HintWindow() const { return m_pApp->m_HintWindow; }
THiddenObjectsList& TSceneSkeleton::HOList() const { return m_pApp->m_HOList; }
THiddenObjectsListPic& TSceneSkeleton::HOListPic() const { return m_pApp->m_HOListPic; }
TEffectsManager& TSceneSkeleton::Effects() const { return m_pApp->m_EffectsManager; }
TZoomScreenFrame& TSceneSkeleton::ZoomFrame() const { return *m_pApp->m_pZoomFrame; }
TZoomScreenFrame& TSceneSkeleton::MiniZoomFrame() const { return *m_pApp->m_pMiniZoomFrame; }
TTutorialWindow& TSceneSkeleton::Tutorial() const { return m_pApp->m_TutorialWindow; }
THOFoundWindow& TSceneSkeleton::FoundWindow() const { return m_pApp->m_HOFoundWindow; }
TInGameMenu& TSceneSkeleton::InGameMenu() const { return m_pApp->m_InGameMenu; }
TSoundEffectTable& TSceneSkeleton::Sounds() const { return m_pApp->m_SoundEffects; }
TDlgYN& TSceneSkeleton::YesNoBox() const { return m_pApp->m_DlgYN; }
int TSceneSkeleton::Difficulty() const { return GetDifficulty(); }
int TSceneSkeleton::PreviousState() const { return m_pApp->m_iPreviousState; }
void TSceneSkeleton::AddJournalTask(const std::string& task) const { AddFoundTask(task); }
bool TSceneSkeleton::HasJournalTask(const std::string& task) const { return m_pApp->HasFoundTask(task); }
void TSceneSkeleton::PlayMusic(int track) const { PlayMusicTrack(m_pApp->m_pMusicTracks, track); }
void TSceneSkeleton::PlayAmbience(int track) const { PlayAmbientTrack(m_pApp->m_pAmbientTracks, track); }
TiXmlElement* TSceneSkeleton::SaveRoot() const { return m_pApp->GetSaveRoot(); }
bool TSceneSkeleton::IsCurrentScene() const { return m_pApp->m_pCurScreen == this; }

void TSceneSkeleton::BindHud() {
    SetHiddenObjectsList(&HOList());
    SetInventory(&Inventory());
    SetGameCursor(&Cursor());
    SetHintManager(&Hints());
    SetFlyOutTarget(410, 766);
    SetInventoryFlyOutTarget(966, 709);
}

void TSceneSkeleton::EnterScreen() {
    const TSceneKind kind = m_Description.kind;
    const bool main = kind == SCENE_KIND_MAIN;
    UnloadAllLayouts();
    HOListPic().RemoveAll();
    Cursor().Init();
    LoadGameMenuLayout();
    InGameMenu().SetListener(this);
    HintWindow().LoadWindowLayout();
    HOList().ClearItems();
    Hints().BindMessageWidgets();
    Inventory().OnScreenEnter();
    if (!main)
        Effects().LoadEffects();   // right after the inventory in a variant

    if (main || kind == SCENE_KIND_H1) {
        MiniZoomFrame().LoadFrameLayout();
        ZoomFrame().LoadFrameLayout();
    }
    if (!m_Description.layout.empty() && !LoadLayout(m_Description.layout.c_str(), true))
        Sexy::OutputDebugFormat("Scene %s: layout %s is missing\n", m_Description.outerElement.c_str(),
                                m_Description.layout.c_str());
    if (main) {
        for (const TSceneZoom& zoom : m_Description.zooms)
            if (!LoadLayout(zoom.layout.c_str(), true))
                Sexy::OutputDebugFormat("Scene %s: zoom layout %s is missing\n",
                                        m_Description.outerElement.c_str(), zoom.layout.c_str());
        for (const TSceneZoom& zoom : m_Description.zooms)
            if (kvLayoutGroup* group = GetLayoutGroup(zoom.layout.c_str()))
                SetGroupProperty(group, "Layer", zoom.mini ? "11" : "10");
        ZoomFrame().SetClipLayer(10);
        MiniZoomFrame().SetClipLayer(11);
        Effects().LoadEffects();
    } else if (kind == SCENE_KIND_H1) {
        // The hidden-object variants clip the other way round.
        MiniZoomFrame().SetClipLayer(10);
        ZoomFrame().SetClipLayer(11);
    }

    BindHud();
    ResetScene(true, true, true, false);
    if (main)
        HOList().SetBigMode(false);
    else
        AddTargetObject("Target_Back", 5);
    RegisterSceneObjects();
    StartSearch();

    if (m_Description.loopsBeforeLoad)
        StartLoopingAnimations();
    for (size_t i = 0; i < m_Description.zooms.size(); ++i)
        SwitchZoom(int(i), false, false);
    TiXmlElement* root = m_pApp->GetSaveRoot();
    const bool firstVisit = root == nullptr || root->FirstChildElement(m_Description.outerElement.c_str()) == nullptr;
    PoseSavedAnimations();
    LoadScreenState(false);
    AfterSceneLoad();
    // Only the first zoom that came back open reopens; the others stay closed.
    bool reopened = false;
    for (size_t i = 0; i < m_ZoomOpen.size(); ++i) {
        if (!m_ZoomOpen[i])
            continue;
        if (reopened)
            m_ZoomOpen[i] = false;
        else
            SwitchZoom(int(i), true, false);
        reopened = true;
    }

    if (kind == SCENE_KIND_H1)
        StartHiddenObjectLists();
    if (kind == SCENE_KIND_PUZZLE) {
        if (m_iCurState == m_Description.puzzlePlayingState) {
            Hints().StartSkipMode("s_" + m_Description.keyNumber + "_skip", m_fSkipPassedTime);
            InGameMenu().SetFinalAction(GetPuzzleInstructions(), "");
        } else {
            InGameMenu().SetFinalAction("", "");
        }
    }

    // A step comes back only when the window still had it on screen (left or saved so): the
    // scene's index alone may name a step the window has closed since. A first visit opens
    // the scene's current step.
    TTutorialWindow& tutorial = Tutorial();
    if (!m_TutorialSteps.empty() && tutorial.IsEnabled() && (tutorial.m_bTutorialVisible || firstVisit))
        ShowTutorialStep();

    if (m_Description.musicTrack != 0)
        PlayMusicTrack(m_pApp->m_pMusicTracks, m_Description.musicTrack);
    if (m_Description.ambientTrack != 0)
        PlayAmbientTrack(m_pApp->m_pAmbientTracks, m_Description.ambientTrack);
    if (!m_Description.loopsBeforeLoad)
        StartLoopingAnimations();
    PlayOnce(SCREEN_FADEIN, new SceneFunctor(this, &TSceneSkeleton::OnFadeInEnd));
    if (kind != SCENE_KIND_PUZZLE)
        InGameMenu().SetFinalAction("", "");
    RefreshScene();
}

void TSceneSkeleton::OnFadeInEnd(void* arg) { OnFadeInDone(AnimationFromCallbackArg(arg)); }

void TSceneSkeleton::RefreshScene() {
    ApplyObjectState();
    UpdateSceneWidgets();
}

// ---- Per frame, input, leaving -------------------------------------------------------------

void TSceneSkeleton::UpdateScreen() {
    UpdateObjects();
    UpdateRandomSounds(&m_RandomSounds);
    for (TTrailer* trailer : m_PhraseTrailers)
        trailer->UpdatePhrase();
    if (m_Description.kind != SCENE_KIND_MAIN && m_fLeaveTime != 0 && GetGameTime() > m_fLeaveTime) {
        m_fLeaveTime = 0;
        ChangeScreen(new SceneFunctor(this, &TSceneSkeleton::GoToParentScene), "", false);
    }
}

bool TSceneSkeleton::OnMouseDown(int x, int y, int button, int clickCount) {
    // A press in a puzzle never counts as a misclick.
    if (m_Description.kind != SCENE_KIND_PUZZLE && MisclickLockout(x, y))
        return true;
    return Inventory().HitTest(x, y, button, clickCount);
}

void TSceneSkeleton::LeaveScreen() {
    // A return to the parent still pending is dropped with the sub-scene: the next entry
    // starts where the player left it, not with a change back out.
    m_fLeaveTime = 0;
    TGameScreen::LeaveScreen();
    // The save above holds the flights; the animations they pointed at are deleted now.
    ForgetFlights();
}

void TSceneSkeleton::GoBack() {
    if (m_Description.kind == SCENE_KIND_MAIN || IsAnimationPlaying(FADEOUT))
        return;
    // ChangeScreen plays the same sound once more: the click is heard twice, as it always was.
    Sounds().PlaySound("SE_CLICK_CHANGESCREEN", false);
    ChangeScreen(new SceneFunctor(this, &TSceneSkeleton::GoToParentScene), "", false);
}

void TSceneSkeleton::GoToParentScene(void* arg) {
    (void)arg;
    if (m_Description.parentState != 0)
        m_pApp->SetState(m_Description.parentState);
}

int TSceneSkeleton::GetStateId() const { return m_Description.kind == SCENE_KIND_MAIN ? m_Description.state : 0; }

void TSceneSkeleton::RequestHint() {
    if (m_Description.kind == SCENE_KIND_MAIN)
        MakeHint();
}

void TSceneSkeleton::DebugSkip() {
    if (m_Description.kind == SCENE_KIND_H1 && (m_iCurState == 0 || m_iCurState == 2))
        OnAllHiddenObjectsFound();
}

bool TSceneSkeleton::MakeHint() {
    if (m_Description.kind == SCENE_KIND_MAIN)
        return false;
    // The puzzles' hint: a pickable, else the "nothing to do" reaction; the hidden-object
    // scenes' a list object or a usable.
    if (m_Description.kind == SCENE_KIND_PUZZLE ? HintPickableObject() : HintListObject())
        return true;
    Hints().ShowNothingToDo();
    return false;
}

void TSceneSkeleton::OnHintAvailable() { Sounds().PlaySound("SE_HINT_AVAILABLE", false); }

void TSceneSkeleton::OnHiddenObjectClick(kvWidget* widget) {
    if (widget != nullptr)
        THiddenObjectGame::OnHiddenObjectClick(widget);
}

void TSceneSkeleton::OnAllHiddenObjectsFound() {
    if (m_Description.kind != SCENE_KIND_MAIN)
        return;
    HideAllHiddenObjects();
    ResetScene(false, false, false, false);
}

void TSceneSkeleton::StartScreenWithHook(AnimationContainer* ended) {
    OnStartHook(1);
    TGameScreen::OnFadeInDone(ended);
}

void TSceneSkeleton::PuzzleOnPickableObjectTaken(kvWidget* widget, PickableObject& object) {
    if (widget != nullptr && std::string(widget->GetName()) == "rhomb2") {
        m_iCurState = 3;
        m_fLeaveTime = GetGameTime() + 2.0f;
        ApplyObjectState();
    }
    THiddenObjectGame::OnPickableObjectTaken(widget, object);
}

// ---- Zooms ---------------------------------------------------------------------------------

void TSceneSkeleton::SwitchZoom(int zoom, bool open, bool animated) {
    if (zoom < 0 || size_t(zoom) >= m_Description.zooms.size())
        return;
    const TSceneZoom& info = m_Description.zooms[size_t(zoom)];
    TZoomScreenFrame& frame = info.mini ? MiniZoomFrame() : ZoomFrame();
    if (animated && (frame.IsAnimating() || !MaySwitchZoom(zoom)))
        return;
    m_ZoomOpen[size_t(zoom)] = open;
    kvLayoutGroup* group = gKvManager != nullptr ? GetLayoutGroup(info.layout.c_str()) : nullptr;
    if (animated) {
        frame.SetScalePoint(info.scaleX, info.scaleY);
        frame.SetContentLayout(info.layout);
        if (open)
            frame.PlayAppearAnimation();
        else
            frame.PlayDisappearAnimation();
    } else {
        if (group != nullptr)
            SetGroupProperty(group, "Visible", open ? "1" : "0");
        if (open)
            frame.Show();
        else
            frame.Hide();
    }
    frame.SetCloseCallback(open ? "S" + m_Description.keyNumber + "_ZOOM" + std::to_string(zoom + 1) + "_CLOSE"
                                 : std::string());
    OnZoomSwitched(zoom, open);
    RefreshScene();
    Cursor().SetKind(1);
}

// ---- Save and restore ----------------------------------------------------------------------

void TSceneSkeleton::SaveScreenState() {
    TiXmlElement* root = m_pApp->GetSaveRoot();
    if (root == nullptr)
        return;
    XmlRemoveChild(root, m_Description.outerElement.c_str());
    TiXmlElement* outer = new TiXmlElement(m_Description.outerElement.c_str());
    root->LinkEndChild(outer);
    TiXmlElement* inner = new TiXmlElement(m_Description.innerElement.c_str());
    inner->SetAttribute("version", 1);
    for (size_t i = 0; i < m_ZoomOpen.size(); ++i)
        inner->SetAttribute(("m_bZoom" + std::to_string(i + 1)).c_str(), m_ZoomOpen[i] ? 1 : 0);
    if (m_Description.kind == SCENE_KIND_PUZZLE) {
        m_fSkipPassedTime = Hints().GetSkipElapsed();
        // The scene's writer: whole seconds cut toward zero, or with the fraction.
        WriteSavedSeconds(inner, "m_fSkipPassedTime", m_fSkipPassedTime, m_Description.skipTimeWriter);
    }
    SaveAttributeTable(inner);
    SaveSceneState(inner);
    SaveAnimationTable(inner);
    SaveObjects(inner);
    outer->LinkEndChild(inner);
    HOList().SaveState(outer);
    HOListPic().SaveState(outer);
    Effects().SaveEffectStates(outer);
    InGameMenu().SaveState(outer);
    HintWindow().SaveState(outer);
}

void TSceneSkeleton::LoadScreenState(bool stateOnly) {
    TiXmlElement* root = m_pApp->GetSaveRoot();
    TiXmlElement* outer = root != nullptr ? root->FirstChildElement(m_Description.outerElement.c_str()) : nullptr;
    if (outer == nullptr)
        return;
    TiXmlElement* inner = outer->FirstChildElement(m_Description.innerElement.c_str());
    LoadObjects(inner, stateOnly);
    // A missing attribute leaves its field as it is.
    for (size_t i = 0; i < m_ZoomOpen.size(); ++i) {
        const std::string name = "m_bZoom" + std::to_string(i + 1);
        if (XmlHasAttribute(inner, name.c_str())) {
            bool open = false;
            XmlGetBoolAttribute(inner, name.c_str(), &open);
            m_ZoomOpen[i] = open;
        }
    }
    if (m_Description.kind == SCENE_KIND_PUZZLE)
        ReadSavedSeconds(inner, "m_fSkipPassedTime", &m_fSkipPassedTime, m_Description.skipTimeWriter);
    LoadAttributeTable(inner);
    LoadSceneState(inner, stateOnly);
    if (stateOnly)
        return;
    LoadAnimationTable(inner);
    RefreshScene();
    InGameMenu().LoadState(outer);
    HOList().LoadState(outer);
    HOListPic().LoadState(outer);
    // The flights fly to the entries of the list just loaded.
    ResumeSavedFlights();
    Effects().LoadEffectStates(outer);
    HintWindow().LoadState(outer);
}

// ---- Leaving for the main menu -------------------------------------------------------------

void TSceneSkeleton::OnExitToMainMenu() {
    PlayOnce(FADEOUT, new SceneFunctor(this, &TSceneSkeleton::OnExitToMenuFadeEnd));
}

void TSceneSkeleton::OnExitToMenuFadeEnd(void* arg) {
    AnimationContainer* fade = AnimationFromCallbackArg(arg);
    if (fade != nullptr && fade->IsPlaying())
        return;
    m_pApp->m_pMenu->SavePlayerProgress();
    m_pApp->SetState(STATE_MAIN_MENU);
}

// ---- The three kinds -----------------------------------------------------------------------

TMainScene::TMainScene(TSceneDescription description)
    : TSceneSkeleton((description.kind = SCENE_KIND_MAIN, description)) {}

TPuzzleScene::TPuzzleScene(TSceneDescription description)
    : TSceneSkeleton((description.kind = SCENE_KIND_PUZZLE, description)) {}

THOVariantScene::THOVariantScene(TSceneDescription description)
    : TSceneSkeleton((description.kind = SCENE_KIND_H1, description)) {}
