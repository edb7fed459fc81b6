// The menu dialogs over the booted game on a temporary profile folder, each opened by its
// Show and driven by clicks on its named widgets, with the files on disk checked after each
// step: the message boxes, the name entry and the player list, the options, the difficulty.

#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "platform/Checkbox.h"
#include "platform/EditWidget.h"
#include "platform/IniFile.h"
#include "platform/ListWidget.h"
#include "platform/Slider.h"
#include "services/SoundEngine.h"
#include "tests/support/AudioMeasure.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlainScenes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using vftest::GameHarness;
namespace fs = std::filesystem;

// A callback that counts its runs and its destruction.
struct Counter : TkvFunctorBase {
    // Both point at counts owned by the test. Locals of a test body go before the fixture's game,
    // so a box holding a Counter has to be answered or replaced before the body ends, or a late
    // destructor would write to a dead variable.
    int* runs;
    int* freed;
    Counter(int* r, int* f) : runs(r), freed(f) {}
    ~Counter() override { ++*freed; }
    void Invoke(void*) override { ++*runs; }
};

// Booting sits in Start and not in SetUp so that a test can first write files into the profile
// folder or choose a first run. Until Start has run, app and menu are null. A failed ASSERT inside
// Start or another helper leaves that helper alone; the test body goes on.
class DialogsTest : public ::testing::Test {
protected:
    // Boots into the main menu; the profile folder holds the test player "Player" unless
    // firstRun, and the files of extraProfiles.
    void Start(bool firstRun = false, const std::vector<std::string>& extraProfiles = {}) {
        if (firstRun)
            game.SetPlayer("");
        // An empty save is enough to make a profile: the player list goes by the names of the
        // ".xml" files. These are written before Boot, so the game finds them from its first look
        // at the folder.
        for (const std::string& name : extraProfiles)
            Write(name + ".xml", "");
        game.SetSceneFactory(vftest::PlainScenes);
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU, 4000));
        app = game.App();
        menu = app->m_pMenu;
        game.Step(2);
    }
    void Write(const std::string& file, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the bytes are in the
        // file before the next call reads it. An existing file is emptied first, and binary mode
        // keeps line ends as given.
        std::ofstream(game.ProfileFile(file), std::ios::binary) << text;
    }
    bool Exists(const std::string& file) const { return fs::exists(game.ProfileFile(file)); }
    std::string Read(const std::string& file) const {
        // A missing file reads as "", the same as an empty one, so a test that expects an empty
        // file has to ask Exists as well.
        std::ifstream in(game.ProfileFile(file), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Setting(const std::string& file, const std::string& key) const {
        return Sexy::IniReadString(game.ProfileFile(file), "Game", key, "<none>");
    }
    std::string StoredPlayer() const { return Setting("game.ini", "PlayerName"); }
    template <class T>
    T* Control(const char* name) {
        // Null both when no widget has that name and when its framework control is of another
        // class, so a wrong name and a wrong type look alike to the caller.
        kvWidget* w = FindWidget(name);
        return w ? dynamic_cast<T*>(w->GetSexyWidget()) : nullptr;
    }
    Sexy::EditWidget* Entry() { return Control<Sexy::EditWidget>("LoginName"); }
    Sexy::ListWidget* List() { return Control<Sexy::ListWidget>("PlayersList"); }
    // Selects every character of the entry and types the text over it.
    void Retype(const std::string& text) {
        Sexy::EditWidget* edit = Entry();
        ASSERT_NE(edit, nullptr);
        // The selection runs between the cursor and mHilitePos, so end and 0 cover the whole text
        // and the first typed character replaces it. With an empty field both are 0, nothing is
        // selected and the text is simply typed.
        edit->mCursorPos = int(edit->GetText().size());
        edit->mHilitePos = 0;
        game.Type(text);
    }
    ::testing::AssertionResult ClickLine(const std::string& text) {
        // The match is exact, including case, and the line's index in Lines() is used as its index
        // in the list widget, so the two must stay in the same order.
        const std::vector<std::string> lines = menu->m_SelPlr.Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == text)
                return game.ClickListLine("PlayersList", int(i));
        return ::testing::AssertionFailure() << "no line " << text;
    }
    int Alpha(const char* widget) const {
        // The property is text such as "0xffffffff" with alpha in the top byte: base 16 accepts
        // the "0x", and the shift by 24 leaves 255. "0x7fffffff" gives 127. An empty property
        // gives 0, which looks the same as fully transparent.
        return int(std::strtoul(game.Property(widget, "AnimColor").c_str(), nullptr, 16) >> 24);
    }

    GameHarness game;
    GameApp* app = nullptr;
    TMenu* menu = nullptr;
};

