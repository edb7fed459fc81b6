#include "services/LocWorkbook.h"

#include "platform/Debug.h"
#include "platform/DiskFiles.h"
#include "services/CodePages.h"
#include "services/FileKey.h"
#include "services/TextUtils.h"
#include "services/XmlFile.h"

#include <climits>
#include <cstring>

namespace {

constexpr int kRussianColumn = 1 + LANG_RUSSIAN;
constexpr int kKoreanColumn = 1 + LANG_KOREAN;
constexpr int kJapaneseColumn = 1 + LANG_JAPANESE;

// The 1-based column of "ss:Index" as the C library's atoi reads it, held within int.
bool ReadCellIndex(const TiXmlElement* cell, long long* index) {
    const char* text = cell->Attribute("ss:Index");
    if (text == nullptr)
        return false;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value < INT_MAX)
            value = value * 10 + (*text - '0');
    if (value > INT_MAX)
        value = INT_MAX;
    *index = negative ? -value : value;
    return true;
}

// What the cells of one workbook held beyond plain texts.
struct CellNotes {
    int richText = 0;   // cells whose text had formatting elements (dropped)
    int lost = 0;       // non-empty cells of data rows that no column keeps
};

// The text of every text node below a node, in document order (CDATA sections included).
void AppendDescendantText(const TiXmlNode* node, std::string* text, bool* formatted) {
    for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (const TiXmlText* part = child->ToText()) {
            *text += part->Value();
        } else if (child->ToElement() != nullptr) {
            *formatted = true;
            AppendDescendantText(child, text, formatted);
        }
    }
}

// A cell's "Data": unprefixed as we write it, or "ss:Data" as a spreadsheet program saves a
// cell of mixed formatting ("<ss:Data ...><B>Skip</B> it</ss:Data>"), whose text is that of
// all its descendants, the formatting dropped.
bool CellDataText(const TiXmlElement* cell, std::string* text, CellNotes* notes) {
    const TiXmlElement* data = nullptr;
    for (const TiXmlElement* child = cell->FirstChildElement(); child != nullptr && data == nullptr;
         child = child->NextSiblingElement())
        if (std::strcmp(child->Value(), "Data") == 0 || std::strcmp(child->Value(), "ss:Data") == 0)
            data = child;
    text->clear();
    if (data == nullptr)
        return false;
    bool formatted = false;
    AppendDescendantText(data, text, &formatted);
    if (formatted && notes != nullptr)
        ++notes->richText;
    return true;
}

// Replaces the 8-bit ellipsis by three full stops and the typographic apostrophe by a
// plain one, as the game's fonts have neither.
void PlainPunctuation(std::string& text) {
    if (text.find_first_of("\x85\x92") == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size() + 4);
    for (const char c : text) {
        if (c == '\x85')
            out += "...";
        else if (c == '\x92')
            out += '\'';
        else
            out += c;
    }
    text.swap(out);
}

// The sheet text of a version-2 row: the first cell with "Data" at column 17, where every
// "ss:Index" sets the column (also backwards). Null when there is none.
const TiXmlElement* FindSheetCell(const TiXmlElement* row, std::string* sheet) {
    long long column = -1;
    for (const TiXmlElement* cell = row->FirstChildElement("Cell"); cell != nullptr;
         cell = cell->NextSiblingElement("Cell")) {
        long long index = 0;
        column = ReadCellIndex(cell, &index) ? index - 1 : column + 1;
        if (column == kLocSheetColumn && CellDataText(cell, sheet, nullptr))
            return cell;
    }
    return nullptr;
}

