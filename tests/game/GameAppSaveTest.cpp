// The save document through the booted game: what a save writes and in which order, what a
// load takes back and refuses, and that no failed save ever costs the previous good file.

#include "game/scenes/SceneTable.h"
#include "platform/DiskFiles.h"
#include "platform/Folders.h"
#include "services/XmlFile.h"
#include "tests/support/FileText.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlainScenes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <fstream>
#include <sstream>

namespace {

using vftest::GameHarness;
using vftest::ReadFile;

// Every carriage return is dropped, wherever it stands. Only the saved text goes through here, so
// the golden file must itself be kept with plain line feeds.
std::string WithoutCarriageReturns(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// The names of the root's children, in order.
std::vector<std::string> ChildNames(const TiXmlElement* root) {
    // A null root gives an empty list, so callers may pass the result of a failed lookup. Text and
    // comments between the elements are not listed.
    std::vector<std::string> names;
    for (const TiXmlElement* e = root != nullptr ? root->FirstChildElement() : nullptr; e != nullptr;
         e = e->NextSiblingElement())
        names.push_back(e->Value());
    return names;
}

// A booted game without content (straight into the main menu) whose player is "Ann".
class SaveGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.SetSceneFactory(vftest::PlainScenes);
        ASSERT_TRUE(game.Boot({}, folder.Path()));
        ASSERT_EQ(game.State(), STATE_MAIN_MENU);
        app = game.App();
        app->m_pMenu->m_Login.SetPlayerName("Ann");
        game.Step();
    }
    // Asked for anew on each call, because the path follows the player's name: "Ann" saves to
    // Ann.xml in the user data folder.
    std::string SavePath() const { return app->m_pMenu->GetSaveFilePath(); }
    // Reads the file on disk and not the document in memory, so it shows what was really written.
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value;
    // after a failed load the list comes from whatever root there is.
    std::vector<std::string> SavedChildNames() const {
        TiXmlDocument doc;
        EXPECT_TRUE(LoadXmlDocument(doc, SavePath()));
        return ChildNames(doc.FirstChildElement("GameApp"));
    }
    // A save file with this root and body.
    void WriteSave(const std::string& rootAttributes, const std::string& body = "") const {
        // Both arguments go in as raw XML, so the caller does the quoting. A failing ASSERT leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(vf::WriteFileReplacing(SavePath(), "<?xml version=\"1.0\" ?>\n<GameApp " + rootAttributes + ">" +
                                                           body + "</GameApp>\n"));
    }
    vftest::TempFolder folder;
    GameHarness game;
    GameApp* app = nullptr;
};

// These follow the scene elements in a save, in this order; the tests compare whole lists, so the
// order counts as much as the names.
const std::vector<std::string> kHudElements = {"Cursor", "Inventory", "HintManager", "TutorialWindow",
                                               "taskObjectsFoundList"};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

TEST_F(SaveGameTest, TheDocumentStartsAsADeclarationAndAnEmptyRoot) {
    TiXmlPrinter printer;
    app->m_SaveDoc.Accept(&printer);
    EXPECT_EQ(printer.Str(), "<?xml version=\"1.0\" ?>\n<GameApp />\n");
}

TEST_F(SaveGameTest, TheFileMatchesTheGoldenSave) {
    // All of this has to be set before the last change of state, since that change writes the file
    // being compared. It saves scene 01 on leaving it, with both tasks already in the list.
    app->m_pMenu->m_Difficulty.m_iDifficulty = 2;
    app->SetState(STATE_SCREEN_01);
    AddFoundTask("task_loc_1_1");
    AddFoundTask("task_loc_1_2");
    app->SetState(STATE_SCREEN_02);
    const std::string golden = ReadFile(VF_SOURCE_DIR "/tests/game/data/save_golden.xml");
    ASSERT_FALSE(golden.empty());
    const std::string saved = ReadFile(SavePath());
    // Line ends are checked on their own here, because the comparison below removes them.
    EXPECT_NE(saved.find("\r\n"), std::string::npos) << "lines end in CR LF, as the saves always have";
    EXPECT_EQ(WithoutCarriageReturns(saved), golden);
}

