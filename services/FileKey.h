#pragma once
// The one place where a caller's path becomes a file-table key. A key is relative to the
// game folder, backslash-separated and upper-cased (ASCII a-z only): "SCREEN\LOGIN\LAYOUT.XML".
// Keys and OS paths never share a variable: keys are called name, OS paths fullPath.

#include <string>

// Makes the key for a path given relative to the game folder ('/' or '\' separated) or as
// an absolute OS path inside it. "." components are dropped; "..", empty components, a
// leading separator outside the game folder, drive letters, NUL and control characters
// make it fail. cleanPath (optional) receives the same relative path in the caller's
// letter case, backslash-separated, for creating new files.
bool MakeFileKey(const std::string& path, std::string* name, std::string* cleanPath = nullptr);
// The same against an explicit game folder (an OS path).
bool MakeFileKeyIn(const std::string& gameFolder, const std::string& path, std::string* name,
                   std::string* cleanPath = nullptr);

// Where a direct open or save outside the table may go: a path inside the game folder or
// inside the per-user data folder (either resolved to its existing files and folders in any
// letter case) whose real folder (and real file, when it exists) lies inside the real folder
// too, so that no link leads out. Gives the OS path, and the key when it lies in the game
// folder (else an empty name). False for anything else.
bool ResolveGamePath(const std::string& path, std::string* fullPath, std::string* name);

// A key as an OS-relative path ('/' separated), keeping its letters.
std::string KeyToSlashPath(const std::string& nameOrCleanPath);