// ---- Message boxes ---------------------------------------------------------------------------

TEST_F(DialogsTest, TheOkBoxFadesInOverHalfASecondOfGameTimeAndRunsItsCallbackOnce) {
    Start();
    int runs = 0, freed = 0;
    app->m_DlgOK.Show("Hello", new Counter(&runs, &freed));
    EXPECT_EQ(game.Property("OK_Text", "Text"), "Hello");
    EXPECT_EQ(Alpha("OK_Text"), 0) << "fully transparent at first";
    // Thirty steps would carry the fade past its middle if it followed real passes instead of the
    // game clock, so an alpha still at 0 shows that the pause holds it.
    SetGamePaused(true);
    game.Step(30);
    EXPECT_EQ(Alpha("OK_button_ok"), 0) << "the fade waits while the clock is paused";
    SetGamePaused(false);
    // A step is 0.01 s of game time, so 25 steps are half of the 0.5 s fade: 255 * 0.5 is about
    // 127. One step changes alpha by about 5, so the tolerance of 4 does not let the fade be a
    // whole step early or late.
    game.Step(25);
    EXPECT_NEAR(Alpha("OK_back"), 127, 4) << "half transparent after 0.25 s";
    // 25 + 26 = 51 steps, one more than the 50 that the fade takes, so that it has surely reached
    // its end value.
    game.Step(26);
    EXPECT_EQ(game.Property("OK_back", "AnimColor"), "0xffffffff");
    ASSERT_TRUE(game.Click("OK_button_ok"));
    game.Step();
    EXPECT_FALSE(app->m_DlgOK.IsShown());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(freed, 1);
}

TEST_F(DialogsTest, EachYesNoKindShowsOnlyItsOwnQuestion) {
    Start();
    // Indexed by the kind passed to Show, so the order here must follow the kinds' numbers: 0 asks
    // about deleting a player, 1 about leaving, 2 about the tutorial.
    const char* texts[] = {"YN_TextDelPlr", "YN_TextExit", "YN_TextTutorial"};
    for (int kind = 0; kind < 3; ++kind) {
        // Both callbacks are null here, and the No button must still close the box. The name is
        // given for kind 0 alone; the other questions need no text beside their own.
        app->m_DlgYN.Show(kind, kind == 0 ? "Bob" : "", nullptr, nullptr);
        game.Step();
        EXPECT_EQ(game.Property("YN_Back1", "Visible"), "1");
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(game.Property(texts[other], "Visible"), other == kind ? "1" : "0") << kind << " " << other;
        EXPECT_EQ(game.Property("YN_Text", "Text"), kind == 0 ? "Bob" : "");
        ASSERT_TRUE(game.Click("YN_button_no"));
        game.Step();
        EXPECT_FALSE(app->m_DlgYN.IsShown());
    }
}

TEST_F(DialogsTest, ABoxShownAgainFromItsOwnCallbackKeepsTheNewCallbacks) {
    Start();
    int firstRuns = 0, secondNo = 0, freed = 0, unused = 0;
    struct ShowAgain : TkvFunctorBase {
        GameApp* app;
        int* runs;
        int* secondNo;
        int* freed;
        int* unused;
        void Invoke(void*) override {
            ++*runs;
            // Runs while the box is still inside this object's Invoke. The box must neither free
            // this object before Invoke returns nor, once it has returned, free the two new
            // callbacks in place of the old pair.
            app->m_DlgYN.Show(1, "Again?", new Counter(unused, freed), new Counter(secondNo, freed));
        }
        ~ShowAgain() override { ++*freed; }
    };
    auto* again = new ShowAgain();
    again->app = app;
    again->runs = &firstRuns;
    again->secondNo = &secondNo;
    again->freed = &freed;
    again->unused = &unused;
    // The running total in freed goes: 2 after Yes (this pair), 4 after the No that answers the
    // pair made by ShowAgain, 5 when the second of two Shows in a row replaces the first, and 6
    // after the last Answer. The unused count stays 0 because no Counter given as the Yes callback
    // is ever run.
    app->m_DlgYN.Show(2, "Tutorial?", again, new Counter(&unused, &freed));
    game.Step();
    ASSERT_TRUE(game.Click("YN_button_yes"));
    game.Step();
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(freed, 2) << "both first callbacks are freed after the button";
    ASSERT_TRUE(app->m_DlgYN.IsShown()) << "the callback showed the box again";
    EXPECT_EQ(app->m_DlgYN.GetKind(), 1);
    ASSERT_TRUE(game.Click("YN_button_no"));
    game.Step();
    EXPECT_EQ(secondNo, 1);
    EXPECT_EQ(unused, 0);
    EXPECT_EQ(freed, 4);
    // Shown twice without an answer: the replaced callbacks are freed at once.
    app->m_DlgYN.Show(0, "a", new Counter(&unused, &freed), nullptr);
    app->m_DlgYN.Show(0, "b", new Counter(&unused, &freed), nullptr);
    EXPECT_EQ(freed, 5);
    app->m_DlgYN.Answer(false);
    EXPECT_EQ(freed, 6);
}

