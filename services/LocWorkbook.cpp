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

const char* CellDataText(const TiXmlElement* cell, bool* hasData) {
    const TiXmlElement* data = cell->FirstChildElement("Data");
    *hasData = data != nullptr;
    if (data == nullptr)
        return nullptr;
    const char* text = data->GetText();
    return text != nullptr ? text : "";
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
// "ss:Index" sets the column (also backwards).
const char* FindSheetCell(const TiXmlElement* row) {
    long long column = -1;
    for (const TiXmlElement* cell = row->FirstChildElement("Cell"); cell != nullptr;
         cell = cell->NextSiblingElement("Cell")) {
        long long index = 0;
        column = ReadCellIndex(cell, &index) ? index - 1 : column + 1;
        if (column == kLocSheetColumn) {
            bool hasData = false;
            const char* text = CellDataText(cell, &hasData);
            if (hasData)
                return text;
        }
    }
    return nullptr;
}

// Builds the columns of one row. Columns past the last kept one are never stored: the row
// is cut to kLocColumnCount anyway, and a huge "ss:Index" must not make a huge row.
bool BuildRow(const TiXmlElement* rowElement, bool useIndex, LocRow* row) {
    row->assign(kLocColumnCount, std::string());
    long long next = 0;   // the next free column
    for (const TiXmlElement* cell = rowElement->FirstChildElement("Cell"); cell != nullptr;
         cell = cell->NextSiblingElement("Cell")) {
        long long index = 0;
        if (useIndex && ReadCellIndex(cell, &index) && index - 1 > next)
            next = index - 1;
        const long long column = next++;
        if (column >= kLocColumnCount)
            continue;
        bool hasData = false;
        const char* text = CellDataText(cell, &hasData);
        if (hasData && text[0] != 0)
            (*row)[size_t(column)] = DecodeLocCellText(text, int(column));
    }
    return next > 0;
}

bool ReadWorksheets(const TiXmlElement* workbook, int version, std::list<LocRow>* rows, std::string* problem) {
    const char* headerKey = version == 3 ? kLocHeaderKeyV3 : kLocHeaderKeyV2;
    const bool useIndex = version != 1;
    LocRow row;
    for (const TiXmlElement* sheet = workbook->FirstChildElement("Worksheet"); sheet != nullptr;
         sheet = sheet->NextSiblingElement("Worksheet")) {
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
            const char* sheetText = nullptr;
            if (version != 1) {
                sheetText = FindSheetCell(rowElement);
                if (sheetText == nullptr || sheetText[0] == 0)
                    continue;
            }
            if (!BuildRow(rowElement, useIndex, &row))
                continue;
            const std::string& key = row[kLocKeyColumn];
            if (key.empty() || key == headerKey)
                continue;
            if (version != 1)
                row[kLocSheetColumn] = sheetText;   // the raw text, as the pre-pass found it
            else if (storeWorksheetSheet)
                row[kLocSheetColumn] = worksheetSheet;
            rows->push_back(std::move(row));
        }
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

bool DecodeLocWorkbook(const TiXmlDocument& doc, int version, std::list<LocRow>* rows, std::string* problem) {
    const TiXmlElement* workbook = doc.FirstChildElement("Workbook");
    if (workbook == nullptr) {
        *problem = "it holds no \"Workbook\" element";
        return false;
    }
    return ReadWorksheets(workbook, version, rows, problem);
}

void ReadLocWorkbookInto(const std::string& path, int version, LocTable* table) {
    TiXmlDocument doc;
    if (!LoadXmlDocument(doc, path)) {
        if (doc.ErrorId() != TiXmlBase::TIXML_ERROR_OPENING_FILE) {
            std::string why = doc.ErrorDesc();
            if (doc.ErrorRow() > 0)
                why += " (line " + std::to_string(doc.ErrorRow()) + ", column " + std::to_string(doc.ErrorCol()) + ")";
            LogUnreadable(path, why);
        } else {
            std::string fullPath, name;
            vf::DiskFileInfo info;
            if (ResolveGamePath(path, &fullPath, &name) && vf::StatDiskPath(fullPath, &info))
                LogUnreadable(path, "the file cannot be opened");
        }
        return;
    }
    std::string problem;
    std::list<LocRow> rows;
    const bool complete = DecodeLocWorkbook(doc, version, &rows, &problem);
    const bool nothingRead = rows.empty();
    table->m_Rows.splice(table->m_Rows.end(), rows);
    if (!complete && nothingRead)
        LogUnreadable(path, problem);
    else if (!complete)
        Sexy::OutputDebugFormat("The localisation workbook %s is read only in part: %s\n", path.c_str(),
                                problem.c_str());
}

void ReadLocWorkbookV1(const std::string& path) { ReadLocWorkbookInto(path, 1, &Loc); }
void ReadLocWorkbookV2(const std::string& path) { ReadLocWorkbookInto(path, 2, &Loc); }
void ReadLocWorkbookV3(const std::string& path) { ReadLocWorkbookInto(path, 3, &Loc); }

void LoadLocTable(const std::string& path) {
    switch (Loc.m_iFormatVersion) {
    case 1:
        ReadLocWorkbookV1(path);
        break;
    case 2:
        ReadLocWorkbookV2(path);
        break;
    default:
        ReadLocWorkbookV3(path);
        break;
    }
}
