// The journal of the in-game menu: its pages (one per found task, the two parts of a task
// on one page), opening, closing and turning them, and the book button that opens it.

#include "game/gameplay/hud/InGameMenu.h"

#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "platform/Debug.h"

#include <algorithm>
#include <cctype>

namespace {

// The index held inside the list: a save loaded since the journal was last shown may have
// fewer found tasks.
int ClampPage(int index, size_t count) {
    // An empty list has to be caught first, since int(count) - 1 would be -1. The 0 it gives is no
    // valid index either, so callers return on an empty list before they index. With 3 pages,
    // index 5 becomes 2.
    if (count == 0 || index < 0)
        return 0;
    return std::min(index, int(count) - 1);
}

}   // namespace

std::string StripJournalPageSuffix(const std::string& name) {
    // The mark may sit anywhere but the cut is at the end: "task_mirror_p1" and "task_mirror_p2"
    // both give "task_mirror", which is how the two parts come to share one page.
    if (name.size() >= 3 && (name.find("_p1") != std::string::npos || name.find("_p2") != std::string::npos))
        return name.substr(0, name.size() - 3);
    return name;
}

std::string JournalPageLayoutPath(const std::string& pageName) {
    static const std::string prefix = "task_";
    // "task_" alone is refused by the size test; "task_mirror" passes and ends as
    // "screen\Journal\mirror\layout.xml".
    if (pageName.size() <= prefix.size() || pageName.compare(0, prefix.size(), prefix) != 0)
        return "";
    for (size_t i = prefix.size(); i < pageName.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(pageName[i]);
        // Refusing bytes from 0x80 up first keeps the result independent of the C locale that
        // isalnum follows. Dots and backslashes fail too, so a name cannot climb out of the
        // Journal folder.
        if (c >= 0x80 || (!std::isalnum(c) && c != '_'))
            return "";
    }
    return "screen\\Journal\\" + pageName.substr(prefix.size()) + "\\layout.xml";
}

void TInGameMenu::LoadPage(const std::string& pageName, bool applyAll) {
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
    // The path is built as LoadPage built it, so the name passed here must be the stripped one the
    // page was loaded under.
    if (!path.empty() && gKvManager != nullptr)
        UnloadLayout(path.c_str());
}

void TInGameMenu::OpenJournal() {
    // The flag is set even without pages, so the next click on the book takes the closing branch
    // and clears it again.
    m_bJournalOpen = true;
    const std::vector<std::string> pages = Pages();
    if (pages.empty())
        return;
    if (m_pJournalObserver != nullptr)
        m_pJournalObserver->OnJournalOpened();
    // With 3 pages the index is 2, and RefreshJournalPage shows it as page 3.
    m_iJournalPage = int(pages.size()) - 1;
    m_strJournalPage = StripJournalPageSuffix(pages.back());
    LoadPage(m_strJournalPage, false);
    PlayJournalBookAnimation();
    // This has to follow LoadPage: the missing parts are hidden on the loaded page's own widgets.
    RefreshJournalPage();
}

void TInGameMenu::CloseJournal() {
    m_bJournalOpen = false;
    const std::vector<std::string> pages = Pages();
    // With no pages the observer is not told of the closing, just as OpenJournal did not tell it
    // of the opening.
    if (pages.empty())
        return;
    m_iJournalPage = ClampPage(m_iJournalPage, pages.size());
    m_strJournalPage = StripJournalPageSuffix(pages[size_t(m_iJournalPage)]);
    UnloadPage(m_strJournalPage);
    PlayJournalBookAnimation();
    if (m_pJournalObserver != nullptr)
        m_pJournalObserver->OnJournalClosed();
    RefreshJournalPage();
}

// Nothing is unloaded and the book does not flash, as the layouts have gone already. The observer
// is told whether or not the journal was open.
void TInGameMenu::MarkJournalClosed() {
    m_bJournalOpen = false;
    if (m_pJournalObserver != nullptr)
        m_pJournalObserver->OnJournalClosed();
}

void TInGameMenu::TurnJournalPage(int direction) {
    const std::vector<std::string> pages = Pages();
    if (pages.empty())
        return;
    const int last = int(pages.size()) - 1;
    const int from = ClampPage(m_iJournalPage, pages.size());
    m_strJournalPage = StripJournalPageSuffix(pages[size_t(from)]);
    // The old page goes before the new one loads, because at either end of the list both are the
    // same page: on the last of 3, turning right gives 3, which is brought back to 2, and that
    // page is loaded afresh.
    UnloadPage(m_strJournalPage);
    // A direction of 0 counts as backward.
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
    LoadPage(m_strJournalPage, true);
    RefreshJournalPage();
}

void TInGameMenu::RefreshJournalPage() {
    if (gKvManager == nullptr || gGameApp == nullptr)
        return;
    const std::vector<std::string> pages = Pages();
    // A number, set as it is: no sheet holds it.
    SetWidgetText("journal_pagenumber", "Text", std::to_string(m_iJournalPage + 1), KV_PROP_FORCE_REPORT);
    // The arrows are only ever hidden here; with two or more pages they stay as they are.
    if (pages.size() < 2) {
        SetWidgetVisible("journal_left", false);
        SetWidgetVisible("journal_right", false);
    }
    // A task found under its bare name has no parts to hold back, so its page shows whole.
    if (gGameApp->HasFoundTask(m_strJournalPage))
        return;
    const std::string path = JournalPageLayoutPath(m_strJournalPage);
    kvLayoutGroup* group = path.empty() ? nullptr : GetLayoutGroup(path.c_str());
    if (group == nullptr)
        return;
    for (const char* part : {"_p1", "_p2"}) {
        if (gGameApp->HasFoundTask(m_strJournalPage + part))
            continue;
        for (kvWidget* widget : group->Widgets()) {
            const std::string name = widget->GetName();
            // Both texts must be in the name. With only "task_mirror_p1" found, the "_p1" pass is
            // skipped and the "_p2" pass hides the page's "journal_" widgets that carry "_p2"; its
            // other widgets stay.
            if (name.find("journal_") != std::string::npos && name.find(part) != std::string::npos)
                widget->SetPropertyTextByName("Visible", "0", 0);
        }
    }
}

void TInGameMenu::OnMenuBookButtonClick(void* arg) {
    (void)arg;
    if (m_bJournalOpen)
        CloseJournal();
    else
        OpenJournal();
}

void TInGameMenu::OnMenuBookButtonRealEnter(void* arg) {
    (void)arg;
    SetWidgetVisible("GAMEMENU_book_highlight", true);
}

void TInGameMenu::OnMenuBookButtonRealLeave(void* arg) {
    (void)arg;
    SetWidgetVisible("GAMEMENU_book_highlight", false);
}

void TInGameMenu::OnMenuBookButtonCloseClick(void* arg) {
    (void)arg;
    CloseJournal();
}

void TInGameMenu::OnMenuBookButtonEnter(void* arg) {
    (void)arg;
    if (gGameApp != nullptr)
        GetGameCursor()->SetKind(5);
}

void TInGameMenu::OnMenuBookButtonExit(void* arg) {
    (void)arg;
    // Kind 1 is set whatever the cursor was before it entered the book; the earlier kind is not
    // remembered.
    if (gGameApp != nullptr)
        GetGameCursor()->SetKind(1);
}