// ---- Name entry ------------------------------------------------------------------------------

TEST_F(DialogsTest, TheFirstRunStoresTheTidiedNameWithAnEmptySaveAndTheCurrentSettings) {
    Start(true);
    EXPECT_FALSE(Exists("game.ini"));
    EXPECT_TRUE(menu->m_Login.GetSettingsFilePath().empty()) << "no player, no settings file";
    EXPECT_TRUE(app->mIsWindowed) << "the harness keeps its window without a player";
    menu->m_Login.Show(LOGIN_FIRST_PLAYER);
    game.Step();
    ASSERT_TRUE(menu->m_Login.IsOpen());
    EXPECT_EQ(game.Property("LoginName", "Text"), "Enter your name");
    EXPECT_EQ(game.Property("Login_welcome_text", "Visible"), "1");
    EXPECT_EQ(game.Property("Login_renamebutton_ok", "Visible"), "0");
    int start = 0, end = 0;
    Entry()->GetSelection(&start, &end);
    EXPECT_EQ(end - start, 15) << "the prompt is selected, so typing replaces it";
    ASSERT_TRUE(game.Click("LoginName"));
    EXPECT_EQ(Entry()->GetText(), "") << "a press on the prompt empties the field";
    // Tidying drops the outer blanks and shrinks the inner run to one, so "  Ann  Lee " becomes
    // "Ann Lee". The tidied form names the files as well as the player.
    game.Type("  Ann  Lee ");
    ASSERT_TRUE(game.Click("Login_button_ok"));
    game.Step();
    EXPECT_FALSE(menu->m_Login.IsOpen());
    EXPECT_EQ(menu->m_Login.GetPlayerName(), "Ann Lee");
    EXPECT_EQ(StoredPlayer(), "Ann Lee");
    ASSERT_TRUE(Exists("Ann Lee.xml"));
    EXPECT_EQ(Read("Ann Lee.xml"), "");
    EXPECT_EQ(Setting("Ann Lee.ini", "Windowed"), "1");
    EXPECT_EQ(Setting("Ann Lee.ini", "CustomCursor"), "1");
    EXPECT_NE(Setting("Ann Lee.ini", "Music Volume"), "<none>");
    EXPECT_EQ(menu->m_Login.GetSettingsFilePath(), game.ProfileFile("Ann Lee.ini"));
    // With a player the first-player entry no longer opens.
    menu->m_Login.Show(LOGIN_FIRST_PLAYER);
    EXPECT_FALSE(menu->m_Login.IsOpen());
}

TEST_F(DialogsTest, TheEntryTakesOnlyWhatANameMayHold) {
    Start();
    menu->m_Login.Show(LOGIN_NEW_PLAYER);
    game.Step();
    // The listener is asked directly, so the character and text rules are checked apart from the
    // key handling; the typing and pasting further down go through the whole path.
    Sexy::EditListener* listener = Entry()->mListener;
    // The small numbers are the control characters for copy (3), paste (22), cut (24), undo (26)
    // and Backspace (8). The edit field receives them as characters, so a filter that let through
    // just letters, digits and blanks would switch those commands off.
    struct CharCase {
        char c;
        bool allowed;
    } chars[] = {
        {'a', true}, {'Z', true}, {'7', true}, {' ', true}, {3, true}, {22, true}, {24, true}, {26, true},
        {8, true}, {'.', false}, {'/', false}, {'\\', false}, {'-', false}, {'_', false}, {'\t', false},
        {char(0xe9), false}, {'\x7f', false},
    };
    // The cast makes a failure print char(0xe9) as 233; where char is signed, a plain int would
    // show a negative number.
    for (const CharCase& c : chars)
        EXPECT_EQ(listener->AllowEditChar(0, c.c), c.allowed) << int(static_cast<unsigned char>(c.c));
    EXPECT_FALSE(listener->AllowEditTextChange(0, "Enter your name")) << "the prompt";
    EXPECT_FALSE(listener->AllowEditTextChange(0, "xEnter your namex"));
    EXPECT_TRUE(listener->AllowEditTextChange(0, "ABCDEFGHIJKL"));
    EXPECT_FALSE(listener->AllowEditTextChange(0, "ABCDEFGHIJKLM")) << "13 characters";

    Retype("ABCDEFGHIJKLM");
    EXPECT_EQ(Entry()->GetText(), "ABCDEFGHIJKL") << "the thirteenth character cannot be typed";
    Retype("Eve");
    // The text that the paste would produce is judged as a whole. It is refused as a whole too:
    // the permitted "x" is not picked out of "../x", and the field keeps "Eve".
    game.App()->GetHeadlessBackend()->mClipboard = "../x";
    game.Type("\x16");
    EXPECT_EQ(Entry()->GetText(), "Eve") << "a pasted path is refused";
    game.Type("\x08\x08\x08");
    EXPECT_EQ(Entry()->GetText(), "") << "Backspace works";

    // Names the file system must never see: nothing is created and the entry stays open.
    for (const char* name : {"GAME", "game", "  "}) {
        // A player called "game" would have "game.ini" as settings file, which is the file that
        // stores the current player's name, hence the refusal in either case. The two blanks tidy
        // to an empty name.
        Retype(name);
        ASSERT_TRUE(game.Click("Login_button_ok"));
        EXPECT_TRUE(menu->m_Login.IsOpen()) << name;
    }
    EXPECT_FALSE(Exists("GAME.xml"));
    EXPECT_FALSE(Exists("game.xml"));
    // Enter runs OK.
    Retype("Eve");
    game.Type("\r");
    EXPECT_FALSE(menu->m_Login.IsOpen());
    EXPECT_TRUE(Exists("Eve.xml"));
}

