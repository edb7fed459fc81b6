// The framework's hooks as the game fills them: start, one frame of updates, drawing over
// the widgets, and the input and activation hooks.

#include "game/GameApp.h"
#include "game/gameplay/scene/HiddenObjectGame.h"

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvScreen.h"
#include "engine/kvWidget.h"
#include "platform/IniFile.h"
#include "platform/Widget.h"
#include "platform/WidgetManager.h"
#include "services/LocTable.h"

#include <cstring>

namespace {

// The key record every receiver of the bus sees (the editor library above all).
struct kvMsgKeyChar : kvMessage {
    int key = 0;
    bool shift = false;
    bool ctrl = false;
    kvMsgKeyChar() : kvMessage(KVMSG_KEY_CHAR) {}
};

// OnFrame trades these five items for the single "inventory_silk_cocoons" once the player holds
// them all.
const char* const kCocoonItems[] = {
    "inventory_silk_cocoon_cnt1", "inventory_silk_cocoon_cnt2", "inventory_silk_cocoon_cnt3",
    "inventory_silk_cocoon_cnt4", "inventory_silk_cocoon_cnt5",
};

// Zero until the kv manager exists, so the mouse hooks can call it before the engine runs.
int WidescreenOffset() { return gKvManager != nullptr ? GetWidescreenOffset() : 0; }

} // namespace

// In editor mode no state is entered here, so the start-up chain of logos and intros does not
// begin.
void GameApp::OnLoadingDone() {
    if (IsClosing())
        return;
    // The root widget may already exist, and a second one must not be created over it. It comes
    // before SetState because the screens and the zoom depend on it.
    if (FindWidget("Screen") == nullptr)
        CreateWidget("Screen", "Screen", nullptr, "");
    InstallGameCursor(&m_Cursor);
    m_HintManager.RegisterCallbacks();
    if (!IsEditorMode())
        SetState(STATE_INIT);
}

// Runs one frame in a fixed order: messages and animations first, then the current screen, the
// menu and the HUD objects. Both zoom frames are used without a null test, so they must exist
// before the first frame.
void GameApp::OnFrame() {
    ++m_iFrameCount;
    if (gImageCache != nullptr)
        gImageCache->EvictImages();
    m_DlgOK.UpdateFadeIn();
    kvMessage tick(KVMSG_TICK);
    DispatchKvMessage(&tick, KVBUS_BROADCAST, nullptr);
    if (gAnimationManager != nullptr)
        gAnimationManager->UpdateAllAnimations();
    UpdateVideoPlayer(&m_VideoPlayer);
    if (m_pCurScreen != nullptr)
        m_pCurScreen->UpdateScreen();
    if (m_pMenu != nullptr)
        m_pMenu->UpdateScreen();
    m_InGameMenu.UpdateFrame();
    m_Inventory.UpdateFrame();
    m_Cursor.UpdateRelease();
    m_TutorialWindow.UpdateFrame();
    m_HintWindow.UpdateFrame();
    m_pMiniZoomFrame->UpdateLayerClip();
    m_pZoomFrame->UpdateLayerClip();
    // Asked for again on each frame while the fast menu is open, so nothing that resumed the game
    // in between can keep it running.
    if (m_InGameMenu.m_bFastMenuOpen)
        SetGamePaused(true);

    // From here on the function only handles the cocoon swap, and each test below leaves it early.
    // Other per-frame work belongs above this line.
    if (m_pCurScreen == nullptr || m_iState == STATE_MAIN_MENU)
        return;
    for (const char* item : kCocoonItems)
        if (!m_Inventory.HasItem(item))
            return;
    // The last cocoon may still be flying to its slot. The swap waits, and the next frame tests
    // again.
    if (m_Inventory.IsFlyInRunning())
        return;
    // Removing the five makes the HasItem test above fail on the next frame, so one set yields one
    // combined item.
    for (const char* item : kCocoonItems)
        m_Inventory.RemoveItem(item);
    const char* cocoons = LOC_GET_PICITEM("inventory_silk_cocoons", "Silk Cocoons");
    m_Inventory.AddItem(cocoons, "inventory_silk_cocoons", 0, false, 0);
}

