// The localisation tools: the workbook writer, the export's scans and purge, the import.

#include "services/LocExport.h"
#include "services/LocWorkbook.h"
#include "services/LocWorkbookWriter.h"

#include "platform/DiskFiles.h"
#include "tests/services/GameFolder.h"

#include <sys/stat.h>

#include <regex>
#include <vector>

namespace {

// Row values go in last, so a pair naming column 0 or the sheet column would replace the key or
// the sheet, and of two pairs with the same column the later one wins. The column must lie below
// kLocColumnCount, as nothing checks it here.
LocRow Row(const std::string& key, const std::string& sheet, std::vector<std::pair<int, std::string>> columns = {}) {
    LocRow row(kLocColumnCount);
    row[0] = key;
    row[kLocSheetColumn] = sheet;
    for (auto& [column, text] : columns)
        row[size_t(column)] = text;
    return row;
}

// The first row of Loc with this key and sheet (both exact); null when none.
const LocRow* RowIn(const std::list<LocRow>& rows, const std::string& key, const std::string& sheet) {
    // The rows sit in a std::list, so the pointer stays good while other rows are added or
    // removed, until its own row is erased. The comparison is byte for byte, with no looser
    // matching as the export does it.
    for (const LocRow& row : rows)
        if (row[0] == key && row[kLocSheetColumn] == sheet)
            return &row;
    return nullptr;
}

// The cells of every "Row" element of a written workbook, as (style, texts, href of the first).
struct WrittenRow {
    // Set when the first cell carries any style at all; the style's name is not looked at.
    bool bold = false;
    std::vector<std::string> cells;
    std::string href;
};
// Rows of all worksheets go into one flat list in document order. Bytes without a Workbook element
// give an empty list. A cell's place in the list is its column only as long as the writer leaves
// no cell out, since ss:Index is not read here. Each Worksheet is expected to hold a Table, and
// each Cell a Data element.
std::vector<WrittenRow> WrittenRows(const std::string& bytes) {
    TiXmlDocument doc;
    doc.Parse(bytes.c_str());
    std::vector<WrittenRow> rows;
    const TiXmlElement* workbook = doc.FirstChildElement("Workbook");
    if (workbook == nullptr)
        return rows;
    for (const TiXmlElement* sheet = workbook->FirstChildElement("Worksheet"); sheet != nullptr;
         sheet = sheet->NextSiblingElement("Worksheet"))
        for (const TiXmlElement* row = sheet->FirstChildElement("Table")->FirstChildElement("Row"); row != nullptr;
             row = row->NextSiblingElement("Row")) {
            WrittenRow written;
            for (const TiXmlElement* cell = row->FirstChildElement("Cell"); cell != nullptr;
                 cell = cell->NextSiblingElement("Cell")) {
                // True for the first cell alone, because the text is pushed after this check; the
                // style and link of later cells are ignored.
                if (written.cells.empty()) {
                    written.bold = cell->Attribute("ss:StyleID") != nullptr;
                    written.href = cell->Attribute("ss:HRef") != nullptr ? cell->Attribute("ss:HRef") : "";
                }
                // GetText gives null for an empty Data element. An empty string is stored in its
                // place, so the cells after it keep their column numbers.
                const char* text = cell->FirstChildElement("Data")->GetText();
                written.cells.push_back(text != nullptr ? text : "");
            }
            rows.push_back(written);
        }
    return rows;
}

// Every test here works on the one global table Loc, so it is reset both before and after each
// test; rows left by one test would otherwise show up in the next one's counts.
class LocToolsTest : public vftest::GameFolderTest {
protected:
    void SetUp() override {
        Loc.Reset();
        // Version 2 is the one-worksheet layout with label rows that most tests read back; the
        // tests for versions 1 and 3 set their own.
        Loc.m_iFormatVersion = 2;
    }
    void TearDown() override {
        Loc.Reset();
        GameFolderTest::TearDown();
    }
    // EXPECT rather than ASSERT, because a function returning a value cannot use the ASSERT
    // macros. After a failed read the caller goes on with whatever is in the string.
    std::string ReadFolderFile(const std::string& rel) {
        std::string bytes;
        EXPECT_TRUE(vf::ReadDiskFile(m_Folder.File(rel), &bytes)) << rel;
        return bytes;
    }
};

// ---- the writer ----

TEST_F(LocToolsTest, WriterOrdersSheetsWritesLabelAndDataRowsAndReadsBack) {
    Build();
    // The rows stand out of sheet order on purpose (b, a, the empty sheet, the unwritten one, a
    // again), so the outline below can come out right only if the writer groups them by sheet.
    Loc.m_Rows = {Row("Bee", "b", {{1, "Bee"}, {2, "\xCF\xF7\xE5\xEB\xE0"}}),   // Russian, code page 1251
                  Row("Apple", "a", {{6, "\xEC\x82\xAC\xEA\xB3\xBC"}}),           // Korean, UTF-8 as it is
                  Row("Caf\xE9", "", {{3, "Caf\xE9 \x85"}}),                      // 1252 with an ellipsis
                  Row("Menu only", kLocUnwrittenSheet, {{1, "Menu only"}}),
                  Row("Vase", "a", {{kLocLinkColumn, "http://pics/screen/vase.png"}})};
    // Marks Bee as used in memory, so that the count of 19 cells and the empty flag after reading
    // back show that the flag is not written.
    Loc.m_Rows.front()[kLocUsedColumn] = "C";
    ASSERT_TRUE(ExportLocTable("loc.xml"));

    const std::string bytes = ReadFolderFile("loc.xml");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" ?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n", 0), 0u);
    EXPECT_NE(bytes.find("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                         "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">"),
              std::string::npos);
    EXPECT_EQ(bytes.find("Menu only"), std::string::npos) << "the in-game menu's sheet is not written";
    // With CR LF at each line end the two counts agree; a lone line feed anywhere would tip them.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));

    const std::vector<WrittenRow> rows = WrittenRows(bytes);
    const std::string stars(43, '*');
    std::vector<std::string> outline;   // the bold rows' titles and the data rows' keys, in order
    for (const WrittenRow& row : rows) {
        // The header is known by its address, being first, so the loop variable must stay a
        // reference. It has to be taken out before the other branches, as its 14 cells would fail
        // the count for data rows.
        if (&row == &rows.front()) {
            outline.push_back(row.cells[0]);   // the header
        } else if (row.bold && row.cells.size() == 2) {
            // A label row has an empty first cell and its title in the second. The brackets keep
            // its title, which may itself be empty, apart from a data row's key in the outline.
            EXPECT_EQ(row.cells[0], "");
            outline.push_back("[" + row.cells[1] + "]");
        } else {
            outline.push_back(row.cells[0]);
            EXPECT_EQ(row.cells.size(), 19u) << row.cells[0] << ": columns 0 to 18, no used flag";
        }
    }
    // Each sheet opens with five label rows: blank, stars, name, stars, blank. With the header at
    // 0 and labels at 1 to 5, the Common row is 6; labels 7 to 11 put Apple at 12 and Vase at 13;
    // labels 14 to 18 put Bee at 19. The checks below use these indexes, so adding a row above
    // shifts them.
    const std::vector<std::string> expected = {
        "Original (DONT EDIT!!!)",
        "[]", "[" + stars + "]", "[Common]", "[" + stars + "]", "[]", "Caf\xC3\xA9",
        "[]", "[" + stars + "]", "[a]", "[" + stars + "]", "[]", "Apple", "Vase",
        "[]", "[" + stars + "]", "[b]", "[" + stars + "]", "[]", "Bee"};
    EXPECT_EQ(outline, expected);
    ASSERT_EQ(rows[0].cells.size(), 14u);
    EXPECT_EQ(rows[0].cells[13], "FINNISH");

    EXPECT_EQ(rows[6].cells[1], "Caf\xC3\xA9") << "ENGLISH filled from the key";
    // Byte 85 of code page 1252 is the ellipsis, U+2026, which is E2 80 A6 in UTF-8.
    EXPECT_EQ(rows[6].cells[3], "Caf\xC3\xA9 \xE2\x80\xA6");
    EXPECT_EQ(rows[6].cells[17], "Common");
    EXPECT_EQ(rows[12].cells[6], "\xEC\x82\xAC\xEA\xB3\xBC");
    // The link is written twice: as the hyperlink of the key cell and as the text of column 18.
    EXPECT_EQ(rows[13].href, "http://pics/screen/vase.png");
    EXPECT_EQ(rows[13].cells[18], "http://pics/screen/vase.png");
    EXPECT_EQ(rows[19].cells[2], "\xD0\x9F\xD1\x87\xD0\xB5\xD0\xBB\xD0\xB0") << "1251 comes out as UTF-8";
    EXPECT_EQ(RowIn(Loc.m_Rows, "Apple", "a")->at(1), "Apple") << "the table's ENGLISH is filled too";

    // Reads into a table of its own, so the result is compared with what was in the file and not
    // with the rows still held in Loc.
    LocTable back;
    EXPECT_EQ(ReadLocWorkbookInto("loc.xml", 2, &back), LocWorkbookRead::Complete);
    // Five rows went in and the unwritten sheet's one stayed out; the header and the 15 label rows
    // must not be taken for texts.
    ASSERT_EQ(back.m_Rows.size(), 4u);
    const LocRow* cafe = RowIn(back.m_Rows, "Caf\xE9", "Common");
    ASSERT_NE(cafe, nullptr) << "the empty sheet comes back as Common";
    EXPECT_EQ((*cafe)[3], "Caf\xE9 ...") << "the ellipsis comes back as three full stops";
    EXPECT_EQ(RowIn(back.m_Rows, "Bee", "b")->at(2), "\xCF\xF7\xE5\xEB\xE0");
    EXPECT_EQ(RowIn(back.m_Rows, "Bee", "b")->at(kLocUsedColumn), "") << "the used flag stays in memory";
    EXPECT_EQ(RowIn(back.m_Rows, "Apple", "a")->at(6), "\xEC\x82\xAC\xEA\xB3\xBC");
    EXPECT_EQ(RowIn(back.m_Rows, "Vase", "a")->at(kLocLinkColumn), "http://pics/screen/vase.png");
}

