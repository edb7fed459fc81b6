#pragma once
// Reading the localisation workbook "loc.xml" into the table (LocTable.h). The workbook is
// a SpreadsheetML 2003 document, UTF-8, written by the localisation tools and edited by
// translators in a spreadsheet program; it is read through the file table, so it may come
// from a group file. Element and attribute names match exactly, "ss:" prefix included.
//
// Format version 2, the one in use:
//   "Workbook" (the first at the top level)
//     "Worksheet" (every one; its "ss:Name" plays no part; also "ss:Worksheet", as
//     LibreOffice Calc saves it; a workbook without any cannot be read)
//       "Table" (the first; a worksheet without one ends the reading, earlier rows stay)
//         "Row" (every one)
//           "Cell" (every one; optional "ss:Index", the 1-based column, decimal)
//             "Data" (the first; also "ss:Data", as a spreadsheet program saves a cell of
//             mixed formatting: the text of all its descendants, formatting dropped)
// Texts are read byte for byte: spaces at either end and runs of them are kept.
// A cell's column is the previous one's plus one (the first is 0); an "ss:Index" ahead of
// that moves the cell there, one not ahead is ignored. Column 17 (ss:Index 18) holds the row's
// sheet: a row without a non-empty one is no data row. The header row, column 0
// "Original (DONT EDIT!!!)", and rows with an empty key are skipped; duplicates are kept.
// Cell texts are decoded by column: 0 to code page 1252; 6 and 7 (KOREAN, JAPANESE) stay
// UTF-8 with U+2026 as "..."; 2 (RUSSIAN) to code page 1251, every other column to 1252,
// both then with byte 0x85 (ellipsis) as "..." and 0x92 (typographic apostrophe) as "'".
//
// The dormant versions: 1 reads no "ss:Index" and has no sheet cell (the sheet is the
// worksheet's "ss:Name" in lower case, not stored when it holds "common"; every row is
// read); 3 is version 2 with the header "GAME KEY (DONT EDIT)".
//
// A missing workbook leaves the table as it was, silently (every text then shows in
// English). One that exists but cannot be read or is no workbook adds nothing and logs a
// line naming the file and why.

#include "services/LocTable.h"

#include <string>
#include <tinyxml.h>

// The header row's key of each format.
constexpr const char* kLocHeaderKeyV2 = "Original (DONT EDIT!!!)";
constexpr const char* kLocHeaderKeyV3 = "GAME KEY (DONT EDIT)";

// How a workbook read went. The game runs with any of them; the localisation tools write
// the workbook back only after Missing or Complete, since anything else would replace the
// translators' file with what little was read.
enum class LocWorkbookRead {
    Missing,      // no such file: nothing read
    Complete,     // every worksheet read
    Partial,      // a worksheet without "Table" ended the reading (the rows before it are in),
                  // or non-empty cells lie past the last column kept
    Unreadable,   // the file exists but cannot be opened or parsed, or holds no workbook
};

// Reads the workbook at path (relative to the game folder) into Loc with the reader of
// Loc.m_iFormatVersion: 1, 2, or any other value 3.
LocWorkbookRead LoadLocTable(const std::string& path);
// The three readers: append the workbook's data rows to Loc.m_Rows in document order.
LocWorkbookRead ReadLocWorkbookV1(const std::string& path);
LocWorkbookRead ReadLocWorkbookV2(const std::string& path);
LocWorkbookRead ReadLocWorkbookV3(const std::string& path);

// Appends the data rows of a parsed workbook of a format version to rows (the decoding the
// readers and the importer share). False when the document holds no "Workbook", a
// worksheet without "Table" ended the reading early, or a data row held non-empty cells no
// column keeps (*lostCells counts them; the rows are read all the same); *problem then says
// why. Cells with formatting are read as their plain text, logged once per document.
bool DecodeLocWorkbook(const TiXmlDocument& doc, int version, std::list<LocRow>* rows, std::string* problem,
                       int* lostCells = nullptr);
// As the readers, into any table (tests, tools): the file through the file table, the
// result logged as above.
LocWorkbookRead ReadLocWorkbookInto(const std::string& path, int version, LocTable* table);
// One cell's text, UTF-8 from the workbook, decoded for its column.
std::string DecodeLocCellText(const char* utf8, int column);