// Draws from back to front: the screen, the side curtains, then the developer overlay. The base
// class repaints last, once the game's own drawing is in the screen image.
void GameApp::RepaintScreen(const Sexy::Rect* dirty) {
    Sexy::Graphics g(GetScreenImage());
    if (m_pCurScreen != nullptr)
        m_pCurScreen->DrawScreen(&g);
    if (gKvManager != nullptr && !IsEditorMode()) {
        // The side curtains cover the bars of a wide canvas at their layout place, centred.
        for (const char* name : {"COULISSE_LEFT1", "COULISSE_RIGHT1"}) {
            kvWidget* curtain = FindWidget(name);
            if (curtain == nullptr)
                continue;
            // Each curtain gets its own Graphics because OffsetOrigin moves the origin. With a
            // shared one, the second curtain and the overlay drawn through g would be shifted too.
            Sexy::Graphics cg(GetScreenImage());
            cg.OffsetOrigin(curtain->GetLeft() + float(GetWidescreenOffset()), curtain->GetTop());
            curtain->GetSexyWidget()->Paint(&cg);
        }
    }
    if (m_bDebugOverlay && m_pCurScreen != nullptr)
        if (THiddenObjectGame* scene = m_pCurScreen->GetHiddenObjectGame())
            DrawObjectDebugOverlay(&g, scene);
    Sexy::SexyAppBase::RepaintScreen(dirty);
}

// A click on a logo moves on to the next state of the start-up chain. The animation is stopped
// first because that drops its end callback, which could otherwise advance the chain a second
// time.
bool GameApp::OnMouseDownHook(int x, int y, int button, int clickCount) {
    switch (m_iState) {
    case STATE_INIT:
        StopAnimation(LOGO1_ANIMATION);
        SetState(STATE_TARNWELL_LOGO);
        return false;
    case STATE_TARNWELL_LOGO:
        StopAnimation(LOGO2_ANIMATION);
        SetState(STATE_LARKSPIRE_LOGO);
        return false;
    case STATE_LARKSPIRE_LOGO:
        StopAnimation(LOGO3_ANIMATION);
        SetState(STATE_INTRO1);
        return false;
    default:
        break;
    }
    if (m_pCurScreen == nullptr)
        return false;
    // Takes the widescreen bar off x to get layout coordinates: with an offset of 171, a press at
    // 1195 reaches the screen as 1024.
    const bool consumed = m_pCurScreen->OnMouseDown(x - WidescreenOffset(), y, button, clickCount);
    // Scheduled after the screen has handled the press, so the held item is still attached while
    // the screen decides what the click means. UpdateRelease in OnFrame carries it out.
    m_Cursor.ScheduleRelease();
    return consumed;
}

void GameApp::OnMouseMoveHook(int x, int y) {
    if (m_pCurScreen != nullptr)
        m_pCurScreen->OnMouseMove(x, y);
}

bool GameApp::OnMouseUpHook(int x, int y, int button, int clickCount) {
    return m_pCurScreen != nullptr && m_pCurScreen->OnMouseUp(x, y, button, clickCount);
}

// Double-click messages count as well, since a quick second press can arrive as one instead of as
// a plain button-down.
void GameApp::OnMouseMessageHook(int message) {
    switch (message) {
    case Sexy::MOUSEMSG_LBUTTONDOWN:
    case Sexy::MOUSEMSG_LBUTTONDBLCLK:
    case Sexy::MOUSEMSG_RBUTTONDOWN:
    case Sexy::MOUSEMSG_RBUTTONDBLCLK:
    case Sexy::MOUSEMSG_MBUTTONDOWN:
        m_HintWindow.DismissOnClick();
        break;
    default:
        break;
    }
}

// The key is broadcast to every receiver first, whoever is playing; the developer keys come after.
// It returns false even for a key handled here.
bool GameApp::OnKeyPressHook(int virtualKey, bool shift, bool ctrl) {
    kvMsgKeyChar message;
    message.key = virtualKey;
    message.shift = shift;
    message.ctrl = ctrl;
    DispatchKvMessage(&message, KVBUS_BROADCAST, nullptr);

    if (!IsDeveloperPlayer(m_pMenu->GetPlayerName()) || m_pCurScreen == nullptr || m_iState == STATE_MAIN_MENU)
        return false;
    switch (virtualKey) {
    case Sexy::VK_TAB_KEY:
        m_bDebugOverlay = !m_bDebugOverlay;
        break;
    case Sexy::VK_SPACE_KEY:
        m_pCurScreen->DebugSkip();
        break;
    case 'H':
        m_HintManager.ForceHint();
        break;
    case 'S':
        m_HintManager.ForceSkip();
        break;
    default:
        break;
    }
    return false;
}

