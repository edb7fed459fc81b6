/*
 * Collects the game's texts from its C++ sources, screen layouts and cut-scene text files, and
 * brings the table Loc.m_Rows and loc.xml up to date with them. RunLocExport drives it: it clears
 * the used marks, lets the scanners pass what they find to AddLocString, which marks a row as
 * used, then drops the unmarked rows and writes the table. The scanners note unreadable input in a
 * LocScanProblems and carry on, so one run reports many problems at once. A single problem stops
 * the export before rows are dropped, since a text that was not scanned would look unused.
 */
#include "services/LocExport.h"

#include "platform/DiskFiles.h"
#include "services/CodePages.h"
#include "services/FileKey.h"
#include "services/FileTable.h"
#include "services/LocWorkbookWriter.h"
#include "services/TextUtils.h"
#include "services/XmlFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

// The needles below are split into two literals so that this file, itself scanned by the
// export, holds none of the call forms it searches for.

const char* const kLocSourceFolders[3] = {"engine", "services", "game"};

namespace {

// Looked for in a source's first line; the rest of that line names the screen folder to use in
// place of the file's base name.
constexpr const char* kScreenMarker = "//" "#*#";
constexpr size_t kMaxFirstLine = 1023;

enum class CallForm { Get, GetC, HiddenObject, Message, InventoryItem, SheetText, HiddenObjectPicture };

struct CallFormInfo {
    const char* needle;
    CallForm form;
};

// In the order the export has always searched them; a later form never sees an earlier
// form's occurrence, since no needle holds another.
const CallFormInfo kCallForms[] = {
    {"Loc." "Get(", CallForm::Get},
    {"Loc." "GetC(", CallForm::GetC},
    {"LOC_GET_" "HOITEM", CallForm::HiddenObject},
    {"LOC_GET_" "STRING", CallForm::Message},
    {"LOC_GET_" "PICITEM", CallForm::InventoryItem},
    {"LOC_GET_" "SCRSTRING", CallForm::SheetText},
    {"LOC_GET_" "HOPICITEM", CallForm::HiddenObjectPicture},
};

// The quoted text whose opening quote is the first one at or after from, when that quote
// comes before the next line feed (onLine) or anywhere. *end is just past the closing
// quote. A backslash protects nothing: the text ends at the next double quote.
bool ReadQuoted(const std::string& bytes, size_t from, bool onLine, std::string* text, size_t* end) {
    // The line test covers the opening quote alone; the text itself may run over line feeds, which
    // AddLocString turns into blanks. On failure text and end stay untouched, so a caller may pass
    // its own position as end.
    const size_t open = bytes.find('"', from);
    if (open == std::string::npos)
        return false;
    if (onLine) {
        const size_t lineEnd = bytes.find('\n', from);
        if (lineEnd != std::string::npos && lineEnd < open)
            return false;
    }
    const size_t close = bytes.find('"', open + 1);
    if (close == std::string::npos)
        return false;
    *text = bytes.substr(open + 1, close - open - 1);
    *end = close + 1;
    return true;
}

// The OS path of a folder of the game folder given as a relative path with backslashes.
bool GameFolderOnDisk(const std::string& folder, std::string* fullPath) {
    // Callers pass folders with a trailing backslash, "screen\" for example, which is resolved as
    // "screen". A path of nothing but backslashes means the game folder itself.
    std::string trimmed = folder;
    while (!trimmed.empty() && trimmed.back() == '\\')
        trimmed.pop_back();
    std::string name;
    if (trimmed.empty()) {
        *fullPath = GetGameFolder();
        return true;
    }
    return ResolveGamePath(trimmed, fullPath, &name);
}

// A picture's link: below the link base, or without one the picture's path in the game
// folder, which is where the workbook lies (a spreadsheet program resolves the link from
// there). Never the path of the machine the export ran on.
std::string LinkOfPicture(const std::string& picture) {
    // Without this test a text that has no picture would get the bare link base as its link.
    if (picture.empty())
        return picture;
    return Loc.m_strLinkBase + picture;
}

// One occurrence of a call form at position at; returns where the search goes on.
size_t ScanOccurrence(const std::string& bytes, size_t at, const CallFormInfo& info, const std::string& base,
                      const std::string& screenFolder) {
    // Each form sets the sheet and link and moves position to where the text's opening quote is to
    // be sought. An occurrence that does not fit returns at + 1, so the search resumes just behind
    // its first character; a good one resumes behind the closing quote of its text. Either way the
    // result is greater than at, which lets the caller's loop end.
    size_t position = at + std::strlen(info.needle);
    std::string sheet, link, text;
    switch (info.form) {
    case CallForm::Get:
    // These forms carry no sheet or picture, so the row is filed under an empty sheet name.
    case CallForm::GetC:
        break;
    case CallForm::HiddenObject: {
        // Finds the start of the line that holds the occurrence. Position 0 is handled apart
        // because at - 1 would wrap around.
        const size_t lineFeed = at == 0 ? std::string::npos : bytes.rfind('\n', at - 1);
        const size_t from = lineFeed == std::string::npos ? 0 : lineFeed + 1;
        // The form counts only when AddHiddenObject stands before it on the same line; this also
        // passes over the place where a macro is defined.
        const size_t add = bytes.substr(from, at - from).find("AddHiddenObject");
        if (add == std::string::npos)
            return at + 1;
        std::string widget;
        size_t end = 0;
        // The first quoted text after AddHiddenObject is the widget name, whose picture becomes
        // the link. If it cannot be read or no picture is found, the text is still added, without
        // a link.
        if (ReadQuoted(bytes, from + add + std::strlen("AddHiddenObject") + 1, false, &widget, &end))
            link = FindPictureFile("screen\\" + screenFolder, widget);
        sheet = base;
        break;
    }
    case CallForm::Message:
        sheet = base + "_msg";
        break;
    case CallForm::InventoryItem:
    case CallForm::HiddenObjectPicture: {
        std::string widget;
        // Two quoted texts follow here: the widget name, then the text. Position moves past the
        // first, so the shared read below finds the second, which must open on the line where the
        // first one closed.
        if (!ReadQuoted(bytes, position, false, &widget, &position))
            return at + 1;
        const bool inventory = info.form == CallForm::InventoryItem;
        // Inventory items share one folder and one sheet whichever source names them; the other
        // form uses the source's screen folder for both.
        link = FindPictureFile(inventory ? std::string("screen\\inventory") : "screen\\" + screenFolder, widget);
        sheet = inventory ? std::string("inventory") : screenFolder;
        break;
    }
    case CallForm::SheetText:
        // The first quoted text is the sheet name itself, the second the text.
        if (!ReadQuoted(bytes, position, true, &sheet, &position))
            return at + 1;
        break;
    }
    if (!ReadQuoted(bytes, position, true, &text, &position))
        return at + 1;
    AddLocString(text, sheet, LinkOfPicture(link));
    return position;
}

// The sheet of a layout: the folder right below "screen\" followed by "_layout".
std::string LayoutSheet(const std::string& path) {
    // "screen\Kitchen\layout.xml" gives "kitchen_layout": 7 is the length of "screen\", and the
    // name ends at the next backslash. A file lying directly in "screen\" has no such backslash
    // and gets an empty sheet name.
    const std::string lower = ToLowerAscii(path);
    const size_t screen = lower.find("screen\\");
    if (screen == std::string::npos)
        return std::string();
    const size_t from = screen + 7;
    const size_t next = lower.find('\\', from);
    if (next == std::string::npos)
        return std::string();
    return lower.substr(from, next - from) + "_layout";
}

// The sheet of a cut-scene text: "trailer_" and the folders below "screen\" joined by "_".
std::string TrailerSheet(const std::string& path) {
    const std::string lower = ToLowerAscii(path);
    const size_t screen = lower.find("screen\\");
    const size_t from = screen == std::string::npos ? 0 : screen + 7;
    const size_t last = lower.rfind('\\');
    // "screen\Intro\Part1\text" gives "intro\part1" here and "trailer_intro_part1" in the end. For
    // "screen\text" the last backslash lies before from, so the folder part is empty and the
    // result is "trailer_".
    std::string folders = last == std::string::npos || last < from ? std::string() : lower.substr(from, last - from);
    for (char& c : folders)
        if (c == '\\')
            c = '_';
    return "trailer_" + folders;
}

bool ReadGameFile(const std::string& path, std::string* bytes, LocScanProblems* problems) {
    std::string fullPath, name;
    if (!ResolveGamePath(path, &fullPath, &name) || !vf::ReadDiskFile(fullPath, bytes)) {
        problems->Add("the file " + path + " cannot be read");
        return false;
    }
    return true;
}

void ListFolderSubfolders(const std::string& folder, std::vector<std::string>* names) {
    FileTableSearch search;
    search.pattern = folder + "\\*.*";
    // A name that the search returns more than once is kept once, in the order first met, so
    // FindPictureFile does not walk the same folder again.
    std::set<std::string> seen;
    for (bool found = FindFirstEntry(&search); found; found = FindNextEntry(&search))
        if (seen.insert(search.currentName).second)
            names->push_back(search.currentName);
}

} // namespace

