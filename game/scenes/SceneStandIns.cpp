#include "game/scenes/SceneStandIns.h"
#include "engine/kvEngine.h"

#include "engine/AnimationManager.h"
#include "engine/kvLayout.h"
#include "game/GameApp.h"
#include "platform/Debug.h"

void TSceneStandIn::EnterScreen() {
    ++m_iEnters;
    UnloadAllLayouts();
    PlayScreenFadeIn();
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
