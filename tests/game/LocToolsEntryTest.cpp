// The localisation tools as the program starts them: "-export" and "-import", their settings
// in game.ini, the start-up workbook they refuse to write over, and a whole round from the
// export in a copied game folder to the translated caption on screen.

#include "game/EntryPoint.h"
#include "platform/DiskFiles.h"
#include "platform/Folders.h"
#include "services/CodePages.h"
#include "services/FileTable.h"
#include "services/LocTable.h"
#include "services/LocWorkbook.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <tinyxml.h>

namespace {

// Each test lays out a small game folder, calls the program's entry inside this process through
// Run, and judges the result by the exit code, the captured streams and the loc.xml left on disk.
// Written reads that workbook back as rows, while ReadAll gives its raw bytes where a test must
// prove that the file did not change. The program folder and Loc are shared by the whole process,
// so SetUp points the folder at the temporary one and TearDown resets both. The last test stands
// apart: it runs the built program as a child process, edits the exported workbook and boots the
// game on it.
std::string ReadAll(const std::string& fullPath) {
    std::string bytes;
    vf::ReadDiskFile(fullPath, &bytes);
    return bytes;
}

// A game folder beside a small source tree, named by game.ini.
class LocToolsEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SourceFolder is relative here and is taken from the game folder, giving m_Game's own
        // src. LinkBase ends in a slash because the picture's path follows it directly in the
        // expected link.
        m_Game.Write("game.ini", "[Developer]\nSourceFolder=src\nLinkBase=http://studio/pics/\n");
        // The item name "key" is also the name of a widget in the layout below. That widget's
        // image, screen\inventory\key, comes back in the exported row as screen/inventory/key.jpg
        // after the link base.
        m_Game.Write("src/engine/a.cpp", "x = LOC_GET_PICITEM(\"key\", \"Old key\");\n");
        // The export stops when a source folder is missing, so this one exists although it holds
        // no strings.
        m_Game.Write("src/services/.keep", "");
        m_Game.Write("src/game/b.cpp", "y = Loc.Get(\"Hello\");\n");
        // The layout adds one text of its own. Its row's sheet name is made from the folder and
        // the file: inventory/layout.xml gives inventory_layout.
        m_Game.Write("screen/inventory/layout.xml",
                     "<WidgetLayout><Widget name=\"key\"><Image value=\"screen\\inventory\\key\"/></Widget>"
                     "<Widget class=\"TextLabel\" name=\"t\"><Text value=\"Inventory\"/></Widget></WidgetLayout>");
        // Run passes only the option, so this is how the entry learns which folder to work in.
        Sexy::SetProgramFolder(m_Game.Path());
    }
    void TearDown() override {
        Sexy::SetProgramFolder("");
        Loc.Reset();
    }
    // Runs the program's entry with one option; its exit code, stdout and stderr.
    int Run(const char* option) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = VesperfellMain({option});
        // Both captures end before Run returns, so that the next Run can start new ones. The two
        // strings hold the output of the last run only.
        m_strOut = ::testing::internal::GetCapturedStdout();
        m_strErr = ::testing::internal::GetCapturedStderr();
        return code;
    }
    // The rows of loc.xml as they are on disk now. The file table is built for this read and freed
    // again, so a second call sees what the latest run wrote. EXPECT is used because ASSERT cannot
    // stand in a function that returns a value.
    std::vector<LocRow> Written() {
        LocTable table;
        EXPECT_TRUE(BuildFileTable(m_Game.Path()));
        ReadLocWorkbookInto("loc.xml", 2, &table);
        FreeFileTable();
        return {table.m_Rows.begin(), table.m_Rows.end()};
    }

    // A new fixture object is made for each test, so no test sees a workbook written by another.
    vftest::TempFolder m_Game;
    std::string m_strOut, m_strErr;
};

TEST_F(LocToolsEntryTest, ExportScansTheSettingsSourceFolderAndImportMergesEnglish) {
    ASSERT_EQ(Run("-export"), 0) << m_strErr;
    EXPECT_EQ(m_strOut, "Exporting...\n");
    EXPECT_EQ(m_strErr, "");
    std::vector<LocRow> rows = Written();
    // One row for each string in the sources: "Hello" and "Old key" from the code, then
    // "Inventory" from the layout.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "Hello");
    EXPECT_EQ(rows[1][0], "Old key");
    EXPECT_EQ(rows[1][kLocLinkColumn], "http://studio/pics/screen/inventory/key.jpg")
        << "the link base of game.ini, stored at start";
    EXPECT_EQ(rows[2][0], "Inventory");
    EXPECT_EQ(rows[2][kLocSheetColumn], "inventory_layout");

    // ss:Index counts from 1, so the third cell lands at index 17, the sheet name. The cells
    // before it are the text as the code has it and its new English wording.
    m_Game.Write("loc_eng.xml", "<Workbook><Worksheet><Table><Row><Cell><Data>Hello</Data></Cell>"
                                "<Cell><Data>Hello there</Data></Cell><Cell ss:Index=\"18\"><Data>Common</Data></Cell>"
                                "</Row></Table></Worksheet></Workbook>");
    ASSERT_EQ(Run("-import"), 0) << m_strErr;
    EXPECT_EQ(m_strOut, "") << "the import prints nothing";
    rows = Written();
    // Still three rows: the merge changed the existing "Hello" row and added none.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1], "Hello there");
}

