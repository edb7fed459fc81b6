#pragma once
// The text check of a walkthrough: every text the game looked up, in the sheet it asked, is a
// row of the localisation export over the project's tree (the scans of services/LocExport.h
// run without writing). A text looked up through a variable, or filed under another sheet
// than its lookup asks, would never reach the translators: the check names it.
//
//   vftest::TextLookupRecord texts;                // before Boot: the record runs since boot
//   ASSERT_TRUE(game.Boot());
//   ... the walkthrough ...
//   EXPECT_TRUE(vftest::ExportCoversTexts());

#include "services/LocLookupRecord.h"
#include "services/LocTable.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace vftest {

// Keeps a record of the game's text lookups while it lives (one at a time); the lookups keep
// none otherwise.
class TextLookupRecord {
public:
    TextLookupRecord() { StartLocLookupRecord(); }
    ~TextLookupRecord() { StopLocLookupRecord(); }
    TextLookupRecord(const TextLookupRecord&) = delete;
    TextLookupRecord& operator=(const TextLookupRecord&) = delete;
};

// The rows the export makes of the project's tree: the sources of VF_SOURCE_DIR and the
// layouts and cut-scene texts below "screen\" of the running file table (a booted game's).
// Loc itself is left as it was. False, with what could not be read, when a scan failed.
bool ExportRowsOfTheProject(std::list<LocRow>* rows, std::vector<std::string>* problems);
// The lookups that no exported row answers: a row of the lookup's sheet whose key loosely
// equals the text (a lookup in any sheet, or in the sheet the workbook never writes: a row of
// any sheet).
std::vector<LocLookup> LookupsTheExportMisses(const std::vector<LocLookup>& lookups, const std::list<LocRow>& rows);
// Every sheet and text looked up since the running TextLookupRecord started is a row of the
// export over the project's tree; fails naming each one that is not (and when no record runs).
::testing::AssertionResult ExportCoversTexts();

}   // namespace vftest
