#include "services/FileKey.h"

#include "platform/Folders.h"
#include "platform/DiskFiles.h"
#include "services/FileTable.h"
#include "services/TextUtils.h"

#include <vector>

namespace {

std::string Backslashed(std::string path) {
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t sep = path.find('\\', start);
        parts.push_back(path.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (sep == std::string::npos)
            break;
        start = sep + 1;
    }
    return parts;
}

// The folder's components, with a trailing separator tolerated.
std::vector<std::string> FolderComponents(const std::string& folder) {
    std::string path = Backslashed(folder);
    while (path.size() > 1 && path.back() == '\\')
        path.pop_back();
    std::vector<std::string> parts = SplitComponents(path);
    std::vector<std::string> kept;
    for (const std::string& part : parts) {
        if (!part.empty() && part != ".")
            kept.push_back(part);
    }
    return kept;
}

bool IsDriveComponent(const std::string& part) {
    return part.find(':') != std::string::npos;
}

// Checks and joins the relative components; false for anything that could leave the folder.
bool JoinRelative(const std::vector<std::string>& parts, size_t first, std::string* cleanPath) {
    std::string result;
    for (size_t i = first; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.empty() || part == "..")
            return false;
        if (i == first && IsDriveComponent(part))
            return false;
        for (const char c : part) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return false;
        }
        if (part == ".")
            continue;
        if (!result.empty())
            result += '\\';
        result += part;
    }
    if (result.empty())
        return false;
    *cleanPath = result;
    return true;
}

// The relative remainder of a path below root (absolute or relative to root).
bool RelativeBelow(const std::string& root, const std::string& path, bool allowRelative, std::string* cleanPath) {
    const std::string slashed = Backslashed(path);
    if (slashed.empty())
        return false;
    std::vector<std::string> parts = SplitComponents(slashed);
    if (slashed[0] != '\\')
        return allowRelative && JoinRelative(parts, 0, cleanPath);
    if (root.empty() || (root[0] != '/' && root[0] != '\\'))
        return false;   // only an absolute root can tell what an absolute path lies in
    // An absolute path must begin with the root's components, compared whole.
    const std::vector<std::string> rootParts = FolderComponents(root);
    std::vector<std::string> given;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "." || (parts[i].empty() && given.size() < rootParts.size()))
            continue;   // "//" or "/./" inside the root part are harmless spellings
        given.push_back(parts[i]);
    }
    if (given.size() <= rootParts.size())
        return false;
    for (size_t i = 0; i < rootParts.size(); ++i) {
        if (given[i] != rootParts[i])
            return false;
    }
    return JoinRelative(given, rootParts.size(), cleanPath);
}

} // namespace

bool MakeFileKeyIn(const std::string& gameFolder, const std::string& path, std::string* name,
                   std::string* cleanPath) {
    if (path.find('\0') != std::string::npos)
        return false;
    std::string relative;
    if (!RelativeBelow(gameFolder, path, true, &relative))
        return false;
    *name = ToUpperAscii(relative);
    if (cleanPath != nullptr)
        *cleanPath = relative;
    return true;
}

bool MakeFileKey(const std::string& path, std::string* name, std::string* cleanPath) {
    return MakeFileKeyIn(GetGameFolder(), path, name, cleanPath);
}

bool ResolveGamePath(const std::string& path, std::string* fullPath, std::string* name) {
    name->clear();
    std::string relative;
    const std::string gameFolder = GetGameFolder();
    // The names are checked as text first; then the disk: a link on the way (a folder, or the
    // file itself) must not lead out of the folder the text named.
    if (MakeFileKeyIn(gameFolder, path, name, &relative)) {
        *fullPath = gameFolder + "/" + vf::ResolveCaseOnDisk(gameFolder, KeyToSlashPath(relative));
        if (vf::DiskPathStaysInside(*fullPath, gameFolder))
            return true;
        name->clear();
        return false;
    }
    name->clear();
    if (path.find('\0') != std::string::npos || path.empty() || (path[0] != '/' && path[0] != '\\'))
        return false;
    const std::string userFolder = Sexy::GetUserDataFolder();
    if (!RelativeBelow(userFolder, path, false, &relative))
        return false;
    *fullPath = userFolder + "/" + vf::ResolveCaseOnDisk(userFolder, KeyToSlashPath(relative));
    return vf::DiskPathStaysInside(*fullPath, userFolder);
}

std::string KeyToSlashPath(const std::string& nameOrCleanPath) {
    std::string path = nameOrCleanPath;
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}
