#pragma once
// The localisation table: every text the player reads is written in English in the sources
// and layouts and replaced, before it is shown, by its translation in the running language.
// The English text itself is the key; keys compare loosely (ASCII letters and digits and the
// six signs _ - ( ) + =, case ignored; everything else is skipped), so punctuation, spacing
// and case may differ between a source and the workbook.
//
// One global table, `Loc`, filled once at start from the workbook "loc.xml" (LocWorkbook.h)
// and never changed afterwards during a game run: a `const char*` a lookup returns into the
// table stays valid for the rest of the run. Duplicate keys are allowed; the first row in
// table order wins every lookup. A missing row, or a row without the running language's
// translation, answers in English. Lookups scan the rows in order; they never fail and
// change nothing (while a test's lookup record runs, services/LocLookupRecord.h, the game
// table's lookups note what they were asked). The main thread is the only user: nothing locks.
//
// Texts in the table are 8-bit in the language's code page (1252; 1251 for RUSSIAN), or
// UTF-8 for KOREAN and JAPANESE (CodePages.h). Column 0, the key, is always code page 1252.

#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

// The languages, by their index; the column of a language's translation is the index + 1.
enum LanguageId {
    LANG_ENGLISH = 0,
    LANG_RUSSIAN = 1,
    LANG_GERMAN = 2,
    LANG_FRENCH = 3,
    LANG_DUTCH = 4,
    LANG_KOREAN = 5,
    LANG_JAPANESE = 6,
    LANG_SPANISH = 7,
    LANG_PORTUGUESE = 8,
    LANG_ITALIEN = 9,
    LANG_SWEDISCH = 10,
    LANG_NORWEGIAN = 11,
    LANG_FINNISH = 12,
};
constexpr int kLocLanguageCount = 13;
// The workbook's column headers of the languages, in index order ("ENGLISH" ... "FINNISH").
extern const char* const kLocLanguageNames[kLocLanguageCount];

// The columns of a row.
constexpr int kLocColumnCount = 20;
constexpr int kLocKeyColumn = 0;      // the English source text (code page 1252)
constexpr int kLocSheetColumn = 17;   // the group the text belongs to
constexpr int kLocLinkColumn = 18;    // an item text's picture link (export only)
constexpr int kLocUsedColumn = 19;    // the export's used flag, "C" when met

// One text: exactly kLocColumnCount columns once in the table; columns 1..13 are the
// translations (empty when not translated), 14..16 unused but kept.
using LocRow = std::vector<std::string>;

class LocTable {
public:
    LocTable();
    ~LocTable();

    // The translation of the first row of any sheet whose key matches; the key when none.
    std::string Get(const std::string& key) const;
    // As Get, as a pointer into the table; an empty key, or no row, gives key itself.
    const char* GetC(const char* key) const;
    // The text within one sheet (exactly, case counts; empty: any sheet), then, when that
    // sheet has no such row, in any sheet with the running language's column even when the
    // source text is shown. An empty text, or no row at all, gives text itself.
    const char* GetSheetString(const char* text, const std::string& sheet) const;
    // The text in the sheet "inventory" only; no row gives text itself.
    const char* GetInventoryString(const char* text) const;

    // The first row whose key loosely equals key and, unless sheet is empty, whose sheet
    // column equals sheet exactly; null when none.
    const LocRow* FindRow(const std::string& key, const std::string& sheet) const;
    LocRow* FindRow(const std::string& key, const std::string& sheet);
    // The same row as a position in m_Rows, or m_Rows.end().
    std::list<LocRow>::iterator FindRowPos(const std::string& key, const std::string& sheet);
    // The column a found row answers: the key when the source text is shown, else the
    // running language's translation, or the key when that is empty.
    const std::string& ChooseColumn(const LocRow& row) const;

    // Back to the state of construction (no rows, language 0, format version 1).
    void Reset();

    std::list<LocRow> m_Rows;                                     // in workbook order
    uint8_t m_Language = 0;                                       // LanguageId of the running game
    bool m_bShowSourceText = false;                               // editor mode: answer column 0
    int m_iFormatVersion = 1;                                     // selects the workbook reader
    std::vector<std::pair<std::string, std::string>> m_SheetOrder;   // (sheet, title); stays empty
    std::string m_strLinkBase;                                    // picture links of the export
};

// The game's one table.
extern LocTable Loc;

// Loose key comparison (see the top of this file); a text of only skipped characters
// equals the empty text.
bool LocKeyEquals(const std::string& a, const std::string& b);
bool LocKeyEquals(const char* a, const char* b);

// The lookups of game code, on Loc.
const LocRow* FindLocRow(const std::string& key, const std::string& sheet);
std::list<LocRow>::iterator FindLocRowPos(const std::string& key, const std::string& sheet);
const char* GetSheetString(const char* text, const std::string& sheet);
// The text in the sheet of a source file: its base name in lower case followed by "_msg".
const char* GetSourceMsgString(const char* sourcePath, const char* text);
// The text in the sheet of a source file's bare base name in lower case.
const char* GetSourceSheetString(const char* sourcePath, const char* text);
const char* GetInventoryString(const char* text);

// The base name of a source path in lower case (ASCII): the last component after '/' or
// '\', without the part after its last full stop and without any other full stop. A last
// component without a full stop gives the empty name.
std::string LocSourceBaseName(const char* sourcePath);

// The call forms of game code. The export tool finds texts by these names and the string
// literals on the same line, so write each text as a literal in the call:
//   LOC_GET_STRING("text")                  the message sheet of this source file
//   LOC_GET_HOITEM("text")                  a hidden object's name, this source file's sheet
//                                           (the line must also hold AddHiddenObject("widget", ...)
//                                           so the export can find the object's picture)
//   LOC_GET_PICITEM("widget", "text")       an inventory item's name, sheet "inventory"
//   LOC_GET_SCRSTRING("sheet", "text")      a text of a named sheet
//   LOC_GET_HOPICITEM("widget", "text")     a hidden object's name with its picture widget
// and, for texts of any sheet, Loc.Get("text") and Loc.GetC("text").
#define LOC_GET_STRING(text) GetSourceMsgString(__FILE__, (text))
#define LOC_GET_HOITEM(text) GetSourceSheetString(__FILE__, (text))
#define LOC_GET_PICITEM(picture, text) GetInventoryString(text)
#define LOC_GET_SCRSTRING(sheet, text) GetSheetString((text), (sheet))
#define LOC_GET_HOPICITEM(picture, text) GetSourceSheetString(__FILE__, (text))
