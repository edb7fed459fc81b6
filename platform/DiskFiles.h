#pragma once
// The operating-system side of the game's file access: read-only handles read with pread,
// sorted folder listings, case-insensitive resolution of the game's paths onto the real
// (case-sensitive) files, and writes that replace a file only once it is complete. Paths
// here are OS paths ('/' separators); nothing in this file knows file-table keys.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vf {

struct DiskFileInfo {
    uint64_t size = 0;
    uint32_t time = 0;   // seconds since 1601, low 32 bits
    bool isFolder = false;
    bool isFile = false;
};

// One open read-only OS file; closed when the last owner lets go.
class DiskFile {
public:
    explicit DiskFile(int fd) : m_iFd(fd) {}
    ~DiskFile();
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    // Reads up to count bytes at an absolute offset; returns the count actually read.
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) const;
    // The current size of the file in bytes.
    uint64_t Size() const;
    // The size and time of the open file itself (not of whatever its path names now).
    bool Info(DiskFileInfo* info) const;

private:
    int m_iFd;   // the OS descriptor, opened read-only
};

using DiskFileRef = std::shared_ptr<DiskFile>;

// Reads up to count bytes at an absolute offset of an open descriptor, without moving its
// file position; returns the count actually read.
size_t ReadDescriptorAt(int fd, uint64_t offset, void* buffer, size_t count);

// Opens an existing regular file for reading; null when it cannot be opened or is anything
// else (a named pipe or a device is refused without waiting for a writer).
DiskFileRef OpenDiskFile(const std::string& fullPath);

// Seconds since 1 January 1601 (the game's file-time unit), low 32 bits.
uint32_t FileTimeFromUnix(int64_t unixSeconds);

// Stats a path (following links); false when it does not exist.
bool StatDiskPath(const std::string& fullPath, DiskFileInfo* info);

struct DiskFolderItem {
    std::string fileName;
    bool isFolder = false;
    bool isFile = false;
    bool isLink = false;
};
// Lists a folder without "." and "..", sorted by name (byte order); empty when unreadable.
std::vector<DiskFolderItem> ListDiskFolder(const std::string& fullPath);
// The same into *items; false (and no items) when the folder cannot be opened, so that a
// caller can tell an unreadable folder from an empty one.
bool ListDiskFolderChecked(const std::string& fullPath, std::vector<DiskFolderItem>* items);

// The real form of a path (links and dot components resolved); empty when it fails.
std::string RealDiskPath(const std::string& fullPath);
// True when fullPath equals folder or lies below it, compared component by component.
bool PathIsInside(const std::string& fullPath, const std::string& folder);
// True when the real path of fullPath's folder lies inside the real path of folder and, when
// fullPath exists, its own real path does too: no link on the way leads out of folder.
bool DiskPathStaysInside(const std::string& fullPath, const std::string& folder);

// Maps a relative path ('/' separated, components already checked) onto an existing base
// folder: each component that exists in some letter case takes the spelling found on disk
// (an exact match first), the rest keep the caller's spelling. Returns the relative path.
std::string ResolveCaseOnDisk(const std::string& baseFolder, const std::string& relPath);

// Creates every folder of a relative folder path below baseFolder (existing folders in
// any letter case are reused). False when one could not be made.
bool MakeDiskFolders(const std::string& baseFolder, const std::string& relFolderPath);

// Writes bytes to a temporary file beside fullPath, flushes it to disk and renames it over
// fullPath, so that the old file survives any failure. A new file gets mode 0644, a
// replaced one keeps its mode; something that is not a regular file is never replaced. beforeRename (tests) may stop the
// write at the last moment by returning false. False, with the temporary file removed, on
// any failure; *reason (when given) then says what failed and why.
bool WriteFileReplacing(const std::string& fullPath, const std::string& bytes,
                        const std::function<bool()>& beforeRename = {}, std::string* reason = nullptr);

// Whether a file name is one of the temporary files that WriteFileReplacing and
// ReplacingFileWriter make beside their target: "." + the target's name + "." + six letters
// or digits. An interrupted write
// (a killed process) leaves it behind. The target's name goes to *target when given.
bool IsReplacingWriterTemporary(const std::string& fileName, std::string* target = nullptr);

// Called with the target of every replacing write that completed (WriteFileReplacing and
// ReplacingFileWriter::Commit), in the thread that wrote it; null stops the calls. For tests
// that count what a moment of the game writes.
void SetReplacedFileObserver(std::function<void(const std::string& fullPath)> observer);

// A file written piece by piece into a temporary file beside its target, which replaces the
// target only on Commit; destroyed uncommitted, it leaves the target as it was.
class ReplacingFileWriter {
public:
    explicit ReplacingFileWriter(const std::string& fullPath);
    ~ReplacingFileWriter();
    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

    // False once anything failed (including the creation of the temporary file).
    bool Ok() const { return m_bOk; }
    // Appends bytes at the end.
    bool Append(const void* bytes, size_t count);
    // Flushes to disk, closes and renames over the target; beforeRename (tests) may stop it.
    bool Commit(const std::function<bool()>& beforeRename = {});
    // What failed first and the system's reason ("" while all went well).
    const std::string& FailureReason() const { return m_strReason; }

private:
    bool WriteAt(uint64_t offset, const void* bytes, size_t count);
    // Notes the first failure (what, with errno's text when errno is set) and clears m_bOk.
    void NoteFailure(const char* what, bool withErrno = true);

    std::string m_strTarget;     // the file to replace
    std::string m_strTempPath;   // the temporary file beside it
    int m_iFd = -1;
    uint64_t m_iSize = 0;
    bool m_bOk = false;
    std::string m_strReason;     // the first failure, for the caller's log
};

// Renames a file, never over an existing target (a file left under the new name survives).
// False with the system's reason in *reason on failure.
bool RenameDiskFile(const std::string& fromPath, const std::string& toPath, std::string* reason);
// Deletes a file (never a folder). False with the system's reason in *reason on failure.
bool DeleteDiskFile(const std::string& fullPath, std::string* reason);

// Reads a whole regular OS file; false when it cannot be read or is no regular file.
bool ReadDiskFile(const std::string& fullPath, std::string* bytes);

// A read-only descriptor of a regular file for the line readers (-1 when the file cannot be
// opened or is no regular file), its position, and its release.
int OpenReadDescriptor(const std::string& fullPath);
void CloseDescriptor(int fd);
int64_t DescriptorPosition(int fd);   // -1 on failure
bool SetDescriptorPosition(int fd, uint64_t position);

// The current folder of the process.
std::string CurrentDiskFolder();

} // namespace vf
