#pragma once
// Reports changed files below a folder from a thread of its own (inotify): writes, new
// files, renames and deletions anywhere in the tree, including folders created after the
// start. Stop (or the destructor) wakes the thread's blocking wait and joins it.

#include <functional>
#include <map>
#include <string>
#include <thread>

namespace Sexy {

class FolderWatcher {
public:
    // Called on the watcher thread with the changed file's OS path.
    using Callback = std::function<void(const std::string& fullPath)>;

    FolderWatcher() = default;
    ~FolderWatcher() { Stop(); }
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Starts watching; false (logged) when the folder cannot be watched.
    bool Start(const std::string& folderPath, Callback callback);
    // Safe to call repeatedly.
    void Stop();
    bool IsRunning() const { return mThread.joinable(); }

private:
    void Run();

    std::string mFolder;
    Callback mCallback;
    std::thread mThread;
    std::map<int, std::string> mDirs;   // watch descriptor to folder path (the thread's once started)
    int mNotifyFd = -1;
    int mWakeFd = -1;
};

} // namespace Sexy