TEST_F(SaveGameTest, TwoSavesInARowLeaveOneElementOfEach) {
    app->SetState(STATE_SCREEN_01);
    // Entering the scene has saved once already, so these are the second and third saves into the
    // same document. Each must replace the elements of the one before; appending would list every
    // name three times.
    ASSERT_TRUE(app->m_pMenu->SavePlayerProgress());
    ASSERT_TRUE(app->m_pMenu->SavePlayerProgress());
    EXPECT_EQ(SavedChildNames(), Then({"Screen_01State"}, kHudElements));
    const TiXmlElement* scene = app->GetSaveRoot()->FirstChildElement("Screen_01State");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(ChildNames(scene),
              (std::vector<std::string>{FindSceneRow(STATE_SCREEN_01)->innerElement, "HiddenObjectsList",
                                        "HiddenObjectsListPic", "EffectsManager", "InGameMenu", "HintWindow"}));
}

TEST_F(SaveGameTest, UnvisitedScenesAndUnknownElementsSurviveALoadAndASave) {
    // Scene 05P1 is a puzzle: its inner element "Screen_05P1" carries the skip meter.
    WriteSave("version=\"18\" state=\"10\" stateStr=\"STATE_SCREEN_03\" m_iDifficulty=\"3\"",
              "<SCREEN_05P1_State><Screen_05P1 version=\"1\" m_fSkipPassedTime=\"7\"/><Mark a=\"1\"/>"
              "</SCREEN_05P1_State>"
              "<Screen_02State><Screen_02 version=\"1\"/></Screen_02State>"
              "<FutureThing colour=\"red\"><Inner/></FutureThing>"
              "<Screen_03State><Screen_03 version=\"1\"/></Screen_03State>"
              "<taskObjectsFoundList><task name=\"task_a\"/><task/><task name=\"task_b\"/></taskObjectsFoundList>");
    // State 10 is scene 03. The puzzle 05P1 is not entered by this load, yet it must take its skip
    // meter from the file, and the nameless task between the two named ones must leave no empty
    // entry.
    ASSERT_TRUE(app->LoadGame(SavePath()));
    EXPECT_EQ(game.State(), STATE_SCREEN_03);
    EXPECT_EQ(GetDifficulty(), 3);
    EXPECT_EQ(app->m_FoundTasks, (std::vector<std::string>{"task_a", "task_b"})) << "a task without a name is skipped";
    auto* puzzle = FindScene<vftest::TPlainScene>(app, STATE_SCREEN_05P1);
    ASSERT_NE(puzzle, nullptr);
    EXPECT_FLOAT_EQ(puzzle->m_fSkipPassedTime, 7.0f) << "every scene restores itself, visited or not";

    app->SetState(STATE_SCREEN_04);   // leaves 03 (saved), enters 04 (saved)
    const std::vector<std::string> names = SavedChildNames();
    // What the file brought keeps its order, the newly entered scene 04 comes after it, and the
    // HUD elements close the list. The task list, last in the loaded file too, therefore moves
    // behind scene 04.
    EXPECT_EQ(names, Then({"SCREEN_05P1_State", "Screen_02State", "FutureThing", "Screen_03State", "Screen_04State"},
                          kHudElements));
    TiXmlDocument doc;
    ASSERT_TRUE(LoadXmlDocument(doc, SavePath()));
    const TiXmlElement* future = doc.FirstChildElement("GameApp")->FirstChildElement("FutureThing");
    ASSERT_NE(future, nullptr);
    EXPECT_STREQ(future->Attribute("colour"), "red");
    EXPECT_NE(future->FirstChildElement("Inner"), nullptr);
    const TiXmlElement* kept = doc.FirstChildElement("GameApp")->FirstChildElement("SCREEN_05P1_State");
    EXPECT_NE(kept->FirstChildElement("Mark"), nullptr) << "an unvisited scene's element is carried along untouched";
}