// Every byte of a cell survives the writer and the reader: spaces at the ends and in runs,
// white space alone, line breaks and tabs, and texts that look like XML's own references.
TEST_F(LocToolsTest, EveryByteOfACellSurvivesAWriteAndARead) {
    // The column decides the code page a text is held in: 1 and 3 take 1252 bytes, 2 takes 1251,
    // and 7 is UTF-8 throughout. In the German case the literal is split after \xDC because a hex
    // escape runs on through every hex digit, and the b and e of "ber" are such digits.
    const struct {
        const char* name;
        int column;
        std::string text;
    } cases[] = {
        {"leading spaces", 1, "  Skip"},
        {"trailing spaces", 1, "Skip  "},
        {"doubled spaces", 1, "Skip  it   now"},
        {"both ends and inside", 3, "  \xDC" "ber  springen  "},
        {"one space alone", 1, " "},
        {"spaces alone", 3, "     "},
        {"tab and line feed alone", 1, "\t\n"},
        {"a tab and a line break", 1, "a\tb\nc"},
        {"a carriage return", 1, "a\r\nb\rc"},
        {"line breaks at the ends", 1, "\nmiddle\n"},
        {"Russian with spaces", 2, " \xCF\xF0\xE8\xE2\xE5\xF2  \xEC\xE8\xF0 "},
        {"Japanese with a full-width space", 7, " \xE3\x82\xB9\xE3\x80\x80\xE3\x82\xAD "},
        {"a character reference's characters", 1, "&#x41; &#65; &amp; &lt;"},
        {"markup characters", 1, "<B>Skip</B> \"it\" 'now' & >"},
        {"a CDATA end", 3, " ]]> "},
    };
    for (const auto& c : cases) {
        Loc.Reset();
        Loc.m_iFormatVersion = 2;
        // Where the case is for column 1, its text replaces "English", since Row applies the pairs
        // in order. For other columns ENGLISH is already filled, so the writer has no need to take
        // it from the key.
        Loc.m_Rows = {Row("Key", "s", {{1, "English"}, {c.column, c.text}})};
        Build();
        ASSERT_TRUE(ExportLocTable("loc.xml")) << c.name;
        LocTable back;
        ASSERT_EQ(ReadLocWorkbookInto("loc.xml", 2, &back), LocWorkbookRead::Complete) << c.name;
        ASSERT_EQ(back.m_Rows.size(), 1u) << c.name;
        // The carriage return case is the strict one: XML's line-end rule turns a raw CR LF or
        // lone CR into a line feed on reading, so these bytes come back only if the writer does
        // not put them out raw.
        EXPECT_EQ(back.m_Rows.front()[size_t(c.column)], c.text) << c.name;
        // Each round builds the file table anew, so this round's is freed first.
        FreeFileTable();
    }
    // Keys too; and a workbook saved by a spreadsheet program, which writes spaces as they are.
    Loc.Reset();
    // ss:Index counts from 1, so 18 is column 17, the sheet column; the cells between are simply
    // left out.
    Write("loc_eng.xml", "<Workbook><Worksheet><Table>\n"
                         "<Row><Cell><Data>  Two  spaces </Data></Cell><Cell><Data>  kept  </Data></Cell>"
                         "<Cell ss:Index=\"18\"><Data>s</Data></Cell></Row>\n"
                         "</Table></Worksheet></Workbook>\n");
    Build();
    LocTable saved;
    ASSERT_EQ(ReadLocWorkbookInto("loc_eng.xml", 2, &saved), LocWorkbookRead::Complete);
    ASSERT_EQ(saved.m_Rows.size(), 1u);
    EXPECT_EQ(saved.m_Rows.front()[0], "  Two  spaces ");
    EXPECT_EQ(saved.m_Rows.front()[1], "  kept  ");
}