void SetLocLinkBase(const std::string& base) { Loc.m_strLinkBase = base; }

void ClearLocUsedFlags() {
    for (LocRow& row : Loc.m_Rows) {
        // Rows may be shorter than the full column count; they are widened so that the used column
        // exists before it is cleared.
        row.resize(kLocColumnCount);
        row[kLocUsedColumn].clear();
    }
}

// Stores one text found by a scanner and marks its row as used. Line breaks become blanks and
// outer blanks go, but inner ones stay: " Open\r\ndoor " is stored as "Open  door" with two
// blanks. A text of blanks alone is ignored. When FindRow finds a row, its sheet and link are
// overwritten, so the link of the last occurrence stands, while column 1 is kept; a new row starts
// with the text itself there.
void AddLocString(const std::string& text, const std::string& sheet, const std::string& link) {
    std::string clean = text;
    for (char& c : clean)
        if (c == '\r' || c == '\n')
            c = ' ';
    const size_t first = clean.find_first_not_of(' ');
    if (first == std::string::npos)
        return;
    clean = clean.substr(first, clean.find_last_not_of(' ') - first + 1);
    LocRow* row = Loc.FindRow(clean, sheet);
    if (row == nullptr) {
        Loc.m_Rows.emplace_back(kLocColumnCount);
        row = &Loc.m_Rows.back();
        (*row)[kLocKeyColumn] = clean;
        (*row)[1] = clean;
    }
    row->resize(kLocColumnCount);
    (*row)[kLocSheetColumn] = sheet;
    (*row)[kLocLinkColumn] = link;
    (*row)[kLocUsedColumn] = "C";
}