// A save is taken only with version 18 and a state that can be resumed. Two states without a scene
// lead to another one, 42 to scene 24 and 45 to scene 23; a difficulty outside 1 to 3 becomes 1
// and does not refuse the file.
TEST_F(SaveGameTest, LoadTakesBackTheStateByTheRules) {
    struct Case {
        const char* name;
        std::string root;
        int state;         // after the load; STATE_NONE when it is refused
        int difficulty;    // when loaded
    } cases[] = {
        {"a scene state", "version=\"18\" state=\"14\" m_iDifficulty=\"2\"", STATE_SCREEN_05, 2},
        {"42 resumes in scene 24", "version=\"18\" state=\"42\" m_iDifficulty=\"3\"", STATE_SCREEN_24, 3},
        {"45 resumes in scene 23", "version=\"18\" state=\"45\" m_iDifficulty=\"1\"", STATE_SCREEN_23, 1},
        {"difficulty 0 plays as 1", "version=\"18\" state=\"9\" m_iDifficulty=\"0\"", STATE_SCREEN_02, 1},
        {"difficulty 4 plays as 1", "version=\"18\" state=\"9\" m_iDifficulty=\"4\"", STATE_SCREEN_02, 1},
        {"no difficulty plays as 1", "version=\"18\" state=\"9\"", STATE_SCREEN_02, 1},
        {"version 17", "version=\"17\" state=\"14\" m_iDifficulty=\"2\"", STATE_NONE, 0},
        {"no version", "state=\"14\" m_iDifficulty=\"2\"", STATE_NONE, 0},
        {"no state", "version=\"18\" m_iDifficulty=\"2\"", STATE_NONE, 0},
        {"the main menu", "version=\"18\" state=\"4\"", STATE_NONE, 0},
        {"an intro", "version=\"18\" state=\"6\"", STATE_NONE, 0},
        {"the unused 53", "version=\"18\" state=\"53\"", STATE_NONE, 0},
        {"the exit", "version=\"18\" state=\"54\"", STATE_NONE, 0},
        {"a negative state", "version=\"18\" state=\"-3\"", STATE_NONE, 0},
    };
    for (const Case& c : cases) {
        // This must come before WriteSave: leaving the scene the previous case loaded writes a
        // save of its own, which would replace the prepared file.
        app->SetState(STATE_MAIN_MENU);
        // Starting from 2 shows that the load sets the difficulty: where 0, 4 or nothing is in the
        // file, a value left alone would still read 2 and not the expected 1.
        app->m_pMenu->m_Difficulty.m_iDifficulty = 2;
        WriteSave(c.root, "<Inventory version=\"1\"/>");
        const bool loaded = app->LoadGame(SavePath());
        EXPECT_EQ(loaded, c.state != STATE_NONE) << c.name;
        // A refused load does not stay in the menu it was called from; the state becomes
        // STATE_NONE.
        EXPECT_EQ(game.State(), c.state) << c.name;
        if (loaded) {
            EXPECT_EQ(GetDifficulty(), c.difficulty) << c.name;
            EXPECT_NE(app->m_pCurScreen, nullptr) << c.name;
        } else {
            EXPECT_EQ(ChildNames(app->GetSaveRoot()), std::vector<std::string>{}) << c.name << ": the document is reset";
            // Children and attributes are checked separately, since a reset that cleared only the
            // elements would leave the refused version and state on the root.
            EXPECT_EQ(app->GetSaveRoot()->FirstAttribute(), nullptr) << c.name;
        }
    }
}

TEST_F(SaveGameTest, FilesThatAreNoSaveAreRefusedAndResetTheDocument) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not XML", "garbage!!!"},
        {"cut off", "<?xml version=\"1.0\" ?>\n<GameApp version=\"18\" state=\"9\"><Cursor"},
        {"another root", "<Settings version=\"18\" state=\"9\"/>"},
    };
    for (const Case& c : cases) {
        app->SetState(STATE_SCREEN_01);   // something in the document to reset
        app->SetState(STATE_MAIN_MENU);   // a game is loaded from the menu
        // Written after both changes of state, as leaving the scene saves over this same path. The
        // last case has a good version and state, so the root's name alone must refuse it.
        ASSERT_TRUE(vf::WriteFileReplacing(SavePath(), c.bytes));
        EXPECT_FALSE(app->LoadGame(SavePath())) << c.name;
        EXPECT_EQ(game.State(), STATE_NONE) << c.name;
        EXPECT_EQ(ChildNames(app->GetSaveRoot()), std::vector<std::string>{}) << c.name;
    }
    // A path with no file behind it is refused in the same way as a bad file.
    EXPECT_FALSE(app->LoadGame(app->m_pMenu->GetSaveFilePath() + ".missing"));
}