// Builds the columns of one row. Columns past the last kept one are never stored: the row
// is cut to kLocColumnCount anyway, and a huge "ss:Index" must not make a huge row. A
// non-empty cell there, or in the export's used-flag column, would be lost by the next write:
// it is counted.
// The sheet cell found by the pre-pass is kept as the sheet wherever this numbering puts it.
bool BuildRow(const TiXmlElement* rowElement, bool useIndex, const TiXmlElement* sheetCell, LocRow* row,
              CellNotes* notes) {
    row->assign(kLocColumnCount, std::string());
    long long next = 0;   // the next free column
    for (const TiXmlElement* cell = rowElement->FirstChildElement("Cell"); cell != nullptr;
         cell = cell->NextSiblingElement("Cell")) {
        long long index = 0;
        if (useIndex && ReadCellIndex(cell, &index) && index - 1 > next)
            next = index - 1;
        const long long column = next++;
        std::string text;
        if (!CellDataText(cell, &text, column < kLocColumnCount ? notes : nullptr) || text.empty())
            continue;
        if (column >= kLocUsedColumn) {
            if (cell != sheetCell)
                ++notes->lost;
        }
        else
            (*row)[size_t(column)] = DecodeLocCellText(text.c_str(), int(column));
    }
    return next > 0;
}

// LibreOffice Calc saves its worksheets as "ss:Worksheet" (the rest unprefixed); a
// translator's workbook saved there must not read as empty.
bool IsWorksheet(const TiXmlElement* element) {
    return std::strcmp(element->Value(), "Worksheet") == 0 || std::strcmp(element->Value(), "ss:Worksheet") == 0;
}

bool ReadWorksheets(const TiXmlElement* workbook, int version, std::list<LocRow>* rows, std::string* problem,
                    CellNotes* notes) {
    const char* headerKey = version == 3 ? kLocHeaderKeyV3 : kLocHeaderKeyV2;
    const bool useIndex = version != 1;
    LocRow row;
    int worksheets = 0;
    for (const TiXmlElement* sheet = workbook->FirstChildElement(); sheet != nullptr;
         sheet = sheet->NextSiblingElement()) {
        if (!IsWorksheet(sheet))
            continue;
        ++worksheets;
        const TiXmlElement* table = sheet->FirstChildElement("Table");
        if (table == nullptr) {
            const char* name = sheet->Attribute("ss:Name");
            *problem = std::string("the worksheet \"") + (name != nullptr ? name : "") +
                       "\" has no \"Table\": the worksheets after it are not read";
            return false;
        }
        // Version 1 keeps its sheets one per worksheet.
        std::string worksheetSheet;
        bool storeWorksheetSheet = false;
        if (version == 1) {
            const char* name = sheet->Attribute("ss:Name");
            worksheetSheet = ToLowerAscii(name != nullptr ? name : "");
            storeWorksheetSheet = worksheetSheet.find("common") == std::string::npos;
        }
        for (const TiXmlElement* rowElement = table->FirstChildElement("Row"); rowElement != nullptr;
             rowElement = rowElement->NextSiblingElement("Row")) {
            std::string sheetText;
            const TiXmlElement* sheetCell = nullptr;
            if (version != 1) {
                sheetCell = FindSheetCell(rowElement, &sheetText);
                if (sheetCell == nullptr || sheetText.empty())
                    continue;
            }
            CellNotes rowNotes;
            if (!BuildRow(rowElement, useIndex, sheetCell, &row, &rowNotes))
                continue;
            const std::string& key = row[kLocKeyColumn];
            if (key.empty() || key == headerKey)
                continue;
            notes->richText += rowNotes.richText;
            notes->lost += rowNotes.lost;
            if (version != 1)
                row[kLocSheetColumn] = sheetText;   // the raw text, as the pre-pass found it
            else if (storeWorksheetSheet)
                row[kLocSheetColumn] = worksheetSheet;
            rows->push_back(std::move(row));
        }
    }
    if (worksheets == 0) {
        // Nothing to read is no workbook the tools may write over with what they found.
        *problem = "it holds no \"Worksheet\"";
        return false;
    }
    return true;
}

void LogUnreadable(const std::string& path, const std::string& why) {
    Sexy::OutputDebugFormat("The localisation workbook %s cannot be read: %s; its texts show in English\n",
                            path.c_str(), why.c_str());
}

} // namespace

