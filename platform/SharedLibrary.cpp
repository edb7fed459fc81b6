/*
 * Loads shared objects through dlopen, resolving undefined symbols at load time, and keeps their
 * symbols private.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace Sexy {

void* OpenSharedLibrary(const std::string& fullPath) {
    return dlopen(fullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindSharedLibrarySymbol(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

} // namespace Sexy
