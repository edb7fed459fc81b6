/*
 * Compares the texts a running game has looked up with the rows that a fresh scan of sources and
 * layouts produces. ExportCoversTexts takes the running lookup record, has the rows built through
 * the global Loc table, and filters the lookups against them. Loc is only borrowed: its rows are
 * swapped out before the scans and swapped back afterwards. The record has to be running before
 * the lookups happen, or there is nothing to compare.
 */
#include "tests/support/GameHarnessTexts.h"

#include "services/LocExport.h"
#include "services/LocWorkbookWriter.h"

#include <utility>

namespace vftest {

bool ExportRowsOfTheProject(std::list<LocRow>* rows, std::vector<std::string>* problems) {
    // The scans enter what they meet into Loc: they run on an empty table of their own, and the
    // game's rows (whose texts the game holds pointers into) come back untouched, node for node.
    std::list<LocRow> game;
    // From here until the rows are swapped back nothing may return early, or the game would go on
    // with the scans' table.
    game.swap(Loc.m_Rows);
    LocScanProblems scan;
    for (const char* folder : kLocSourceFolders)
        ScanSourceTree(std::string(VF_SOURCE_DIR) + "/" + folder, &scan);
    ScanLayoutTree("screen\\", &scan);
    rows->clear();
    rows->swap(Loc.m_Rows);
    Loc.m_Rows.swap(game);
    *problems = scan.lines;
    return !scan.Any();
}

std::vector<LocLookup> LookupsTheExportMisses(const std::vector<LocLookup>& lookups, const std::list<LocRow>& rows) {
    std::vector<LocLookup> missed;
    for (const LocLookup& lookup : lookups) {
        // Such a lookup is matched by its key alone; otherwise the sheet name must match exactly
        // as well.
        const bool anySheet = lookup.sheet.empty() || lookup.sheet == kLocUnwrittenSheet;
        bool found = false;
        for (const LocRow& row : rows)
            if ((anySheet || row[kLocSheetColumn] == lookup.sheet) && LocKeyEquals(row[kLocKeyColumn], lookup.text)) {
                found = true;
                break;
            }
        if (!found)
            missed.push_back(lookup);
    }
    return missed;
}

::testing::AssertionResult ExportCoversTexts() {
    const LocLookupRecord* record = GetLocLookupRecord();
    if (record == nullptr)
        return ::testing::AssertionFailure()
               << "no record of the text lookups runs: hold a vftest::TextLookupRecord from before the boot";
    std::list<LocRow> rows;
    std::vector<std::string> problems;
    // A failed scan is reported before comparing, because rows it did not deliver would make well
    // exported texts look missing.
    if (!ExportRowsOfTheProject(&rows, &problems)) {
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "the export's scans could not read:";
        for (const std::string& line : problems)
            failure << "\n  " << line;
        return failure;
    }
    const std::vector<LocLookup> missed = LookupsTheExportMisses(record->Lookups(), rows);
    if (missed.empty())
        return ::testing::AssertionSuccess() << record->Lookups().size() << " texts looked up, each exported";
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << missed.size() << " of the " << record->Lookups().size()
            << " texts looked up are no row of the export (write each as a literal in a lookup call "
               "form of services/LocTable.h, or in a layout below screen\\):";
    for (const LocLookup& lookup : missed)
        failure << "\n  \"" << lookup.text << "\" in the sheet \""
                << (lookup.sheet.empty() ? std::string("(any)") : lookup.sheet) << "\"";
    return failure;
}

}   // namespace vftest