// Three rows cover the cases the versions treat differently: a named sheet, the unwritten sheet
// and the empty sheet.
TEST_F(LocToolsTest, WriterVariantsAndAFailedWrite) {
    Build();
    Loc.m_Rows = {Row("One", "s"), Row("Menu", kLocUnwrittenSheet), Row("Two", "")};
    Loc.m_iFormatVersion = 1;
    ASSERT_TRUE(ExportLocTable("loc.xml"));
    std::string bytes = ReadFolderFile("loc.xml");
    // Version 1 gives each sheet a worksheet of its own, named after it, where version 2 names the
    // sheet in label rows. The empty sheet is again called Common.
    EXPECT_NE(bytes.find("<Worksheet ss:Name=\"Common\">"), std::string::npos);
    EXPECT_NE(bytes.find("<Worksheet ss:Name=\"s\">"), std::string::npos);
    EXPECT_EQ(bytes.find("Menu"), std::string::npos);
    EXPECT_EQ(bytes.find("*****"), std::string::npos) << "no label rows";
    LocTable back;
    ReadLocWorkbookInto("loc.xml", 1, &back);
    EXPECT_NE(RowIn(back.m_Rows, "One", "s"), nullptr);
    EXPECT_NE(RowIn(back.m_Rows, "Two", "Common"), nullptr);

    Loc.m_iFormatVersion = 3;
    ASSERT_TRUE(ExportLocTable("loc.xml"));
    bytes = ReadFolderFile("loc.xml");
    EXPECT_NE(bytes.find("GAME KEY (DONT EDIT)"), std::string::npos);
    EXPECT_NE(bytes.find("<Column ss:Hidden=\"1\" ss:AutoFitWidth=\"0\" />"), std::string::npos);
    // The regex needs a name of its own: sregex_iterator keeps a pointer to it and does not accept
    // a temporary. The distance to a default-constructed iterator, which stands for the end, is
    // the number of matches, so exactly seven columns are visible.
    const std::regex visible("<Column ss:Width=\"300\" ss:StyleID=\"s62\" />");
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), visible), std::sregex_iterator()), 7);
    EXPECT_NE(bytes.find("Menu"), std::string::npos) << "version 3 writes every sheet";

    // A workbook that cannot be replaced (a folder in its place) fails and keeps what is there.
    Loc.m_iFormatVersion = 2;
    // A folder under the target name blocks the write whatever the user's rights are, whereas a
    // read-only file would not stop a run as root.
    ASSERT_EQ(::mkdir(m_Folder.File("locdir.xml").c_str(), 0755), 0);
    EXPECT_FALSE(ExportLocTable("locdir.xml"));
    vf::DiskFileInfo info;
    EXPECT_TRUE(vf::StatDiskPath(m_Folder.File("locdir.xml"), &info) && info.isFolder);
}

