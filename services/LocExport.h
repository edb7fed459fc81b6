#pragma once
// The localisation export ("-export") and import ("-import") tools. Both run after the
// start-up read of "loc.xml" into Loc, change the table in memory only, and end by writing
// the whole table back with ExportLocTable (LocWorkbookWriter.h).
//
// The export finds every text the game can show, textually:
// - in every ".cpp" file of the source folders, the string literal that follows one of the
//   call forms of LocTable.h on the same line (the forms, in the order they are searched:
//   Loc's Get and GetC, then the macros for hidden objects, messages, inventory items,
//   named sheets and hidden objects with pictures). A file whose first line begins with
//   the marker "//#*#" names its screen folder after the marker (letter case kept);
//   otherwise the screen folder is the file's base name (lower case, up to ".cpp").
// - in every layout (".xml" with a "WidgetLayout" root) below "screen\": the "value" of the
//   "Text" of each top-level "Widget", in the sheet of the folder right below "screen\"
//   followed by "_layout", the sheet the text label searches;
// - in every cut-scene "text" file below "screen\": the second line of each group of four,
//   in the sheet "trailer_" followed by the folders below "screen\" joined by "_".
// A met text updates the first row with its key (loosely) in its sheet, keeping its
// translations, or becomes a new row with the text as its ENGLISH translation. Rows that no
// scan met are removed with their translations, so the scans must be complete: a missing
// folder or any file or folder that cannot be read stops the export before it removes or
// writes anything. Symbolic links are never followed.
//
// The import merges the ENGLISH column of a proof-read copy "loc_eng.xml" into the rows
// that exist; it adds and removes none.

#include "services/LocTable.h"

#include <string>
#include <vector>

// What a scan could not read; while it holds anything, the export neither purges nor writes.
struct LocScanProblems {
    std::vector<std::string> lines;   // one message per folder or file

    bool Any() const { return !lines.empty(); }
    void Add(const std::string& line) { lines.push_back(line); }
};

// Where the export looks for texts.
struct LocExportSources {
    std::string sourceRoot;   // OS path of the source tree; its engine/, services/ and game/ are scanned
};
// The folders of the source tree the export scans (tests, tools and builds never are).
extern const char* const kLocSourceFolders[3];

// Stores the base of the picture links the export writes (Loc.m_strLinkBase).
void SetLocLinkBase(const std::string& base);
// Resizes every row to its full width and clears its used flag.
void ClearLocUsedFlags();
// Scans every ".cpp" file below an OS folder (sorted, recursing into folders whose names do
// not begin with a full stop).
void ScanSourceTree(const std::string& folder, LocScanProblems* problems);
// Scans one source file (an OS path); base is its lower-cased name up to ".cpp".
void ScanSourceFile(const std::string& path, const std::string& base, LocScanProblems* problems);
// Scans the texts of a source file's bytes.
void ScanSourceText(const std::string& bytes, const std::string& base);
// Scans every layout and cut-scene "text" file below a folder of the game folder, given as
// the file table writes paths ("screen\", relative, backslashes).
void ScanLayoutTree(const std::string& folder, LocScanProblems* problems);
// Scans one layout, or one cut-scene text (paths relative to the game folder, backslashes).
void ScanLayoutFile(const std::string& path, LocScanProblems* problems);
void ScanTrailerText(const std::string& path, LocScanProblems* problems);
// The picture of a named image widget in the layouts below a folder of the game folder
// (depth first: sub-folders before the folder's own "layout.xml"), through the file table:
// the "Image" value with ".png" when the table holds that, else ".jpg", as a path in the
// game folder with slashes ("screen/inventory/key.png"). Empty when no layout names the
// widget. The export's link is the link base followed by that path (the path alone without
// a base), so the same tree gives the same workbook on every machine.
std::string FindPictureFile(const std::string& folder, const std::string& widgetName);
// Enters one met text: line ends become spaces and outer spaces go; nothing for no text.
void AddLocString(const std::string& text, const std::string& sheet, const std::string& link);
// Removes every row whose used flag is empty, keeping the order of the rest.
void PurgeUnusedLocRows();
// The texts of the sheet the writer leaves out ("gamemenu_layout") whose keys no row of
// another sheet holds: they would be lost with the sheet.
std::vector<std::string> UnwrittenSheetOnlyTexts();

// The export run on Loc: every scan, the purge, then "loc.xml" written. Problems and the
// texts lost with the unwritten sheet go to stderr. False when nothing was written.
bool RunLocExport(const LocExportSources& sources);

// Merges the column of a language from the workbook at path into Loc with the importer of
// Loc.m_iFormatVersion: 1, 2, or any other value 3. False when the workbook could not be
// read (nothing merged).
bool ImportLocTable(const std::string& path, int language);
// The importers: each imported row reaches the first row of its sheet ("Common": any sheet)
// whose key loosely equals its own, and the rows right after it whose keys are the same bytes;
// version 3 copies the column of the language itself, the others that column plus one.
bool ImportLocWorkbookV1(const std::string& path, int language);
bool ImportLocWorkbookV2(const std::string& path, int language);
bool ImportLocWorkbookV3(const std::string& path, int language);
// The import run on Loc: "loc_eng.xml" merged into ENGLISH, then "loc.xml" written. A
// missing or unreadable "loc_eng.xml" merges nothing, with a note on stderr. False when the
// workbook could not be written.
bool RunLocImport();
