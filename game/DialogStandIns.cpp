/*
 * Enters the main menu by preparing the cursor, loading the hint window and then the menu layout
 * before starting the fade-in; it also keeps the last press position and puts the player's name
 * into its label.
 */
#include "game/DialogStandIns.h"
#include "engine/kvMath.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "game/GameApp.h"
#include "game/DialogCommon.h"

void TMenu::EnterScreen() {
    ++m_iEnters;
    gGameApp->m_Cursor.Init();
    gGameApp->m_HintWindow.LoadWindowLayout();
    LoadLayout("screen\\MainMenu\\layout.xml", true);
    PlayScreenFadeIn();
}

bool TMenu::OnMouseDown(int x, int y, int button, int clickCount) {
    (void)button;
    (void)clickCount;
    m_iLastDownX = x;
    m_iLastDownY = y;
    return false;
}

void TMenu::RefreshPlayerName() { SetWidgetText("MENU_playername", "Text", m_Login.GetPlayerName(), 1); }
