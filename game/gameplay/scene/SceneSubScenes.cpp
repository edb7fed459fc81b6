// What the sub-scenes share beyond entering and saving: the way back by "Target_Back", a
// puzzle's success, the hidden-object lists with their reward, and the cut-scenes a scene owns.
// Every way back to the parent goes through ChangeScreen with the parent's member, so a second
// exit while the fade-out runs is dropped there and the parent is entered once.

#include "game/gameplay/scene/SceneSkeleton.h"

#include "engine/kvCallback.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/Trailer.h"
#include "platform/Debug.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace {

using SceneFunctor = TkvFunctor<TSceneSkeleton>;

} // namespace

// The found window's end after a list: it carries the reward, since the window may close
// (by its OK, or with the layouts) long after the list ended.
class TSceneSkeleton::TRewardTaken : public TkvFunctorBase {
public:
    TRewardTaken(TSceneSkeleton* scene, std::string item, std::string name)
        : m_pScene(scene), m_strItem(std::move(item)), m_strName(std::move(name)) {}
    void Invoke(void* arg) override {
        (void)arg;
        m_pScene->OnRewardTaken(m_strItem, m_strName);
    }

private:
    TSceneSkeleton* m_pScene;
    std::string m_strItem, m_strName;
};

// ---- The way back --------------------------------------------------------------------------

void TSceneSkeleton::BackByTarget() {
    if (m_Description.kind == SCENE_KIND_MAIN)
        return;
    ChangeScreen(new SceneFunctor(this, &TSceneSkeleton::GoToParentScene), "", false);
    if (m_Description.kind == SCENE_KIND_PUZZLE)
        m_fSkipPassedTime = Hints().GetSkipElapsed();
}

// ---- Puzzles -------------------------------------------------------------------------------

void TSceneSkeleton::PuzzleSuccess(const std::string& winAnimation, int solvedStage) {
    if (!winAnimation.empty())
        PlayOnceIfLoaded(winAnimation.c_str());
    m_iCurState = solvedStage;
    Sounds().PlayRandomSuccessSound();
    InGameMenu().SetFinalAction("", "");
    Hints().StopSkipMode();
    m_fLeaveTime = GetGameTime() + 2.0f;
    RefreshMiniGame();
}

// ---- Hidden-object lists -------------------------------------------------------------------

void TSceneSkeleton::AddHiddenObjectWaiting(const TObjectWidget& widget, const std::string& displayName) {
    AddHiddenObject(displayName, widget.name, 0, "", false, true, false, GetDifficulty() == 1);
}

void TSceneSkeleton::FreeHiddenObject(const std::string& widgetName) {
    SetSubObjectAccessible(widgetName);
    ClearSubObjectDependency(widgetName);
}

void TSceneSkeleton::FinishHiddenObjectList(const TItemId& reward, const TItemDisplayName& rewardName) {
    HideAllHiddenObjects();
    ResetScene(false, false, false, true);
    FoundWindow().Show(new TRewardTaken(this, reward.name, rewardName.name), {{reward.name, rewardName.name}});
    ++m_iCurState;
    RefreshScene();
}

void TSceneSkeleton::OnRewardTaken(const std::string& item, const std::string& name) {
    Inventory().AddItem(name, item, 0, false, 0);
    // The window also closes when the layouts go, after this scene was left: the way back is
    // then the one the player took, and no leave time may throw them out on the next entry.
    if (m_pApp->m_pCurScreen == this)
        m_fLeaveTime = GetGameTime() + 1.0f;
}

bool TSceneSkeleton::HintListObject() { return HintHiddenObject() || HintUsableObject(); }

// ---- Cut-scenes ----------------------------------------------------------------------------

void TSceneSkeleton::StartCutScene(TTrailer* trailer, bool* playing, TkvFunctorBase* onEnd) {
    if (trailer == nullptr) {
        delete onEnd;
        return;
    }
    Sexy::OutputDebugFormat("Scene %s: cut-scene %s starts\n", m_Description.outerElement.c_str(),
                            trailer->GetFolder().c_str());
    Inventory().HideHud();
    *playing = true;
    trailer->StartTrailer(onEnd);
}

void TSceneSkeleton::EndCutScene(bool* played, bool showHud) {
    *played = true;
    if (showHud)
        Inventory().ShowHud();
    // The shared fade-out ends on a black overlay over the whole screen.
    kvWidget* screen = gKvManager != nullptr ? FindWidget("Screen") : nullptr;
    const unsigned long overlay =
        screen != nullptr ? std::strtoul(screen->GetPropertyTextByName("OverlayColor").c_str(), nullptr, 16) : 0;
    if ((overlay >> 24) != 0)
        PlayOnceIfLoaded(SCREEN_FADEIN);
}

bool TSceneSkeleton::ResumeCutScene(TTrailer* trailer, bool playing, bool played, TkvFunctorBase* onEnd) {
    if (!playing || played) {
        delete onEnd;
        return false;
    }
    bool again = false;
    StartCutScene(trailer, &again, onEnd);
    return again;
}
