#pragma once
// Optional plug-in libraries loaded at run time (the external editor).

#include <string>

namespace Sexy {

// Opens the shared object at the full path; null when it cannot be loaded.
void* OpenSharedLibrary(const std::string& fullPath);
// The address of an exported symbol, or null.
void* FindSharedLibrarySymbol(void* library, const char* name);

} // namespace Sexy