TEST_F(SaveGameTest, AnInterruptedSaveKeepsThePreviousGoodFile) {
    app->SetState(STATE_SCREEN_05);
    const std::string good = ReadFile(SavePath());
    ASSERT_NE(good.find("state=\"14\""), std::string::npos);

    bool stopped = false;
    // The hook is called when the new save is about to take the old one's place, and returning
    // false stops it there. The old file must then still be whole.
    app->m_SaveBeforeRename = [&stopped] {
        stopped = true;
        return false;
    };
    app->SetState(STATE_SCREEN_06);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(ReadFile(SavePath()), good) << "the file is the last good save";
    EXPECT_TRUE(game.LogContains("could not be written: stopped before the rename"));
    // Memory is now ahead of the disk: the document says 16, scene 06, while the file still says
    // 14, scene 05.
    EXPECT_EQ(app->GetSaveRoot()->Attribute("state"), std::string("16")) << "the document in memory is kept";

    app->SetState(STATE_MAIN_MENU);   // its save on leaving the scene is stopped too
    // Cleared only after the change to the menu; any earlier, leaving scene 06 would save it and
    // the load below would come back there. It also has to go before the test ends, because it
    // refers to a local variable and the game outlives this function.
    app->m_SaveBeforeRename = nullptr;
    ASSERT_TRUE(app->LoadGame(SavePath()));
    EXPECT_EQ(game.State(), STATE_SCREEN_05);
}

TEST_F(SaveGameTest, AFailedSaveIsLoggedWithItsReason) {
    // A folder where the file should be: the save cannot replace it.
    ASSERT_TRUE(vf::MakeDiskFolders(Sexy::GetUserDataFolder(), "Ann.xml"));
    app->SetState(STATE_SCREEN_05);
    // The log line names the file and ends in the reason, which the next check looks for. The
    // change of scene goes through all the same, and the document in memory holds state 14.
    EXPECT_TRUE(game.LogContains("GameApp: the save " + SavePath() + " could not be written: "));
    EXPECT_TRUE(game.LogContains("not a regular file"));
    EXPECT_EQ(app->GetSaveRoot()->Attribute("state"), std::string("14"));
}

TEST_F(SaveGameTest, WithoutAPlayerNothingIsSaved) {
    app->m_pMenu->m_Login.SetPlayerName("");
    app->SetState(STATE_SCREEN_05);
    // The count can be compared with zero itself, as the set-up stays in the menu and saves
    // nothing. The direct call must report the refusal by returning false.
    EXPECT_EQ(game.SaveCount(), 0);
    EXPECT_FALSE(app->m_pMenu->SavePlayerProgress());
}

TEST_F(SaveGameTest, ClearingTheSaveLeavesAnEmptyFileAndANewGame) {
    app->SetState(STATE_SCREEN_05);
    // Makes sure there is something to clear, or the size of 0 below would prove nothing.
    ASSERT_FALSE(ReadFile(SavePath()).empty());
    ClearSaveFile();
    vf::DiskFileInfo info;
    // The file is emptied and not deleted, so its entry must still be found. Asking for the size
    // tells an empty file from a missing one.
    ASSERT_TRUE(vf::StatDiskPath(SavePath(), &info));
    EXPECT_EQ(info.size, 0u);
    // The document in memory has to be emptied as well: elements in it are carried into the next
    // save, which would bring the cleared game back.
    EXPECT_EQ(ChildNames(app->GetSaveRoot()), std::vector<std::string>{});
}

} // namespace
