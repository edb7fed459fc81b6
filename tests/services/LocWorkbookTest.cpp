/*
 * Spells out small spreadsheet XML documents as strings and checks which rows, columns and log
 * lines the localisation reader makes of them. Text flows from the cell helpers through RowOf,
 * Worksheet and Workbook into a file in the game folder, and from there into a LocTable. The file
 * table has to be built after the file is written and before the read, because the reader looks
 * the workbook up there. The fixture keeps one table and one log capture per test, so a test that
 * reads again must allow for what the earlier read left in them.
 */
#include "services/LocWorkbook.h"

#include "platform/Debug.h"
#include "tests/services/GameFolder.h"

#include <vector>

namespace {

// Workbook pieces as the tools and spreadsheet programs write them.
std::string Cell(const std::string& text, int index = 0) {
    // ss:Index counts from 1 while a LocRow counts from 0, so index 5 lands in row[4]. Zero, the
    // default, writes no attribute, and the cell then takes the column after its predecessor. The
    // text goes in unescaped, which lets a test pass whole elements as cell content.
    const std::string at = index > 0 ? " ss:Index=\"" + std::to_string(index) + "\"" : "";
    return "<Cell" + at + "><Data ss:Type=\"String\">" + text + "</Data></Cell>";
}
// Column 18 counted from 1 is the one read back as row[kLocSheetColumn]; the explicit index lets a
// row leave out the language cells in between.
std::string SheetCell(const std::string& sheet) { return Cell(sheet, 18); }
std::string RowOf(const std::vector<std::string>& cells) {
    std::string row = "<Row>";
    for (const std::string& cell : cells)
        row += cell;
    return row + "</Row>\n";
}
std::string Worksheet(const std::string& name, const std::string& rows) {
    return "<Worksheet ss:Name=\"" + name + "\"><Table>\n" + rows + "</Table></Worksheet>\n";
}
std::string Workbook(const std::string& worksheets) {
    return "<?xml version=\"1.0\" ?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">\n" +
           worksheets + "</Workbook>\n";
}

class LocWorkbookTest : public vftest::GameFolderTest {
protected:
    // Writes the workbook into the game folder and reads it into m_Table.
    void Read(const std::string& bytes, int version = 2) {
        Write("loc.xml", bytes);
        Build();
        // The returned status is dropped and m_Table is not reset here: a test that needs the
        // status calls ReadLocWorkbookInto itself, and one that already holds rows calls Reset
        // first.
        ReadLocWorkbookInto("loc.xml", version, &m_Table);
    }
    // Steps from the front, so i has to be below m_Rows.size(); the tests assert the row count
    // before they index, since walking past the end is undefined.
    const LocRow& RowAt(size_t i) const { return *std::next(m_Table.m_Rows.begin(), long(i)); }

