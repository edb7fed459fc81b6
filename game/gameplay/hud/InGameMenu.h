#pragma once
// The HUD's menu object, a member of the application for the whole run: it loads the HUD
// layout for every scene, keeps the action text (a puzzle's instruction in "GameMenuAction"),
// switches the HUD backdrops each frame, runs the journal book (one page per found task) and
// the fast menu, during which the game clock stands still. Each scene saves the menu's texts
// in its own "InGameMenu" element.
//
// No widget pointer is kept: a broken layout unloads every layout mid-scene, so widgets are
// looked up by name whenever they are needed, and a missing one is skipped.

#include "game/DialogCommon.h"
#include "game/gameplay/hud/HudInterfaces.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

// The HUD's layout and the menu's own layouts and animations.
constexpr const char* GAMEMENU_LAYOUT = "screen\\GameMenu\\layout.xml";
constexpr const char* GAMEMENU_HIGHLIGHT_LOOP = "screen\\GameMenu\\highlight_loop.xml";
constexpr const char* GAMEMENU_BOOK_ANIMATION = "screen\\GameMenu\\animations\\book.xml";
constexpr const char* FASTMENU_LAYOUT = "screen\\FastMenu\\layout.xml";
constexpr const char* FASTMENU_BEGIN = "screen\\FastMenu\\begin.xml";
constexpr const char* FASTMENU_CREDITS_LAYOUT = "screen\\credits\\layout.xml";

// What the journal tells the one scene that teaches it (scene 02). That scene's object
// installs itself for its whole life, whatever scene is current; with none installed the
// journal tells nobody. This keeps the gameplay folder free of the scene classes.
class TJournalObserver {
public:
    virtual ~TJournalObserver() = default;
    // A journal with at least one page was opened.
    virtual void OnJournalOpened() = 0;
    // The journal was closed (its buttons, or every layout going on a scene change).
    virtual void OnJournalClosed() = 0;
};

// The page name of a found task: a name holding "_p1" anywhere, or else "_p2" anywhere,
// loses its last 3 characters; any other name is returned as it is.
std::string StripJournalPageSuffix(const std::string& name);
// The layout of a journal page, "screen\Journal\" + the name without "task_" + "\layout.xml";
// "" when the name is not "task_" followed by at least one letter, digit or underscore (the
// names come from the save file, so nothing else may reach a path).
std::string JournalPageLayoutPath(const std::string& pageName);

// Loads the HUD for a scene on layer 12 with the central line empty, the item name and the
// book's highlight hidden and the highlight loop playing; then refreshes the hint button.
// A missing layout is logged.
void LoadGameMenuLayout();
// Plays the book button's flash once (a new journal page was found).
void PlayJournalBookAnimation();
// Puts a loaded layout's group on the HUD's layer 12 (the HUD, its menus and journal pages
// sit over the scene and its close-ups); nothing when the layout is not loaded.
void PutOnHudLayer(const char* path);

class TInGameMenu {
public:
    // Registers the menu's fourteen keys.
    TInGameMenu();
    // Unregisters them: a later application object in this process must not reach this one.
    virtual ~TInGameMenu();
    TInGameMenu(const TInGameMenu&) = delete;
    TInGameMenu& operator=(const TInGameMenu&) = delete;

    // Once per update step: the action label and the backdrops (nothing in editor mode).
    virtual void UpdateFrame();

    // The current scene's listener (null for none).
    void SetListener(TInGameMenuListener* listener);
    TInGameMenuListener* GetListener() const { return m_pMenuListener; }
    // The journal's observer (null for none).
    void SetJournalObserver(TJournalObserver* observer) { m_pJournalObserver = observer; }
    // Removes the observer, only when it is still this one (a destructor's call).
    void ClearJournalObserver(TJournalObserver* observer);
    TJournalObserver* GetJournalObserver() const { return m_pJournalObserver; }

    // Stores the action text (shown in the HUD) and the second text (only kept and saved).
    void SetFinalAction(const std::string& action, const std::string& actionFull);
    // A copy of the action text (the bar and the back area ask it), and the second text.
    std::string GetFinalAction() const { return m_strFinalAction; }
    const std::string& GetFinalActionFull() const { return m_strFinalActionFull; }

