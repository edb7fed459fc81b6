// The state machine of the application object: logos, intros, main menu, scenes, exit.

#include "game/GameApp.h"

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "platform/Debug.h"

void GameApp::SaveIfInScene() {
    if (!IsSceneState(m_iState) || m_iState == STATE_SCREEN_21P1 || m_iState == STATE_SCREEN_23P1)
        return;
    m_pMenu->SavePlayerProgress();
}

void GameApp::ResetLayoutsForState() {
    UnloadAllLayouts();
    m_Cursor.Init();
}

bool GameApp::PlayOnce(const char* path, void (GameApp::*onEnd)(void*)) {
    AnimationContainer* animation = gAnimationManager != nullptr ? gAnimationManager->GetAnimation(path) : nullptr;
    if (animation == nullptr) {
        Sexy::OutputDebugFormat("GameApp: animation %s is missing; moving on\n", path);
        return false;
    }
    animation->PlayTotalRange(NewGameAppFunctor(this, onEnd), false);
    return true;
}

void GameApp::StopAnimation(const char* path) {
    if (gAnimationManager == nullptr)
        return;
    if (AnimationContainer* animation = gAnimationManager->FindAnimation(path))
        animation->Stop();
}

namespace {

// Writes the save a change held back, on every way out of SetState.
struct THeldSaveWriter {
    GameApp* app;
    ~THeldSaveWriter() { app->WriteHeldSave(); }
};

} // namespace

void GameApp::SetState(int state, bool force) {
    const THeldSaveWriter heldSave{this};
    const int oldState = m_iState;
    Sexy::OutputDebugFormat("GameApp: state %s -> %s%s\n", GetStateName(oldState), GetStateName(state),
                            force ? " (forced)" : "");
    if (state != oldState) {
        m_pZoomFrame->CancelAnimation();
        m_pMiniZoomFrame->CancelAnimation();
        // The save of the entering scene below writes this one's document once.
        m_bHoldSaveWrite = true;
        SaveIfInScene();
        m_bHoldSaveWrite = false;
    }
    if (m_pCurScreen != nullptr)
        m_pCurScreen->LeaveScreen();
    m_EffectsManager.StopAllEffects();
    // Only the scenes fade in from black by themselves; every other state is seen at once.
    if (!IsSceneState(state) && state != STATE_EXIT)
        ClearScreenOverlay();

    // A start-up state whose animation is missing ends at once: its end callback runs the
    // next state, and this call must not overwrite what that nested call set.
    auto endAtOnce = [&](void (GameApp::*onEnd)(void*)) {
        m_iState = state;
        (this->*onEnd)(nullptr);
    };

    switch (state) {
    case STATE_NONE:
        m_pCurScreen = nullptr;
        break;
    case STATE_INIT:
    case STATE_LARKSPIRE_LOGO: {
        m_pCurScreen = nullptr;
        ResetLayoutsForState();
        if (state == STATE_LARKSPIRE_LOGO)
            m_Cursor.ApplyKind();
        const bool first = state == STATE_INIT;
        const char* animationPath = first ? LOGO1_ANIMATION : LOGO3_ANIMATION;
        void (GameApp::*onEnd)(void*) = first ? &GameApp::OnFirstLogoEnd : &GameApp::OnStudioLogoEnd;
        if (gAnimationManager == nullptr || gAnimationManager->GetAnimation(animationPath) == nullptr) {
            Sexy::OutputDebugFormat("GameApp: animation %s is missing; moving on\n", animationPath);
            endAtOnce(onEnd);
            return;
        }
        LoadLayout(first ? LOGO1_LAYOUT : LOGO3_LAYOUT, true);
        PlayOnce(animationPath, onEnd);
        break;
    }
    case STATE_TARNWELL_LOGO:
        m_pCurScreen = nullptr;
        ResetLayoutsForState();
        LoadLayout(LOGO2_LAYOUT, true);
        if (!PlayOnce(LOGO2_ANIMATION, &GameApp::OnSecondLogoEnd)) {
            endAtOnce(&GameApp::OnSecondLogoEnd);
            return;
        }
        break;
    case STATE_MAIN_MENU:
        ResetLayoutsForState();
        m_Cursor.UpdateRelease();
        PlayMusicTrack(m_pMusicTracks, MUSIC_MENU);
        m_pCurScreen = m_pMenu;
        break;
    case STATE_INTRO1:
    case STATE_INTRO2: {
        const bool first = state == STATE_INTRO1;
        m_pCurScreen = nullptr;
        PlayMusicTrack(m_pMusicTracks, first ? MUSIC_INTRO1 : MUSIC_INTRO2);
        ResetLayoutsForState();
        m_Cursor.ApplyKind();
        // A fresh showing of the intro: an earlier skip must not keep its own end from
        // moving on.
        (first ? m_bIntro1Skipped : m_bIntro2Skipped) = false;
        LoadLayout(first ? INTRO1_LAYOUT : INTRO2_LAYOUT, true);
        void (GameApp::*onEnd)(void*) = first ? &GameApp::OnIntro1End : &GameApp::OnIntro2End;
        if (!PlayOnce(first ? INTRO1_ANIMATION : INTRO2_ANIMATION, onEnd)) {
            endAtOnce(onEnd);
            return;
        }
        break;
    }
    case STATE_EXIT:
        RequestClose();
        break;
    default:
        if (THiddenObjectGame* scene = GetSceneForState(state))
            m_pCurScreen = ScreenOf(scene);
        // 42, 45 and numbers that name no state keep the current screen.
        break;
    }

    const bool realChange = state != oldState && !force;
    if (state != oldState)
        m_iPreviousState = oldState;
    m_iState = state;
    if (m_pCurScreen != nullptr) {
        m_pCurScreen->EnterScreen();
        if (realChange)
            SaveIfInScene();
    }
    if (realChange) {
        if (gKvManager != nullptr)
            UpdateAllVideoFrames();
        ++m_iVideoRefreshes;
    }
}

