// The localisation workbook is edited by translators in spreadsheet programs: reading any
// bytes as a workbook, in every format version, and looking its rows up must not crash,
// leak or trip a sanitizer. The text codec under it must round-trip what it produced.

#include "platform/Debug.h"
#include "services/CodePages.h"
#include "services/LocTable.h"
#include "services/LocWorkbook.h"
#include "services/XmlFile.h"

#include <cstdlib>
#include <string>

namespace {

// UTF-8 -> UTF-16 -> UTF-8 -> UTF-16 gives the same UTF-16 text, and a code page text
// read back from its UTF-8 form is the same bytes.
void CheckCodec(const std::string& bytes) {
    const std::u16string wide = Utf8ToWide(bytes);
    if (Utf8ToWide(WideToUtf8(wide)) != wide)
        std::abort();
    const std::string plain = bytes.substr(0, bytes.find('\0'));
    for (const int page : {kCodePage1252, kCodePage1251})
        if (Utf8ToCodePage(CodePageToUtf8(plain, page), page) != plain)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Sexy::SetDebugSink([](const std::string&) {}), true);
    (void)quiet;
    if (size > 1 << 16)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckCodec(bytes);
    for (const int column : {0, 2, 3, 7})
        DecodeLocCellText(bytes.c_str(), column);

    TiXmlDocument doc;
    LoadXmlFromBytes(doc, bytes.data(), bytes.size(), XmlSpaces::Keep);   // as the workbook is read
    for (const int version : {1, 2, 3}) {
        LocTable table;
        std::string problem;
        DecodeLocWorkbook(doc, version, &table.m_Rows, &problem);
        for (const LocRow& row : table.m_Rows) {
            if (row.size() != size_t(kLocColumnCount))
                std::abort();
            table.m_Language = uint8_t(row[0].size() % kLocLanguageCount);
            table.GetSheetString(row[0].c_str(), row[kLocSheetColumn]);
            table.GetInventoryString(row[1].c_str());
            table.Get(row[kLocLinkColumn]);
        }
    }
    return 0;
}