    LocTable m_Table;
    Sexy::DebugCapture m_Log;
};

// Twelve rows go in and seven come out. The header goes because of its key text, although it has a
// sheet cell; the label row and "no key" have an empty key; "No sheet" and "Empty sheet" name no
// sheet. RowAt(0) to RowAt(6) are then A, Key, Rich, both Twice rows, Back and Title, in file
// order.
TEST_F(LocWorkbookTest, DataRowsReadBackWithTheirColumnsAndSheets) {
    const std::string header = RowOf({Cell("Original (DONT EDIT!!!)"), Cell("ENGLISH"), Cell("RUSSIAN"),
                                      SheetCell("Common")});
    const std::string label = RowOf({Cell(""), Cell("intro1_layout")});
    Read(Workbook(Worksheet(
        "LocKit",
        header + label +
            RowOf({Cell("A", 1), Cell("B", 5), SheetCell("gaps")}) +
            RowOf({Cell("Key"), "<Cell/>", Cell("Russian"), SheetCell("no data")}) +
            RowOf({Cell("Rich"), "<Cell><Data ss:Type=\"String\"><B>bold</B></Data></Cell>", SheetCell("rich")}) +
            RowOf({Cell("Twice"), Cell("first"), SheetCell("dup")}) +
            RowOf({Cell("Twice"), Cell("second"), SheetCell("dup")}) +
            RowOf({Cell(""), Cell("no key"), SheetCell("dup")}) +
            RowOf({Cell("No sheet"), Cell("x")}) +
            RowOf({Cell("Empty sheet"), Cell("x"), SheetCell("")}) +
            RowOf({Cell("Back"), Cell("x"), Cell("ignored index", 1), Cell("", 25), SheetCell("back")}) +
            RowOf({Cell("Title"), Cell("Title"), SheetCell("Common")}))));

    ASSERT_EQ(m_Table.m_Rows.size(), 7u) << "header, label, empty-key and sheetless rows are skipped";
    // A row has the full width however few cells it was given, which is what makes the fixed
    // column indexes below valid.
    for (const LocRow& row : m_Table.m_Rows)
        EXPECT_EQ(row.size(), size_t(kLocColumnCount));

    const LocRow& gaps = RowAt(0);
    EXPECT_EQ(gaps[0], "A");
    EXPECT_EQ(gaps[1] + gaps[2] + gaps[3], "") << "columns skipped by ss:Index are empty";
    EXPECT_EQ(gaps[4], "B");
    EXPECT_EQ(gaps[kLocSheetColumn], "gaps");

    EXPECT_EQ(RowAt(1)[1], "");
    EXPECT_EQ(RowAt(1)[2], "Russian") << "a cell without Data keeps the next text in its own column";
    EXPECT_EQ(RowAt(2)[1], "bold") << "Data holding elements reads as their text";

    // The lookups return the text of the current language, so it is set before GetSheetString and
    // GetC are called; ENGLISH is column 1.
    m_Table.m_Language = LANG_ENGLISH;
    EXPECT_EQ(RowAt(3)[1], "first");
    EXPECT_EQ(RowAt(4)[1], "second") << "duplicates are kept";
    EXPECT_STREQ(m_Table.GetSheetString("Twice", "dup"), "first");

    const LocRow& back = RowAt(5);
    EXPECT_EQ(back[1], "x");
    EXPECT_EQ(back[2], "ignored index") << "an ss:Index not ahead of the next column is ignored";
    // The sheet cell comes after the empty cell at index 25 and still reaches column 18: had it
    // been lost, the row would count as sheetless and the total of seven would fail.
    for (size_t c = 3; c < size_t(kLocColumnCount); ++c) {
        if (c != size_t(kLocSheetColumn)) {
            EXPECT_EQ(back[c], "") << "column " << c << ": an empty cell at ss:Index 25 lies past the row";
        }
    }

    EXPECT_EQ(RowAt(6)[kLocSheetColumn], "Common");
    EXPECT_STREQ(m_Table.GetC("Title"), "Title") << "the written form of the empty sheet is found by any lookup";
    // Comparing the whole log also proves that skipped rows, duplicates and ignored indexes are
    // passed over without a message. The one counted cell is the bold one in the Rich row.
    EXPECT_EQ(m_Log.Text(), "The localisation workbook loc.xml: 1 cells with formatting read as their plain text "
                            "(the formatting is dropped)\n");
}

// A spreadsheet program saves a cell of mixed formatting as "ss:Data" holding elements; every
// descendant's text is read, in order, with the spaces between the pieces.
TEST_F(LocWorkbookTest, ARichTextCellReadsTheTextOfEveryDescendant) {
    const std::string html = " xmlns=\"http://www.w3.org/TR/REC-html40\"";
    const struct {
        const char* name;
        std::string cell;
        std::string text;   // the ENGLISH column read
    } cases[] = {
        {"bold then plain", "<ss:Data ss:Type=\"String\"" + html + "><B>Skip</B> it</ss:Data>", "Skip it"},
        {"as Excel saves it", "<ss:Data ss:Type=\"String\"" + html +
                                  "><B><Font html:Color=\"#000000\">Skip</Font></B><Font html:Color=\"#000000\">"
                                  " it</Font></ss:Data>",
         "Skip it"},
        {"nested three deep", "<Data ss:Type=\"String\"><I>a<B>b<U>c</U></B>d</I> e</Data>", "abcd e"},
        {"plain text in ss:Data", "<ss:Data ss:Type=\"String\">Plain</ss:Data>", "Plain"},
        {"a comment is no text", "<Data ss:Type=\"String\">x<!-- note -->y</Data>", "xy"},
        {"Cyrillic pieces", "<ss:Data ss:Type=\"String\"><B>\xD0\x94\xD0\xB0</B> \xD0\xBD\xD0\xB5\xD1\x82</ss:Data>",
         "?? ???"},   // ENGLISH is code page 1252: the letters have no form there
    };
    for (const auto& c : cases) {
        LocTable table;
        Write("rich.xml", Workbook(Worksheet("LocKit", RowOf({Cell("Key"), "<Cell>" + c.cell + "</Cell>",
                                                               SheetCell("s")}))));
        Build();
        // Holds the messages of this case for the length of one pass. They must not end up in
        // m_Log, where the check after the loop accepts a single formatting message.
        Sexy::DebugCapture log;
        EXPECT_EQ(ReadLocWorkbookInto("rich.xml", 2, &table), LocWorkbookRead::Complete) << c.name;
        ASSERT_EQ(table.m_Rows.size(), 1u) << c.name;
        EXPECT_EQ(table.m_Rows.front()[1], c.text) << c.name;
        FreeFileTable();
    }
    // The formatting is logged once per file, however many cells had it.
    Read(Workbook(Worksheet("LocKit", RowOf({Cell("<B>One</B>"), Cell("<I>1</I>"), SheetCell("s")}) +
                                          RowOf({Cell("<B>Two</B>"), SheetCell("<U>s</U>")}))));
    ASSERT_EQ(m_Table.m_Rows.size(), 2u);
    EXPECT_EQ(RowAt(0)[0] + RowAt(0)[1] + RowAt(1)[0] + RowAt(1)[kLocSheetColumn], "One1Twos");
    // Equal first and last positions mean one match or none at all, so the Contains check after it
    // is needed to prove there is one. The four cells are One, 1, Two and the underlined sheet
    // name; the plain sheet cell does not count.
    const std::string& log = m_Log.Text();
    EXPECT_EQ(log.find("with formatting"), log.rfind("with formatting")) << log;
    EXPECT_TRUE(m_Log.Contains("loc.xml: 4 cells with formatting")) << log;
}

// The tools write back every cell they read: a non-empty cell that no column keeps would be
// lost by that write, so such a read is not whole (the game still gets every row).
TEST_F(LocWorkbookTest, ANonEmptyCellPastTheKeptColumnsMakesTheReadPartial) {
    // The sheet cell sits in column 18, so "link" falls in column 19, the last one kept, and "C"
    // in column 20, which is lost. The empty cell at 30 loses nothing and is not counted. With
    // "note" at 25 in the row before, that makes the two reported cells.
    const std::string flag = RowOf({Cell("Flag"), SheetCell("s"), Cell("link"), Cell("C"), Cell("", 30)});
    Read(Workbook(Worksheet("LocKit", RowOf({Cell("Kept"), Cell("x"), SheetCell("s")}) +
                                          RowOf({Cell("Far"), Cell("x"), SheetCell("s"), Cell("note", 25)}) + flag)));
    EXPECT_EQ(m_Table.m_Rows.size(), 3u);
    EXPECT_TRUE(m_Log.Contains("loc.xml is read only in part: 2 non-empty cells lie past column 19")) << m_Log.Text();
    // A second read into a fresh table, because Read does not hand back the status that tells a
    // partial read from a complete one.
    LocTable again;
    EXPECT_EQ(ReadLocWorkbookInto("loc.xml", 2, &again), LocWorkbookRead::Partial);
}

// Each column has its own target encoding and its own punctuation rule. The key keeps the ellipsis
// as the single 1252 byte 0x85, while the language columns turn it into three dots and the curly
// apostrophe into a straight one. RUSSIAN becomes code page 1251, JAPANESE stays UTF-8 but still
// gets the dots, and the sheet name is not converted.
TEST_F(LocWorkbookTest, CellTextsAreDecodedForTheirColumn) {
    const char* ellipsis = "\xE2\x80\xA6";
    const char* apostrophe = "\xE2\x80\x99";
    std::vector<std::string> cells = {Cell(std::string("Caf\xC3\xA9") + ellipsis)};   // key: 1252, nothing replaced
    cells.push_back(Cell(std::string("Don") + apostrophe + "t" + ellipsis));          // ENGLISH
    cells.push_back(Cell(std::string("\xD0\x9D\xD0\xB5") + apostrophe + ellipsis));    // RUSSIAN "Не’…"
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the "be" of "ber" would become part of the escape.
    cells.push_back(Cell("\xC3\x9C" "ber \xE6\x97\xA5"));                               // GERMAN: no 1252 form of 日
    cells.push_back(Cell(std::string("\xE3\x82\xB9") + ellipsis, 8));                   // JAPANESE
    cells.push_back(SheetCell("\xC3\xA9t\xC3\xA9"));                                   // the sheet stays raw UTF-8
    Read(Workbook(Worksheet("LocKit", RowOf(cells))));

    ASSERT_EQ(m_Table.m_Rows.size(), 1u);
    const LocRow& row = m_Table.m_Rows.front();
    EXPECT_EQ(row[0], "Caf\xE9\x85");
    EXPECT_EQ(row[1], "Don't...");
    EXPECT_EQ(row[2], "\xCD\xE5'...");
    EXPECT_EQ(row[3], "\xDC" "ber ?");
    EXPECT_EQ(row[7], "\xE3\x82\xB9...");
    EXPECT_EQ(row[kLocSheetColumn], "\xC3\xA9t\xC3\xA9");
}

TEST_F(LocWorkbookTest, AWorksheetWithoutTableEndsTheReadingAndKeepsEarlierRows) {
    // The worksheet without a Table stands between two good ones, so the result shows both halves
    // of the rule: "First" stays, and "Third" is never reached.
    Read(Workbook(Worksheet("one", RowOf({Cell("First"), SheetCell("s")})) +
                  "<Worksheet ss:Name=\"broken\"/>\n" + Worksheet("three", RowOf({Cell("Third"), SheetCell("s")}))));
    ASSERT_EQ(m_Table.m_Rows.size(), 1u);
    EXPECT_EQ(m_Table.m_Rows.front()[0], "First");
    EXPECT_TRUE(m_Log.Contains("loc.xml is read only in part: the worksheet \"broken\" has no \"Table\"")) << m_Log.Text();
}

TEST_F(LocWorkbookTest, AMissingWorkbookIsSilentAndAnUnreadableOneIsNamedWithItsReason) {
    Build();
    ReadLocWorkbookInto("loc.xml", 2, &m_Table);
    EXPECT_TRUE(m_Table.m_Rows.empty());
    EXPECT_EQ(m_Log.Text(), "") << "no workbook, no message";

    // The first 200 characters of the valid workbook end inside its first row, so the parser meets
    // the end of the text with elements still open. For that case just the start of the reason is
    // compared.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"broken XML", Workbook(Worksheet("a", RowOf({Cell("Key"), SheetCell("s")}))).substr(0, 200),
         "loc.xml cannot be read: Error"},
        {"empty file", "", "loc.xml cannot be read: Error document empty"},
        {"no workbook", "<Table><Row/></Table>", "loc.xml cannot be read: it holds no \"Workbook\" element"},
    };
    for (const auto& c : cases) {
        // Without this, a message from the case before could satisfy the Contains check of this
        // one.
        m_Log.Clear();
        Read(c.bytes);
        EXPECT_TRUE(m_Table.m_Rows.empty()) << c.name;
        EXPECT_TRUE(m_Log.Contains(c.reason)) << c.name << ": " << m_Log.Text();
    }
}

