#pragma once
// Where the image loader and other platform readers get file bytes from. Names are the
// game's own paths (backslashes, any case); the file table serves them once it exists,
// until then a plain folder does.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Sexy {

class FileSource {
public:
    virtual ~FileSource() = default;
    // True when the named file exists.
    virtual bool Exists(const std::string& name) = 0;
    // Reads the whole file; false when it is missing or cannot be read.
    virtual bool ReadAll(const std::string& name, std::vector<uint8_t>* out) = 0;
};

// A source over one OS folder: backslashes become '/'; names that could leave the folder
// (absolute, with a drive letter, with a ".." component) are refused. A component missing in
// the given letter case is matched without regard to ASCII case, since the data's names need
// not be written as the files on disk are.
class FolderFileSource : public FileSource {
public:
    explicit FolderFileSource(std::string folderPath) : mFolder(std::move(folderPath)) {}
    bool Exists(const std::string& name) override;
    bool ReadAll(const std::string& name, std::vector<uint8_t>* out) override;

private:
    std::string mFolder;
};

// Files held in memory by name exactly as given (no folding): what tests, benchmarks and
// fuzz targets hand the readers.
class MemoryFileSource : public FileSource {
public:
    bool Exists(const std::string& name) override { return mFiles.count(name) != 0; }
    bool ReadAll(const std::string& name, std::vector<uint8_t>* out) override;

    std::map<std::string, std::string> mFiles;   // bytes by name
};

// The source the platform readers use; never null (a FolderFileSource over the program
// folder unless replaced). The caller keeps ownership of what it installs; null restores
// the program folder source.
FileSource& GetFileSource();
void SetFileSource(FileSource* source);
// Grows with every SetFileSource: what a reader learnt about the files of one source (such as
// which names are missing) no longer holds once another source is installed.
unsigned FileSourceGeneration();

} // namespace Sexy
