/*
 * Wraps the POSIX calls for reading, listing, checking and replacing files. Opens for reading go
 * through one helper that accepts regular files only; callers then hold either a shared handle, a
 * bare descriptor or the whole content. Path checks compare resolved paths, while creating folders
 * first maps the caller's letter case onto the names on disk. A replacing write has a fixed order:
 * construct, append, commit. Its first failure sticks, makes the later steps give up, and leaves
 * the temporary file for the destructor to remove.
 */
#include "platform/DiskFiles.h"

#include "platform/AsciiCase.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vf {

namespace {

// Seconds from 1 January 1601 to 1 January 1970.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;

// Empty parts are dropped, so "/a//b/" and "a/b" both give "a", "b": the result no longer tells an
// absolute path from a relative one. "." and ".." stay ordinary parts.
std::vector<std::string> SplitSlash(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last component has no slash after it to push it.
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// An empty folder yields the bare name; adding a slash there would turn a relative path into an
// absolute one.
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Opens a regular file read-only. The open itself must not block: a named pipe would wait
// for a writer (forever, for a pipe that someone named like a data file), so it is opened
// non-blocking, refused unless it is a regular file, and only then switched back.
int OpenRegularFile(const std::string& fullPath) {
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal before it is
    // refused; O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    const int flags = ::fcntl(fd, F_GETFL);
    // Checks the opened descriptor, not the path, so the name cannot be pointed elsewhere between
    // check and use. The order matters: st is read only after fstat succeeded, and the flags are
    // written back only when they could be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Both flags stay false for a pipe, socket or device.
void FillInfo(const struct stat& st, DiskFileInfo* info) {
    info->size = uint64_t(st.st_size);
    info->time = FileTimeFromUnix(int64_t(st.st_mtime));
    info->isFolder = S_ISDIR(st.st_mode);
    info->isFile = S_ISREG(st.st_mode);
}

// The name in a folder that equals part without regard to ASCII case, the smallest in byte
// order when several do (as a sorted listing finds it first); empty when none does. Only the
// names are read, so a miss in a large folder costs one pass over its entries.
std::string FindNameNoCase(const std::string& folder, const std::string& part) {
    // JoinPath leaves an empty folder out, so it means the current one here too; opendir would
    // fail on "".
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return std::string();
    std::string best;
    while (const dirent* ent = ::readdir(dir)) {
        const std::string fileName = ent->d_name;
        if (fileName == "." || fileName == "..")
            continue;
        // An empty best means no match so far, since no directory entry has an empty name. With
        // "Data" and "DATA" on disk, "data" finds "DATA", because 'A' sorts before 'a'.
        if (Sexy::EqualsNoCaseAscii(fileName, part) && (best.empty() || fileName < best))
            best = fileName;
    }
    ::closedir(dir);
    return best;
}

} // namespace

DiskFile::~DiskFile() {
    if (m_iFd >= 0)
        ::close(m_iFd);
}

size_t DiskFile::ReadAt(uint64_t offset, void* buffer, size_t count) const {
    return ReadDescriptorAt(m_iFd, offset, buffer, count);
}

// One pread may return fewer bytes than asked for, so the loop goes on from where it stopped. End
// of file and a read error both end it with a short count: 100 bytes asked for at offset 50 of a
// 120-byte file give 70.
size_t ReadDescriptorAt(int fd, uint64_t offset, void* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, static_cast<char*>(buffer) + done, count - done, off_t(offset + done));
        // A signal arrived before any byte was read; the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}

// A failed fstat gives 0, the same as an empty file; Info tells the two apart.
uint64_t DiskFile::Size() const {
    struct stat st;
    if (::fstat(m_iFd, &st) != 0)
        return 0;
    return uint64_t(st.st_size);
}

bool DiskFile::Info(DiskFileInfo* info) const {
    struct stat st;
    if (::fstat(m_iFd, &st) != 0)
        return false;
    FillInfo(st, info);
    return true;
}

DiskFileRef OpenDiskFile(const std::string& fullPath) {
    const int fd = OpenRegularFile(fullPath);
    if (fd < 0)
        return nullptr;
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    // The handle now owns the descriptor and closes it in its destructor.
    return std::make_shared<DiskFile>(fd);
}

// Keeping 32 bits makes the value wrap: 0 gives 11644473600 - 2 * 4294967296 = 3054539008, and
// 1240428287 gives 4294967295 while the next second gives 0. A greater value therefore does not
// always mean a later time.
uint32_t FileTimeFromUnix(int64_t unixSeconds) {
    return uint32_t(uint64_t(unixSeconds + kSecondsFrom1601To1970) & 0xFFFFFFFFu);
}

// On failure *info keeps what it held before.
bool StatDiskPath(const std::string& fullPath, DiskFileInfo* info) {
    struct stat st;
    if (::stat(fullPath.c_str(), &st) != 0)
        return false;
    FillInfo(st, info);
    return true;
}

std::vector<DiskFolderItem> ListDiskFolder(const std::string& fullPath) {
    std::vector<DiskFolderItem> items;
    ListDiskFolderChecked(fullPath, &items);
    return items;
}

bool ListDiskFolderChecked(const std::string& fullPath, std::vector<DiskFolderItem>* listing) {
    std::vector<DiskFolderItem>& items = *listing;
    // Cleared before the open, so a failure does not leave an earlier listing behind.
    items.clear();
    DIR* dir = ::opendir(fullPath.c_str());
    if (dir == nullptr)
        return false;
    while (const dirent* ent = ::readdir(dir)) {
        const std::string fileName = ent->d_name;
        if (fileName == "." || fileName == "..")
            continue;
        DiskFolderItem item;
        item.fileName = fileName;
        struct stat st;
        const std::string itemPath = JoinPath(fullPath, fileName);
        // lstat looks at the entry itself, the one way to notice a link. An entry deleted since
        // readdir returned it fails here and is skipped.
        if (::lstat(itemPath.c_str(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            item.isLink = true;
            // Overwrites st with the link's target, so a link to a folder is listed with both
            // isLink and isFolder set.
            if (::stat(itemPath.c_str(), &st) != 0)
                continue;   // a dangling link names nothing
        }
        item.isFolder = S_ISDIR(st.st_mode);
        item.isFile = S_ISREG(st.st_mode);
        items.push_back(item);
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes the result independent of the file system.
    std::sort(items.begin(), items.end(),
              [](const DiskFolderItem& a, const DiskFolderItem& b) { return a.fileName < b.fileName; });
    return true;
}

// realpath allocates the result when given no buffer, so it is copied and then released with free.
// It fails if any component is missing, hence a file yet to be created has no real path.
std::string RealDiskPath(const std::string& fullPath) {
    char* real = ::realpath(fullPath.c_str(), nullptr);
    if (real == nullptr)
        return std::string();
    std::string result = real;
    std::free(real);
    return result;
}

// Comparing whole components keeps "/data2/x" out of "/data", which a plain prefix test would let
// in. Nothing is resolved here: ".." counts as a name, so links and dots must be gone before the
// call.
bool PathIsInside(const std::string& fullPath, const std::string& folder) {
    const std::vector<std::string> inner = SplitSlash(fullPath);
    const std::vector<std::string> outer = SplitSlash(folder);
    // Also keeps std::equal from reading past the end of inner.
    if (inner.size() < outer.size())
        return false;
    return std::equal(outer.begin(), outer.end(), inner.begin());
}

bool DiskPathStaysInside(const std::string& fullPath, const std::string& folder) {
    const std::string realFolder = RealDiskPath(folder);
    if (realFolder.empty())
        return false;
    // The parent of "/a/b" is "/a", of "/a" it is "/", and of a bare "a" the current folder.
    const size_t slash = fullPath.rfind('/');
    std::string parent = ".";
    if (slash != std::string::npos)
        parent = slash == 0 ? std::string("/") : fullPath.substr(0, slash);
    // Resolving the parent covers every link above the last name. A parent that does not exist has
    // no real path and is refused.
    const std::string realParent = RealDiskPath(parent);
    if (realParent.empty() || !PathIsInside(realParent, realFolder))
        return false;
    struct stat st;
    // With lstat a dangling link counts as present. RealDiskPath then fails on it and the answer
    // is false, whereas stat would report nothing there and let a file be created wherever the
    // link points.
    if (::lstat(fullPath.c_str(), &st) != 0)
        return true;   // nothing there yet: a file made here stays in the folder checked above
    const std::string realTarget = RealDiskPath(fullPath);
    return !realTarget.empty() && PathIsInside(realTarget, realFolder);
}

// With "Data/pics" on disk, "data/Pics/x.png" becomes "Data/pics/x.png": the first two parts take
// the spelling found, and the missing last one keeps the caller's.
std::string ResolveCaseOnDisk(const std::string& baseFolder, const std::string& relPath) {
    const std::vector<std::string> parts = SplitSlash(relPath);
    std::string resolved;
    bool onDisk = true;   // once a component is missing, nothing below it can exist
    for (const std::string& part : parts) {
        std::string chosen = part;
        if (onDisk) {
            // Built from the spelling resolved so far; the caller's own spelling might not exist
            // on disk.
            const std::string folder = JoinPath(baseFolder, resolved);
            struct stat st;
            // The exact name costs one call and wins over other spellings; the folder is scanned
            // only when it is missing.
            if (::lstat(JoinPath(folder, part).c_str(), &st) != 0) {
                const std::string found = FindNameNoCase(folder, part);
                onDisk = !found.empty();
                if (onDisk)
                    chosen = found;
            }
        }
        resolved = JoinPath(resolved, chosen);
    }
    return resolved;
}

// Resolving first makes "data" reuse an existing "Data" instead of creating a twin. Folders made
// before a failure stay, and an empty path succeeds without touching the disk.
bool MakeDiskFolders(const std::string& baseFolder, const std::string& relFolderPath) {
    const std::string resolved = ResolveCaseOnDisk(baseFolder, relFolderPath);
    std::string partial;
    for (const std::string& part : SplitSlash(resolved)) {
        partial = JoinPath(partial, part);
        const std::string full = JoinPath(baseFolder, partial);
        // EEXIST is also reported when a plain file has the name, so the check below decides. That
        // check follows links, which lets a link to a folder pass.
        if (::mkdir(full.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        DiskFileInfo info;
        if (!StatDiskPath(full, &info) || !info.isFolder)
            return false;
    }
    return true;
}

// Judges by the name alone, so any other file named in this shape matches too. *target is written
// only on a match.
bool IsReplacingWriterTemporary(const std::string& fileName, std::string* target) {
    // The pattern the constructor below hands to mkstemp, whose six characters are letters
    // and digits.
    constexpr size_t kUnique = 6;
    if (fileName.size() < 1 + 1 + 1 + kUnique || fileName[0] != '.')
        return false;
    // Counted from the end, because the target's name may contain dots: ".save.dat.Ab12Cd" has 16
    // characters, so dot is 9 and the target is "save.dat".
    const size_t dot = fileName.size() - kUnique - 1;
    if (fileName[dot] != '.')
        return false;
    for (size_t i = dot + 1; i < fileName.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(fileName[i]);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    if (target != nullptr)
        *target = fileName.substr(1, dot - 1);
    return true;
}

// The temporary file goes into the target's own folder because rename cannot cross file systems.
ReplacingFileWriter::ReplacingFileWriter(const std::string& fullPath) : m_strTarget(fullPath) {
    const size_t slash = fullPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
    std::string pattern = folder + "." + fileName + ".XXXXXX";
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');
    // A new file is readable like any file the game writes; a replaced one keeps its mode.
    mode_t mode = 0644;
    struct stat st;
    if (::stat(fullPath.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            // Leaves before anything is created, so the destructor has nothing to close or remove.
            // The stat succeeded, hence errno has nothing to add.
            NoteFailure("the target is not a regular file", false);
            return;
        }
        mode = st.st_mode & 07777;
    }
    // mkstemp writes the chosen name over the X's, which is why it gets a writable,
    // null-terminated copy.
    m_iFd = ::mkstemp(tempName.data());
    if (m_iFd < 0) {
        NoteFailure("cannot create the temporary file");
        return;
    }
    // Recorded only once the file exists, since the destructor unlinks whatever is named here.
    // m_bOk has to be set before fchmod, whose failure clears it again.
    m_strTempPath = tempName.data();
    m_bOk = true;
    // mkstemp creates the file for its owner alone; fchmod sets the exact mode, unaffected by the
    // umask.
    if (::fchmod(m_iFd, mode) != 0)
        NoteFailure("cannot set the temporary file's mode");
}

// Later failures are often consequences of the first, so they clear m_bOk but leave the reason
// alone.
void ReplacingFileWriter::NoteFailure(const char* what, bool withErrno) {
    if (m_strReason.empty()) {
        m_strReason = what;
        if (withErrno && errno != 0)
            m_strReason += std::string(": ") + std::strerror(errno);
    }
    m_bOk = false;
}

ReplacingFileWriter::~ReplacingFileWriter() {
    if (m_iFd >= 0)
        ::close(m_iFd);
    // The path is still set unless Commit renamed the file.
    if (!m_strTempPath.empty())
        ::unlink(m_strTempPath.c_str());
}

bool ReplacingFileWriter::Append(const void* bytes, size_t count) {
    // A partly written piece does not advance m_iSize, and with m_bOk cleared nothing can follow
    // it.
    if (!WriteAt(m_iSize, bytes, count))
        return false;
    m_iSize += count;
    return true;
}

// With nothing to write the loop is skipped and the result is the writer's present state. A write
// of 0 bytes counts as a failure, as retrying it could loop forever.
bool ReplacingFileWriter::WriteAt(uint64_t offset, const void* bytes, size_t count) {
    size_t done = 0;
    while (m_bOk && done < count) {
        const ssize_t n = ::pwrite(m_iFd, static_cast<const char*>(bytes) + done, count - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            NoteFailure("cannot write the temporary file");
        else if (n == 0)
            NoteFailure("the temporary file took no bytes", false);
        else
            done += size_t(n);
    }
    return m_bOk;
}

namespace {

// A static inside the function is built on first use, so an observer can be set at any point of
// program start-up.
std::function<void(const std::string&)>& ReplacedFileObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

} // namespace

void SetReplacedFileObserver(std::function<void(const std::string& fullPath)> observer) {
    ReplacedFileObserver() = std::move(observer);
}

// The content is flushed before the rename so that a crash cannot leave the target's name on
// unwritten data. A writer can be committed once, as its descriptor is closed here whatever the
// outcome.
bool ReplacingFileWriter::Commit(const std::function<bool()>& beforeRename) {
    if (!m_bOk)
        return false;
    errno = 0;
    if (::fsync(m_iFd) != 0)
        NoteFailure("cannot flush the temporary file");
    // Some file systems report a write error only at close, so the result counts. Resetting m_iFd
    // keeps the destructor from closing a number that may by then belong to another file.
    const int closed = ::close(m_iFd);
    m_iFd = -1;
    if (closed != 0)
        NoteFailure("cannot close the temporary file");
    if (m_bOk && beforeRename && !beforeRename())
        NoteFailure("stopped before the rename", false);
    // The rename is atomic: anyone opening the target gets the old file or the complete new one.
    if (m_bOk && ::rename(m_strTempPath.c_str(), m_strTarget.c_str()) != 0)
        NoteFailure("cannot rename the temporary file over the target");
    if (!m_bOk)
        return false;
    m_strTempPath.clear();
    const size_t slash = m_strTarget.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : m_strTarget.substr(0, slash + 1);
    // Flushing the folder makes the rename itself last through a crash. Errors are ignored,
    // because the target has already been replaced.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (ReplacedFileObserver())
        ReplacedFileObserver()(m_strTarget);
    return true;
}

bool WriteFileReplacing(const std::string& fullPath, const std::string& bytes,
                        const std::function<bool()>& beforeRename, std::string* reason) {
    ReplacingFileWriter writer(fullPath);
    // If the constructor failed, Append returns false even for empty bytes, so Commit is not
    // reached.
    const bool ok = writer.Append(bytes.data(), bytes.size()) && writer.Commit(beforeRename);
    if (!ok && reason != nullptr)
        *reason = writer.FailureReason();
    return ok;
}

// Reads until read returns 0 and does not rely on a size taken beforehand. An error midway empties
// *bytes, so a caller does not see partial content.
bool ReadDiskFile(const std::string& fullPath, std::string* bytes) {
    bytes->clear();
    const int fd = OpenRegularFile(fullPath);
    if (fd < 0)
        return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            bytes->clear();
            return false;
        }
        bytes->append(buffer, size_t(n));
    }
    ::close(fd);
    return true;
}

// The caller owns the descriptor and must hand it to CloseDescriptor, which also accepts the -1 of
// a failed open.
int OpenReadDescriptor(const std::string& fullPath) { return OpenRegularFile(fullPath); }

void CloseDescriptor(int fd) {
    if (fd >= 0)
        ::close(fd);
}

// Moving by 0 from the current position reports it without changing it. ReadDescriptorAt does not
// affect this position.
int64_t DescriptorPosition(int fd) { return int64_t(::lseek(fd, 0, SEEK_CUR)); }

bool SetDescriptorPosition(int fd, uint64_t position) { return ::lseek(fd, off_t(position), SEEK_SET) >= 0; }

std::string CurrentDiskFolder() {
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr)
        return ".";
    return buffer;
}

// The kernel tests for the target and renames in one step, leaving no gap for a file to appear in
// between. reason must not be null: it is written on every failure.
bool RenameDiskFile(const std::string& fromPath, const std::string& toPath, std::string* reason) {
    // RENAME_NOREPLACE: a settings file left under the new name is never overwritten.
    if (renameat2(AT_FDCWD, fromPath.c_str(), AT_FDCWD, toPath.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    *reason = std::strerror(errno);
    return false;
}

// unlink removes the name: a link goes while its target stays, and descriptors already open on the
// file can still read it.
bool DeleteDiskFile(const std::string& fullPath, std::string* reason) {
    if (unlink(fullPath.c_str()) == 0)
        return true;
    *reason = std::strerror(errno);
    return false;
}

} // namespace vf
