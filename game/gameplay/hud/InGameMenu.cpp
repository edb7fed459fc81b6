#include "game/gameplay/hud/InGameMenu.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/GameApp.h"
#include "game/GameScreen.h"
#include "game/gameplay/hud/HudWrites.h"
#include "platform/Debug.h"
#include "services/CodePages.h"

#include <tinyxml.h>

#include <algorithm>
#include <initializer_list>
#include <cctype>

namespace {

void PlayMenuClick() {
    if (gGameApp != nullptr)
        gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
}

// The fade-out every scene leaves by, to another scene or to the main menu.
constexpr const char* SCENE_FADEOUT = "screen\\fadeinfadeout\\fadeout_animation.xml";

// Whether the current scene is on its way out: a scene change waits for its fade-out, or the
// fade-out to the main menu plays.
bool IsSceneLeaving() {
    if (gGameApp == nullptr || gGameApp->m_pCurScreen == nullptr)
        return false;
    if (gGameApp->IsSceneChangePending())
        return true;
    AnimationContainer* fade = gAnimationManager != nullptr ? gAnimationManager->FindAnimation(SCENE_FADEOUT)
                                                            : nullptr;
    return fade != nullptr && fade->IsPlaying();
}

}   // namespace

void PutOnHudLayer(const char* path) {
    if (kvLayoutGroup* group = GetLayoutGroup(path))
        SetGroupProperty(group, "Layer", "12");
}

void LoadGameMenuLayout() {
    if (gKvManager == nullptr)
        return;
    if (!LoadLayout(GAMEMENU_LAYOUT, false)) {
        Sexy::OutputDebugFormat("LoadGameMenuLayout: %s is missing\n", GAMEMENU_LAYOUT);
        return;
    }
    // The HUD sits on layer 12, over the scene and its close-ups.
    PutOnHudLayer(GAMEMENU_LAYOUT);
    SetWidgetText("gamemenu_centraltext", "Text", "");
    SetWidgetVisible("GAMEMENU_itemname", false);
    SetWidgetVisible("GAMEMENU_book_highlight", false);
    if (gAnimationManager != nullptr)
        if (AnimationContainer* loop = gAnimationManager->GetAnimation(GAMEMENU_HIGHLIGHT_LOOP))
            loop->PlayTotalRange(nullptr, true);
    if (gGameApp != nullptr)
        gGameApp->m_HintManager.RefreshHintButton();
}

void PlayJournalBookAnimation() { PlayOnceIfLoaded(GAMEMENU_BOOK_ANIMATION); }

// ---- The object ----------------------------------------------------------------------------

TInGameMenu::TInGameMenu() {
    m_Keys.Add("OnExitToMenuButtonClick", this, &TInGameMenu::OnExitToMenuButtonClick);
    m_Keys.Add("game_menu_map_click", this, &TInGameMenu::OnMapClick);
    m_Keys.Add("FastMenuResume", this, &TInGameMenu::OnFastMenuResume);
    m_Keys.Add("FastMenuOptions", this, &TInGameMenu::OnFastMenuOptions);
    m_Keys.Add("FastMenuCredits", this, &TInGameMenu::OnFastMenuCredits);
    m_Keys.Add("FastMenuExit", this, &TInGameMenu::OnFastMenuExit);
    m_Keys.Add("JOURNAL_RIGHT", this, &TInGameMenu::OnJournalRight);
    m_Keys.Add("JOURNAL_LEFT", this, &TInGameMenu::OnJournalLeft);
    m_Keys.Add("OnMenuBookButtonClick", this, &TInGameMenu::OnMenuBookButtonClick);
    m_Keys.Add("OnMenuBookButtonRealEnter", this, &TInGameMenu::OnMenuBookButtonRealEnter);
    m_Keys.Add("OnMenuBookButtonRealLeave", this, &TInGameMenu::OnMenuBookButtonRealLeave);
    m_Keys.Add("OnMenuBookButtonCloseClick", this, &TInGameMenu::OnMenuBookButtonCloseClick);
    m_Keys.Add("OnMenuBookButtonEnter", this, &TInGameMenu::OnMenuBookButtonEnter);
    m_Keys.Add("OnMenuBookButtonExit", this, &TInGameMenu::OnMenuBookButtonExit);
}

TInGameMenu::~TInGameMenu() {
    m_Keys.Clear();
    m_pMenuListener = nullptr;
    m_pJournalObserver = nullptr;
}

void TInGameMenu::SetListener(TInGameMenuListener* listener) { m_pMenuListener = listener; }

void TInGameMenu::ClearJournalObserver(TJournalObserver* observer) {
    if (m_pJournalObserver == observer)
        m_pJournalObserver = nullptr;
}

void TInGameMenu::SetFinalAction(const std::string& action, const std::string& actionFull) {
    m_strFinalAction = action;
    m_strFinalActionFull = actionFull;
}

