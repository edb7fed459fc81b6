// The menu's dialogs as the player meets them together: a dialog over another, the plate of
// "Change player" under a dialog and during the fade-out, a question and a rename whose list
// is clicked or retried in between, the current profile deleted or renamed, and the limit of
// seven profiles with a list longer than its lines. Each is played by clicks, keys and the
// wheel on the booted game, and checked on disk and in the drawn frame.

#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "platform/EditWidget.h"
#include "platform/IniFile.h"
#include "platform/ListWidget.h"
#include "platform/SexyAppBase.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using vftest::GameHarness;
namespace fs = std::filesystem;

// The back pictures of the dialogs (the same fill in every dialog but the credits).
constexpr uint32_t kDialogBack = 0xff203040;
constexpr uint32_t kDialogButton = 0xff305078;

class StackedDialogsTest : public ::testing::Test {
protected:
    // Boots into the main menu after its fade-in; the profile folder holds the test player
    // "Player" unless firstRun, and an empty save for each of extraProfiles.
    void Start(bool firstRun = false, const std::vector<std::string>& extraProfiles = {}) {
        // A fresh game for each case of a table; the one before ends first.
        game.reset();
        game = std::make_unique<GameHarness>();
        if (firstRun)
            game->SetPlayer("");
        for (const std::string& name : extraProfiles)
            Write(name + ".xml", "");
        ASSERT_TRUE(game->Boot());
        ASSERT_TRUE(game->RunUntilState(STATE_MAIN_MENU, 4000));
        app = game->App();
        menu = app->m_pMenu;
        ASSERT_TRUE(game->RunUntil([this] { return !menu->IsBusy(); }, "the end of the menu's fade-in", 300));
        game->Step(2);
    }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(game->ProfileFile(file), std::ios::binary) << text;
    }
    bool Exists(const std::string& file) const { return fs::exists(game->ProfileFile(file)); }
    std::string Read(const std::string& file) const {
        std::ifstream in(game->ProfileFile(file), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string StoredPlayer() const {
        return Sexy::IniReadString(game->ProfileFile("game.ini"), "Game", "PlayerName", "<none>");
    }
    Sexy::ListWidget* List() {
        kvWidget* w = FindWidget("PlayersList");
        return w ? dynamic_cast<Sexy::ListWidget*>(w->GetSexyWidget()) : nullptr;
    }
    int LineOf(const std::string& name) {
        const std::vector<std::string> lines = menu->m_SelPlr.Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == name)
                return int(i);
        return -1;
    }
    // Selects every character of the entry and types the text over it.
    void Retype(const std::string& text) {
        kvWidget* w = FindWidget("LoginName");
        auto* edit = w ? dynamic_cast<Sexy::EditWidget*>(w->GetSexyWidget()) : nullptr;
        ASSERT_NE(edit, nullptr);
        edit->mCursorPos = int(edit->GetText().size());
        edit->mHilitePos = 0;
        game->Type(text);
    }
    // The canvas point of a point given in the widget's own layout coordinates (as its
    // "Left" and "Top" are), wherever the canvas puts the layout.
    void CanvasOf(const char* widget, int layoutX, int layoutY, int* x, int* y) {
        kvWidget* w = FindWidget(widget);
        ASSERT_NE(w, nullptr) << widget;
        float left = 0, top = 0;
        w->GetSexyWidget()->GetAbsPos(&left, &top);
        *x = int(left) + layoutX - std::atoi(game->Property(widget, "Left").c_str());
        *y = int(top) + layoutY - std::atoi(game->Property(widget, "Top").c_str());
    }
    // The canvas point at the middle of a widget, or of a line of the player list.
    void CentreOf(const char* widget, int* x, int* y) {
        kvWidget* w = FindWidget(widget);
        ASSERT_NE(w, nullptr) << widget;
        float left = 0, top = 0;
        w->GetSexyWidget()->GetAbsPos(&left, &top);
        *x = int(left) + w->GetSexyWidget()->mWidth / 2;
        *y = int(top) + w->GetSexyWidget()->mHeight / 2;
    }
    void CentreOfLine(int line, int* x, int* y) {
        Sexy::ListWidget* list = List();
        ASSERT_NE(list, nullptr);
        float left = 0, top = 0;
        list->GetAbsPos(&left, &top);
        *x = int(left) + list->mWidth / 2;
        *y = int(top) + int((double(line) - list->GetScrollPosition() + 0.5) * list->GetLineHeight());
    }

    std::unique_ptr<GameHarness> game;
    GameApp* app = nullptr;
    TMenu* menu = nullptr;
};