TEST_F(DialogsTest, ABadStoredNameCountsAsNoPlayer) {
    // Start is not used because "game.ini" must hold a hand-written name when the game boots.
    // Taken as it stands, "../etc/x" would lead the save path out of the profile folder; instead
    // the name and the path both come back empty.
    game.SetPlayer("");
    Write("game.ini", "[Game]\nPlayerName=../etc/x\n");
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.Boot());
    EXPECT_EQ(game.App()->m_pMenu->m_Login.GetPlayerName(), "");
    EXPECT_EQ(game.App()->m_pMenu->m_Login.GetSaveFilePath(), "");
}

TEST_F(DialogsTest, ANewPlayerNamedLikeAProfileInOtherCaseIsRefusedWithTheMessage) {
    Start();
    menu->m_Login.Show(LOGIN_NEW_PLAYER);
    game.Step();
    EXPECT_EQ(game.Property("Login_newplayer_text", "Visible"), "1");
    Retype("pLAYER");
    ASSERT_TRUE(game.Click("Login_button_ok"));
    // The refusal leaves the entry open for another try, and neither a file nor the stored player
    // changes. Where the file system ignores case, "pLAYER.xml" and "Player.xml" would be one and
    // the same save.
    EXPECT_EQ(app->m_HintWindow.GetHintBoxText(), "Such profile already exists...");
    EXPECT_TRUE(menu->m_Login.IsOpen());
    EXPECT_FALSE(Exists("pLAYER.xml"));
    EXPECT_EQ(StoredPlayer(), "Player");
}

// ---- Player list -----------------------------------------------------------------------------

TEST_F(DialogsTest, TheListShowsValidProfilesSortedWithTheCurrentPlayerSelected) {
    // Four files that must not be listed: a suffix in the wrong case, the reserved name, a name
    // with a dot in it and a file that is no save.
    Write("Carl.XML", "");
    Write("game.xml", "");
    Write("x.y.xml", "");
    Write("notes.txt", "");
    Start(false, {"bob", "Alice", "zed"});
    menu->m_SelPlr.Show();
    game.Step();
    EXPECT_TRUE(menu->m_SelPlr.IsOpen());
    // Sorted without regard to case: by plain character codes "Player" would come before "bob".
    // That puts the current player at index 2, which is the line selected.
    EXPECT_EQ(menu->m_SelPlr.Lines(), (std::vector<std::string>{"Alice", "bob", "Player", "zed"}));
    EXPECT_EQ(List()->GetSelect(), 2);
    EXPECT_TRUE(TSelPlr::ProfileExists("ALICE"));
    EXPECT_FALSE(TSelPlr::ProfileExists("Carl")) << "the suffix is the game's own \".xml\"";
    EXPECT_FALSE(TSelPlr::ProfileExists("game"));
}