std::vector<std::string> TInGameMenu::Pages() {
    std::vector<std::string> pages;
    if (gGameApp != nullptr)
        GetJournalPages(&pages);
    return pages;
}

void TInGameMenu::UpdateFrame() {
    if (gKvManager == nullptr || IsEditorMode())
        return;
    // The menu's widgets, asked for every frame: found again only once the registry changed.
    enum { ALIST, ACTION, COULISSE, COULISSE2, LARROW, RARROW, COULISSE_CLEAR, XXX1, XXX2, HINT_BUTTON, HINT_TEXT,
           SKIP_TEXT, WIDGETS };
    static const kvWidgetHandle kWidgets[WIDGETS] = {
        kvWidgetHandle("GAMEMENU_alist"),        kvWidgetHandle("GameMenuAction"),
        kvWidgetHandle("GAMEMENU_coulisse"),     kvWidgetHandle("GAMEMENU_coulisse2"),
        kvWidgetHandle("GAMEMENU_LArrow"),       kvWidgetHandle("GAMEMENU_RArrow"),
        kvWidgetHandle("GAMEMENU_coulisse_clear"), kvWidgetHandle("GAMEMENU_xxx1"),
        kvWidgetHandle("GAMEMENU_xxx2"),         kvWidgetHandle("GAMEMENU_hint_button"),
        kvWidgetHandle("GAMEMENU_hinttext"),     kvWidgetHandle("GAMEMENU_skiptext")};
    const auto show = [](std::initializer_list<int> which, bool visible) {
        for (int i : which)
            HudWriteVisible(kWidgets[i].Get(), visible);
    };
    show({ALIST}, false);
    // The scenes hand over their action text translated already (and with its number in it):
    // the label shows it as it is, never looking it up a second time.
    if (kvWidget* action = kWidgets[ACTION].Get())
        action->SetPropertyTextByName("Text", m_strFinalAction, 1);

    for (int backdrop : {COULISSE, COULISSE2, LARROW, RARROW, COULISSE_CLEAR})
        if (kWidgets[backdrop].Get() == nullptr)
            return;
    if (m_bJournalOpen) {
        show({COULISSE, COULISSE2, LARROW, RARROW, COULISSE_CLEAR, XXX1, XXX2}, false);
        // The hint labels are named as the journal has always named them ("GAMEMENU_hinttext",
        // "GAMEMENU_skiptext"), not as the hint button's own "GAMEMENU_hint_text" and
        // "GAMEMENU_skip_text": so the hint button's label stays visible over an open journal.
        show({HINT_BUTTON, HINT_TEXT, SKIP_TEXT}, false);
        return;
    }
    // Nothing else hides the hint button: once the journal has closed it is back.
    show({HINT_BUTTON}, true);
    if (!m_strFinalAction.empty()) {
        show({COULISSE, COULISSE2, LARROW, RARROW}, false);
        show({COULISSE_CLEAR, XXX1, XXX2}, true);
        return;
    }
    show({COULISSE2, LARROW, RARROW}, true);
    const bool listsEmpty = GetHiddenObjectsList()->IsEmpty() && GetHiddenObjectsListPic()->IsEmpty();
    show({COULISSE}, listsEmpty);
    show({COULISSE_CLEAR, XXX1, XXX2}, !listsEmpty);
}

// ---- The fast menu -------------------------------------------------------------------------

void TInGameMenu::OpenFastMenu() {
    if (gKvManager == nullptr)
        return;
    if (IsSceneLeaving()) {
        Sexy::OutputDebugFormat("TInGameMenu: the scene is on its way out; the fast menu does not open\n");
        return;
    }
    // Without its layout there would be no Resume button to end the pause: it does not open.
    if (!LoadLayout(FASTMENU_LAYOUT, false)) {
        Sexy::OutputDebugFormat("TInGameMenu: %s is missing; the fast menu does not open\n", FASTMENU_LAYOUT);
        return;
    }
    PlayMenuClick();
    PutOnHudLayer(FASTMENU_LAYOUT);
    if (IsGamePaused()) {
        // The paused clock would hold the opening still: show it finished at once.
        if (gAnimationManager != nullptr)
            if (AnimationContainer* begin = gAnimationManager->GetAnimation(FASTMENU_BEGIN)) {
                begin->Stop();
                begin->GoToEnd();
            }
    } else if (gAnimationManager != nullptr) {
        gAnimationManager->PlayOnce(FASTMENU_BEGIN, new TkvFunctor<TInGameMenu>(this, &TInGameMenu::OnFastMenuShown));
    }
    RefreshJournalPage();
}

void TInGameMenu::OnFastMenuShown(void* arg) {
    (void)arg;
    // A menu closed before its opening ended must not stop the clock afterwards.
    if (IsFastMenuShown())
        m_bFastMenuOpen = 1;
}

bool TInGameMenu::IsFastMenuShown() const {
    return IsLayoutLoaded(FASTMENU_LAYOUT);
}