// Must run after a complete scan, since a row without a mark is removed for good from the table in
// memory. A row too short to have the used column counts as unmarked.
void PurgeUnusedLocRows() {
    Loc.m_Rows.remove_if(
        [](const LocRow& row) { return row.size() <= size_t(kLocUsedColumn) || row[kLocUsedColumn].empty(); });
}

void ScanSourceText(const std::string& bytes, const std::string& base) {
    std::string screenFolder = base;
    // Without a line feed find gives npos, and the minimum then limits the line to kMaxFirstLine
    // bytes.
    const std::string firstLine = bytes.substr(0, std::min(bytes.find('\n'), kMaxFirstLine));
    const size_t marker = firstLine.find(kScreenMarker);
    if (marker != std::string::npos) {
        std::string named = firstLine.substr(marker + std::strlen(kScreenMarker));
        // Drops the carriage return that a file with CR LF line ends leaves on the first line; it
        // would otherwise become part of the folder name.
        named = named.substr(0, named.find_first_of("\r\n"));
        screenFolder = named;
    }
    // The whole source is searched once per form, so texts are added form by form and not in the
    // order they stand in the file. This decides which occurrence comes last when one row is met
    // several times.
    for (const CallFormInfo& info : kCallForms) {
        size_t from = 0;
        for (size_t at = bytes.find(info.needle); at != std::string::npos; at = bytes.find(info.needle, from))
            from = ScanOccurrence(bytes, at, info, base, screenFolder);
    }
}

void ScanSourceFile(const std::string& path, const std::string& base, LocScanProblems* problems) {
    std::string bytes;
    if (!vf::ReadDiskFile(path, &bytes)) {
        problems->Add("the source file " + path + " cannot be read");
        return;
    }
    ScanSourceText(bytes, base);
}

