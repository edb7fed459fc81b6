/*
 * Turns the localisation table into a SpreadsheetML tree and saves it as a workbook.
 * ExportLocTable picks the format version, WriteWorkbook has BuildLocWorkbook fill a document from
 * the global Loc, and SaveXmlDocument puts it on disk. The sheets come from LocSheetOrder, and the
 * whole table is walked once per written sheet, so rows keep their table order within a sheet.
 * Texts pass through EncodeLocCellText, since the tree must hold UTF-8 while the table keeps code
 * page bytes outside the Korean and Japanese columns. Building also changes the table: written
 * rows are resized and an empty ENGLISH column is filled.
 */
#include "services/LocWorkbookWriter.h"

#include "services/CodePages.h"
#include "services/LocWorkbook.h"
#include "services/TextUtils.h"
#include "services/XmlFile.h"

#include <set>

namespace {

constexpr const char* kSpreadsheetNamespace = "urn:schemas-microsoft-com:office:spreadsheet";
constexpr const char* kAsterisks = "*******************************************";   // 43
constexpr int kWrittenColumns = kLocLinkColumn + 1;   // 0 .. 18; the used flag stays in memory

// The parent owns the element once it is linked, so callers use the pointer to add to it and must
// not delete it.
TiXmlElement* AppendElement(TiXmlNode* parent, const char* name) {
    return parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

// A text of two spaces counts; an empty text and " a" do not, so both of those become plain text
// nodes.
bool OnlyWhiteSpace(const std::string& text) {
    return !text.empty() && text.find_first_not_of(" \t\n\r") == std::string::npos;
}

// A "Cell" holding a string "Data"; the text node is always there, so an empty cell reads
// "<Data ss:Type="String"></Data>" as spreadsheet programs write it. Spaces are written as
// they are (the reader keeps them); a text of nothing but white space goes into a CDATA
// section, since a parser drops a text node that holds only white space.
TiXmlElement* AppendStringCell(TiXmlElement* row, const std::string& utf8, const char* style) {
    TiXmlElement* cell = AppendElement(row, "Cell");
    if (style != nullptr)
        cell->SetAttribute("ss:StyleID", style);
    TiXmlElement* data = AppendElement(cell, "Data");
    data->SetAttribute("ss:Type", "String");
    TiXmlText* text = new TiXmlText(utf8);
    text->SetCDATA(OnlyWhiteSpace(utf8));
    data->LinkEndChild(text);
    return cell;
}

void AppendHeaderRow(TiXmlElement* table, const char* headerKey) {
    TiXmlElement* row = AppendElement(table, "Row");
    AppendStringCell(row, headerKey, "s63");
    for (const char* language : kLocLanguageNames)
        AppendStringCell(row, language, "s63");
}

void AppendColumns(TiXmlElement* table, int version) {
    int visible = 4;
    // These elements describe only the look of the leading columns: 1 hidden and 7 visible make 8
    // in version 3, against 4 otherwise. AppendDataRow writes its 19 cells whatever the number
    // here.
    if (version == 3) {
        TiXmlElement* hidden = AppendElement(table, "Column");
        hidden->SetAttribute("ss:Hidden", "1");
        hidden->SetAttribute("ss:AutoFitWidth", "0");
        visible = 7;
    }
    for (int i = 0; i < visible; ++i) {
        TiXmlElement* column = AppendElement(table, "Column");
        column->SetAttribute("ss:Width", "300");
        column->SetAttribute("ss:StyleID", "s62");
    }
}

void AppendDataRow(TiXmlElement* table, LocRow& row) {
    // Works on the table's own row: a short one gains empty columns, a longer one loses its
    // surplus. The fixed indices below rely on this size.
    row.resize(kLocColumnCount);
    // Key and ENGLISH both use code page 1252, so the bytes can be copied as they are. A text
    // already present is left alone.
    if (row[1].empty())
        row[1] = row[kLocKeyColumn];
    TiXmlElement* element = AppendElement(table, "Row");
    for (int column = 0; column < kWrittenColumns; ++column) {
        const std::string& text = row[size_t(column)];
        // The reader takes a row without a sheet name for no data row, so an empty cell here would
        // lose the row on the next read.
        if (column == kLocSheetColumn && text.empty()) {
            AppendStringCell(element, kLocCommonSheet, nullptr);
            continue;
        }
        TiXmlElement* cell = AppendStringCell(element, EncodeLocCellText(text, column), nullptr);
        if (column == 0 && !row[kLocLinkColumn].empty())
            cell->SetAttribute("ss:HRef", EncodeLocCellText(row[kLocLinkColumn], kLocLinkColumn));
    }
}

void AppendSheetRows(TiXmlElement* table, LocTable* locTable, const std::string& sheet) {
    for (LocRow& row : locTable->m_Rows) {
        // The conditional yields a temporary copy whose life the reference extends, so the resize
        // in AppendDataRow cannot disturb it. A row too short to have a sheet column counts as the
        // empty sheet.
        const std::string& rowSheet = row.size() > size_t(kLocSheetColumn) ? row[kLocSheetColumn] : std::string();
        if (rowSheet == sheet)
            AppendDataRow(table, row);
    }
}

// Returns the "Table", not the "Worksheet", ready for rows to be appended. The columns go in first
// because SpreadsheetML wants them ahead of the rows.
TiXmlElement* AppendWorksheet(TiXmlElement* workbook, const std::string& name, int version) {
    TiXmlElement* worksheet = AppendElement(workbook, "Worksheet");
    worksheet->SetAttribute("ss:Name", name);
    TiXmlElement* table = AppendElement(worksheet, "Table");
    AppendColumns(table, version);
    AppendHeaderRow(table, version == 3 ? kLocHeaderKeyV3 : kLocHeaderKeyV2);
    return table;
}

bool WriteWorkbook(int version, const std::string& path) {
    TiXmlDocument doc;
    // This comes before the save, so Loc keeps its filled ENGLISH columns even when the file
    // cannot be written.
    BuildLocWorkbook(&Loc, version, &doc);
    return SaveXmlDocument(doc, path);
}

} // namespace

std::string EncodeLocCellText(const std::string& text, int column) {
    // Column 0 is the key, so a language's column is its index plus one: KOREAN, in column 6, has
    // index 5.
    if (column == 1 + LANG_KOREAN || column == 1 + LANG_JAPANESE)
        return text;
    return CodePageToUtf8(text, column == 1 + LANG_RUSSIAN ? kCodePage1251 : kCodePage1252);
}

// With rows in the sheets "Menu", "shop" and the empty one, and the single preferred pair ("menu",
// "Main menu"), the result is ("Menu", "Main menu"), ("", "Common"), ("shop", "shop").
std::vector<std::pair<std::string, std::string>> LocSheetOrder(const LocTable& table) {
    std::set<std::string> sheets;   // ascending byte order, the empty sheet first
    for (const LocRow& row : table.m_Rows)
        sheets.insert(row.size() > size_t(kLocSheetColumn) ? row[kLocSheetColumn] : std::string());
    std::vector<std::pair<std::string, std::string>> order;
    for (const auto& preferred : table.m_SheetOrder) {
        // A pair takes one spelling only. If the rows hold both "MENU" and "Menu", the first pair
        // gets "MENU", and "Menu" waits for another matching pair or for the final loop.
        for (auto it = sheets.begin(); it != sheets.end(); ++it) {
            if (CompareNoCase(it->c_str(), preferred.first.c_str()) == 0) {
                order.emplace_back(*it, preferred.second);
                // Erasing keeps the sheet from being written twice. It also invalidates the
                // iterator, so the loop must end here.
                sheets.erase(it);
                break;
            }
        }
    }
    for (const std::string& sheet : sheets)
        order.emplace_back(sheet, sheet.empty() ? std::string(kLocCommonSheet) : sheet);
    return order;
}

void AppendLocLabelRow(TiXmlElement* table, const std::string& title) {
    // The row stops after two cells and so has no sheet cell, which is what makes the reader skip
    // it.
    TiXmlElement* row = AppendElement(table, "Row");
    AppendStringCell(row, "", "s63");
    AppendStringCell(row, EncodeLocCellText(title, kLocSheetColumn), "s63");
}

void BuildLocWorkbook(LocTable* table, int version, TiXmlDocument* doc) {
    doc->LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    // TinyXML has no processing-instruction node; an unknown node prints its text between
    // angle brackets, which is exactly the instruction.
    TiXmlUnknown* instruction = new TiXmlUnknown();
    instruction->SetValue("?mso-application progid=\"Excel.Sheet\"?");
    doc->LinkEndChild(instruction);

    TiXmlElement* workbook = AppendElement(doc, "Workbook");
    workbook->SetAttribute("xmlns", kSpreadsheetNamespace);
    // Our reader matches "ss:" names as they are; spreadsheet programs need the prefix declared.
    workbook->SetAttribute("xmlns:ss", kSpreadsheetNamespace);
    TiXmlElement* styles = AppendElement(workbook, "Styles");
    TiXmlElement* wrapped = AppendElement(styles, "Style");
    wrapped->SetAttribute("ss:ID", "s62");
    TiXmlElement* alignment = AppendElement(wrapped, "Alignment");
    alignment->SetAttribute("ss:Vertical", "Bottom");
    alignment->SetAttribute("ss:WrapText", "1");
    TiXmlElement* bold = AppendElement(styles, "Style");
    bold->SetAttribute("ss:ID", "s63");
    AppendElement(bold, "Font")->SetAttribute("ss:Bold", "1");

    const auto order = LocSheetOrder(*table);
    if (version == 1) {
        for (const auto& [sheet, title] : order) {
            // The test comes before AppendWorksheet, which would otherwise leave a worksheet with
            // a header and no rows.
            if (sheet == kLocUnwrittenSheet)
                continue;
            const std::string name = sheet.empty() ? std::string(kLocCommonSheet) : sheet;
            // The rows are matched by the sheet's own name, not by the written one: rows of the
            // empty sheet hold no "Common" to compare with.
            AppendSheetRows(AppendWorksheet(workbook, EncodeLocCellText(name, kLocSheetColumn), version), table,
                            sheet);
        }
        return;
    }
    TiXmlElement* sheetTable = AppendWorksheet(workbook, "LocKit", version);
    for (const auto& [sheet, title] : order) {
        if (version == 2 && sheet == kLocUnwrittenSheet)
            continue;
        for (const std::string& label : {std::string(), std::string(kAsterisks), title, std::string(kAsterisks),
                                         std::string()})
            AppendLocLabelRow(sheetTable, label);
        AppendSheetRows(sheetTable, table, sheet);
    }
}

bool WriteLocWorkbookV1(const std::string& path) { return WriteWorkbook(1, path); }
bool WriteLocWorkbookV2(const std::string& path) { return WriteWorkbook(2, path); }
bool WriteLocWorkbookV3(const std::string& path) { return WriteWorkbook(3, path); }

bool ExportLocTable(const std::string& path) {
    switch (Loc.m_iFormatVersion) {
    case 1:
        return WriteLocWorkbookV1(path);
    case 2:
        return WriteLocWorkbookV2(path);
    default:
        return WriteLocWorkbookV3(path);
    }
}