// ---- A dialog over another -----------------------------------------------------------------

TEST_F(StackedDialogsTest, ADialogOverAnotherLiesWhollyAboveItAndTheOneBelowTakesNoClick) {
    struct Case {
        const char* name;
        std::function<void()> open;              // the lower dialog, then the upper one, by clicks
        std::vector<std::string> lowerWidgets;   // clicked at their centres while covered
        const char* lowerPicture;                // a widget of the lower dialog under the upper's back
        int pointX, pointY;                      // a point of it, in layout coordinates
        const char* upperBack;
        std::function<bool()> unchanged;   // both still open, nothing chosen or run
    };
    const Case cases[] = {
        {"the new-player entry over the player list",
         [&] {
             ASSERT_TRUE(game->Click("MENU_selectplayer"));
             ASSERT_TRUE(game->Click("SelPlr_button_new"));
         },
         {"SelPlr_button_ok", "SelPlr_button_new", "PlayersList"},
         "SelPlr_button_new",
         270,
         492,
         "Login_back",
         [&] {
             return menu->m_SelPlr.IsOpen() && menu->m_Login.IsOpen() && StoredPlayer() == "Player" &&
                    List()->GetSelect() == LineOf("Player");
         }},
        {"the delete question over the player list",
         [&] {
             ASSERT_TRUE(game->Click("MENU_selectplayer"));
             ASSERT_TRUE(game->Click("SelPlr_button_delete"));
         },
         {"SelPlr_button_ok", "SelPlr_button_new"},
         "PlayersList",
         320,
         260,
         "YN_Back1",
         [&] {
             return menu->m_SelPlr.IsOpen() && app->m_DlgYN.IsShown() && !menu->m_Login.IsOpen() &&
                    StoredPlayer() == "Player" && Exists("Player.xml") && Exists("Ann.xml");
         }},
        {"the credits over the options",
         [&] {
             ASSERT_TRUE(game->Click("MENU_options"));
             ASSERT_TRUE(game->Click("options_button_credits"));
         },
         {"options_button_ok", "options_checkbox_muteall"},
         "options_button_ok",
         590,
         560,
         "credits_back",
         [&] { return menu->m_Options.IsOpen() && game->HasWidget("credits_text") && !menu->m_Options.IsMuted(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(false, {"Ann"});
        c.open();
        game->Step(60);   // any fade-in of the upper one has ended
        ASSERT_TRUE(c.unchanged());

        // Drawn: the upper dialog's back where the lower one's widget lies under it.
        int x = 0, y = 0;
        CanvasOf(c.lowerPicture, c.pointX, c.pointY, &x, &y);
        const uint32_t back = std::string(c.upperBack) == "credits_back" ? 0xff182838 : kDialogBack;
        EXPECT_TRUE(game->PixelIs(x, y, back)) << c.upperBack << " over " << c.lowerPicture;

        for (const std::string& widget : c.lowerWidgets) {
            EXPECT_FALSE(game->Click(widget)) << widget << " is covered";
            CentreOf(widget.c_str(), &x, &y);
            if (widget == "PlayersList")
                CentreOfLine(LineOf("Ann"), &x, &y);
            game->ClickAt(x, y);
            game->Step();
            EXPECT_TRUE(c.unchanged()) << "a click on " << widget;
        }
    }
}

// ---- The delete question and the rename ------------------------------------------------------

TEST_F(StackedDialogsTest, TheDeleteQuestionDeletesTheProfileItAskedAbout) {
    struct Case {
        const char* name;
        std::function<void()> between;   // what the player does between the question and Yes
    };
    const Case cases[] = {
        {"a click on another line",
         [&] {
             int x = 0, y = 0;
             CentreOfLine(LineOf("Ann"), &x, &y);
             game->ClickAt(x, y);
         }},
        {"the up key", [&] { game->PressKey(Sexy::VK_UP_KEY); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(false, {"Ann"});
        Write("Ann.xml", "<ann/>");
        ASSERT_TRUE(game->Click("MENU_selectplayer"));
        ASSERT_TRUE(game->ClickListLine("PlayersList", LineOf("Player")));
        ASSERT_TRUE(game->Click("SelPlr_button_delete"));
        ASSERT_EQ(game->Property("YN_Text", "Text"), "Player");
        c.between();
        ASSERT_TRUE(game->Click("YN_button_yes"));
        game->Step();
        EXPECT_FALSE(Exists("Player.xml")) << "the profile asked about is deleted";
        EXPECT_EQ(Read("Ann.xml"), "<ann/>") << "the other one is kept";
        EXPECT_EQ(menu->m_SelPlr.Lines(), (std::vector<std::string>{"Ann"}));
    }
}

TEST_F(StackedDialogsTest, ARenameRetriedAfterARefusalRenamesTheProfileItWasOpenedFor) {
    struct Case {
        const char* name;
        std::vector<std::string> tries;   // typed over the entry, each followed by OK
    };
    const Case cases[] = {
        {"a taken name, then a free one", {"Bob", "Cat"}},
        {"a blank name, then a free one", {"   ", "Cat"}},
        {"a name no profile may have, then a free one", {"game", "Cat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(false, {"Ann", "Bob"});
        Write("Ann.xml", "<ann/>");
        Write("Bob.xml", "<bob/>");
        ASSERT_TRUE(game->Click("MENU_selectplayer"));
        ASSERT_TRUE(game->ClickListLine("PlayersList", LineOf("Ann")));
        ASSERT_TRUE(game->Click("SelPlr_button_edit"));
        for (const std::string& name : c.tries) {
            Retype(name);
            ASSERT_TRUE(game->Click("Login_renamebutton_ok"));
            game->Step();
        }
        EXPECT_FALSE(menu->m_Login.IsOpen());
        EXPECT_FALSE(Exists("Ann.xml"));
        EXPECT_EQ(Read("Cat.xml"), "<ann/>") << "Ann's save moved";
        EXPECT_EQ(Read("Bob.xml"), "<bob/>") << "Bob's save untouched";
        EXPECT_EQ(menu->m_SelPlr.Lines(), (std::vector<std::string>{"Cat", "Bob", "Player"}));
    }
}

// ---- The current profile deleted or renamed --------------------------------------------------

TEST_F(StackedDialogsTest, TheCurrentProfileDeletedOrRenamedStaysSoAfterTheWindowCloses) {
    struct Case {
        const char* name;
        std::function<void()> act;   // in the open list, on the current player's line
        const char* stored;          // "game.ini" at once
    };
    const Case cases[] = {
        {"deleted",
         [&] {
             ASSERT_TRUE(game->Click("SelPlr_button_delete"));
             ASSERT_TRUE(game->Click("YN_button_yes"));
         },
         ""},
        {"renamed",
         [&] {
             ASSERT_TRUE(game->Click("SelPlr_button_edit"));
             Retype("Pat");
             ASSERT_TRUE(game->Click("Login_renamebutton_ok"));
         },
         "Pat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(false, {"Ann"});
        ASSERT_TRUE(game->Click("MENU_selectplayer"));
        ASSERT_TRUE(game->ClickListLine("PlayersList", LineOf("Player")));
        c.act();
        game->Step();
        EXPECT_EQ(StoredPlayer(), c.stored);
        EXPECT_EQ(menu->GetPlayerName(), c.stored);
        // The window closes before the list's OK; the next run never brings "Player" back.
        game->RequestClose();
        game->SetPlayer("");   // the restart finds the folder as the game left it
        ASSERT_TRUE(game->Restart());
        ASSERT_TRUE(game->RunUntilState(STATE_MAIN_MENU, 4000));
        menu = game->App()->m_pMenu;
        ASSERT_TRUE(game->RunUntil([this] { return !menu->IsBusy(); }, "the menu's fade-in", 300));
        EXPECT_EQ(menu->GetPlayerName(), c.stored);
        EXPECT_FALSE(Exists("Player.xml"));
        EXPECT_FALSE(Exists("Player.ini"));
    }
}

// ---- "Change player" ---------------------------------------------------------------------------

TEST_F(StackedDialogsTest, ChangePlayerTakesNoClickUnderADialogOrWhileTheMenuFadesOut) {
    struct Case {
        const char* name;
        std::function<void()> before;   // what is up when the plate is clicked
        std::function<void()> after;    // how the player gets back to the menu
    };
    const Case cases[] = {
        {"under the options", [&] { ASSERT_TRUE(game->Click("MENU_options")); },
         [&] { ASSERT_TRUE(game->Click("options_button_ok")); }},
        {"under the exit question", [&] { ASSERT_TRUE(game->Click("MENU_exit")); },
         [&] { ASSERT_TRUE(game->Click("YN_button_no")); }},
        {"during the fade-out of a new game",
         [&] {
             ASSERT_TRUE(game->Click("MENU_play"));
             game->Step(40);
             ASSERT_TRUE(game->Click("difficulty_OK"));
             game->Step(5);
             ASSERT_TRUE(menu->IsBusy()) << "the fade-out runs";
         },
         [&] {
             ASSERT_TRUE(game->RunUntilState(STATE_INTRO2, 300));
             app->SetState(STATE_MAIN_MENU);
             ASSERT_TRUE(game->RunUntil([this] { return !menu->IsBusy(); }, "the menu's fade-in", 300));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(false, {"Bob"});
        Write("Bob.ini", "[Game]\nMusic Volume=30\nWindowed=1\n");
        const std::string bobSettings = Read("Bob.ini");
        c.before();
        int x = 0, y = 0;
        CentreOf("MENU_selectplayer", &x, &y);
        game->ClickAt(x, y);
        game->Step();
        EXPECT_FALSE(menu->m_SelPlr.IsOpen());
        EXPECT_FALSE(game->HasWidget("PlayersList"));
        c.after();
        game->Step(2);
        EXPECT_FALSE(menu->m_SelPlr.IsOpen());
        EXPECT_EQ(game->Property("MENU_playername", "Visible"), "1") << "the name shows in the menu again";
        EXPECT_EQ(menu->GetPlayerName(), "Player");
        EXPECT_EQ(Read("Bob.ini"), bobSettings) << "another player's settings are never touched";
        // Nothing up: the plate opens the list.
        ASSERT_TRUE(game->Click("MENU_selectplayer"));
        EXPECT_TRUE(menu->m_SelPlr.IsOpen());
    }
}

// ---- Seven profiles ----------------------------------------------------------------------------

TEST_F(StackedDialogsTest, AFirstRunWithSevenSavesOnDiskOpensTheListAndMakesNoEighth) {
    Start(true, {"A1", "A2", "A3", "A4", "A5", "A6", "A7"});
    EXPECT_FALSE(menu->m_Login.IsOpen()) << "the first-player entry would make an eighth";
    ASSERT_TRUE(menu->m_SelPlr.IsOpen());
    if (menu->m_Login.IsOpen()) {
        Retype("Eighth");
        EXPECT_TRUE(game->Click("Login_button_ok"));
    }
    EXPECT_FALSE(Exists("Eighth.xml"));
    ASSERT_TRUE(game->Click("SelPlr_button_new"));
    EXPECT_FALSE(menu->m_Login.IsOpen()) << "seven profiles: New does nothing";
    ASSERT_TRUE(game->ClickListLine("PlayersList", 2));
    ASSERT_TRUE(game->Click("SelPlr_button_ok"));
    EXPECT_EQ(StoredPlayer(), "A3");
    EXPECT_EQ(game->Property("MENU_playername", "Text"), "A3");
}

TEST_F(StackedDialogsTest, AListLongerThanItsLinesScrollsByTheWheelAndTheArrowKeys) {
    // Saves copied in by hand: more than the list has lines for.
    Start(false, {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"});
    ASSERT_TRUE(game->Click("MENU_selectplayer"));
    Sexy::ListWidget* list = List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetLineCount(), 9);
    ASSERT_EQ(list->GetPageSize(), 7);
    EXPECT_EQ(list->GetSelect(), 8) << "the current player, last by name";
    EXPECT_TRUE(game->ClickListLine("PlayersList", 8)) << "the current player's line is on show";
    EXPECT_FALSE(game->ClickListLine("PlayersList", 0)) << "above the first line on show";

    game->App()->InputMouseWheel(1);   // a notch away from the player
    game->App()->InputMouseWheel(1);
    game->Step();
    ASSERT_TRUE(game->ClickListLine("PlayersList", 0));
    EXPECT_EQ(list->GetSelect(), 0);
    game->App()->InputMouseWheel(-5);
    EXPECT_EQ(list->GetScrollPosition(), 2.0) << "held to the last full page";
    game->App()->InputMouseWheel(5);
    EXPECT_EQ(list->GetScrollPosition(), 0.0);

    // The keys walk the selection and keep it in view.
    game->PressKey(Sexy::VK_UP_KEY);
    EXPECT_EQ(list->GetSelect(), 0);
    for (int i = 0; i < 8; ++i)
        game->PressKey(Sexy::VK_DOWN_KEY);
    EXPECT_EQ(list->GetSelect(), 8);
    EXPECT_EQ(list->GetScrollPosition(), 2.0);
    game->PressKey(Sexy::VK_DOWN_KEY);
    EXPECT_EQ(list->GetSelect(), 8);
    for (int i = 0; i < 8; ++i)
        game->PressKey(Sexy::VK_UP_KEY);
    EXPECT_EQ(list->GetSelect(), 0);
    EXPECT_EQ(list->GetScrollPosition(), 0.0);
    for (int i = 0; i < 8; ++i)
        game->PressKey(Sexy::VK_DOWN_KEY);
    game->Step();
    // Drawn: the selected line's picture in the list's last line, none below the list.
    int x = 0, y = 0;
    CentreOfLine(8, &x, &y);
    const uint32_t selected = game->PixelAt(x - 150, y);
    int belowX = 0, belowY = 0;
    CanvasOf("PlayersList", 320, 214 + 240 + 12, &belowX, &belowY);
    EXPECT_NE(selected, game->PixelAt(belowX, belowY));
    EXPECT_TRUE(game->PixelIs(belowX, belowY, kDialogBack)) << "no line is drawn below the list";
    ASSERT_TRUE(game->Click("SelPlr_button_ok"));
    EXPECT_EQ(StoredPlayer(), "Player");
}

// ---- What the dialogs look like ------------------------------------------------------------------

TEST_F(StackedDialogsTest, TheDialogsAreOpaqueOverTheMenuAndTheDifficultyOkIsAButton) {
    struct Case {
        const char* name;
        const char* open;     // the menu button that opens the dialog
        const char* widget;   // a widget of the dialog
        int pointX, pointY;   // a point of it over a menu button, in layout coordinates
        uint32_t colour;
    };
    const Case cases[] = {
        {"the difficulty's back over Exit", "MENU_play", "difficulty_back", 620, 560, kDialogBack},
        {"the difficulty's OK on its plate", "MENU_play", "difficulty_OK", 440, 540, kDialogButton},
        {"the exit question's back over Options", "MENU_exit", "YN_Back1", 400, 440, kDialogBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        ASSERT_TRUE(game->Click(c.open));
        game->Step(60);
        int x = 0, y = 0;
        CanvasOf(c.widget, c.pointX, c.pointY, &x, &y);
        EXPECT_TRUE(game->PixelIs(x, y, c.colour));
    }
}

}   // namespace