TEST_F(DialogsTest, RenamingMovesBothFilesAndTheLineButKeepsTheCurrentPlayer) {
    Start(false, {"bob"});
    // Start made this save empty; giving it content shows that the rename moves the file and does
    // not just create a new empty one.
    Write("bob.xml", "<save/>");
    Write("bob.ini", "[Game]\nMusic Volume=40\n");
    menu->m_SelPlr.Show();
    game.Step();
    ASSERT_TRUE(ClickLine("bob"));
    ASSERT_TRUE(game.Click("SelPlr_button_edit"));
    game.Step();
    ASSERT_TRUE(menu->m_Login.IsOpen());
    EXPECT_EQ(menu->m_Login.GetMode(), LOGIN_RENAME);
    EXPECT_EQ(Entry()->GetText(), "bob");
    EXPECT_FALSE(Entry()->HasSelection()) << "a rename edits the name in place";
    EXPECT_EQ(game.Property("Login_button_ok", "Visible"), "0");
    game.Type("\x08\x08\x08Rob");
    ASSERT_TRUE(game.Click("Login_renamebutton_ok"));
    game.Step();
    EXPECT_FALSE(menu->m_Login.IsOpen());
    EXPECT_FALSE(Exists("bob.xml"));
    EXPECT_FALSE(Exists("bob.ini"));
    EXPECT_EQ(Read("Rob.xml"), "<save/>");
    EXPECT_EQ(Setting("Rob.ini", "Music Volume"), "40");
    // The list is not sorted again after a rename: in sorted order "Player" would come before
    // "Rob".
    EXPECT_EQ(menu->m_SelPlr.Lines(), (std::vector<std::string>{"Rob", "Player"})) << "renamed in its place";
    EXPECT_EQ(StoredPlayer(), "Player");
    EXPECT_EQ(menu->m_Login.GetPlayerName(), "Player");

    // Cancel leaves everything as it was.
    ASSERT_TRUE(ClickLine("Rob"));
    ASSERT_TRUE(game.Click("SelPlr_button_edit"));
    ASSERT_TRUE(game.Click("Login_renamebutton_cancel"));
    EXPECT_FALSE(menu->m_Login.IsOpen());
    EXPECT_TRUE(Exists("Rob.xml"));
}

TEST_F(DialogsTest, ARenameThatCannotMoveAFileIsLoggedAndReplacesNothing) {
    Start(false, {"bob"});
    // Without a "Rob.xml" beside it this file makes no profile, so the name "Rob" is accepted and
    // the trouble comes later, when the settings file is to be moved onto it. The save has a free
    // target and moves all the same.
    Write("Rob.ini", "[Game]\nMusic Volume=12\n");   // left over, without a save
    menu->m_SelPlr.Show();
    game.Step();
    ASSERT_TRUE(ClickLine("bob"));
    ASSERT_TRUE(game.Click("SelPlr_button_edit"));
    game.Type("\x08\x08\x08Rob");
    ASSERT_TRUE(game.Click("Login_renamebutton_ok"));
    EXPECT_TRUE(Exists("Rob.xml"));
    EXPECT_EQ(Setting("Rob.ini", "Music Volume"), "12") << "never overwritten";
    EXPECT_TRUE(game.LogContains("cannot rename " + game.ProfileFile("bob.ini")));
}

TEST_F(DialogsTest, NewPlayersStopAtSevenProfiles) {
    // Five extra profiles and the harness's "Player" make six, one below the limit, so New works
    // exactly once more.
    Start(false, {"A1", "A2", "A3", "A4", "A5"});
    menu->m_SelPlr.Show();
    game.Step();
    ASSERT_EQ(menu->m_SelPlr.Lines().size(), 6u);
    ASSERT_TRUE(game.Click("SelPlr_button_new"));
    game.Step();
    ASSERT_TRUE(menu->m_Login.IsOpen()) << "six profiles: the entry opens";
    Retype("Seventh");
    ASSERT_TRUE(game.Click("Login_button_ok"));
    game.Step();
    EXPECT_TRUE(Exists("Seventh.xml"));
    EXPECT_EQ(menu->m_SelPlr.Lines().back(), "Seventh");
    EXPECT_EQ(List()->GetSelect(), 6) << "the new line is selected";
    EXPECT_EQ(StoredPlayer(), "Player") << "a new player is not yet the current one";
    ASSERT_TRUE(game.Click("SelPlr_button_new"));
    EXPECT_FALSE(menu->m_Login.IsOpen()) << "seven profiles: New does nothing";
}

TEST_F(DialogsTest, DeletingTheLastProfileAsksThenOpensTheNewPlayerEntry) {
    Start();
    menu->m_SelPlr.Show();
    game.Step();
    ASSERT_TRUE(game.Click("SelPlr_button_delete"));
    game.Step();
    ASSERT_TRUE(app->m_DlgYN.IsShown());
    EXPECT_EQ(app->m_DlgYN.GetKind(), YN_DELETE_PLAYER);
    EXPECT_EQ(game.Property("YN_Text", "Text"), "Player");
    EXPECT_TRUE(Exists("Player.xml")) << "nothing before the answer";
    ASSERT_TRUE(game.Click("YN_button_yes"));
    game.Step();
    EXPECT_FALSE(Exists("Player.xml"));
    EXPECT_FALSE(Exists("Player.ini"));
    EXPECT_TRUE(menu->m_SelPlr.Lines().empty());
    EXPECT_TRUE(menu->m_Login.IsOpen());
    EXPECT_EQ(menu->m_Login.GetMode(), LOGIN_NEW_PLAYER);
    EXPECT_EQ(StoredPlayer(), "") << "the current player deleted: no current player, written at once";
}

