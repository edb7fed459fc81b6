#pragma once
// Ini files as the game uses them: [Section] and key=value lines, section and key compared
// without regard to ASCII case. Paths are OS paths (never file-table keys).

#include <string>
#include <utility>
#include <vector>

namespace Sexy {

// The value of the key, or the default when the file, section or key is missing.
std::string IniReadString(const std::string& fullPath, const std::string& section, const std::string& key,
                          const std::string& defaultValue);
// The key's integer: leading blanks skipped, an optional sign, then the decimal digits up to
// the first other character; 0 when there are no digits; the default when the file, section
// or key is missing.
int IniReadInt(const std::string& fullPath, const std::string& section, const std::string& key, int defaultValue);
// Writes the key, creating the file and the section when needed and keeping every other
// line; written to a temporary file that is then renamed over the old one. A file that would
// come out as it is already is not written again. False on failure.
bool IniWriteString(const std::string& fullPath, const std::string& section, const std::string& key,
                    const std::string& value);
// Writes several keys of one section in one replacing write, as IniWriteString does each (the
// keys in order, a later one of the same name winning); nothing is written when the file
// already holds every value. False, with the file unchanged, when a key or value cannot be
// written or the write failed.
bool IniWriteStrings(const std::string& fullPath, const std::string& section,
                     const std::vector<std::pair<std::string, std::string>>& values);
bool IniWriteInt(const std::string& fullPath, const std::string& section, const std::string& key, int value);

} // namespace Sexy
