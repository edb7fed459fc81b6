/*
 * Runs the menu part of the HUD: its base layout, the journal of found tasks, the pausing fast
 * menu and the saved final action text. Button keys bound in the constructor lead to the On...
 * handlers, which mostly pass on to the journal and fast menu methods. The journal methods read
 * the page list afresh and share the current page index and name, while UpdateFrame derives the
 * visibility of the HUD strip from the journal flag, the final action and the two object lists.
 * The fast menu counts as shown while its layout is loaded; its open flag follows only when the
 * opening has played. LoadState rebuilds the base layout before it refreshes the parts that depend
 * on it.
 */
#include "game/gameplay/InGameMenu.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/GameApp.h"
#include "platform/Debug.h"
#include "services/CodePages.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>

namespace {

// Plays an animation once with no end step; a missing one plays nothing (no end step waits
// on it, so it needs no log line either).
void PlayQuietlyOnce(const char* path) {
    if (gAnimationManager == nullptr)
        return;
    if (AnimationContainer* animation = gAnimationManager->GetAnimation(path))
        animation->PlayTotalRange(nullptr, false);
}

void SetVisible(const char* widget, bool visible) {
    if (gKvManager != nullptr)
        SetWidgetVisible(widget, visible);
}

void PutOnHudLayer(const char* path) {
    if (kvLayoutGroup* group = GetLayoutGroup(path))
        SetGroupProperty(group, "Layer", "12");
}

// The index held inside the list: a save loaded since the journal was last shown may have
// fewer found tasks.
int ClampPage(int index, size_t count) {
    // The empty list is handled first, as count - 1 would give -1; callers still check for an
    // empty list before they index with the result. Index 5 in a list of 3 pages gives 2.
    if (count == 0 || index < 0)
        return 0;
    return std::min(index, int(count) - 1);
}

void PlayMenuClick() {
    if (gGameApp != nullptr)
        gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
}

}   // namespace

// Both halves of a task map to one name: "task_boat_p1" and "task_boat_p2" give "task_boat", under
// which they share a layout. A name without a part mark comes back unchanged.
std::string StripJournalPageSuffix(const std::string& name) {
    if (name.size() >= 3 && (name.find("_p1") != std::string::npos || name.find("_p2") != std::string::npos))
        return name.substr(0, name.size() - 3);
    return name;
}

// "task_boat" gives "screen\Journal\boat\layout.xml". A name without the prefix, or with nothing
// after it, gives an empty path, which the callers take as no page to load, unload or refresh.
std::string JournalPageLayoutPath(const std::string& pageName) {
    static const std::string prefix = "task_";
    if (pageName.size() <= prefix.size() || pageName.compare(0, prefix.size(), prefix) != 0)
        return "";
    // The name becomes a folder, so only ASCII letters, digits and underscores pass: a dot or a
    // separator could lead the path out of the journal's folder.
    for (size_t i = prefix.size(); i < pageName.size(); ++i) {
        // isalnum is undefined for negative values, which a plain char can hold for a non-English
        // letter; the test for 0x80 then refuses such letters whatever the locale.
        const unsigned char c = static_cast<unsigned char>(pageName[i]);
        if (c >= 0x80 || (!std::isalnum(c) && c != '_'))
            return "";
    }
    return "screen\\Journal\\" + pageName.substr(prefix.size()) + "\\layout.xml";
}