void GameApp::OnFirstLogoEnd(void*) { SetState(STATE_TARNWELL_LOGO); }
void GameApp::OnSecondLogoEnd(void*) { SetState(STATE_LARKSPIRE_LOGO); }
void GameApp::OnStudioLogoEnd(void*) { SetState(STATE_INTRO1); }

void GameApp::OnIntro1End(void*) {
    if (m_bIntro1Skipped)
        return;
    PlayMusicTrack(m_pMusicTracks, MUSIC_MENU);
    SetState(STATE_MAIN_MENU);
}

void GameApp::OnIntro2End(void*) {
    if (m_bIntro2Skipped)
        return;
    SetState(STATE_SCREEN_01);
}

void GameApp::StartIntroSkip(bool* skippedFlag, int musicTrack, void (GameApp::*onFadeEnd)(void*)) {
    // One skip per showing: a click during the fade-out would start it again, and steady
    // clicking would keep the intro on screen.
    if (*skippedFlag)
        return;
    PlayMusicTrack(m_pMusicTracks, musicTrack);
    *skippedFlag = true;
    // Without the shared fade-out the intro still ends in its next state, at once.
    if (!PlayOnce(INTRO_SKIP_FADEOUT, onFadeEnd))
        (this->*onFadeEnd)(nullptr);
}

void GameApp::OnIntroSkip1(void*) { StartIntroSkip(&m_bIntro1Skipped, MUSIC_MENU, &GameApp::OnIntro1SkipFadeEnd); }
void GameApp::OnIntroSkip2(void*) {
    StartIntroSkip(&m_bIntro2Skipped, MUSIC_SEARCH1, &GameApp::OnIntro2SkipFadeEnd);
}

void GameApp::OnIntro1SkipFadeEnd(void*) {
    StopAnimation(INTRO1_ANIMATION);
    PlayMusicTrack(m_pMusicTracks, MUSIC_MENU);
    SetState(STATE_MAIN_MENU);
}

void GameApp::OnIntro2SkipFadeEnd(void*) {
    StopAnimation(INTRO2_ANIMATION);
    SetState(STATE_SCREEN_01);
}

void GameApp::OnMainMenuPlayClick(void*) { SetState(STATE_SCREEN_01); }

void ClearScreenOverlay() {
    if (gAnimationManager != nullptr)
        for (const char* path : {INTRO_SKIP_FADEOUT, SCREEN_FADEIN})
            if (AnimationContainer* fade = gAnimationManager->FindAnimation(path); fade != nullptr && fade->IsPlaying())
                fade->Stop();
    if (kvWidget* screen = FindWidget("Screen"))
        screen->SetPropertyTextByName("OverlayColor", "0x00000000", 0);
}

void PlayScreenFadeIn() {
    if (gAnimationManager == nullptr)
        return;
    if (AnimationContainer* fade = gAnimationManager->GetAnimation(SCREEN_FADEIN))
        fade->PlayTotalRange(nullptr, false);
}
