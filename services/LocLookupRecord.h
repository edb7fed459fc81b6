#pragma once
// An opt-in record of the localisation lookups: which text was asked for in which sheet since
// the record started. The text check of the tests (tests/support/GameHarnessTexts.h) holds the
// record against what the export finds, so a text the game looks up but the export cannot
// see (one passed through a variable, or filed in another sheet than its lookup asks) fails a
// walkthrough. Off unless a test starts it; while off, a lookup pays one test of a pointer.

#include <set>
#include <string>
#include <utility>
#include <vector>

// One lookup: the sheet asked for ("" for a lookup in any sheet) and the text as passed.
struct LocLookup {
    std::string sheet;
    std::string text;
};

class LocLookupRecord {
public:
    // Notes a lookup once; later lookups of the same sheet and text add nothing.
    void Note(const std::string& sheet, const char* text);
    // The distinct lookups in the order first made.
    const std::vector<LocLookup>& Lookups() const { return m_Lookups; }

private:
    std::set<std::pair<std::string, std::string>> m_Seen;
    std::vector<LocLookup> m_Lookups;
};

// Starts a new, empty record (dropping one that ran); the lookups of LocTable note into it.
void StartLocLookupRecord();
// Ends the record and drops it; nothing is noted any more.
void StopLocLookupRecord();
// The running record; null while none runs.
const LocLookupRecord* GetLocLookupRecord();

// For LocTable's lookups: notes one lookup while a record runs (the sheet is built only then).
// An empty text is never noted: every lookup hands it back unchanged.
extern LocLookupRecord* gLocLookupRecord;
inline void NoteLocLookup(const std::string& sheet, const char* text) {
    if (gLocLookupRecord != nullptr && text != nullptr && text[0] != 0)
        gLocLookupRecord->Note(sheet, text);
}
inline void NoteLocLookup(const char* sheet, const char* text) {
    if (gLocLookupRecord != nullptr && text != nullptr && text[0] != 0)
        gLocLookupRecord->Note(sheet, text);
}
