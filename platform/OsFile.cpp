/*
 * Reads and replaces whole files through POSIX descriptors. A write fills and syncs a temporary
 * file before the rename, so the old name leads to either the old or the new contents.
 */
#include "platform/OsFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Sexy {

bool ReadOsFile(const std::string& fullPath, std::string* out) {
    out->clear();
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Asked of the open descriptor, so the answer concerns the very file being read.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            // Drops what was read so far, so a failure leaves no partial contents.
            out->clear();
            return false;
        }
        out->append(buffer, size_t(n));
    }
    ::close(fd);
    return true;
}

namespace {
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}
} // namespace

bool WriteOsFileReplacing(const std::string& fullPath, const std::string& bytes) {
    mode_t mode = 0644;
    struct stat st;
    if (::stat(fullPath.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return false;
        mode = st.st_mode & 07777;
    }
    std::vector<char> tempPath(fullPath.begin(), fullPath.end());
    // The string object leaves out the literal's closing zero, which is added once below; mkstemp
    // needs the six X to end the name.
    for (const char c : std::string(".XXXXXX"))
        tempPath.push_back(c);
    tempPath.push_back('\0');
    const int fd = ::mkstemp(tempPath.data());
    if (fd < 0)
        return false;
    // mkstemp creates a private file, so the mode is set explicitly. The sync must precede the
    // rename, or a crash could leave the new name on missing data.
    const bool written = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(tempPath.data(), fullPath.c_str()) != 0) {
        ::unlink(tempPath.data());
        return false;
    }
    return true;
}

} // namespace Sexy
