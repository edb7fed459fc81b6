#pragma once
// Small text and path helpers shared by the packers, the file table, the profile dialog
// and the localisation export. Texts are 8-bit; nothing here allocates beyond the call.

#include <cstdint>
#include <functional>
#include <string>

// The longest text line the line readers return (their buffers hold one more for the NUL).
constexpr int kMaxTextLine = 511;

// Drops leading blanks and line feeds, turns every inner run of spaces and tabs into one
// space and drops trailing blanks. Results are cut below 2048 characters.
void CollapseSpaces(std::string& text);
// The n-th (from 0) space-separated word of a text into out; two spaces in a row enclose
// an empty word. False when the text ends before the n-th word.
bool GetWord(const std::string& text, std::string* out, int n);
// Creates every folder on a file path ('\' or '/' separated; the last component is the
// file name and is ignored), relative to the current folder unless absolute. Folders that
// exist in another letter case are reused. False when a folder could not be made, and for
// a path with a ".." component (nothing is made then).
bool MakeDirectories(const std::string& path);
// Reads one line (at most 511 characters, line end and trailing CR cut) from a low-level
// file descriptor into out (512 bytes); the file position ends just after the line feed.
// Returns false at the end of the file.
bool ReadTextLine(char* out, int fd);
// The game's own wildcard test, case-sensitive: '?' is any one character; '*' runs up to
// the first text character equal to the pattern character after it (no backtracking) and
// never across a backslash. A match succeeds as soon as either side is used up, so
// "*.*" matches every name and a pattern prefix of a name matches it.
bool WildcardMatch(const char* pattern, const char* text);
// 0 when the texts are equal without regard to ASCII case, else 1 or -1.
int CompareNoCase(const char* first, const char* second);

// A translated pattern with its first "%d" replaced by the number. The pattern comes from a
// workbook, so it is never handed to printf: any other '%' (a "%s", a "%n", a second "%d")
// stays text, and the result has no length limit.
std::string SubstituteCount(const std::string& pattern, int number);

// Upper-cases ASCII a-z only.
std::string ToUpperAscii(std::string text);
// Lower-cases ASCII A-Z only.
std::string ToLowerAscii(std::string text);

// Reads one line from a source read by offset: readAt(position, buffer, count) gives the
// count read. Writes the line into out (512 bytes) and the position just after its line
// feed (or the end of the data) into next. False when nothing could be read.
bool ReadLineAt(const std::function<size_t(uint64_t, char*, size_t)>& readAt, uint64_t position,
                char* out, uint64_t* next);