    // Whether the journal is open (the bar then stays out, the hint button is blocked).
    bool IsJournalOpen() const { return m_bJournalOpen; }
    // Opens the journal on its last page (the flag alone when there are no pages).
    void OpenJournal();
    // Closes the journal: its page goes and the book flashes.
    void CloseJournal();
    // The journal is closed because every layout went (a scene change).
    void MarkJournalClosed();
    // The page number, the arrows and the parts of the shown page that are not found yet.
    void RefreshJournalPage();
    // The next (1) or previous (-1) page, skipping the other part of the same task.
    void TurnJournalPage(int direction);
    // The shown page's index and its name without the part ending.
    int GetJournalPage() const { return m_iJournalPage; }
    const std::string& GetJournalPageName() const { return m_strJournalPage; }

    // Shows the fast menu; the clock stops once its opening has ended (at once when the
    // clock is paused already). A fast menu whose layout is missing does not open (logged),
    // nor does one asked for while the scene is on its way out (a scene change waits for its
    // fade-out): that change would take the menu and leave its pause behind.
    void OpenFastMenu();
    // End of the fast menu's opening: from now on the application holds the clock paused.
    void OnFastMenuShown(void* arg);
    // Whether the fast menu's layout is on show.
    bool IsFastMenuShown() const;
    // Every layout went (called after the unload): the pause follows the fast menu's layout,
    // so the flag clears and the clock runs again (once the window is active).
    void OnFastMenuUnloaded();

    // Appends the "InGameMenu" element (version, both texts in UTF-8) to the scene element.
    void SaveState(TiXmlElement* sceneElement);
    // Reads the texts back from the scene element and rebuilds the HUD.
    void LoadState(TiXmlElement* sceneElement);

    // ---- The keys, registered under their names ------------------------------------------
    // "OnExitToMenuButtonClick": the fast menu, unless the found-object window shows.
    void OnExitToMenuButtonClick(void* arg);
    // "game_menu_map_click": nothing.
    void OnMapClick(void* arg);
    // "FastMenuResume": the fast menu closes and play goes on.
    void OnFastMenuResume(void* arg);
    // "FastMenuOptions": the options dialog in place of the fast menu, the clock still held.
    void OnFastMenuOptions(void* arg);
    // "FastMenuCredits": the fast menu closes and the credits show.
    void OnFastMenuCredits(void* arg);
    // "FastMenuExit": the clock runs again and the scene leaves for the main menu.
    void OnFastMenuExit(void* arg);
    // "JOURNAL_RIGHT" / "JOURNAL_LEFT": the next or previous page.
    void OnJournalRight(void* arg);
    void OnJournalLeft(void* arg);
    // "OnMenuBookButtonClick": the journal closes when open, else opens.
    void OnMenuBookButtonClick(void* arg);
    // "OnMenuBookButtonRealEnter" / "OnMenuBookButtonRealLeave": the book's highlight shows or hides.
    void OnMenuBookButtonRealEnter(void* arg);
    void OnMenuBookButtonRealLeave(void* arg);
    // "OnMenuBookButtonCloseClick": the journal closes.
    void OnMenuBookButtonCloseClick(void* arg);
    // "OnMenuBookButtonEnter" / "OnMenuBookButtonExit": cursor kind 5, and back to 1.
    void OnMenuBookButtonEnter(void* arg);
    void OnMenuBookButtonExit(void* arg);

    // Set once the fast menu's opening has ended; while set the application holds the game
    // clock paused. A byte, as the application and the options dialog read and clear it.
    uint8_t m_bFastMenuOpen = 0;
    std::string m_strFinalAction;
    std::string m_strFinalActionFull;
    TInGameMenuListener* m_pMenuListener = nullptr;   // not owned
    int m_iJournalPage = 0;                           // index into the page list
    bool m_bJournalOpen = false;
    std::string m_strJournalPage;   // the shown page, without its part ending

private:
    // The journal's pages now (found tasks without the "_p2" entries).
    static std::vector<std::string> Pages();
    // Loads the page's layout on layer 12 (applyAll as the caller asks); a rejected name or a
    // missing file shows nothing.
    void LoadPage(const std::string& pageName, bool applyAll);
    void UnloadPage(const std::string& pageName);
    // Ends the fast menu's pause: its opening at its last frame (its end step dropped), the
    // flag cleared, the clock running again, the click sound; the layout stays.
    void EndFastMenuPause();
    // EndFastMenuPause, and the layout gone.
    void CloseFastMenu();

    TJournalObserver* m_pJournalObserver = nullptr;   // not owned
    kvKeyOwner m_Keys{"TInGameMenu"};   // the menu's callback keys
};