TEST_F(DialogsTest, ADeleteThatFailsIsLoggedAndTheListKeepsWhatIsOnDisk) {
    Start(false, {"bob"});
    menu->m_SelPlr.Show();
    game.Step();
    ASSERT_TRUE(ClickLine("bob"));
    // The save is replaced by a folder of that name: no file delete can remove it.
    fs::remove(game.ProfileFile("bob.xml"));
    fs::create_directory(game.ProfileFile("bob.xml"));
    menu->m_SelPlr.OnDeleteClick();
    ASSERT_TRUE(game.Click("YN_button_yes"));
    EXPECT_TRUE(game.LogContains("cannot delete " + game.ProfileFile("bob.xml")));
    EXPECT_EQ(menu->m_SelPlr.Lines(), (std::vector<std::string>{"bob", "Player"}));
}

TEST_F(DialogsTest, ChoosingAProfileLoadsItsSettingsAndRebuildsTheScenes) {
    Start(false, {"Zed"});
    Write("Zed.ini", "[Game]\nMusic Volume=30\nWindowed=1\nMuteAll=1\n");
    // A scene is entered first so that there is a current screen that the change of player has to
    // take away.
    app->SetState(STATE_SCREEN_01);
    game.Step();
    ASSERT_NE(app->m_pCurScreen, nullptr);
    menu->m_SelPlr.Show();
    game.Step();
    ASSERT_TRUE(ClickLine("Zed"));
    ASSERT_TRUE(game.Click("SelPlr_button_ok"));
    // Checked before the test steps again: the scene is destroyed with the change of profile, and
    // a pass run with the old pointer would use freed memory.
    EXPECT_EQ(app->m_pCurScreen, nullptr) << "the current screen went with its scene";
    game.Step(3);
    EXPECT_FALSE(menu->m_SelPlr.IsOpen());
    EXPECT_FALSE(game.HasWidget("PlayersList"));
    EXPECT_EQ(StoredPlayer(), "Zed");
    // The stored 30 arrives as 0.3 although MuteAll=1 is loaded too: muting leaves the group's
    // volume alone, so the level is still there when the sound comes back.
    EXPECT_FLOAT_EQ(SndGetGroupVolume(VOLUME_MUSIC), 0.3f);
    EXPECT_TRUE(menu->m_Options.IsMuted());
    EXPECT_EQ(Setting("Zed.ini", "CustomCursor"), "1") << "saved back with every key";
}

// ---- Options ---------------------------------------------------------------------------------

TEST_F(DialogsTest, OptionsApplyLiveAndAreSavedOnOk) {
    Start();
    menu->m_Options.Show();
    game.Step(2);   // the sliders take their pictures at their first paint
    ASSERT_TRUE(menu->m_Options.IsOpen());
    auto* music = Control<Sexy::Slider>("options_music_slider");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->mThumbImage, nullptr);
    EXPECT_FLOAT_EQ(float(music->GetValue()), SndGetGroupVolume(VOLUME_MUSIC));
    const int thumbHalf = music->mThumbImage->GetWidth() / 2;
    const int travel = music->mWidth - music->mThumbImage->GetWidth();
    // The pointer takes the thumb by its centre and lets go half the travel further from the left
    // end. With a slider 200 wide and a thumb of 20, travel is 180 and the drag ends at 10 + 90 =
    // 100, which is value 90 / 180 = 0.5. An odd travel would miss 0.5 slightly.
    ASSERT_TRUE(game.Drag("options_music_slider", music->GetThumbX() + thumbHalf, 16, thumbHalf + travel / 2, 16));
    EXPECT_FLOAT_EQ(SndGetGroupVolume(VOLUME_MUSIC), 0.5f) << "applied while dragging";
    ASSERT_TRUE(game.Click("options_checkbox_muteall"));
    // Muting must silence the four lowest categories together, which is why the whole mask is
    // compared and not just a nonzero result.
    EXPECT_EQ(SndGetSilencedCategories() & 0xF, 0xF);
    ASSERT_TRUE(game.Click("options_checkbox_customcursor"));
    EXPECT_FALSE(menu->m_Options.IsCustomCursor());
    EXPECT_EQ(Setting("Player.ini", "MuteAll"), "<none>") << "nothing saved before OK";

    ASSERT_TRUE(game.Click("options_button_credits"));
    EXPECT_TRUE(game.HasWidget("credits_text"));
    ASSERT_TRUE(game.Click("credits_button_back"));
    game.Step();
    EXPECT_FALSE(game.HasWidget("credits_text"));

    ASSERT_TRUE(game.Click("options_button_ok"));
    game.Step();
    EXPECT_FALSE(menu->m_Options.IsOpen());
    EXPECT_FALSE(game.HasWidget("options_music_slider"));
    EXPECT_EQ(Setting("Player.ini", "Music Volume"), "50");
    EXPECT_EQ(Setting("Player.ini", "MuteAll"), "1");
    EXPECT_EQ(Setting("Player.ini", "CustomCursor"), "0");
    EXPECT_EQ(Setting("Player.ini", "Windowed"), "1");

    // Unmuted again from the box.
    menu->m_Options.Show();
    // The box is filled from the current state when the dialog opens, so the mute accepted before
    // shows as ticked. The click below then takes effect at once, without OK.
    EXPECT_TRUE(Control<Sexy::Checkbox>("options_checkbox_muteall")->IsChecked());
    ASSERT_TRUE(game.Click("options_checkbox_muteall"));
    EXPECT_EQ(SndGetSilencedCategories() & 0xF, 0);
}

