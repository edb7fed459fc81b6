/*
 * Turns inotify events for a folder tree into callbacks with full paths. Start opens the
 * descriptors and places the watches on the caller's thread, then leaves mDirs and the callback to
 * Run on a new thread, which adds and drops watches as folders come and go. Stop wakes that thread
 * through the eventfd, joins it and closes both descriptors.
 */
#include "platform/FolderWatcher.h"

#include "platform/Debug.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Sexy {

namespace {

constexpr uint32_t kWatchMask =
    IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

// Watches the folder and every folder below it; files already inside a folder that appeared
// after the start are reported too, since they were written before its watch existed.
void AddTree(int fd, const std::string& path, std::map<int, std::string>* dirs, const FolderWatcher::Callback* report) {
    // Watching before listing leaves no gap: a file created in between shows up in the listing or
    // as an event, possibly both, so a path can be reported twice. A folder moved within the tree
    // keeps its watch descriptor, and the assignment below updates its path.
    const int wd = inotify_add_watch(fd, path.c_str(), kWatchMask);
    if (wd < 0)
        return;
    (*dirs)[wd] = path;
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return;
    while (dirent* e = readdir(dir)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        const std::string child = path + "/" + e->d_name;
        struct stat st;
        // lstat does not follow links, so a link to a folder is treated like a file and not
        // descended into, which keeps link cycles from recursing.
        if (lstat(child.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            AddTree(fd, child, dirs, report);
        else if (report)
            (*report)(child);
    }
    closedir(dir);
}

} // namespace

bool FolderWatcher::Start(const std::string& folderPath, Callback callback) {
    Stop();
    mNotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    mWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (mNotifyFd < 0 || mWakeFd < 0) {
        OutputDebugFormat("FolderWatcher: cannot watch %s (%s)\n", folderPath.c_str(), std::strerror(errno));
        Stop();
        return false;
    }
    mFolder = folderPath;
    mCallback = std::move(callback);
    // The watches exist before Start returns, so that no change made after it is missed.
    mDirs.clear();
    AddTree(mNotifyFd, mFolder, &mDirs, nullptr);
    if (mDirs.empty()) {
        OutputDebugFormat("FolderWatcher: cannot watch %s\n", mFolder.c_str());
        Stop();
        return false;
    }
    mThread = std::thread(&FolderWatcher::Run, this);
    return true;
}

void FolderWatcher::Stop() {
    if (mThread.joinable()) {
        const uint64_t one = 1;
        if (write(mWakeFd, &one, sizeof one) < 0)
            OutputDebugFormat("FolderWatcher: wake failed (%s)\n", std::strerror(errno));
        // The thread still uses both descriptors, so it must end before they are closed. Stop must
        // not be called from the callback, where the thread would join itself.
        mThread.join();
    }
    if (mNotifyFd >= 0)
        close(mNotifyFd);
    if (mWakeFd >= 0)
        close(mWakeFd);
    mNotifyFd = mWakeFd = -1;
}

void FolderWatcher::Run() {
    std::map<int, std::string>& dirs = mDirs;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        pollfd fds[2] = {{mNotifyFd, POLLIN, 0}, {mWakeFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        const ssize_t got = read(mNotifyFd, buffer, sizeof buffer);
        if (got <= 0)
            continue;
        for (ssize_t at = 0; at < got;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length: the name, padded to ev->len bytes, follows the fixed header.
            at += ssize_t(sizeof(inotify_event) + ev->len);
            if (ev->mask & IN_IGNORED) {
                dirs.erase(ev->wd);
                continue;
            }
            const auto dir = dirs.find(ev->wd);
            // A record with no name concerns the watched folder itself.
            if (dir == dirs.end() || ev->len == 0)
                continue;
            const std::string path = dir->second + "/" + ev->name;
            if (ev->mask & IN_ISDIR) {
                if (ev->mask & (IN_CREATE | IN_MOVED_TO))
                    AddTree(mNotifyFd, path, &dirs, &mCallback);
                continue;
            }
            mCallback(path);
        }
    }
}

} // namespace Sexy
