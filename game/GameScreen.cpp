/*
 * Gives screens their default behaviour: mouse input goes unclaimed, and leaving saves the state
 * before animations and particle tails end.
 */
#include "game/GameScreen.h"

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvParticleTails.h"
#include "game/GameApp.h"

bool TGameScreen::OnMouseDown(int x, int y, int button, int clickCount) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
    return false;
}

bool TGameScreen::OnMouseUp(int x, int y, int button, int clickCount) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
    return false;
}

void TGameScreen::OnMouseMove(int x, int y) {
    (void)x;
    (void)y;
}

void TGameScreen::LeaveScreen() {
    gGameApp->m_SoundEffects.StopLoopingSounds();
    // Virtual call into the derived screen's save, made before the animations are stopped.
    SaveScreenState();
    if (gAnimationManager != nullptr)
        gAnimationManager->StopAllAnimations();
    DestroyAllParticleTails();
}

void TGameScreen::OnFadeInDone(AnimationContainer* ended) {
    (void)ended;
    // Reached with a null animation too, so a fade-in that failed to load still notifies the
    // inventory.
    GetInventory()->OnScreenShown();
}
