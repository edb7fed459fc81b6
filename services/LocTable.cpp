/*
 * Answers text lookups by scanning the rows for a loosely equal key and handing back one column of
 * the first match. FindRowPos does the searching; ChooseColumn then picks translation or key,
 * except in the any-sheet fallback of GetSheetString, which reads the column itself. Lookups are
 * noted before the search, so texts without a row reach the record too. Returned pointers lead
 * into m_Rows or back to the caller's own text, so changing or removing a row can invalidate them.
 */
#include "services/LocTable.h"

#include "services/LocLookupRecord.h"

#include <cstring>

LocTable Loc;

const char* const kLocLanguageNames[kLocLanguageCount] = {
    "ENGLISH", "RUSSIAN",    "GERMAN",  "FRENCH",   "DUTCH",     "KOREAN",  "JAPANESE",
    "SPANISH", "PORTUGUESE", "ITALIEN", "SWEDISCH", "NORWEGIAN", "FINNISH",
};

namespace {

// 0 for a character the comparison skips, else its lower-case form.
struct KeyCharTable {
    // Entries left at zero mark skipped characters, so spaces, other punctuation and every byte
    // above 127 take no part in a comparison.
    char map[256] = {};
    constexpr KeyCharTable() {
        for (int c = '0'; c <= '9'; ++c)
            map[c] = char(c);
        for (int c = 'a'; c <= 'z'; ++c)
            map[c] = char(c);
        for (int c = 'A'; c <= 'Z'; ++c)
            map[c] = char(c - 'A' + 'a');
        const char signs[] = "_-()+=";
        for (int i = 0; signs[i] != 0; ++i)
            map[uint8_t(signs[i])] = signs[i];
    }
};
// Built at compile time: lookups made by other static constructors find it ready.
constexpr KeyCharTable kKeyChars;

// A lookup of the game's own table goes into the lookup record while one runs; the tools' and
// tests' own tables are not the game's lookups.
template <class Sheet>
void NoteLookup(const LocTable* table, const Sheet& sheet, const char* text) {
    if (table == &Loc)
        NoteLocLookup(sheet, text);
}

// The cast keeps a byte above 127 from becoming a negative index where char is signed.
char KeyChar(char c) { return kKeyChars.map[uint8_t(c)]; }

const char* const kInventorySheet = "inventory";

} // namespace

// Walks both texts in step over their kept characters: "Don't go!" and "dont GO" both reduce to
// dontgo and are equal, while "go-on" and "go on" differ because the hyphen is kept.
bool LocKeyEquals(const char* a, const char* b) {
    for (;;) {
        while (*a != 0 && KeyChar(*a) == 0)
            ++a;
        while (*b != 0 && KeyChar(*b) == 0)
            ++b;
        // Both sides have passed their skipped characters by now, so trailing punctuation on one
        // side alone makes no difference.
        if (*a == 0)
            return *b == 0;
        if (*b == 0)
            return false;
        if (KeyChar(*a) != KeyChar(*b))
            return false;
        ++a;
        ++b;
    }
}

bool LocKeyEquals(const std::string& a, const std::string& b) { return LocKeyEquals(a.c_str(), b.c_str()); }

LocTable::LocTable() = default;
LocTable::~LocTable() = default;

void LocTable::Reset() { *this = LocTable(); }

const std::string& LocTable::ChooseColumn(const LocRow& row) const {
    // Static because the function returns a reference, which must outlive the call for a row
    // without columns.
    static const std::string kEmpty;
    const std::string& key = row.empty() ? kEmpty : row[kLocKeyColumn];
    if (m_bShowSourceText)
        return key;
    // For GERMAN, index 2, this is column 3; a row too short to have it, or with an empty cell
    // there, falls through to the key.
    const size_t column = size_t(m_Language) + 1;
    if (column < row.size() && !row[column].empty())
        return row[column];
    return key;
}

const LocRow* LocTable::FindRow(const std::string& key, const std::string& sheet) const {
    return const_cast<LocTable*>(this)->FindRow(key, sheet);
}

