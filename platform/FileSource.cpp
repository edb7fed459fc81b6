#include "platform/FileSource.h"

#include "platform/Folders.h"
#include "platform/DiskFiles.h"

#include <atomic>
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

// The data names the files in the game's own letter case, which need not be the case on
// disk: each component is taken as written when it exists, else matched ignoring case.
bool ResolvePath(const std::string& folder, const std::string& name, std::string* fullPath) {
    std::vector<std::string> parts;
    if (!SplitGamePath(name, &parts))
        return false;
    std::string relPath;
    for (const std::string& part : parts)
        relPath += (relPath.empty() ? "" : "/") + part;
    const std::string base = folder.empty() ? std::string(".") : folder;
    *fullPath = base + "/" + vf::ResolveCaseOnDisk(base, relPath);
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
std::atomic<unsigned> gSourceGeneration{0};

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
void SetFileSource(FileSource* source) {
    gSource = source != nullptr ? source : &gProgramFolderSource;
    ++gSourceGeneration;
}
unsigned FileSourceGeneration() { return gSourceGeneration.load(); }

bool MemoryFileSource::ReadAll(const std::string& name, std::vector<uint8_t>* out) {
    const auto it = mFiles.find(name);
    if (it == mFiles.end())
        return false;
    out->assign(it->second.begin(), it->second.end());
    return true;
}

} // namespace Sexy
