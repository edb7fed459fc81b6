/*
 * Finds the folder the program runs from and the per-user data folder. Each has an override, set
 * by the functions at the end, which wins while it is not empty; otherwise the answer is worked
 * out anew on every call from the system or the environment. GetUserDataFolder also creates its
 * folder.
 */
#include "platform/Folders.h"

#include "platform/Debug.h"

#include <cstdlib>
#include <pwd.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace Sexy {

namespace {
std::string gProgramFolderOverride;
std::string gUserDataFolderOverride;

std::string StripTrailingSeparator(std::string path) {
    // A lone "/" stays, since stripping it would leave an empty path; "/data//" becomes "/data".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
// $HOME, else the account's home from the user database (services often run without HOME).
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return StripTrailingSeparator(home);
    if (const passwd* entry = ::getpwuid(::getuid()))
        if (entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
            return StripTrailingSeparator(entry->pw_dir);
    return ".";
}
} // namespace

std::string GetProgramFolder() {
    if (!gProgramFolderOverride.empty())
        return gProgramFolderOverride;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return StripTrailingSeparator(std::filesystem::current_path(ec).string());
    return exe.parent_path().string();
}

std::string GetUserDataFolder() {
    std::string folder = gUserDataFolderOverride;
    if (folder.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // Only an absolute value counts; a relative one would depend on the current folder.
        if (xdg != nullptr && xdg[0] == '/') {
            folder = xdg;
        } else {
            folder = HomeFolder() + "/.local/share";
        }
        folder = StripTrailingSeparator(folder) + "/Larkspire/Vesperfell";
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A failure is only logged, so the returned path may not exist.
    if (ec)
        OutputDebugFormat("User data folder \"%s\" could not be created: %s\n", folder.c_str(), ec.message().c_str());
    return folder;
}

void SetProgramFolder(const std::string& fullPath) { gProgramFolderOverride = StripTrailingSeparator(fullPath); }
void SetUserDataFolder(const std::string& fullPath) { gUserDataFolderOverride = StripTrailingSeparator(fullPath); }

} // namespace Sexy
