// Scene change: the change sound, the loading layout, the fade-out with the zoom toward the
// exit, and the scene-change members the fade's end runs. The developer tools are in
// HiddenObjectDebug.cpp.

#include "game/gameplay/scene/HiddenObjectGame.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvNumberText.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "platform/Debug.h"
#include "platform/Font.h"
#include "platform/Graphics.h"

#include <cstdio>

namespace {

constexpr const char* FADEOUT = "screen\\fadeinfadeout\\fadeout_animation.xml";
constexpr const char* LOADING_LAYOUT = "screen\\loading\\layout.xml";

// The end callback of one scene change. It counts itself among its scene's pending changes
// from its making until it runs or is deleted unrun, so a second request is ignored while
// one waits even when the fade-out is missing and only the manager's queue holds it. Only
// the newest change of a scene runs: a forced request replaces a waiting one, also in
// that queue, where nothing else can drop it. The count is shared: the callback may
// outlive its scene object.
class TSceneChangeEnd : public TkvFunctorBase {
public:
    TSceneChangeEnd(TkvFunctorBase* goToScene, std::shared_ptr<TSceneChangeCount> count)
        : m_pGoToScene(goToScene), m_pCount(std::move(count)), m_iGeneration(++m_pCount->newest) {
        ++m_pCount->pending;
    }
    ~TSceneChangeEnd() override {
        if (!m_bSpent)
            --m_pCount->pending;
        delete m_pGoToScene;
    }
    TSceneChangeEnd(const TSceneChangeEnd&) = delete;
    TSceneChangeEnd& operator=(const TSceneChangeEnd&) = delete;

    void Invoke(void* arg) override {
        if (m_bSpent)
            return;
        m_bSpent = true;
        --m_pCount->pending;
        if (m_iGeneration == m_pCount->newest && m_pGoToScene != nullptr)
            m_pGoToScene->Invoke(arg);
    }

private:
    TkvFunctorBase* m_pGoToScene;   // owned
    std::shared_ptr<TSceneChangeCount> m_pCount;
    int m_iGeneration;
    bool m_bSpent = false;
};

std::string FloatKey(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", double(value));
    return text;
}

} // namespace

// ---- Scene change --------------------------------------------------------------------------

std::string THiddenObjectGame::GetZoomAnimationName() const { return "HOZOOMANIM" + std::to_string(m_iInstance); }

bool THiddenObjectGame::IsScreenChangePending() const { return m_pSceneChanges->pending > 0; }

void THiddenObjectGame::ChangeScreen(TkvFunctorBase* goToScene, const std::string& zoomWidgetName, bool force) {
    if (gGameApp != nullptr)
        gGameApp->m_SoundEffects.PlaySound("SE_CLICK_CHANGESCREEN", false);
    if (gAnimationManager == nullptr) {
        delete goToScene;
        return;
    }
    if (!force && (IsAnimationPlaying(FADEOUT) || IsScreenChangePending())) {
        // A change already runs: this request goes, its callback with it, unrun.
        Sexy::OutputDebugFormat("THiddenObjectGame: a scene change already runs; this one is dropped\n");
        delete goToScene;
        return;
    }
    // Found, never loaded: the zoom animation is made at run time, no file holds it.
    const std::string zoomName = GetZoomAnimationName();
    AnimationContainer* zoom = gAnimationManager->FindAnimation(zoomName);
    if (zoom == nullptr)
        zoom = gAnimationManager->CreateAnimation(zoomName);
    kvWidget* exit = zoomWidgetName.empty() || gKvManager == nullptr ? nullptr : FindWidget(zoomWidgetName);
    if (gKvManager != nullptr)
        LoadLayout(LOADING_LAYOUT, true);
    // A missing fade-out still ends, on the next update step, so a scene change never hangs.
    gAnimationManager->PlayOnce(FADEOUT, new TSceneChangeEnd(goToScene, m_pSceneChanges));
    if (exit != nullptr && zoom != nullptr) {
        const float x = exit->GetPropertyFloatByName("Left") + exit->GetPropertyFloatByName("Width") * 0.5f;
        const float y = exit->GetPropertyFloatByName("Top") + exit->GetPropertyFloatByName("Height") * 0.5f;
        zoom->ClearTracks();
        for (int frame : {0, 5}) {
            zoom->SetKey("Screen", "ScalePointX", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, frame, FloatKey(x));
            zoom->SetKey("Screen", "ScalePointY", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, frame, FloatKey(y));
        }
        zoom->SetKey("Screen", "Scale", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 0, "1.0");
        zoom->SetKey("Screen", "Scale", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 5, "1.2");
        zoom->PlayTotalRange(nullptr, false);
    }
}

#define VF_DEFINE_GOTO(number)                                                                                         \
    void THiddenObjectGame::GoToScreen##number(void* arg) {                                                            \
        (void)arg;                                                                                                     \
        gGameApp->SetState(STATE_SCREEN_##number);                                                                     \
    }
VF_SCENE_CHANGE_MEMBERS(VF_DEFINE_GOTO)
#undef VF_DEFINE_GOTO
