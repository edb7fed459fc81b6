/*
 * Cleans up, splits, reads, matches and compares text, and creates the folders a file path needs.
 * The helpers share no state and work only on their arguments, apart from those that touch the
 * disk. Lines are read at explicit positions through a callback; the descriptor version supplies
 * that callback and afterwards moves the descriptor to the next line.
 */
#include "services/TextUtils.h"

#include "platform/AsciiCase.h"
#include "platform/DiskFiles.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kCollapseBuffer = 2048;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

using Sexy::AsciiUpper;
} // namespace

// Turns each run of blanks into one space and drops those at both ends. A line feed vanishes
// without leaving a space, so "a\nb" becomes "ab". The result holds at most 2047 characters.
void CollapseSpaces(std::string& text) {
    std::string result;
    bool pendingSpace = false;
    for (const char c : text) {
        if (result.size() >= kCollapseBuffer - 1)
            break;
        if (c == '\n')
            continue;
        if (IsBlank(c)) {
            pendingSpace = !result.empty();
            continue;
        }
        if (pendingSpace) {
            result += ' ';
            pendingSpace = false;
            if (result.size() >= kCollapseBuffer - 1)
                break;
        }
        result += c;
    }
    // A space is written only when a character follows it, so one can be last here only if it took
    // the final free place.
    while (!result.empty() && IsBlank(result.back()))
        result.pop_back();
    text = result;
}

// Words count from 0 and each single space separates: in "a  b" word 1 is empty and word 2 is "b".
// The output is cleared first, so it must not be the same string as the text.
bool GetWord(const std::string& text, std::string* out, int n) {
    out->clear();
    size_t start = 0;
    for (int word = 0; word < n; ++word) {
        const size_t space = text.find(' ', start);
        if (space == std::string::npos)
            return false;
        start = space + 1;
    }
    if (start > text.size())
        return false;
    const size_t end = text.find(' ', start);
    *out = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

bool MakeDirectories(const std::string& path) {
    std::string osPath = path;
    for (char& c : osPath) {
        if (c == '\\')
            c = '/';
    }
    // What follows the last slash is taken as a file name and not created: a\b\c.txt makes a/b. A
    // bare name needs no folder and succeeds.
    const size_t slash = osPath.rfind('/');
    if (slash == std::string::npos)
        return true;
    std::string folder = osPath.substr(0, slash);
    // The packers make folders from names found in data: none may climb out of where it starts.
    for (size_t start = 0; start <= folder.size();) {
        const size_t end = std::min(folder.find('/', start), folder.size());
        // Compares whole path parts, so ".." is refused while a name such as "a..b" passes.
        if (folder.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    if (!osPath.empty() && osPath[0] == '/')
        return vf::MakeDiskFolders("/", folder);
    return vf::MakeDiskFolders(".", folder);
}

// Needs room for kMaxTextLine + 1 characters in out. Returns false only when nothing can be read
// at the position. With "abc\r\n" at 100, out gets "abc" and next becomes 105.
bool ReadLineAt(const std::function<size_t(uint64_t, char*, size_t)>& readAt, uint64_t position,
                char* out, uint64_t* next) {
    out[0] = '\0';
    char block[kMaxTextLine + 1];
    size_t got = readAt(position, block, kMaxTextLine);
    if (got == 0) {
        *next = position;
        return false;
    }
    block[got] = '\0';
    const char* feed = static_cast<const char*>(std::memchr(block, '\n', got));
    size_t lineLength = feed != nullptr ? size_t(feed - block) : got;
    std::memcpy(out, block, lineLength);
    out[lineLength] = '\0';
    while (lineLength > 0 && (out[lineLength - 1] == '\r' || out[lineLength - 1] == '\n'))
        out[--lineLength] = '\0';
    uint64_t scan = position + got;
    if (feed != nullptr) {
        *next = position + uint64_t(feed - block) + 1;
        return true;
    }
    // An over-long line: skip its rest up to and including its line feed.
    while (got == kMaxTextLine) {
        // A block shorter than asked for counts as the end of the data, so readAt may return less
        // only there.
        got = readAt(scan, block, kMaxTextLine);
        feed = static_cast<const char*>(std::memchr(block, '\n', got));
        if (feed != nullptr) {
            *next = scan + uint64_t(feed - block) + 1;
            return true;
        }
        scan += got;
    }
    *next = scan;
    return true;
}

bool ReadTextLine(char* out, int fd) {
    const int64_t start = vf::DescriptorPosition(fd);
    if (start < 0) {
        out[0] = '\0';
        return false;
    }
    const auto readAt = [fd](uint64_t position, char* buffer, size_t count) {
        return vf::ReadDescriptorAt(fd, position, buffer, count);
    };
    uint64_t next = uint64_t(start);
    const bool gotLine = ReadLineAt(readAt, uint64_t(start), out, &next);
    // The block read usually goes past the line, so the position is set from next; at the end of
    // the data it stays where it was.
    vf::SetDescriptorPosition(fd, next);
    return gotLine;
}

bool WildcardMatch(const char* pattern, const char* text) {
    while (*pattern != '\0' && *text != '\0') {
        if (*pattern == '*') {
            // The star takes text up to the first occurrence of the character after it, without
            // trying later ones, and does not cross a backslash.
            const char stop = pattern[1];
            while (*text != '\0' && *text != stop) {
                if (*text == '\\')
                    return false;
                ++text;
            }
            ++pattern;
        } else if (*pattern == '?' || *pattern == *text) {
            ++pattern;
            ++text;
        } else {
            return false;
        }
    }
    return true;
}

// The sign is the reverse of strcmp: "a" against "B" gives 1, because the first sorts earlier.
int CompareNoCase(const char* first, const char* second) {
    for (;; ++first, ++second) {
        const char a = AsciiUpper(*first);
        const char b = AsciiUpper(*second);
        if (a != b)
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b) ? 1 : -1;
        if (a == '\0')
            return 0;
    }
}

std::string ToUpperAscii(std::string text) {
    for (char& c : text)
        c = AsciiUpper(c);
    return text;
}

// Only A to Z change; other bytes, such as those of UTF-8 letters, stay as they are.
std::string ToLowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// Replaces only the first %d and copies the rest unchanged: "%d of %d" with 3 gives "3 of %d".
std::string SubstituteCount(const std::string& pattern, int number) {
    const size_t at = pattern.find("%d");
    if (at == std::string::npos)
        return pattern;
    return pattern.substr(0, at) + std::to_string(number) + pattern.substr(at + 2);
}