void LoadGameMenuLayout() {
    if (gKvManager == nullptr)
        return;
    // A missing layout ends the method here, so none of the steps below runs without the widgets
    // they set.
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

void PlayJournalBookAnimation() { PlayQuietlyOnce(GAMEMENU_BOOK_ANIMATION); }

// ---- The object ----------------------------------------------------------------------------

TInGameMenu::TInGameMenu() {
    // Each key is bound to this object, so the object must stay at its address for as long as the
    // keys are registered; the destructor clears them first.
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
    // Only the observer that is still registered is dropped, so an old one that signs off late
    // cannot remove its successor.
    if (m_pJournalObserver == observer)
        m_pJournalObserver = nullptr;
}

void TInGameMenu::SetFinalAction(const std::string& action, const std::string& actionFull) {
    m_strFinalAction = action;
    m_strFinalActionFull = actionFull;
}

// Built anew on each call, so a task found or a save loaded in between shows at once. An index
// kept from an earlier call may therefore be out of range and is clamped before use.
std::vector<std::string> TInGameMenu::Pages() {
    std::vector<std::string> pages;
    if (gGameApp != nullptr)
        GetJournalPages(&pages);
    return pages;
}

// Sets the strip's visibility from scratch on each call, by the first case that holds: journal
// open, final action set, or the ordinary search view. A widget hidden in one case must be shown
// again in the others, or it stays hidden.
void TInGameMenu::UpdateFrame() {
    if (gKvManager == nullptr || IsEditorMode())
        return;
    SetWidgetVisible("GAMEMENU_alist", false);
    // Flag 0: the label looks the text up in its own sheet.
    SetWidgetText("GameMenuAction", "Text", m_strFinalAction, 0);

    static const char* const kBackdrops[] = {"GAMEMENU_coulisse", "GAMEMENU_coulisse2", "GAMEMENU_LArrow",
                                             "GAMEMENU_RArrow", "GAMEMENU_coulisse_clear"};
    // If even one of these five is absent, the strip is left as it is rather than half switched.
    for (const char* name : kBackdrops)
        if (FindWidget(name) == nullptr)
            return;
    if (m_bJournalOpen) {
        for (const char* name : {"GAMEMENU_coulisse", "GAMEMENU_coulisse2", "GAMEMENU_LArrow", "GAMEMENU_RArrow",
                                 "GAMEMENU_coulisse_clear", "GAMEMENU_xxx1", "GAMEMENU_xxx2"})
            SetWidgetVisible(name, false);
        // The hint labels are named as the journal has always named them ("GAMEMENU_hinttext",
        // "GAMEMENU_skiptext"), not as the hint button's own "GAMEMENU_hint_text" and
        // "GAMEMENU_skip_text": so the hint button's label stays visible over an open journal.
        for (const char* name : {"GAMEMENU_hint_button", "GAMEMENU_hinttext", "GAMEMENU_skiptext"})
            SetWidgetVisible(name, false);
        return;
    }
    // A final action takes the place of the object lists: the arrows and both ordinary backdrops
    // go, and the clear backdrop comes up with its two companions.
    if (!m_strFinalAction.empty()) {
        for (const char* name : {"GAMEMENU_coulisse", "GAMEMENU_coulisse2", "GAMEMENU_LArrow", "GAMEMENU_RArrow"})
            SetWidgetVisible(name, false);
        for (const char* name : {"GAMEMENU_coulisse_clear", "GAMEMENU_xxx1", "GAMEMENU_xxx2"})
            SetWidgetVisible(name, true);
        return;
    }
    for (const char* name : {"GAMEMENU_coulisse2", "GAMEMENU_LArrow", "GAMEMENU_RArrow"})
        SetWidgetVisible(name, true);
    // The plain and the clear backdrop exclude each other: the plain one shows only when the text
    // list and the picture list are both empty, and one entry in either brings up the clear one.
    const bool listsEmpty = GetHiddenObjectsList()->IsEmpty() && GetHiddenObjectsListPic()->IsEmpty();
    SetWidgetVisible("GAMEMENU_coulisse", listsEmpty);
    for (const char* name : {"GAMEMENU_coulisse_clear", "GAMEMENU_xxx1", "GAMEMENU_xxx2"})
        SetWidgetVisible(name, !listsEmpty);
}

// ---- The journal ---------------------------------------------------------------------------

void TInGameMenu::LoadPage(const std::string& pageName, bool applyAll) {
    // Nothing is loaded unless the name yields a path, so a malformed task name costs a log line
    // and leaves the screen unchanged.
    const std::string path = JournalPageLayoutPath(pageName);
    if (path.empty()) {
        Sexy::OutputDebugFormat("Journal: page %s is not a task name; nothing shown\n", pageName.c_str());
        return;
    }
    if (gKvManager == nullptr)
        return;
    if (!LoadLayout(path.c_str(), applyAll)) {
        Sexy::OutputDebugFormat("Journal: page layout %s is missing\n", path.c_str());
        return;
    }
    PutOnHudLayer(path.c_str());
}

void TInGameMenu::UnloadPage(const std::string& pageName) {
    const std::string path = JournalPageLayoutPath(pageName);
    if (!path.empty() && gKvManager != nullptr)
        UnloadLayout(path.c_str());
}

void TInGameMenu::OpenJournal() {
    // Set before the page check, so with no tasks found the journal still counts as open:
    // UpdateFrame hides the strip and the next click on the book closes it.
    m_bJournalOpen = true;
    const std::vector<std::string> pages = Pages();
    if (pages.empty())
        return;
    if (m_pJournalObserver != nullptr)
        m_pJournalObserver->OnJournalOpened();
    // Opens at the last entry of the list: with 4 pages the index is 3.
    m_iJournalPage = int(pages.size()) - 1;
    m_strJournalPage = StripJournalPageSuffix(pages.back());
    LoadPage(m_strJournalPage, false);
    PlayQuietlyOnce(GAMEMENU_BOOK_ANIMATION);
    RefreshJournalPage();
}

void TInGameMenu::CloseJournal() {
    // Cleared before the page check, to match OpenJournal: a journal opened without pages can be
    // closed as well, though then neither the animation nor the observer is run.
    m_bJournalOpen = false;
    const std::vector<std::string> pages = Pages();
    if (pages.empty())
        return;
    // The name is derived again from the clamped index, so index and name agree before the page is
    // unloaded.
    m_iJournalPage = ClampPage(m_iJournalPage, pages.size());
    m_strJournalPage = StripJournalPageSuffix(pages[size_t(m_iJournalPage)]);
    UnloadPage(m_strJournalPage);
    PlayQuietlyOnce(GAMEMENU_BOOK_ANIMATION);
    if (m_pJournalObserver != nullptr)
        m_pJournalObserver->OnJournalClosed();
    RefreshJournalPage();
}

// Changes only the flag and tells the observer, even when there are no pages. Unlike CloseJournal
// it unloads no page and plays no animation, so a page layout still loaded stays loaded.
void TInGameMenu::MarkJournalClosed() {
    m_bJournalOpen = false;
    if (m_pJournalObserver != nullptr)
        m_pJournalObserver->OnJournalClosed();
}

// Only the sign of the direction counts; zero turns left. With pages task_a_p1, task_a_p2 and
// task_b, a right turn from index 0 first reaches 1, which is the same task, and goes on to 2. A
// left turn from 2 stops at 1, as that is already another task.
void TInGameMenu::TurnJournalPage(int direction) {
    const std::vector<std::string> pages = Pages();
    if (pages.empty())
        return;
    const int last = int(pages.size()) - 1;
    const int from = ClampPage(m_iJournalPage, pages.size());
    m_strJournalPage = StripJournalPageSuffix(pages[size_t(from)]);
    // The shown page goes before the target is known. At either end of the list the target is the
    // same page, which is then simply loaded again.
    UnloadPage(m_strJournalPage);
    int to = from + (direction > 0 ? 1 : -1);
    if (to > last) {
        to = last;
    } else if (to < 0) {
        to = 0;
    } else if (StripJournalPageSuffix(pages[size_t(to)]) == m_strJournalPage) {
        // The two parts of one task are one page.
        to = std::max(0, std::min(last, to + (direction > 0 ? 1 : -1)));
    }
    m_iJournalPage = to;
    m_strJournalPage = StripJournalPageSuffix(pages[size_t(to)]);
    // The index and the name are both set by now, as RefreshJournalPage reads them to number the
    // page and find its layout.
    LoadPage(m_strJournalPage, true);
    RefreshJournalPage();
}

void TInGameMenu::RefreshJournalPage() {
    if (gKvManager == nullptr || gGameApp == nullptr)
        return;
    const std::vector<std::string> pages = Pages();
    // The number shown is the list index plus one. A task in two parts takes up two entries, so
    // with task_a_p1, task_a_p2 and task_b the last page reads 3.
    SetWidgetText("journal_pagenumber", "Text", std::to_string(m_iJournalPage + 1));
    // One page or none leaves nowhere to turn. With more pages the arrows are not touched here.
    if (pages.size() < 2) {
        SetWidgetVisible("journal_left", false);
        SetWidgetVisible("journal_right", false);
    }
    // A task found under its bare name is complete, so both halves stay visible. Otherwise the
    // parts are tested one by one below.
    if (gGameApp->HasFoundTask(m_strJournalPage))
        return;
    const std::string path = JournalPageLayoutPath(m_strJournalPage);
    kvLayoutGroup* group = path.empty() ? nullptr : GetLayoutGroup(path.c_str());
    if (group == nullptr)
        return;
    for (const char* part : {"_p1", "_p2"}) {
        if (gGameApp->HasFoundTask(m_strJournalPage + part))
            continue;
        // Hides the half not yet found: with only "task_boat_p1" found, widgets whose names hold
        // both "journal_" and "_p2" disappear. Only this page's own layout group is searched, so
        // other layouts are unaffected.
        for (kvWidget* widget : group->Widgets()) {
            const std::string name = widget->GetName();
            if (name.find("journal_") != std::string::npos && name.find(part) != std::string::npos)
                widget->SetPropertyTextByName("Visible", "0", 0);
        }
    }
}

// ---- The fast menu -------------------------------------------------------------------------

void TInGameMenu::OpenFastMenu() {
    // The menu opens in two steps: the layout comes up now, and OnFastMenuShown raises the open
    // flag once the opening animation ends. The flag is not set here, as the pause would hold the
    // opening still.
    if (gKvManager == nullptr)
        return;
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

// Judged by the loaded layout and not by m_bFastMenuOpen, which is still 0 while the opening
// plays.
bool TInGameMenu::IsFastMenuShown() const {
    return gKvManager != nullptr && GetLayoutGroup(FASTMENU_LAYOUT) != nullptr;
}

// The part of closing that Resume, Credits and Exit share. It leaves the layout loaded, so that
// Exit can keep it on screen; CloseFastMenu adds the unloading.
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

// Unlike the other buttons this one does not go through EndFastMenuPause, because that would set
// the clock running behind the options.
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
    // The pause ends before the credits load, so the game runs on beneath them; if their layout is
    // missing, the button acts like Resume.
    CloseFastMenu();
    if (gKvManager != nullptr && LoadLayout(FASTMENU_CREDITS_LAYOUT, false))
        PutOnHudLayer(FASTMENU_CREDITS_LAYOUT);
}

void TInGameMenu::OnFastMenuExit(void* arg) {
    (void)arg;
    // The clock has to run again before the listener is called, as a fade-out would stand still
    // under the pause.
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
    // While the found-object window is up the click is dropped, so the fast menu cannot open over
    // it.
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

void TInGameMenu::OnMenuBookButtonClick(void* arg) {
    (void)arg;
    // One button both opens and closes, so the flag must follow each way the journal can close, or
    // the next click would do the opposite.
    if (m_bJournalOpen)
        CloseJournal();
    else
        OpenJournal();
}

void TInGameMenu::OnMenuBookButtonRealEnter(void* arg) {
    (void)arg;
    SetVisible("GAMEMENU_book_highlight", true);
}

void TInGameMenu::OnMenuBookButtonRealLeave(void* arg) {
    (void)arg;
    SetVisible("GAMEMENU_book_highlight", false);
}

void TInGameMenu::OnMenuBookButtonCloseClick(void* arg) {
    (void)arg;
    CloseJournal();
}

void TInGameMenu::OnMenuBookButtonEnter(void* arg) {
    (void)arg;
    // Cursor kind 5 holds while the pointer is over the book and OnMenuBookButtonExit sets kind 1
    // again. The highlight has its own pair of handlers, RealEnter and RealLeave.
    if (gGameApp != nullptr)
        GetGameCursor()->SetKind(5);
}

void TInGameMenu::OnMenuBookButtonExit(void* arg) {
    (void)arg;
    if (gGameApp != nullptr)
        GetGameCursor()->SetKind(1);
}

// ---- Saving --------------------------------------------------------------------------------

void TInGameMenu::SaveState(TiXmlElement* sceneElement) {
    if (sceneElement == nullptr)
        return;
    TiXmlElement* element = new TiXmlElement("InGameMenu");
    element->SetAttribute("version", 1);
    // The texts are held in the ANSI code page and written as UTF-8; LoadState converts them back,
    // so the two must change together.
    element->SetAttribute("m_strFinalAction", AnsiToUtf8(m_strFinalAction).c_str());
    element->SetAttribute("m_strFinalActionFull", AnsiToUtf8(m_strFinalActionFull).c_str());
    // The scene element takes ownership of the new element, which must not be deleted here.
    sceneElement->LinkEndChild(element);
}

void TInGameMenu::LoadState(TiXmlElement* sceneElement) {
    TiXmlElement* element = sceneElement != nullptr ? sceneElement->FirstChildElement("InGameMenu") : nullptr;
    // Without the element the action texts keep their present values; with it, an attribute that
    // is absent empties its text.
    if (element != nullptr) {
        // Any version is read.
        const char* action = element->Attribute("m_strFinalAction");
        const char* actionFull = element->Attribute("m_strFinalActionFull");
        m_strFinalAction = action != nullptr ? Utf8ToAnsi(action) : std::string();
        m_strFinalActionFull = actionFull != nullptr ? Utf8ToAnsi(actionFull) : std::string();
    }
    // The journal's state is not saved, so a loaded scene starts with it closed.
    m_bJournalOpen = false;
    // The HUD is unloaded first so that it is built again from its file, without what the previous
    // scene had set on its widgets.
    if (gKvManager != nullptr)
        UnloadLayout(GAMEMENU_LAYOUT);
    LoadGameMenuLayout();
    if (gGameApp == nullptr)
        return;
    // These steps follow the reload because the old layout's widgets are gone by now, and a widget
    // must be looked up again.
    gGameApp->m_HOList.ClearItems();
    gGameApp->m_HintManager.BindMessageWidgets();
    gGameApp->m_Inventory.Refresh();
    RefreshJournalPage();
}