void ScanSourceTree(const std::string& folder, LocScanProblems* problems) {
    std::vector<vf::DiskFolderItem> items;
    if (!vf::ListDiskFolderChecked(folder, &items)) {
        problems->Add("the source folder " + folder + " cannot be read");
        return;
    }
    for (const vf::DiskFolderItem& item : items) {
        // Not following links keeps the walk from running in circles or scanning a file twice.
        if (item.isLink)
            continue;
        const std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + item.fileName;
        if (item.isFolder) {
            if (item.fileName[0] != '.')
                ScanSourceTree(path, problems);
            continue;
        }
        const std::string lower = ToLowerAscii(item.fileName);
        // The base name is the lower-case file name up to ".cpp", so "Kitchen.cpp" gives
        // "kitchen". It serves as the sheet for some forms and, without a marker line, as the
        // screen folder. Other files, headers among them, are passed over.
        const size_t cpp = lower.find(".cpp");
        if (cpp == std::string::npos)
            continue;
        if (!item.isFile)   // a device or pipe would block or never end: it cannot be read as a source
            problems->Add("the source file " + path + " is not a regular file");
        else
            ScanSourceFile(path, lower.substr(0, cpp), problems);
    }
}

void ScanLayoutFile(const std::string& path, LocScanProblems* problems) {
    std::string bytes;
    if (!ReadGameFile(path, &bytes, problems))
        return;
    TiXmlDocument doc;
    if (!LoadXmlFromBytes(doc, bytes.data(), bytes.size())) {
        // A layout that does not parse would lose its texts from the workbook.
        problems->Add("the file " + path + " is not well-formed XML: " + doc.ErrorDesc());
        return;
    }
    // An XML file with another root element is no layout and is skipped without a problem, unlike
    // one that does not parse.
    const TiXmlElement* root = doc.RootElement();
    if (root == nullptr || std::strcmp(root->Value(), "WidgetLayout") != 0)
        return;
    const std::string sheet = LayoutSheet(path);
    // Visits the direct children of the root; a Widget nested inside another is not reached.
    for (const TiXmlElement* widget = root->FirstChildElement("Widget"); widget != nullptr;
         widget = widget->NextSiblingElement("Widget")) {
        const TiXmlElement* text = widget->FirstChildElement("Text");
        const char* value = text != nullptr ? text->Attribute("value") : nullptr;
        // The key column is code page 1252 whatever the running language.
        if (value != nullptr)
            AddLocString(Utf8ToCodePage(value, kCodePage1252), sheet, "");
    }
}

void ScanTrailerText(const std::string& path, LocScanProblems* problems) {
    std::string bytes;
    if (!ReadGameFile(path, &bytes, problems))
        return;
    const std::string sheet = TrailerSheet(path);
    size_t position = 0;
    for (int line = 0; position < bytes.size(); ++line) {
        const size_t lineEnd = bytes.find('\n', position);
        // A last line without a line feed ends at the end of the file, which also ends the loop.
        const size_t next = lineEnd == std::string::npos ? bytes.size() : lineEnd + 1;
        if (line % 4 == 1) {
            std::string text = bytes.substr(position, next - position);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            if (!text.empty())
                AddLocString(text, sheet, "");
        }
        position = next;
    }
}

// The folder must end with a backslash, because item names are appended to it directly; the
// recursive call adds one for the same reason.
void ScanLayoutTree(const std::string& folder, LocScanProblems* problems) {
    std::string fullPath;
    std::vector<vf::DiskFolderItem> items;
    if (!GameFolderOnDisk(folder, &fullPath) || !vf::ListDiskFolderChecked(fullPath, &items)) {
        problems->Add("the folder " + folder + " is missing or cannot be read");
        return;
    }
    for (const vf::DiskFolderItem& item : items) {
        if (item.isLink)
            continue;
        const std::string path = folder + item.fileName;
        if (item.isFolder) {
            if (item.fileName[0] != '.')
                ScanLayoutTree(path + "\\", problems);
            continue;
        }
        const std::string lower = ToLowerAscii(item.fileName);
        // Two kinds of file matter: names containing ".xml" are read as layouts, and a file named
        // exactly "text", in any case, as a cut-scene text.
        const bool layout = lower.find(".xml") != std::string::npos;
        if (!layout && lower != "text")
            continue;
        if (!item.isFile)
            problems->Add("the file " + path + " is not a regular file");
        else if (layout)
            ScanLayoutFile(path, problems);
        else
            ScanTrailerText(path, problems);
    }
}