// LibreOffice Calc saves the workbook (its "MS Excel 2003 XML" filter) with the worksheet
// element prefixed, rows and cells numbered, and empty cells left out.
TEST_F(LocToolsTest, AWorkbookSavedByLibreOfficeCalcReadsBackAndOneWithoutWorksheetsDoesNot) {
    // The first row has only "Common" in its second cell, a label row without a key, and must be
    // skipped. In the second row the first three cells fall in columns 0 to 2; ss:Index 8 then
    // jumps to column 7 and 18 to column 17. Ignoring the index would put the Japanese text in
    // column 3.
    Write("loc.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?><Workbook "
          "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" xmlns:ss=\"urn:schemas-microsoft-com:office:"
          "spreadsheet\"><ss:Worksheet ss:Name=\"LocKit\"><Table ss:StyleID=\"ta1\">"
          "<Row ss:Height=\"12.816\"><Cell ss:Index=\"2\" ss:StyleID=\"ce1\"><Data ss:Type=\"String\">Common</Data>"
          "</Cell><Cell ss:Index=\"18\"/></Row>"
          "<Row ss:Index=\"7\" ss:Height=\"12.816\"><Cell ss:StyleID=\"Default\"><Data ss:Type=\"String\">Skip"
          "</Data></Cell><Cell><Data ss:Type=\"String\">Skip</Data></Cell><Cell><Data ss:Type=\"String\">"
          "\xD0\x94\xD0\xB0</Data></Cell><Cell ss:Index=\"8\"><Data ss:Type=\"String\">\xE3\x82\xB9</Data></Cell>"
          "<Cell ss:Index=\"18\"><Data ss:Type=\"String\">intro1_layout</Data></Cell></Row></Table>"
          "<x:WorksheetOptions/></ss:Worksheet></Workbook>");
    Write("empty.xml", "<Workbook></Workbook>");
    Build();
    LocTable table;
    ASSERT_EQ(ReadLocWorkbookInto("loc.xml", 2, &table), LocWorkbookRead::Complete);
    // The second row's own index of 7 must not add empty rows for the numbers passed over.
    ASSERT_EQ(table.m_Rows.size(), 1u);
    // The cell's UTF-8 bytes D0 94 D0 B0 come back as C4 E0, the same two letters in code page
    // 1251.
    EXPECT_EQ(table.m_Rows.front()[2], "\xC4\xE0");
    EXPECT_EQ(table.m_Rows.front()[7], "\xE3\x82\xB9");
    EXPECT_EQ(table.m_Rows.front()[kLocSheetColumn], "intro1_layout");
    EXPECT_EQ(ReadLocWorkbookInto("empty.xml", 2, &table), LocWorkbookRead::Unreadable)
        << "the tools must not take a workbook without worksheets for an empty table";
}

// ---- the export ----

class LocExportTest : public LocToolsTest {
protected:
    void WriteSource(const std::string& rel, const std::string& bytes) { m_Source.Write(rel, bytes); }
    // The export refuses to run when one of its source folders is missing, so all of them are
    // made, each with a file that holds no text to scan.
    void WriteFolders() {
        for (const char* folder : kLocSourceFolders)
            WriteSource(std::string(folder) + "/.keep", "");
    }
    // The stderr text is kept in m_strStderr because capturing hides it from the test log; tests
    // print it when an export fails. The capture is closed before returning, as only one can be
    // open at a time.
    bool Export() {
        m_Sources.sourceRoot = m_Source.Path();
        ::testing::internal::CaptureStderr();
        const bool written = RunLocExport(m_Sources);
        m_strStderr = ::testing::internal::GetCapturedStderr();
        return written;
    }
    const LocRow* Met(const std::string& key, const std::string& sheet) { return RowIn(Loc.m_Rows, key, sheet); }

    // Stands for the source tree, apart from the game folder of the base fixture, which holds the
    // layouts and loc.xml.
    vftest::TempFolder m_Source;
    LocExportSources m_Sources;
    std::string m_strStderr;
};

