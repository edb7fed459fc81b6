#include "platform/IniFile.h"

#include "platform/AsciiCase.h"
#include "platform/DiskFiles.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Sexy {

namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

// One ini file split into lines (without their line ends), remembering how it was written so
// that a rewrite changes nothing but the line it has to.
struct IniText {
    std::vector<std::string> lines;
    bool hasBom = false;
    bool crlf = false;
    bool endsWithNewline = true;
};

IniText SplitLines(std::string text) {
    IniText ini;
    if (text.compare(0, 3, kUtf8Bom) == 0) {
        ini.hasBom = true;
        text.erase(0, 3);
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            if (ini.lines.empty())
                ini.crlf = true;
        }
        ini.lines.push_back(std::move(line));
        if (last)
            ini.endsWithNewline = false;
        start = end + 1;
    }
    return ini;
}

std::string JoinLines(const IniText& ini) {
    const char* newline = ini.crlf ? "\r\n" : "\n";
    std::string text = ini.hasBom ? kUtf8Bom : "";
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        text += ini.lines[i];
        if (i + 1 < ini.lines.size() || ini.endsWithNewline)
            text += newline;
    }
    return text;
}

// The section name when the line is a "[Name]" header.
std::optional<std::string> SectionOf(const std::string& line) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] != '[')
        return std::nullopt;
    const size_t close = t.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

// The key of a "key=value" line (comments and other lines have none).
std::optional<std::string> KeyOf(const std::string& line) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[')
        return std::nullopt;
    const size_t eq = t.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    return Trim(t.substr(0, eq));
}

std::string ValueOf(const std::string& line) {
    std::string value = Trim(line.substr(line.find('=') + 1));
    // A value may be quoted to keep its outer blanks.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return value;
}

// Index of the first line that sets the key inside a section of that name.
std::optional<size_t> FindKey(const IniText& ini, const std::string& section, const std::string& key) {
    bool inSection = false;
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        if (const auto s = SectionOf(ini.lines[i])) {
            inSection = EqualsNoCaseAscii(*s, section);
        } else if (inSection) {
            const auto k = KeyOf(ini.lines[i]);
            if (k && EqualsNoCaseAscii(*k, key))
                return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadValue(const std::string& fullPath, const std::string& section,
                                     const std::string& key) {
    std::string text;
    if (!vf::ReadDiskFile(fullPath, &text))
        return std::nullopt;
    const IniText ini = SplitLines(std::move(text));
    // Names are taken without outer blanks, as the file's lines and the writer take them.
    const auto line = FindKey(ini, Trim(section), Trim(key));
    if (!line)
        return std::nullopt;
    return ValueOf(ini.lines[*line]);
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

} // namespace

std::string IniReadString(const std::string& fullPath, const std::string& section, const std::string& key,
                          const std::string& defaultValue) {
    const auto value = ReadValue(fullPath, section, key);
    return value ? *value : defaultValue;
}

int IniReadInt(const std::string& fullPath, const std::string& section, const std::string& key, int defaultValue) {
    const auto value = ReadValue(fullPath, section, key);
    if (!value)
        return defaultValue;
    const std::string& s = *value;
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // Too many digits wrap around in 32 bits rather than overflow.
    uint32_t n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        n = n * 10u + uint32_t(s[i] - '0');
    if (negative)
        n = 0u - n;
    return int32_t(n);
}

namespace {

// Sets the key in the lines, creating the section when needed and keeping every other line;
// false, with the lines unchanged, when the key or value cannot be written.
bool SetKey(IniText* ini, const std::string& section, const std::string& key, const std::string& value) {
    // A line break in any part would write extra lines (a forged key or section) into the file.
    const std::string sectionName = Trim(section);
    const std::string keyName = Trim(key);
    if (sectionName.empty() || keyName.empty() || HasLineBreak(section) || HasLineBreak(key) ||
        HasLineBreak(value) || sectionName.find(']') != std::string::npos || keyName.find('=') != std::string::npos ||
        keyName[0] == '[' || keyName[0] == ';' || keyName[0] == '#')
        return false;
    const std::string newLine = keyName + "=" + value;

    if (const auto line = FindKey(*ini, sectionName, keyName)) {
        ini->lines[*line] = newLine;
        return true;
    }
    // A new key goes after the last key line of the first section of that name.
    std::optional<size_t> insertAt;
    bool inSection = false;
    for (size_t i = 0; i < ini->lines.size(); ++i) {
        if (const auto s = SectionOf(ini->lines[i])) {
            if (insertAt && inSection)
                break;
            inSection = EqualsNoCaseAscii(*s, sectionName);
            if (inSection)
                insertAt = i + 1;
        } else if (inSection && !Trim(ini->lines[i]).empty()) {
            insertAt = i + 1;
        }
    }
    if (insertAt) {
        ini->lines.insert(ini->lines.begin() + std::ptrdiff_t(*insertAt), newLine);
    } else {
        if (!ini->lines.empty() && !ini->lines.back().empty())
            ini->lines.push_back("");
        ini->lines.push_back("[" + sectionName + "]");
        ini->lines.push_back(newLine);
    }
    ini->endsWithNewline = true;
    return true;
}

} // namespace

bool IniWriteStrings(const std::string& fullPath, const std::string& section,
                     const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text;
    const bool exists = vf::ReadDiskFile(fullPath, &text);
    IniText ini;
    if (exists)
        ini = SplitLines(text);
    for (const auto& [key, value] : values)
        if (!SetKey(&ini, section, key, value))
            return false;
    const std::string written = JoinLines(ini);
    // The settings are saved with every save of the game: a file that says it all already is
    // left alone, so that a save costs no writes of its own.
    if (exists && written == text)
        return true;
    return vf::WriteFileReplacing(fullPath, written);
}

bool IniWriteString(const std::string& fullPath, const std::string& section, const std::string& key,
                    const std::string& value) {
    return IniWriteStrings(fullPath, section, {{key, value}});
}

bool IniWriteInt(const std::string& fullPath, const std::string& section, const std::string& key, int value) {
    return IniWriteString(fullPath, section, key, std::to_string(value));
}

} // namespace Sexy