// Finds the picture of a widget by name, depth first: layouts in sub-folders are tried before the
// folder's own layout.xml, and the first match wins. Returns an empty string when no layout has
// such a widget with an image, or when the layout is absent or has another root.
std::string FindPictureFile(const std::string& folder, const std::string& widgetName) {
    std::vector<std::string> subfolders;
    ListFolderSubfolders(folder, &subfolders);
    for (const std::string& name : subfolders) {
        const std::string found = FindPictureFile(folder + "\\" + name, widgetName);
        if (!found.empty())
            return found;
    }
    TiXmlDocument doc;
    if (!LoadXmlDocument(doc, folder + "\\layout.xml"))
        return std::string();
    const TiXmlElement* root = doc.RootElement();
    if (root == nullptr || std::strcmp(root->Value(), "WidgetLayout") != 0)
        return std::string();
    for (const TiXmlElement* widget = root->FirstChildElement("Widget"); widget != nullptr;
         widget = widget->NextSiblingElement("Widget")) {
        const TiXmlElement* image = widget->FirstChildElement("Image");
        const char* name = widget->Attribute("name");
        const char* value = image != nullptr ? image->Attribute("value") : nullptr;
        if (value == nullptr || name == nullptr || widgetName != name)
            continue;
        std::string picture = value;
        // The layout gives the picture without its extension. ".png" is taken when the file table
        // has that entry; otherwise ".jpg" is assumed without a lookup. The lookup comes before
        // the backslashes are turned, as it needs the path the way the layout spells it.
        picture += FindFileEntry(ToUpperAscii(picture + ".png")) >= 0 ? ".png" : ".jpg";
        for (char& c : picture)
            if (c == '\\')
                c = '/';
        return picture;
    }
    return std::string();
}

// Lists the keys that stand in the unwritten sheet and in no other, which would be missing from
// the workbook. It compares each such row with the whole table, so it has to follow
// PurgeUnusedLocRows: an outdated row in another sheet would otherwise hide a loss.
std::vector<std::string> UnwrittenSheetOnlyTexts() {
    std::vector<std::string> texts;
    for (const LocRow& row : Loc.m_Rows) {
        if (row.size() <= size_t(kLocSheetColumn) || row[kLocSheetColumn] != kLocUnwrittenSheet)
            continue;
        bool elsewhere = false;
        for (const LocRow& other : Loc.m_Rows)
            if (other.size() > size_t(kLocSheetColumn) && other[kLocSheetColumn] != kLocUnwrittenSheet &&
                LocKeyEquals(other[kLocKeyColumn], row[kLocKeyColumn]))
                elsewhere = true;
        if (!elsewhere)
            texts.push_back(row[kLocKeyColumn]);
    }
    return texts;
}

// The used marks must be cleared before the scans and read after them. A stop for problems leaves
// loc.xml alone, but the rows in memory already carry the new marks and any texts added so far.
bool RunLocExport(const LocExportSources& sources) {
    ClearLocUsedFlags();
    LocScanProblems problems;
    for (const char* sub : kLocSourceFolders) {
        const std::string folder = sources.sourceRoot + "/" + sub;
        vf::DiskFileInfo info;
        // A missing folder is a problem and not an empty one, since the texts of its sources would
        // otherwise be dropped as unused.
        if (!vf::StatDiskPath(folder, &info) || !info.isFolder)
            problems.Add("the source folder " + folder + " is missing (the setting [Developer] \"SourceFolder\" of "
                         "game.ini names the source tree)");
        else
            ScanSourceTree(folder, &problems);
    }
    ScanLayoutTree("screen\\", &problems);
    if (problems.Any()) {
        for (const std::string& line : problems.lines)
            std::fprintf(stderr, "Export: %s\n", line.c_str());
        std::fputs("Export: stopped; loc.xml is left as it was\n", stderr);
        return false;
    }
    PurgeUnusedLocRows();
    const std::vector<std::string> lost = UnwrittenSheetOnlyTexts();
    // This is a warning only: the export goes on and can still return true.
    if (!lost.empty()) {
        std::fprintf(stderr, "Export: the sheet %s is not written; these of its texts stand in no other sheet:\n",
                     kLocUnwrittenSheet);
        // The keys are held in code page 1252 and are converted to UTF-8 for the message.
        for (const std::string& text : lost)
            std::fprintf(stderr, "  %s\n", CodePageToUtf8(text, kCodePage1252).c_str());
    }
    if (!ExportLocTable("loc.xml")) {
        std::fputs("Export: loc.xml could not be written; the old file is unchanged\n", stderr);
        return false;
    }
    return true;
}