TEST_F(LocExportTest, EveryCallFormLayoutAndCutSceneTextIsFiledUnderItsLookupsSheet) {
    WriteFolders();
    // What is expected from these lines: surrounding spaces are dropped; a call with a variable
    // alone gives nothing, but a literal later on its line is taken; a literal ends at its first
    // quote even when escaped, so the fifth call gives the key Say and a backslash; a literal on
    // the following line is not seen. Plain Loc.Get texts go to the empty sheet, LOC_GET_STRING to
    // gameapp_msg.
    WriteSource("game/GameApp.cpp",
                "void F() {\n"
                "    title = Loc.GetC(\"Vesperfell\");\n"
                "    a = Loc.Get(\"  Spaced out  \");\n"
                "    b = Loc.Get(name);\n"
                "    c = Loc.Get(name) + \"Later on the line\";\n"
                "    d = Loc.Get(\"Say \\\"hi\\\" now\");\n"
                "    e = Loc.Get(\n        \"next line\");\n"
                "    f = LOC_GET_STRING(\"Nothing to do here now...\");\n"
                "    g = LOC_GET_SCRSTRING(\"options\", \"Music volume\");\n"
                "    h = LOC_GET_PICITEM(\"inv_key\", \"Old key\");\n"
                "}\n");
    // The two kinds of hidden-object text land in differently spelt sheets: Blue vase in
    // screen_03h1, which is the file name in lower case, and Oil lamp in Screen_03_H1, as the
    // marker on the first line has it. The LOC_GET_HOITEM on a line without AddHiddenObject must
    // give no row.
    WriteSource("game/scenes/Screen_03H1.cpp",
                "//#*#Screen_03_H1\n"
                "void S() {\n"
                "    AddHiddenObject(\"vase\", LOC_GET_HOITEM(\"Blue vase\"));\n"
                "    x = LOC_GET_HOITEM(\"No object call on this line\");\n"
                "    AddHiddenObject(\"lamp\", LOC_GET_HOPICITEM(\"lamp\", \"Oil lamp\"));\n"
                "}\n");
    // The name only has to contain .cpp, so this file counts as a source, while the header next to
    // it does not.
    WriteSource("engine/kvThing.cpp.inc", "x = Loc.Get(\"Any name holding .cpp\");\n");
    WriteSource("engine/kvThing.h", "x = Loc.Get(\"In a header\");\n");
    WriteSource("engine/.hidden/a.cpp", "x = Loc.Get(\"In a dot folder\");\n");
    WriteSource("tests/game/T.cpp", "x = Loc.Get(\"Only a test\");\n");
    WriteSource("tools/t.cpp", "x = Loc.Get(\"Only a tool\");\n");
    WriteSource("elsewhere/e.cpp", "x = Loc.Get(\"Behind a link\");\n");
    // Puts the outside file within reach of the scan of game/, so its text stays out only if
    // symbolic links are not followed.
    ASSERT_EQ(::symlink(m_Source.File("elsewhere").c_str(), m_Source.File("game/linked").c_str()), 0);

    Write("screen/Screen_03_H1/layout.xml",
          "<WidgetLayout><Widget class=\"Bitmap\" name=\"lamp\"><Image value=\"screen\\Screen_03_H1\\lamp\"/></Widget>"
          "</WidgetLayout>");
    // The image values carry no extension. With this file present the lamp's link ends in .png;
    // the vase and the key have no picture on disk, and their links are expected to end in .jpg.
    Write("screen/Screen_03_H1/lamp.png", "png");
    // A layout in a subfolder belongs to the screen above it: its caption is expected in
    // screen_03_h1_layout, and its vase widget supplies the picture for the source's vase.
    Write("screen/Screen_03_H1/sub/layout.xml",
          "<WidgetLayout><Widget class=\"Bitmap\" name=\"vase\"><Image value=\"screen\\Screen_03_H1\\vase\"/>"
          "</Widget><Widget class=\"TextLabel\" name=\"t\"><Text value=\"Deeper caption\"/></Widget></WidgetLayout>");
    Write("screen/inventory/layout.xml",
          "<WidgetLayout><Widget class=\"Bitmap\" name=\"inv_key\"><Image value=\"screen\\inventory\\key\"/></Widget>"
          "</WidgetLayout>");
    // The caption is UTF-8 here and becomes a 1252 key, with E9 for the accented letter and 85 for
    // the ellipsis. Only widgets directly below the root give texts, so the nested label is left
    // out.
    Write("screen/Intro1/layout.xml",
          "<WidgetLayout>\n"
          "  <Widget class=\"TextLabel\" name=\"c\"><Text value=\"Caf\xC3\xA9 \xE2\x80\xA6\"/></Widget>\n"
          "  <Widget class=\"Bitmap\" name=\"b\"><Widget class=\"TextLabel\" name=\"inner\">"
          "<Text value=\"Not top level\"/></Widget></Widget>\n"
          "</WidgetLayout>\n");
    Write("screen/Intro1/animation.xml", "<Animation><Text value=\"Not a layout\"/></Animation>");
    // Each group is a name, the phrase and a voice file, and only the second line is a text. CR LF
    // and plain line feeds are mixed, and the last group has no line end, to show that none of
    // this matters.
    Write("screen/Trailer_03_1/text",
          "phrase1\r\nFirst phrase\r\nvoice1.ogg\r\n\r\nphrase2\nSecond phrase\nvoice2.ogg\n\nphrase3\nOdd last\nv3");
    Write("screen/Trailer_03_1/deeper/text", "p\nDeep phrase\n");
    Build();
    Loc.m_strLinkBase = "http://studio/pics/";
    // Rows from an earlier export: one the sources still hold in other wording, one no longer held.
    Loc.m_Rows = {Row("Blue Vase!", "screen_03h1", {{1, "Blue Vase!"}, {2, "\xD1\xE8\xED\xFF\xFF \xE2\xE0\xE7\xE0"}}),
                  Row("Gone", "", {{1, "Gone"}, {3, "Weg"}})};

    ASSERT_TRUE(Export()) << m_strStderr;

    // The complete list of rows the table may hold after the export. The size check below the loop
    // relies on that, so a new text in the sources or layouts above needs its entry here.
    const struct {
        const char* key;
        const char* sheet;
        const char* link;
    } met[] = {
        {"Vesperfell", "", ""},
        {"Spaced out", "", ""},
        {"Later on the line", "", ""},
        {"Say \\", "", ""},
        {"Nothing to do here now...", "gameapp_msg", ""},
        {"Music volume", "options", ""},
        {"Old key", "inventory", "http://studio/pics/screen/inventory/key.jpg"},
        {"Blue Vase!", "screen_03h1", "http://studio/pics/screen/Screen_03_H1/vase.jpg"},
        {"Oil lamp", "Screen_03_H1", "http://studio/pics/screen/Screen_03_H1/lamp.png"},
        {"Any name holding .cpp", "", ""},
        {"Deeper caption", "screen_03_h1_layout", ""},
        {"Caf\xE9 \x85", "intro1_layout", ""},
        {"First phrase", "trailer_trailer_03_1", ""},
        {"Second phrase", "trailer_trailer_03_1", ""},
        {"Odd last", "trailer_trailer_03_1", ""},
        {"Deep phrase", "trailer_trailer_03_1_deeper", ""},
    };
    for (const auto& m : met) {
        const LocRow* row = Met(m.key, m.sheet);
        ASSERT_NE(row, nullptr) << m.key << " in " << m.sheet;
        EXPECT_EQ((*row)[kLocLinkColumn], m.link) << m.key;
        EXPECT_EQ((*row)[kLocUsedColumn], "C") << m.key;
    }
    EXPECT_EQ(Loc.m_Rows.size(), std::size(met)) << "nothing else: no variable, header, test, tool, link or dot folder";
    EXPECT_EQ(Met("Blue Vase!", "screen_03h1")->at(2), "\xD1\xE8\xED\xFF\xFF \xE2\xE0\xE7\xE0")
        << "a loosely equal text keeps its row, wording and translations";
    EXPECT_EQ(Met("Vesperfell", "")->at(1), "Vesperfell") << "a new text is its own ENGLISH";
    // The row from the earlier export stays in front and the newly met texts come after it.
    EXPECT_EQ(Loc.m_Rows.front()[0], "Blue Vase!") << "table order is kept";

    LocTable written;
    ASSERT_EQ(ReadLocWorkbookInto("loc.xml", 2, &written), LocWorkbookRead::Complete);
    // None of the met sheets is the unwritten one, so the file has as many rows as the table.
    EXPECT_EQ(written.m_Rows.size(), std::size(met));
    EXPECT_EQ(RowIn(written.m_Rows, "Gone", "Common"), nullptr) << "a row no scan met is gone";
    // A complete export says nothing, so any output here means that a problem or warning was
    // reported.
    EXPECT_EQ(m_strStderr, "");
}