// Losing the focus drops a held item, then pauses the game or opens the fast menu; regaining it
// resumes the clock unless that menu is open.
void GameApp::OnActivateApp(int active) {
    if (m_bEditorMode || !active)
        SetCustomCursor(false);
    else
        SetCustomCursor(Sexy::IniReadInt(m_pMenu->m_Login.GetSettingsFilePath(), "Game", "CustomCursor", 1) != 0);

    if (active) {
        if (!m_InGameMenu.m_bFastMenuOpen)
            SetGamePaused(false);
        return;
    }
    if (m_pCurScreen == nullptr) {
        SetGamePaused(true);
        return;
    }
    if (m_Cursor.GetAttachment() != nullptr) {
        // Let the held item go now: a press at a fixed point of the scene (right of it,
        // whatever the canvas width), and the frames that make its release fall due.
        OnMouseDownHook(1024 + WidescreenOffset(), 100, 0, 1);
        OnFrame();
        // Starting from frame N, the first call runs as N+1 and the second as N+12, so a release
        // that waits a few frames falls due without real time passing.
        m_iFrameCount += 10;
        OnFrame();
    }
    // Tested again because the press and the two frames above may have changed the screen.
    if (m_pCurScreen == nullptr)
        SetGamePaused(true);
    else if (m_Inventory.IsHudHidden() || m_HOFoundWindow.IsVisible() || m_pMenu->m_Options.IsOpen() ||
             m_iState == STATE_MAIN_MENU)
        SetGamePaused(true);
    else {
        // The open menu does the pausing here, through the m_bFastMenuOpen test in OnFrame.
        m_InGameMenu.OpenFastMenu();
        // A fast menu without its layout does not open: the clock then stops as it does
        // outside a scene, and the focus's return starts it again.
        if (!m_InGameMenu.IsFastMenuShown())
            SetGamePaused(true);
    }
}

// The new mode is saved at once, whether or not the options dialog is open; only its check box
// needs the dialog.
void GameApp::OnToggleFullscreenKey() {
    SetWindowedMode(!mIsWindowed);
    ResetKeyStates();
    if (m_pMenu->m_Options.IsOpen())
        m_pMenu->m_Options.RefreshFullscreenBox();
    m_pMenu->m_Options.SaveSettings();
}

void GameApp::GetScreenZoom(float* offsetX, float* offsetY, float* scale, float* arrayA, float* arrayB) {
    // The zoom is the root "Screen" widget's; before the engine runs there is none.
    if (gKvManager == nullptr) {
        Sexy::SexyAppBase::GetScreenZoom(offsetX, offsetY, scale, arrayA, arrayB);
        return;
    }
    ReadScreenZoom(offsetX, offsetY, scale, arrayA, arrayB);
}

// Allows a save only when the scene is at rest: no award window, fly-out or completion effect. The
// last test looks at which widget lies on top at the centre of the menu button, so a window
// covering that point also prevents the save.
bool GameApp::CanSaveOnShutdown() {
    if (m_HOFoundWindow.IsVisible())
        return false;
    if (m_pCurScreen != nullptr)
        if (THiddenObjectGame* scene = m_pCurScreen->GetHiddenObjectGame())
            if (scene->IsFlyOutRunning())
                return false;
    if (m_pZoomFrame->IsCompletionEffectPlaying() || m_pMiniZoomFrame->IsCompletionEffectPlaying())
        return false;
    kvWidget* button = gKvManager != nullptr ? FindWidget("GAMEMENU_menu_button") : nullptr;
    if (button == nullptr || m_Inventory.IsHudHidden())
        return false;
    // Layout coordinates become canvas ones by adding the bar: left 900, width 80 and offset 171
    // give 900 + 40 + 171 = 1111. Only x is shifted.
    const int x = int(button->GetLeft()) + button->GetWidth() / 2 + GetWidescreenOffset();
    const int y = int(button->GetTop()) + button->GetHeight() / 2;
    Sexy::Widget* top = GetWidgetManager()->FindWidgetAt(x, y);
    if (top == nullptr)
        return false;
    const std::string name = top->GetWidgetName();
    // The tutorial's click blocker may cover the button without preventing the save.
    return name == "GAMEMENU_menu_button" || name == "tut_anticlick";
}

// If the test fails, this hook saves nothing and progress since the last save is not recorded
// here.
void GameApp::OnShutdownStarting() {
    if (CanSaveOnShutdown())
        SaveIfInScene();
}