TEST_F(LocWorkbookTest, TheWorkbookComesThroughTheFileTableAndNeverFromOutsideTheGameFolder) {
    const std::string workbook = Workbook(Worksheet("LocKit", RowOf({Cell("Packed"), SheetCell("s")})));
    // The packed name is in capitals and the request in small letters, so the lookup has to ignore
    // case as well as look into the group.
    MakeGroup("data.grp", {{"LOC.XML", workbook, vftest::kOlder}});
    Build();
    ReadLocWorkbookInto("loc.xml", 2, &m_Table);
    ASSERT_EQ(m_Table.m_Rows.size(), 1u) << "a workbook packed in a group file";
    EXPECT_EQ(m_Table.m_Rows.front()[0], "Packed");

    // The outside file exists and holds a valid workbook, so an empty table for its absolute path
    // means the path was refused, not that the content was bad.
    vftest::TempFolder outside;
    outside.Write("loc.xml", workbook);
    for (const std::string& path : {outside.File("loc.xml"), std::string("..\\loc.xml")}) {
        // The row read from the group file is still in the table and would make the emptiness
        // check fail.
        m_Table.Reset();
        ReadLocWorkbookInto(path, 2, &m_Table);
        EXPECT_TRUE(m_Table.m_Rows.empty()) << path;
    }
}

