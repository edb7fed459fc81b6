// The import tool: a proof-read ENGLISH column merged back into the table.

#include "services/LocExport.h"
#include "services/LocWorkbook.h"
#include "services/LocWorkbookWriter.h"
#include "services/XmlFile.h"

#include <cstdio>

namespace {

// Set by the last import that found cells it cannot keep: the run then writes nothing.
std::string gRefusal;

bool ImportWorkbook(const std::string& path, int version, int language) {
    gRefusal.clear();
    TiXmlDocument doc;
    if (!LoadXmlDocument(doc, path, XmlSpaces::Keep))
        return false;
    std::list<LocRow> imported;
    std::string problem;
    int lost = 0;
    // Rows read before a worksheet without "Table" are merged: the import stops there.
    const bool complete = DecodeLocWorkbook(doc, version, &imported, &problem, &lost);
    if (lost > 0) {
        // A proof-read text that cannot be read whole must not pass for merged.
        gRefusal = path + ": " + problem;
        return false;
    }
    if (!complete && imported.empty())
        return false;
    const size_t column = size_t(version == 3 ? language : language + 1);
    if (column >= size_t(kLocColumnCount))
        return true;
    for (const LocRow& row : imported) {
        const std::string& key = row[kLocKeyColumn];
        const std::string sheet = row[kLocSheetColumn] == kLocCommonSheet ? std::string() : row[kLocSheetColumn];
        for (auto it = FindLocRowPos(key, sheet); it != Loc.m_Rows.end() && (*it)[kLocKeyColumn] == key; ++it) {
            it->resize(kLocColumnCount);
            (*it)[column] = row[column];
        }
    }
    return true;
}

} // namespace

bool ImportLocWorkbookV1(const std::string& path, int language) { return ImportWorkbook(path, 1, language); }
bool ImportLocWorkbookV2(const std::string& path, int language) { return ImportWorkbook(path, 2, language); }
bool ImportLocWorkbookV3(const std::string& path, int language) { return ImportWorkbook(path, 3, language); }

bool ImportLocTable(const std::string& path, int language) {
    switch (Loc.m_iFormatVersion) {
    case 1:
        return ImportLocWorkbookV1(path, language);
    case 2:
        return ImportLocWorkbookV2(path, language);
    default:
        return ImportLocWorkbookV3(path, language);
    }
}

bool RunLocImport() {
    if (!ImportLocTable("loc_eng.xml", LANG_ENGLISH)) {
        if (!gRefusal.empty()) {
            std::fprintf(stderr, "Import: %s; nothing is merged and loc.xml is left as it was\n", gRefusal.c_str());
            return false;
        }
        std::fputs("Import: loc_eng.xml is missing or cannot be read; nothing is merged\n", stderr);
    }
    if (!ExportLocTable("loc.xml")) {
        std::fputs("Import: loc.xml could not be written; the old file is unchanged\n", stderr);
        return false;
    }
    return true;
}