std::string DecodeLocCellText(const char* utf8, int column) {
    if (column == kKoreanColumn || column == kJapaneseColumn) {
        std::string text = utf8;
        for (size_t at = text.find("\xE2\x80\xA6"); at != std::string::npos; at = text.find("\xE2\x80\xA6", at + 3))
            text.replace(at, 3, "...");
        return text;
    }
    if (column == kLocKeyColumn)
        return Utf8ToCodePage(utf8, kCodePage1252);
    std::string text = Utf8ToCodePage(utf8, column == kRussianColumn ? kCodePage1251 : kCodePage1252);
    PlainPunctuation(text);
    return text;
}

bool DecodeLocWorkbook(const TiXmlDocument& doc, int version, std::list<LocRow>* rows, std::string* problem,
                       int* lostCells) {
    const TiXmlElement* workbook = doc.FirstChildElement("Workbook");
    if (workbook == nullptr) {
        *problem = "it holds no \"Workbook\" element";
        return false;
    }
    CellNotes notes;
    const bool complete = ReadWorksheets(workbook, version, rows, problem, &notes);
    if (notes.richText > 0)
        Sexy::OutputDebugFormat("The localisation workbook %s: %d cells with formatting read as their plain text "
                                "(the formatting is dropped)\n",
                                doc.Value(), notes.richText);
    if (lostCells != nullptr)
        *lostCells = notes.lost;
    if (complete && notes.lost > 0) {
        *problem = std::to_string(notes.lost) + " non-empty cells lie past column " + std::to_string(kLocUsedColumn) +
                   " (ss:Index " + std::to_string(kLocUsedColumn + 1) + " or later), where no text is kept";
        return false;
    }
    return complete;
}

LocWorkbookRead ReadLocWorkbookInto(const std::string& path, int version, LocTable* table) {
    TiXmlDocument doc;
    if (!LoadXmlDocument(doc, path, XmlSpaces::Keep)) {
        if (doc.ErrorId() != TiXmlBase::TIXML_ERROR_OPENING_FILE) {
            std::string why = doc.ErrorDesc();
            if (doc.ErrorRow() > 0)
                why += " (line " + std::to_string(doc.ErrorRow()) + ", column " + std::to_string(doc.ErrorCol()) + ")";
            LogUnreadable(path, why);
            return LocWorkbookRead::Unreadable;
        }
        std::string fullPath, name;
        vf::DiskFileInfo info;
        if (ResolveGamePath(path, &fullPath, &name) && vf::StatDiskPath(fullPath, &info)) {
            LogUnreadable(path, "the file cannot be opened");
            return LocWorkbookRead::Unreadable;
        }
        return LocWorkbookRead::Missing;
    }
    std::string problem;
    std::list<LocRow> rows;
    const bool complete = DecodeLocWorkbook(doc, version, &rows, &problem);
    const bool nothingRead = rows.empty();
    table->m_Rows.splice(table->m_Rows.end(), rows);
    if (complete)
        return LocWorkbookRead::Complete;
    if (nothingRead) {
        LogUnreadable(path, problem);
        return LocWorkbookRead::Unreadable;
    }
    Sexy::OutputDebugFormat("The localisation workbook %s is read only in part: %s\n", path.c_str(), problem.c_str());
    return LocWorkbookRead::Partial;
}

LocWorkbookRead ReadLocWorkbookV1(const std::string& path) { return ReadLocWorkbookInto(path, 1, &Loc); }
LocWorkbookRead ReadLocWorkbookV2(const std::string& path) { return ReadLocWorkbookInto(path, 2, &Loc); }
LocWorkbookRead ReadLocWorkbookV3(const std::string& path) { return ReadLocWorkbookInto(path, 3, &Loc); }

LocWorkbookRead LoadLocTable(const std::string& path) {
    switch (Loc.m_iFormatVersion) {
    case 1:
        return ReadLocWorkbookV1(path);
    case 2:
        return ReadLocWorkbookV2(path);
    default:
        return ReadLocWorkbookV3(path);
    }
}