// A picture link never names the folder the export ran in: the same tree exported in two
// game folders gives the same links, below the link base or in the game folder without one.
TEST_F(LocExportTest, PictureLinksAreTheSameWhereverTheExportRuns) {
    WriteFolders();
    WriteSource("game/a.cpp", "x = LOC_GET_PICITEM(\"inv_key\", \"Old key\");\n");
    for (const char* base : {"", "http://studio/pics/"}) {
        std::vector<std::string> links;
        for (int run = 0; run < 2; ++run) {
            vftest::TempFolder game;   // each run in a game folder of its own
            game.Write("screen/inventory/layout.xml",
                       "<WidgetLayout><Widget class=\"Bitmap\" name=\"inv_key\">"
                       "<Image value=\"screen\\inventory\\key\"/></Widget></WidgetLayout>");
            // The real file is what gives the link its .png ending.
            game.Write("screen/inventory/key.png", "png");
            ASSERT_TRUE(BuildFileTable(game.Path()));
            Loc.Reset();
            Loc.m_iFormatVersion = 2;
            SetLocLinkBase(base);
            ASSERT_TRUE(Export()) << m_strStderr;
            LocTable written;
            ASSERT_EQ(ReadLocWorkbookInto("loc.xml", 2, &written), LocWorkbookRead::Complete);
            const LocRow* row = RowIn(written.m_Rows, "Old key", "inventory");
            ASSERT_NE(row, nullptr);
            links.push_back((*row)[kLocLinkColumn]);
            EXPECT_EQ(links.back().find(game.Path()), std::string::npos) << links.back();
            // Frees the table while the folder it was built from is still in scope; the next run
            // builds one for its own folder.
            FreeFileTable();
        }
        EXPECT_EQ(links[0], std::string(base) + "screen/inventory/key.png");
        EXPECT_EQ(links[1], links[0]);
    }
    Build();   // the fixture's own folder again, for its tear-down
}

TEST_F(LocExportTest, SheetsFollowTheLookupsAndTheLastMeetingSetsTheLink) {
    WriteFolders();
    // Twice in sheet one and Twice in sheet two are two rows, but Twice! in sheet two matches the
    // row already there despite the exclamation mark and adds nothing.
    WriteSource("game/a.cpp",
                "x = LOC_GET_SCRSTRING(\"one\", \"Twice\");\n"
                "y = LOC_GET_SCRSTRING(\"two\", \"Twice\");\n"
                "z = LOC_GET_SCRSTRING(\"two\", \"Twice!\");\n");
    WriteSource("game/b.cpp", "w = Loc.Get(\"Shared\");\n");
    // An empty layout is enough to make the screen folder exist, without which the export would
    // stop.
    Write("screen/x/layout.xml", "<WidgetLayout/>");
    Build();
    // Loc.Get looks in any sheet, so Shared takes the first of these rows, moves it to the empty
    // sheet and keeps its translation. With the two Twice rows that leaves three once the second
    // Shared row is purged.
    Loc.m_Rows = {Row("Shared", "scene_layout", {{2, "ru"}}), Row("Shared", "other", {{2, "other ru"}})};
    ASSERT_TRUE(Export()) << m_strStderr;
    EXPECT_NE(Met("Twice", "one"), nullptr);
    EXPECT_NE(Met("Twice", "two"), nullptr) << "one row per sheet";
    EXPECT_EQ(Loc.m_Rows.size(), 3u) << "the same text again in a sheet is entered once";
    ASSERT_NE(Met("Shared", ""), nullptr) << "an any-sheet text takes over the first row with its key";
    EXPECT_EQ(Met("Shared", "")->at(2), "ru");
    EXPECT_EQ(Met("Shared", "other"), nullptr) << "the second, unmet, is purged";
}