void TInGameMenu::OnFastMenuUnloaded() {
    if (IsFastMenuShown() || m_bFastMenuOpen == 0)
        return;
    Sexy::OutputDebugFormat("TInGameMenu: the fast menu's layout went; its pause ends\n");
    m_bFastMenuOpen = 0;
    // An inactive window keeps its own pause; its activation starts the clock.
    if (gGameApp == nullptr || gGameApp->mActive)
        SetGamePaused(false);
}

void TInGameMenu::EndFastMenuPause() {
    if (gAnimationManager != nullptr)
        if (AnimationContainer* begin = gAnimationManager->FindAnimation(FASTMENU_BEGIN)) {
            // At its last frame and stopped: its end step is dropped, so a Resume during the
            // opening cannot pause the clock once the opening would have ended.
            begin->GoToEnd();
            begin->Stop();
        }
    m_bFastMenuOpen = 0;
    SetGamePaused(false);
    PlayMenuClick();
}

void TInGameMenu::CloseFastMenu() {
    EndFastMenuPause();
    if (gKvManager != nullptr)
        UnloadLayout(FASTMENU_LAYOUT);
}

void TInGameMenu::OnFastMenuResume(void* arg) {
    (void)arg;
    CloseFastMenu();
}

void TInGameMenu::OnFastMenuOptions(void* arg) {
    (void)arg;
    if (gAnimationManager != nullptr)
        if (AnimationContainer* begin = gAnimationManager->FindAnimation(FASTMENU_BEGIN))
            begin->Stop();
    UnloadLayout(FASTMENU_LAYOUT);
    // The pause holds until the options close, which clear the flag and resume the clock;
    // set here too, as Options may be chosen before the opening has ended.
    m_bFastMenuOpen = 1;
    if (gGameApp != nullptr && gGameApp->m_pMenu != nullptr)
        gGameApp->m_pMenu->m_Options.Show();
}

void TInGameMenu::OnFastMenuCredits(void* arg) {
    (void)arg;
    CloseFastMenu();
    if (gKvManager != nullptr && LoadLayout(FASTMENU_CREDITS_LAYOUT, false))
        PutOnHudLayer(FASTMENU_CREDITS_LAYOUT);
}

void TInGameMenu::OnFastMenuExit(void* arg) {
    (void)arg;
    EndFastMenuPause();
    // With a listener the fast menu's layout stays over the scene's fade-out (its shade takes
    // the clicks) and goes with the scene change; without one, Exit only closes the menu.
    if (m_pMenuListener != nullptr)
        m_pMenuListener->OnExitToMainMenu();
    else if (gKvManager != nullptr)
        UnloadLayout(FASTMENU_LAYOUT);
}

// ---- The other keys ------------------------------------------------------------------------

void TInGameMenu::OnExitToMenuButtonClick(void* arg) {
    (void)arg;
    if (gGameApp != nullptr && gGameApp->m_HOFoundWindow.IsVisible())
        return;
    OpenFastMenu();
}

void TInGameMenu::OnMapClick(void* arg) { (void)arg; }

void TInGameMenu::OnJournalRight(void* arg) {
    (void)arg;
    TurnJournalPage(1);
}

void TInGameMenu::OnJournalLeft(void* arg) {
    (void)arg;
    TurnJournalPage(-1);
}

// ---- Saving --------------------------------------------------------------------------------

void TInGameMenu::SaveState(TiXmlElement* sceneElement) {
    if (sceneElement == nullptr)
        return;
    TiXmlElement* element = new TiXmlElement("InGameMenu");
    element->SetAttribute("version", 1);
    element->SetAttribute("m_strFinalAction", AnsiToUtf8(m_strFinalAction).c_str());
    element->SetAttribute("m_strFinalActionFull", AnsiToUtf8(m_strFinalActionFull).c_str());
    sceneElement->LinkEndChild(element);
}

void TInGameMenu::LoadState(TiXmlElement* sceneElement) {
    TiXmlElement* element = sceneElement != nullptr ? sceneElement->FirstChildElement("InGameMenu") : nullptr;
    if (element != nullptr) {
        // Any version is read.
        const char* action = element->Attribute("m_strFinalAction");
        const char* actionFull = element->Attribute("m_strFinalActionFull");
        m_strFinalAction = action != nullptr ? Utf8ToAnsi(action) : std::string();
        m_strFinalActionFull = actionFull != nullptr ? Utf8ToAnsi(actionFull) : std::string();
    }
    m_bJournalOpen = false;
    if (gKvManager != nullptr)
        UnloadLayout(GAMEMENU_LAYOUT);
    LoadGameMenuLayout();
    if (gGameApp == nullptr)
        return;
    gGameApp->m_HOList.ClearItems();
    gGameApp->m_HintManager.BindMessageWidgets();
    gGameApp->m_Inventory.Refresh();
    RefreshJournalPage();
}
