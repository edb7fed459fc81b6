#pragma once
// Whole-file reads and writes on OS paths (never file-table keys). Writes never leave a
// half-written file behind: the bytes go to a temporary file in the same folder, which then
// replaces the old file in one rename.

#include <string>

namespace Sexy {

// Reads the whole regular file; false when it is missing, not a regular file or unreadable.
bool ReadOsFile(const std::string& fullPath, std::string* out);
// Replaces the file's contents (creating it); the old file survives any failure. A new file
// gets mode 0644, an existing one keeps its mode.
bool WriteOsFileReplacing(const std::string& fullPath, const std::string& bytes);

} // namespace Sexy