LocRow* LocTable::FindRow(const std::string& key, const std::string& sheet) {
    const auto pos = FindRowPos(key, sheet);
    return pos == m_Rows.end() ? nullptr : &*pos;
}

std::list<LocRow>::iterator LocTable::FindRowPos(const std::string& key, const std::string& sheet) {
    for (auto it = m_Rows.begin(); it != m_Rows.end(); ++it) {
        const LocRow& row = *it;
        if (row.empty())
            continue;
        // A row too short to hold a sheet can match only when any sheet is allowed.
        if (!sheet.empty() && (row.size() <= size_t(kLocSheetColumn) || row[kLocSheetColumn] != sheet))
            continue;
        if (LocKeyEquals(row[kLocKeyColumn], key))
            return it;
    }
    return m_Rows.end();
}

std::string LocTable::Get(const std::string& key) const {
    NoteLookup(this, "", key.c_str());
    const LocRow* row = FindRow(key, std::string());
    return row != nullptr ? ChooseColumn(*row) : key;
}

const char* LocTable::GetC(const char* key) const {
    // Without this test an empty key would match a row whose key has only skipped characters, such
    // as "...".
    if (key == nullptr || key[0] == 0)
        return key;
    NoteLookup(this, "", key);
    const LocRow* row = FindRow(key, std::string());
    return row != nullptr ? ChooseColumn(*row).c_str() : key;
}

const char* LocTable::GetSheetString(const char* text, const std::string& sheet) const {
    if (text == nullptr || text[0] == 0)
        return text;
    NoteLookup(this, sheet, text);
    const std::string key = text;
    if (const LocRow* row = FindRow(key, sheet))
        return ChooseColumn(*row).c_str();
    // A text filed under another sheet still shows translated, even in editor mode.
    if (const LocRow* row = FindRow(key, std::string())) {
        const size_t column = size_t(m_Language) + 1;
        if (column < row->size() && !(*row)[column].empty())
            return (*row)[column].c_str();
        return (*row)[kLocKeyColumn].c_str();
    }
    return text;
}

const char* LocTable::GetInventoryString(const char* text) const {
    if (text == nullptr)
        return text;
    NoteLookup(this, kInventorySheet, text);
    const LocRow* row = FindRow(text, kInventorySheet);
    return row != nullptr ? ChooseColumn(*row).c_str() : text;
}

const LocRow* FindLocRow(const std::string& key, const std::string& sheet) { return Loc.FindRow(key, sheet); }

std::list<LocRow>::iterator FindLocRowPos(const std::string& key, const std::string& sheet) {
    return Loc.FindRowPos(key, sheet);
}

const char* GetSheetString(const char* text, const std::string& sheet) { return Loc.GetSheetString(text, sheet); }

std::string LocSourceBaseName(const char* sourcePath) {
    if (sourcePath == nullptr)
        return std::string();
    // Compilers here name files with '/', the studio's tools with '\': either ends a folder.
    const char* start = sourcePath;
    for (const char* p = sourcePath; *p != 0; ++p)
        if (*p == '/' || *p == '\\')
            start = p + 1;
    // Searching from start keeps full stops in folder names out: "../game/Makefile" gives the
    // empty name, and "src/Hall.Scene.cpp" gives hallscene.
    const char* lastDot = std::strrchr(start, '.');
    std::string name;
    if (lastDot == nullptr)
        return name;
    for (const char* p = start; p < lastDot; ++p) {
        if (*p == '.')
            continue;
        name += (*p >= 'A' && *p <= 'Z') ? char(*p - 'A' + 'a') : *p;
    }
    return name;
}

const char* GetSourceMsgString(const char* sourcePath, const char* text) {
    // The sheet name is a temporary that dies with this statement; the result points into a row or
    // at text, never into it.
    return Loc.GetSheetString(text, LocSourceBaseName(sourcePath) + "_msg");
}

const char* GetSourceSheetString(const char* sourcePath, const char* text) {
    return Loc.GetSheetString(text, LocSourceBaseName(sourcePath));
}

const char* GetInventoryString(const char* text) { return Loc.GetInventoryString(text); }