TEST_F(LocExportTest, AMissingRootOrAnUnreadableFileStopsThePurgeAndTheWrite) {
    // These bytes are no workbook, so finding them unchanged proves that nothing was written over
    // them.
    const std::string old = "old workbook bytes";
    Write("loc.xml", old);
    Write("screen/a/layout.xml", "<WidgetLayout/>");
    Build();

    // services/ missing.
    WriteSource("engine/a.cpp", "x = Loc.Get(\"A\");\n");
    WriteSource("game/b.cpp", "x = Loc.Get(\"B\");\n");
    // No source holds this text, so a purge would remove it; its presence after each failed export
    // shows that the purge was held back.
    Loc.m_Rows = {Row("Kept", "", {{2, "ru"}})};
    EXPECT_FALSE(Export());
    EXPECT_NE(m_strStderr.find("the source folder " + m_Source.Path() + "/services is missing"), std::string::npos)
        << m_strStderr;
    EXPECT_NE(m_strStderr.find("loc.xml is left as it was"), std::string::npos);
    EXPECT_EQ(ReadFolderFile("loc.xml"), old);
    EXPECT_NE(RowIn(Loc.m_Rows, "Kept", ""), nullptr) << "no purge";

    // A source that cannot be read (a pipe), and a layout that does not parse.
    WriteSource("services/c.cpp", "x = Loc.Get(\"C\");\n");
    // Opening a pipe for reading blocks until something writes to it, so the scan has to check the
    // file type first; otherwise this test would hang rather than fail.
    ASSERT_EQ(::mkfifo(m_Source.File("services/pipe.cpp").c_str(), 0644), 0);
    Write("screen/b/layout.xml", "<WidgetLayout><Widget>");
    // Both problems must be reported by this one run: the scan carries on after the first, so a
    // user sees everything to be put right at once.
    EXPECT_FALSE(Export());
    EXPECT_NE(m_strStderr.find("the source file " + m_Source.Path() + "/services/pipe.cpp is not a regular file"),
              std::string::npos)
        << m_strStderr;
    EXPECT_NE(m_strStderr.find("the file screen\\b\\layout.xml is not well-formed XML"), std::string::npos)
        << m_strStderr;
    EXPECT_EQ(ReadFolderFile("loc.xml"), old);
    EXPECT_NE(RowIn(Loc.m_Rows, "Kept", ""), nullptr);

    // No "screen\" at all.
    ::unlink(m_Source.File("services/pipe.cpp").c_str());
    // A game folder with nothing in it; the old table is freed before one is built for this
    // folder.
    vftest::TempFolder bare;
    FreeFileTable();
    ASSERT_TRUE(BuildFileTable(bare.Path()));
    EXPECT_FALSE(Export());
    EXPECT_NE(m_strStderr.find("the folder screen\\ is missing or cannot be read"), std::string::npos) << m_strStderr;
}

TEST_F(LocExportTest, TheUnwrittenMenuSheetsOwnTextsAreListed) {
    WriteFolders();
    // Quit to menu also stands in the main menu's layout, with an exclamation mark, and the loose
    // match counts that as held. Only Resume exists solely in the unwritten sheet, so it alone is
    // listed.
    Write("screen/gamemenu/layout.xml",
          "<WidgetLayout><Widget name=\"a\"><Text value=\"Resume\"/></Widget>"
          "<Widget name=\"b\"><Text value=\"Quit to menu\"/></Widget></WidgetLayout>");
    Write("screen/mainmenu/layout.xml",
          "<WidgetLayout><Widget name=\"q\"><Text value=\"Quit to menu!\"/></Widget></WidgetLayout>");
    Build();
    // The list is a warning only; the export still succeeds.
    ASSERT_TRUE(Export());
    EXPECT_NE(m_strStderr.find("the sheet gamemenu_layout is not written"), std::string::npos) << m_strStderr;
    EXPECT_NE(m_strStderr.find("  Resume\n"), std::string::npos) << m_strStderr;
    EXPECT_EQ(m_strStderr.find("Quit to menu"), std::string::npos) << "held by another sheet: " << m_strStderr;
}

// The game's own sources and content hold every text of the committed workbook, each in the
// sheet it is filed under: a text written in a form the export cannot see fails here. The
// content is the built game folder's: the committed files and what the scene manifests
// generate (a journal page's text lives only there), as the export sees them.
TEST_F(LocExportTest, TheProjectsOwnTreeHoldsEveryRowOfTheCommittedWorkbook) {
    const std::string content = VF_GAME_DIR;
    // The workbook goes into a table of its own, so Loc starts empty and holds just what the scans
    // find.
    LocTable committed;
    ASSERT_TRUE(BuildFileTable(content));
    ASSERT_EQ(ReadLocWorkbookInto("loc.xml", 2, &committed), LocWorkbookRead::Complete);
    // An empty workbook would let the loop below pass without checking anything.
    ASSERT_FALSE(committed.m_Rows.empty());

    LocScanProblems problems;
    // The scans are called directly instead of RunLocExport, so there is no purge and no workbook
    // is written into the project's own folders.
    for (const char* folder : kLocSourceFolders)
        ScanSourceTree(std::string(VF_SOURCE_DIR) + "/" + folder, &problems);
    ScanLayoutTree("screen\\", &problems);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_FALSE(problems.Any()) << problems.lines.front();
    for (const LocRow& row : committed.m_Rows) {
        // The workbook spells the empty sheet as Common while the scans leave it empty, so the
        // name is turned back before the lookup.
        const std::string sheet = row[kLocSheetColumn] == kLocCommonSheet ? std::string() : row[kLocSheetColumn];
        EXPECT_NE(RowIn(Loc.m_Rows, row[0], sheet), nullptr) << "\"" << row[0] << "\" in the sheet \"" << sheet
                                                              << "\" is in no source or layout";
    }
}

