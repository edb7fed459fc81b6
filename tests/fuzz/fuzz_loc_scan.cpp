// The export reads every source file of the tree as text and finds its texts by call forms
// and quotes: any bytes must scan without crashing or tripping a sanitizer, every text it
// enters must be a whole row, and the workbook written from the result must read back.

#include "platform/Debug.h"
#include "services/LocExport.h"
#include "services/LocWorkbook.h"
#include "services/LocWorkbookWriter.h"

#include <cstdlib>
#include <string>
#include <tinyxml.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Sexy::SetDebugSink([](const std::string&) {}), true);
    (void)quiet;
    if (size > 1 << 16)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Loc.Reset();
    ScanSourceText(bytes, "fuzz");
    for (const LocRow& row : Loc.m_Rows)
        if (row.size() != size_t(kLocColumnCount) || row[kLocKeyColumn].empty() || row[kLocUsedColumn] != "C")
            std::abort();

    TiXmlDocument doc;
    BuildLocWorkbook(&Loc, 2, &doc);
    TiXmlPrinter printer;
    doc.Accept(&printer);
    TiXmlDocument back;
    back.Parse(printer.CStr());
    std::list<LocRow> rows;
    std::string problem;
    if (!DecodeLocWorkbook(back, 2, &rows, &problem) || rows.size() > Loc.m_Rows.size())
        std::abort();
    Loc.Reset();
    return 0;
}