// A proof-reader's cell saved with mixed formatting is merged as its whole text; one the tools
// cannot keep (past the last column) stops the run before anything is written.
TEST_F(LocToolsEntryTest, ImportMergesARichTextCellWholeAndNeverWritesAWorkbookThatLostACell) {
    ASSERT_EQ(Run("-export"), 0) << m_strErr;
    // One row for "Hello" with the given English cell. The extra cells follow column 18, so they
    // need an ss:Index of their own to land further out.
    const auto engWorkbook = [](const std::string& english, const std::string& extra) {
        return "<Workbook><Worksheet><Table><Row><Cell><Data>Hello</Data></Cell><Cell>" + english +
               "</Cell><Cell ss:Index=\"18\"><Data>Common</Data></Cell>" + extra +
               "</Row></Table></Worksheet></Workbook>";
    };
    // The text is split between a bold element and the plain text after it. The merged cell must
    // join both and keep the space between them.
    m_Game.Write("loc_eng.xml", engWorkbook("<ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
                                            "<B>Hello</B> there</ss:Data>",
                                            ""));
    ASSERT_EQ(Run("-import"), 0) << m_strErr;
    std::vector<LocRow> rows = Written();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1], "Hello there");

    // Bytes are compared, not rows, so that even a change that reads back as the same rows counts
    // as a write.
    const std::string before = ReadAll(m_Game.File("loc.xml"));
    // The English text differs from the merged one as well, so a merge that went ahead in spite of
    // the cell in column 25 would show in the file.
    m_Game.Write("loc_eng.xml",
                 engWorkbook("<Data>Hello again</Data>", "<Cell ss:Index=\"25\"><Data>a note</Data></Cell>"));
    EXPECT_EQ(Run("-import"), 1);
    EXPECT_NE(m_strErr.find("loc_eng.xml: 1 non-empty cells lie past column 19"), std::string::npos) << m_strErr;
    EXPECT_EQ(ReadAll(m_Game.File("loc.xml")), before) << "nothing written";

    // The same cell in the workbook the tools start from: neither tool writes over it.
    std::string lossy = before;
    // The search starts at the merged text, so the cell goes at the end of the "Hello" row and the
    // rest of the workbook stays well formed.
    const size_t rowEnd = lossy.find("</Row>", lossy.find("Hello there"));
    ASSERT_NE(rowEnd, std::string::npos);
    lossy.insert(rowEnd, "<Cell ss:Index=\"25\"><Data>a note</Data></Cell>");
    m_Game.Write("loc.xml", lossy);
    ::unlink(m_Game.File("loc_eng.xml").c_str());
    // loc_eng.xml is gone by now, so the refusal can only be about loc.xml itself.
    for (const char* option : {"-export", "-import"}) {
        EXPECT_EQ(Run(option), 1) << option;
        EXPECT_NE(m_strErr.find("could not be read whole"), std::string::npos) << option << ": " << m_strErr;
        EXPECT_EQ(ReadAll(m_Game.File("loc.xml")), lossy) << option;
    }
}

TEST_F(LocToolsEntryTest, AStartUpWorkbookThatCannotBeReadIsNeverWrittenOver) {
    // The text ends with its elements still open, so it cannot be parsed at all.
    const std::string broken = "<?xml version=\"1.0\" ?><Workbook><Worksheet><Table><Row><Cell>";
    m_Game.Write("loc.xml", broken);
    // The import finds an English workbook that can be parsed, which leaves the start-up workbook
    // as the reason to stop.
    m_Game.Write("loc_eng.xml", "<Workbook/>");
    for (const char* option : {"-export", "-import"}) {
        EXPECT_EQ(Run(option), 1) << option;
        EXPECT_NE(m_strErr.find("the localisation workbook " + m_Game.Path() + "/loc.xml could not be read"),
                  std::string::npos)
            << option << ": " << m_strErr;
        EXPECT_EQ(ReadAll(m_Game.File("loc.xml")), broken) << option;
    }
    // Read only in part (a worksheet without a table after the first) is refused too.
    const std::string partial = "<Workbook><Worksheet><Table><Row><Cell><Data>Kept</Data></Cell>"
                                "<Cell ss:Index=\"18\"><Data>s</Data></Cell></Row></Table></Worksheet>"
                                "<Worksheet/></Workbook>";
    // The first worksheet does give a row, so a run that went on would have something to write,
    // and the file's second worksheet would be lost.
    m_Game.Write("loc.xml", partial);
    EXPECT_EQ(Run("-export"), 1);
    EXPECT_NE(m_strErr.find("could not be read whole"), std::string::npos) << m_strErr;
    EXPECT_EQ(ReadAll(m_Game.File("loc.xml")), partial);
}

