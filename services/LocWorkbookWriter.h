#pragma once
// Writing the localisation table back into the workbook "loc.xml" (LocWorkbook.h reads it).
// Both localisation tools end here. The document is SpreadsheetML 2003, UTF-8, which a
// spreadsheet program opens directly; translators fill its language columns.
//
// Format version 2, the one in use:
//   <?xml version="1.0" ?> and <?mso-application progid="Excel.Sheet"?>
//   "Workbook" (the spreadsheet namespace, also declared for the "ss" prefix)
//     "Styles": "s62" bottom-aligned wrapped text, "s63" bold
//     "Worksheet" "LocKit" with one "Table":
//       four "Column"s 300 wide in style s62
//       the header row, in bold: "Original (DONT EDIT!!!)", then "ENGLISH" ... "FINNISH"
//       for every sheet in the sheet order but "gamemenu_layout":
//         five bold label rows (empty, 43 asterisks, the title, 43 asterisks, empty), each
//         an empty cell and the title cell ("Common" for the empty sheet)
//         every row of that sheet in table order: 19 cells for columns 0 to 18 (the used
//         flag is not written); the first carries "ss:HRef" = the picture link when there
//         is one; an empty sheet is written "Common"
// Cell texts are encoded by column, the reader's decoding reversed: 6 and 7 (KOREAN,
// JAPANESE) unchanged, 2 (RUSSIAN) from code page 1251, every other column from 1252.
// An empty ENGLISH column is filled from the key, in the table itself, before it is written.
// Texts are written byte for byte (the reader keeps spaces); a text of nothing but white
// space goes into a CDATA section, which a parser keeps where it drops a blank text.
//
// The sheet "gamemenu_layout" has always been left out: the in-game menu looks its texts up
// in other sheets too (a lookup's second pass searches every sheet).
//
// The dormant versions: 1 writes one worksheet per sheet, named after it ("Common" for the
// empty sheet), holding the header row and that sheet's data rows, without label rows; 3 is
// version 2 with the header "GAME KEY (DONT EDIT)", a hidden first column followed by seven
// visible ones, and the sheet "gamemenu_layout" written like any other.
//
// The file is saved with SaveXmlDocument: the old workbook stays whole until the new one is
// complete.

#include "services/LocTable.h"

#include <string>
#include <tinyxml.h>
#include <utility>
#include <vector>

// The sheet the version 1 and 2 writers leave out.
constexpr const char* kLocUnwrittenSheet = "gamemenu_layout";
// How the empty sheet is written (its title, and its sheet cell).
constexpr const char* kLocCommonSheet = "Common";

// Writes Loc to path (relative to the game folder) with the writer of Loc.m_iFormatVersion:
// 1, 2, or any other value 3. False when the file could not be written (the old one stays).
bool ExportLocTable(const std::string& path);
// The three writers of Loc.
bool WriteLocWorkbookV1(const std::string& path);
bool WriteLocWorkbookV2(const std::string& path);
bool WriteLocWorkbookV3(const std::string& path);

// Builds the workbook of a table in a format version into an empty document; fills the
// table's empty ENGLISH columns from the keys of the rows it writes.
void BuildLocWorkbook(LocTable* table, int version, TiXmlDocument* doc);
// Appends one label row (an empty bold cell and a bold title cell) to a "Table" element.
void AppendLocLabelRow(TiXmlElement* table, const std::string& title);
// The (sheet, title) pairs in the order they are written: the table's m_SheetOrder pairs
// that match a sheet of the rows (case-insensitively; the rows' spelling is kept), then
// every other sheet in ascending byte order. A sheet's title is its name, "Common" for
// the empty sheet.
std::vector<std::pair<std::string, std::string>> LocSheetOrder(const LocTable& table);
// One column's text as the workbook holds it (UTF-8).
std::string EncodeLocCellText(const std::string& text, int column);
