#include "platform/FileSource.h"

#include "platform/AsciiCase.h"
#include "platform/Folders.h"
#include "platform/DiskFiles.h"

#include <dirent.h>
#include <sys/stat.h>

namespace Sexy {

namespace {

// Splits a game path into its components; false for names that could reach outside the
// folder (absolute, with a drive, with "..") or that no file can have.
bool SplitGamePath(const std::string& name, std::vector<std::string>* parts) {
    parts->clear();
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find('\0') != std::string::npos ||
        name.find(':') != std::string::npos)
        return false;
    std::string part;
    for (size_t i = 0; i <= name.size(); ++i) {
        const char c = i < name.size() ? name[i] : '\\';
        if (c != '\\' && c != '/') {
            part += c;
            continue;
        }
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts->push_back(part);
        part.clear();
    }
    return !parts->empty();
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of the folder whose name matches the component without regard to ASCII case.
bool FindEntryNoCase(const std::string& folder, const std::string& component, std::string* found) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return false;
    bool ok = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (EqualsNoCaseAscii(entry->d_name, component)) {
            *found = entry->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

// The data names the files in the game's own letter case, which need not be the case on
// disk: each component is taken as written when it exists, else matched ignoring case.
bool ResolvePath(const std::string& folder, const std::string& name, std::string* fullPath) {
    std::vector<std::string> parts;
    if (!SplitGamePath(name, &parts))
        return false;
    std::string path = folder.empty() ? "." : folder;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!IsDirectory(path))
            return false;
        std::string next = path + "/" + parts[i];
        std::string entry;
        if (!PathExists(next)) {
            if (!FindEntryNoCase(path, parts[i], &entry))
                return false;
            next = path + "/" + entry;
        }
        path = std::move(next);
    }
    *fullPath = std::move(path);
    return true;
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The stock source: the program folder as it is at each call, so that a test or tool that
// moves the program folder moves the source with it.
class ProgramFolderFileSource : public FileSource {
public:
    bool Exists(const std::string& name) override { return FolderFileSource(GetProgramFolder()).Exists(name); }
    bool ReadAll(const std::string& name, std::vector<uint8_t>* out) override {
        return FolderFileSource(GetProgramFolder()).ReadAll(name, out);
    }
};

ProgramFolderFileSource gProgramFolderSource;
FileSource* gSource = &gProgramFolderSource;

} // namespace

bool FolderFileSource::Exists(const std::string& name) {
    std::string fullPath;
    return ResolvePath(mFolder, name, &fullPath) && IsRegularFile(fullPath);
}

bool FolderFileSource::ReadAll(const std::string& name, std::vector<uint8_t>* out) {
    out->clear();
    std::string fullPath;
    std::string bytes;
    if (!ResolvePath(mFolder, name, &fullPath) || !vf::ReadDiskFile(fullPath, &bytes))
        return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
}

FileSource& GetFileSource() { return *gSource; }
void SetFileSource(FileSource* source) { gSource = source != nullptr ? source : &gProgramFolderSource; }

} // namespace Sexy