TEST_F(LocToolsEntryTest, TheSourceFolderDefaultsToTheBuiltTreeAndAMissingOneStopsTheExport) {
    vftest::TempFolder empty;
    // Without a game.ini the source folder falls back to the built tree and the link base is
    // empty.
    EXPECT_EQ(ReadSourceFolder(empty.Path()), VF_SOURCE_DIR);
    EXPECT_EQ(ReadLocLinkBase(empty.Path()), "");
    // An absolute folder is returned as it stands and need not exist; only the export looks inside
    // it.
    empty.Write("game.ini", "[Developer]\nSourceFolder=/somewhere/else\n");
    EXPECT_EQ(ReadSourceFolder(empty.Path()), "/somewhere/else");

    m_Game.Write("game.ini", "[Developer]\nSourceFolder=nowhere\n");
    EXPECT_EQ(Run("-export"), 1);
    EXPECT_NE(m_strErr.find("the source folder " + m_Game.Path() + "/nowhere/engine is missing"), std::string::npos)
        << m_strErr;
    vf::DiskFileInfo info;
    EXPECT_FALSE(vf::StatDiskPath(m_Game.File("loc.xml"), &info)) << "nothing written";
}

// The finished path: the export run as a program in a copy of the built game folder, a
// translator's Russian cell, and the game started in Russian showing it on the intro.
TEST(LocExportEndToEnd, AnExportedWorkbookFilledInByATranslatorReachesTheIntroCaption) {
    // The export writes into its game folder, so the test works on a copy and leaves the built one
    // alone.
    vftest::TempFolder game;
    std::error_code error;
    std::filesystem::copy(VF_GAME_DIR, game.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    ASSERT_FALSE(error) << error.message();

    // The pipe carries only stdout, so stderr goes to a file that can be shown if the run fails.
    const std::string command = "cd '" + game.Path() + "' && ./vesperfell -export 2>export-errors.txt";
    FILE* child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string out;
    char buffer[256];
    // Reads to the end of the output before pclose, so the child cannot block on a full pipe. Only
    // the n bytes just read are appended, since the buffer is not a terminated string.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;)
        out.append(buffer, n);
    // pclose returns a wait status, not an exit code, so a child ended by a signal has to be told
    // apart by WIFEXITED first.
    const int status = ::pclose(child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(game.File("export-errors.txt"));
    EXPECT_EQ(out, "Exporting...\n");

    // The translator fills the Russian cell of the first intro's caption.
    const std::string russian = "\xD0\x94\xD0\xB0\xD0\xBB\xD1\x8C\xD1\x88\xD0\xB5";   // "Дальше", UTF-8
    TiXmlDocument doc;
    doc.Parse(ReadAll(game.File("loc.xml")).c_str());
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    bool filled = false;
    TiXmlElement* table = doc.FirstChildElement("Workbook")->FirstChildElement("Worksheet")->FirstChildElement("Table");
    for (TiXmlElement* row = table->FirstChildElement("Row"); row != nullptr && !filled;
         row = row->NextSiblingElement("Row")) {
        // The cells are taken by position. That holds only for a row that writes all 19 columns
        // without skipping, so a row of any other length is passed over.
        std::vector<TiXmlElement*> cells;
        for (TiXmlElement* cell = row->FirstChildElement("Cell"); cell != nullptr;
             cell = cell->NextSiblingElement("Cell"))
            cells.push_back(cell->FirstChildElement("Data"));
        // GetText returns null for an empty element, hence the test before strcmp. The sheet name
        // is compared too, because another layout may have a "Skip" of its own.
        if (cells.size() != 19 || cells[0]->GetText() == nullptr || std::strcmp(cells[0]->GetText(), "Skip") != 0 ||
            std::strcmp(cells[17]->GetText(), "intro1_layout") != 0)
            continue;
        // Index 2 is the Russian column. Clear drops any text already there, and LinkEndChild
        // takes ownership of the new node, so nothing is deleted here.
        cells[2]->Clear();
        cells[2]->LinkEndChild(new TiXmlText(russian));
        filled = true;
    }
    ASSERT_TRUE(filled) << "the export wrote the caption of screen\\Intro1\\layout.xml";
    TiXmlPrinter printer;
    doc.Accept(&printer);
    ASSERT_TRUE(vf::WriteFileReplacing(game.File("loc.xml"), printer.Str()));

    vftest::GameHarness harness;
    harness.SetLanguage(LANG_RUSSIAN);
    ASSERT_TRUE(harness.Boot({}, game.Path()));
    ASSERT_TRUE(harness.RunUntil([&] { return harness.HasWidget("INTRO1_skip_caption"); }, "the first intro"));
    // The workbook holds UTF-8 but the label holds code page 1251: the six letters take 12 bytes
    // in the file and 6 on the widget.
    EXPECT_EQ(harness.Property("INTRO1_skip_caption", "Text"), Utf8ToCodePage(russian, kCodePage1251));
    EXPECT_EQ(std::string(Loc.GetC("Vesperfell")), "\xC2\xE5\xF1\xEF\xE5\xF0\xF4\xE5\xEB\xEB")
        << "the other translations were kept by the export";
}

} // namespace