// Every text the game shows reaches a sheet the workbook holds: each text of the project's
// sources and layouts has its row in the committed workbook, and a text of the HUD layout,
// whose sheet is never written, stands in another sheet. A text added without a new export,
// or a HUD caption nothing else holds, fails here.
TEST_F(LocExportTest, EveryTextOfTheProjectHasItsRowInTheCommittedWorkbook) {
    // Here the table is built over the content folder of the source tree, not over the built game
    // folder used by the test above.
    const std::string content = std::string(VF_SOURCE_DIR) + "/content";
    LocTable committed;
    ASSERT_TRUE(BuildFileTable(content));
    ASSERT_EQ(ReadLocWorkbookInto("loc.xml", 2, &committed), LocWorkbookRead::Complete);

    LocScanProblems problems;
    for (const char* folder : kLocSourceFolders)
        ScanSourceTree(std::string(VF_SOURCE_DIR) + "/" + folder, &problems);
    ScanLayoutTree("screen\\", &problems);
    // Stops here on a problem, because an incomplete scan would leave texts unchecked and the loop
    // would say nothing about them.
    ASSERT_FALSE(problems.Any()) << problems.lines.front();
    for (const LocRow& met : Loc.m_Rows) {
        const std::string& sheet = met[kLocSheetColumn];
        bool held = false;
        for (const LocRow& row : committed.m_Rows) {
            const std::string rowSheet = row[kLocSheetColumn] == kLocCommonSheet ? std::string() : row[kLocSheetColumn];
            // The key must match exactly. A text of the unwritten sheet is content with its key in
            // any sheet; every other text needs the row in its own sheet.
            if (row[0] == met[0] && (sheet == kLocUnwrittenSheet || rowSheet == sheet))
                held = true;
        }
        EXPECT_TRUE(held) << "\"" << met[0] << "\" of the sheet \"" << sheet
                          << "\" has no row in content/loc.xml (export it again)";
    }
    // The loop looked in the committed workbook; this call takes no table and so cannot see it,
    // which makes it a separate check on the scanned texts.
    EXPECT_EQ(UnwrittenSheetOnlyTexts(), std::vector<std::string>{})
        << "texts of the sheet " << kLocUnwrittenSheet << " that no written sheet holds";
}

// ---- the import ----

TEST_F(LocToolsTest, ImportReachesTheFirstMatchAndTheRowsRightAfterItWithTheSameKey) {
    Write("loc_eng.xml",
          "<Workbook><Worksheet><Table>\n"
          "<Row><Cell><Data>Original (DONT EDIT!!!)</Data></Cell>"
          "<Cell ss:Index=\"18\"><Data>Common</Data></Cell></Row>\n"
          "<Row><Cell><Data>Title</Data></Cell><Cell><Data>The Title</Data></Cell><Cell><Data>ignored</Data></Cell>"
          "<Cell ss:Index=\"18\"><Data>Common</Data></Cell></Row>\n"
          "<Row><Cell><Data>Skip</Data></Cell><Cell><Data>Skip it</Data></Cell>"
          "<Cell ss:Index=\"18\"><Data>intro1_layout</Data></Cell></Row>\n"
          "<Row><Cell><Data>Play!</Data></Cell><Cell><Data>Play now</Data></Cell>"
          "<Cell ss:Index=\"18\"><Data>menu</Data></Cell></Row>\n"
          "<Row><Cell><Data>Emptied</Data></Cell><Cell><Data></Data></Cell>"
          "<Cell ss:Index=\"18\"><Data>menu</Data></Cell></Row>\n"
          "<Row><Cell><Data>Unknown</Data></Cell><Cell><Data>x</Data></Cell>"
          "<Cell ss:Index=\"18\"><Data>menu</Data></Cell></Row>\n"
          "</Table></Worksheet></Workbook>\n");
    Build();
    // The four Skip rows are placed to show how far one workbook row reaches: one before the
    // match, the match itself, one right after it, and one cut off from it by other keys.
    Loc.m_Rows = {Row("Title", "somewhere", {{1, "Title"}, {2, "ru"}}),
                  Row("Skip", "intro2_layout", {{1, "Skip"}}),
                  Row("Skip", "intro1_layout", {{1, "Skip"}}),
                  Row("Skip", "intro3_layout", {{1, "Skip"}}),
                  Row("Play", "menu", {{1, "Play"}}),
                  Row("Other", "menu", {{1, "Other"}}),
                  Row("Skip", "intro4_layout", {{1, "Skip"}}),
                  Row("Emptied", "menu", {{1, "Emptied"}})};
    ASSERT_TRUE(ImportLocTable("loc_eng.xml", LANG_ENGLISH));
    std::vector<std::string> english;
    for (const LocRow& row : Loc.m_Rows)
        english.push_back(row[1]);
    // Title is found in another sheet because the workbook files it under Common. Skip starts at
    // intro1_layout and runs on to intro3_layout, but not back to intro2 or past Play to intro4.
    // Play! does not match Play, so import keys are compared exactly. An empty cell does empty the
    // text, and Unknown adds no row.
    EXPECT_EQ(english,
              (std::vector<std::string>{"The Title", "Skip", "Skip it", "Skip it", "Play", "Other", "Skip", ""}));
    EXPECT_EQ(Loc.m_Rows.front()[2], "ru") << "other columns are not imported";
    EXPECT_EQ(Loc.m_Rows.size(), 8u) << "no row added or removed";

    ASSERT_TRUE(RunLocImport());
    LocTable written;
    ReadLocWorkbookInto("loc.xml", 2, &written);
    EXPECT_EQ(RowIn(written.m_Rows, "Emptied", "menu")->at(1), "Emptied") << "the writer fills ENGLISH again";

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ImportLocTable("missing.xml", LANG_ENGLISH));
    ::unlink(m_Folder.File("loc_eng.xml").c_str());
    // The file table was built while loc_eng.xml was still there, so it is built again to match
    // the folder.
    FreeFileTable();
    Build();
    EXPECT_TRUE(RunLocImport()) << "without loc_eng.xml the table is written as read";
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("loc_eng.xml is missing or cannot be read"),
              std::string::npos);
}

} // namespace