TEST_F(LocWorkbookTest, DormantVersionsReadTheirOwnLayout) {
    // Version 1: one worksheet per sheet, no ss:Index, no sheet cell.
    Read(Workbook(Worksheet("Screen_01_MSG", RowOf({Cell("Original (DONT EDIT!!!)"), Cell("ENGLISH")}) +
                                                 RowOf({Cell("Hello"), Cell("Hi", 5)})) +
                  Worksheet("Common", RowOf({Cell("Title"), Cell("T")}))),
         1);
    // The header is skipped in this version too. The sheet is taken from the worksheet's name in
    // small letters, and "Common" becomes the empty sheet, whereas version 2 keeps the word as
    // written. "Hi" asks for index 5 but lands in column 1, straight after its key.
    ASSERT_EQ(m_Table.m_Rows.size(), 2u);
    EXPECT_EQ(RowAt(0)[1], "Hi") << "ss:Index is not read";
    EXPECT_EQ(RowAt(0)[kLocSheetColumn], "screen_01_msg");
    EXPECT_EQ(RowAt(1)[kLocSheetColumn], "") << "a common worksheet files no sheet";

    // Version 3: another header; the version-2 header is a data row there.
    m_Table.Reset();
    Read(Workbook(Worksheet("LocKit", RowOf({Cell("GAME KEY (DONT EDIT)"), SheetCell("s")}) +
                                          RowOf({Cell("Original (DONT EDIT!!!)"), SheetCell("s")}))),
         3);
    ASSERT_EQ(m_Table.m_Rows.size(), 1u);
    EXPECT_EQ(RowAt(0)[0], "Original (DONT EDIT!!!)");
}

// The first row carries the version 3 header. Versions 1 and 2 take it for data and give two rows;
// version 3 skips it and gives one, and so does 7, which is treated like 3 here.
TEST_F(LocWorkbookTest, LoadLocTableReadsWithTheTablesFormatVersion) {
    Write("loc.xml", Workbook(Worksheet("LocKit", RowOf({Cell("GAME KEY (DONT EDIT)"), SheetCell("s")}) +
                                                      RowOf({Cell("Skip"), Cell("Skip"), SheetCell("s")}))));
    Build();
    const struct {
        int version;
        size_t rows;
    } cases[] = {{1, 2}, {2, 2}, {3, 1}, {7, 1}};
    for (const auto& c : cases) {
        // LoadLocTable takes no version and fills the global Loc, so the version is set there
        // after the reset and before the load.
        Loc.Reset();
        Loc.m_iFormatVersion = c.version;
        LoadLocTable("loc.xml");
        EXPECT_EQ(Loc.m_Rows.size(), c.rows) << "version " << c.version;
    }
    // Loc outlives the test, so its rows are removed for the tests that follow.
    Loc.Reset();
}

} // namespace