TEST_F(DialogsTest, AStoredVolumeReadsBackUnchanged) {
    Start();
    Write("Player.ini", "[Game]\nSound Volume=57\nMusic Volume=29\nAmbient Volume=100\nWindowed=1\n");
    menu->m_Options.LoadSettings();
    EXPECT_FLOAT_EQ(SndGetGroupVolume(VOLUME_SFX), 0.57f);
    // Volumes are whole per cents in the file and floats in the engine. 0.57f lies just below
    // 0.57, so times 100 it is about 56.9999993, and cutting that off instead of rounding would
    // store 56. Going round twice would make such a loss add up.
    for (int round = 0; round < 2; ++round) {
        menu->m_Options.SaveSettings();
        menu->m_Options.LoadSettings();
    }
    EXPECT_EQ(Setting("Player.ini", "Sound Volume"), "57");
    EXPECT_EQ(Setting("Player.ini", "Music Volume"), "29");
    EXPECT_EQ(Setting("Player.ini", "Ambient Volume"), "100");
}

TEST_F(DialogsTest, BadSettingsGiveTheDefaults) {
    Start();
    SndSetGroupVolume(VOLUME_MUSIC, 0.8f);
    SndSetGroupVolume(VOLUME_SFX, 0.6f);
    // A volume that is missing or no number leaves the group as loud as it was before the load,
    // hence 0.8 and 0.6 in the first two cases. A number outside the range counts as 100, even -3,
    // which does not become silence. "yes" is no integer, so MuteAll stays off.
    struct Case {
        const char* name;
        const char* text;
        float music, sfx;
        bool mute;
    } cases[] = {
        {"garbage", "\x01\x02 not an ini at all\n=\n[", 0.8f, 0.6f, false},
        {"no numbers", "[Game]\nMusic Volume=loud\nSound Volume=\nMuteAll=yes\n", 0.8f, 0.6f, false},
        {"above 100 and negative count as 100", "[Game]\nMusic Volume=250\nSound Volume=-3\n", 1.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        // Set again for each case, because the load keeps the present volume where the file gives
        // none: what one case loaded would otherwise become the next one's starting point.
        SndSetGroupVolume(VOLUME_MUSIC, 0.8f);
        SndSetGroupVolume(VOLUME_SFX, 0.6f);
        Write("Player.ini", c.text);
        menu->m_Options.LoadSettings();
        EXPECT_FLOAT_EQ(SndGetGroupVolume(VOLUME_MUSIC), c.music) << c.name;
        EXPECT_FLOAT_EQ(SndGetGroupVolume(VOLUME_SFX), c.sfx) << c.name;
        EXPECT_EQ(menu->m_Options.IsMuted(), c.mute) << c.name;
        EXPECT_TRUE(menu->m_Options.IsCustomCursor()) << c.name;
    }
    // An unreadable file (a folder in its place) gives the defaults too.
    fs::remove(game.ProfileFile("Player.ini"));
    fs::create_directory(game.ProfileFile("Player.ini"));
    SndSetGroupVolume(VOLUME_MUSIC, 0.8f);
    menu->m_Options.LoadSettings();
    EXPECT_FLOAT_EQ(SndGetGroupVolume(VOLUME_MUSIC), 0.8f);
    EXPECT_FALSE(app->mIsWindowed) << "no setting: full screen";
}

TEST_F(DialogsTest, TheFullScreenBoxRecreatesTheWindowAndTheMusicPlaysAgain) {
    Start();
    game.Step(300);
    game.Heard();
    menu->m_Options.Show();
    game.Step();
    ASSERT_TRUE(app->mIsWindowed);
    ASSERT_TRUE(game.Click("options_checkbox_fullscreen"));
    // The window changes within the click, not on OK. The sound device is gone at that moment and
    // has to be opened again during the steps that follow.
    EXPECT_FALSE(app->mIsWindowed);
    EXPECT_FALSE(SndHasDevice()) << "the device went with the old window";
    game.Step(25);
    EXPECT_GT(vftest::ChannelRms(game.Heard(), 0, 4410), 1000.0) << "the music is back 0.1 s later";
    // Alt+Enter while the options are open keeps the box right.
    game.PressKey(Sexy::VK_RETURN_KEY, true);
    EXPECT_TRUE(app->mIsWindowed);
    // The box stands for full screen, the opposite of mIsWindowed, so it must be clear once the
    // game is back in a window.
    EXPECT_FALSE(Control<Sexy::Checkbox>("options_checkbox_fullscreen")->IsChecked());
    EXPECT_EQ(Setting("Player.ini", "Windowed"), "1");
}

TEST_F(DialogsTest, OkOfOptionsOpenedFromTheFastMenuResumesTheClock) {
    Start();
    app->SetState(STATE_SCREEN_05);
    game.Step();
    // Losing the focus during a scene opens the fast menu and pauses the clock. Getting it back
    // does not resume the clock, so the pause checked below still belongs to the menu.
    game.SetActive(false);
    ASSERT_TRUE(game.RunUntil([&] { return app->m_InGameMenu.m_bFastMenuOpen != 0; }, "the fast menu's opening"));
    game.SetActive(true);
    game.Step();
    ASSERT_TRUE(IsGamePaused());
    ASSERT_TRUE(game.Click("fastmenu_options"));
    game.Step();
    ASSERT_TRUE(menu->m_Options.IsOpen());
    ASSERT_TRUE(game.Click("options_button_ok"));
    EXPECT_EQ(app->m_InGameMenu.m_bFastMenuOpen, 0);
    // The pause flag alone would not show that time moves again, so the game clock is read before
    // and after ten steps.
    const float before = GetGameTime();
    game.Step(10);
    EXPECT_GT(GetGameTime(), before);
}

// ---- Difficulty ------------------------------------------------------------------------------

TEST_F(DialogsTest, TheDifficultyBoxesActAsRadioButtons) {
    Start();
    app->SetState(STATE_SCREEN_01);
    game.Step();
    menu->m_Difficulty.Show();
    EXPECT_EQ(app->m_pCurScreen, nullptr) << "fresh scenes: the current screen went with its scene";
    game.Step(20);
    // Looks the box up anew at each call and does not test for null, so it may be used only while
    // the difficulty dialog is open.
    auto ticked = [this](int mode) {
        return Control<Sexy::Checkbox>(("difficulty_checkbox_" + std::to_string(mode)).c_str())->IsChecked();
    };
    EXPECT_TRUE(ticked(1));
    EXPECT_FALSE(ticked(2));
    EXPECT_EQ(game.Property("difficulty_text", "Text"),
              "The hint recharges quickly and there are sparkles on active zones...");
    ASSERT_TRUE(game.Click("difficulty_checkbox_3"));
    EXPECT_TRUE(ticked(3));
    EXPECT_FALSE(ticked(1));
    EXPECT_EQ(game.Property("difficulty_text", "Text"),
              "No hint available, no skip on mini-games, no sparkles on active zones...");
    // A plain check box would lose its tick on a second click; here the dialog has to put it back,
    // or no difficulty would be chosen.
    ASSERT_TRUE(game.Click("difficulty_checkbox_3"));
    EXPECT_TRUE(ticked(3)) << "a click on the ticked box keeps it ticked";
    EXPECT_EQ(GetDifficulty(), 3);
    ASSERT_TRUE(game.Click("difficulty_OK"));
    game.Step();
    EXPECT_FALSE(game.HasWidget("difficulty_OK"));
    EXPECT_TRUE(menu->IsBusy()) << "the menu fades out into the game";
    // The change of state waits for the menu's fade, so the test runs until the scene is reached.
    // The difficulty is read again afterwards because beginning a new game must not reset the
    // choice.
    EXPECT_TRUE(game.RunUntilState(STATE_SCREEN_01, 400)) << "a new profile's game begins";
    EXPECT_EQ(GetDifficulty(), 3);
}

} // namespace
