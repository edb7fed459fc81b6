#pragma once
// The one store of pictures, fonts and hit masks by name. Widgets ask for their pictures by
// name at every draw; the cache loads each on the first request (through the file table),
// keeps it with its hit mask, drives videos to the requested frame, drops the least
// recently used pictures of other game states once its memory estimate passes its limit,
// and reloads pictures whose files change while the game runs.
//
// Names: the key is the name in lower case; a lookup tries the key, then key + ".png", then
// key + ".jpg", and a new entry is stored under the key as asked (so "Rock" and "rock.png"
// are two entries of one file). A name ending in ".ogg" is a video. A name that fails to
// load is remembered, so that a missing or broken picture costs no file probe at every
// draw: it is tried again once the watcher reports a change under that name, once another
// file source is installed, or, when nothing is watched, once RELOAD_QUIET_MS have passed.
// Failures are kept per loader: a video name that the picture loader could not read (a hit
// mask asked for first) is still opened as a video by GetImage.
//
// Hot reload: a watcher thread collects the changed files of the game folder as file-table
// keys; once 2 s have passed without a further change, the next lookup reloads every entry
// whose key (upper-cased) is a proper prefix of a changed key, so screen\rock follows
// SCREEN\ROCK.PNG and its alpha partner SCREEN\ROCK_.PNG. The changed files are registered
// in the file table first, so that the reload reads them as they are now.
//
// Main thread only, except NoteChangedFile.

#include "engine/HitMask.h"
#include "engine/kvVideo.h"
#include "platform/FolderWatcher.h"
#include "platform/Image.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

namespace Sexy {
class Font;
}

// When an entry was last asked for: the game time and the game state of the request.
struct kvImageUsage {
    float time = 0.0f;
    int state = 0;
};

struct kvImageCacheEntry {
    std::unique_ptr<Sexy::MemoryImage> image;       // the picture, or a video's frame image
    std::unique_ptr<HitMask> mask;                  // all bits set for a video
    kvImageUsage usage;
    std::unique_ptr<kvVideoController> video;       // for ".ogg" names
    int frame = -1;                                 // the video frame the image holds; -1 none
    ChromaKeyParams chroma;                         // the record of that frame's conversion
    bool keyedFrame = false;                        // the image holds a keyed or split-alpha frame
    size_t videoBytes = 0;                          // the video file's bytes, which its controller holds

    // Reloads the picture when a changed key extends this entry's key. The mask, the video
    // and the usage stay; a failed reload leaves the entry without a picture.
    void ReloadIfChanged(const std::string& key, const std::set<std::string>& changedKeys);
};

class kvImageCache;

// A caller's hold on the entry a picture name resolved to, for a picture asked for every
// frame under one name: while no entry came into or left the cache (its change count, which
// no other cache ever shares), the entry is found again without the name being looked up.
struct kvImageRef {
    std::string name;                 // as asked
    kvImageCacheEntry* entry = nullptr;
    uint64_t changeCount = 0;         // the cache's when the entry was found
};

// Builds the font of a descriptor path; a font that is not loaded (or null) when it cannot be.
using kvFontLoader = std::function<std::shared_ptr<Sexy::Font>(const std::string& name)>;

class kvImageCache {
public:
    using Map = std::map<std::string, std::unique_ptr<kvImageCacheEntry>>;

    static constexpr int DEFAULT_MEMORY_LIMIT_MB = 300;
    static constexpr uint32_t RELOAD_QUIET_MS = 2000;

    // Watches the program folder for changed pictures.
    kvImageCache();
    // Watches the given folder; an empty path watches nothing.
    explicit kvImageCache(const std::string& watchFolder);
    ~kvImageCache();
    kvImageCache(const kvImageCache&) = delete;
    kvImageCache& operator=(const kvImageCache&) = delete;

    // The picture of a name; for a video the image holding the given frame (-1, or anything
    // below it: whatever it holds). Null for an empty name or a picture that cannot be loaded.
    Sexy::MemoryImage* GetImage(const std::string& name, int frame = -1, const ChromaKeyParams* chroma = nullptr);
    // The same, keeping in ref the entry the name resolved to and finding it there the next
    // time while it holds (everything else, the use stamp and the reload check, as above).
    Sexy::MemoryImage* GetImage(const std::string& name, int frame, const ChromaKeyParams* chroma, kvImageRef* ref);
    // The hit mask of a name, loading the picture when needed; null when it cannot be loaded.
    HitMask* GetHitMask(const std::string& name);
    // The font of a descriptor path, by the name exactly as written; fonts stay until exit.
    // The loader is asked once per name: a font that failed to load is kept too and answers
    // IsLoaded() false. Null only while no loader is installed.
    Sexy::Font* GetFont(const std::string& name);
    // A number no other cache ever has: a font found under a name holds while it is the same.
    uint64_t GetSerial() const { return m_uSerial; }
    // The video of the entry with exactly this lower-cased name, or null.
    kvVideoController* GetVideoController(const std::string& name);
    // Grows by one whenever a video request did not reach its frame.
    int GetVideoCatchUpCount() const { return m_iVideoCatchUpCount; }
    // Once per frame: while the estimate exceeds the limit, erases the oldest entry last used
    // in another game state; entries of the current state are never evicted.
    void EvictImages();
    // Deletes the entry with this (lower-cased) name.
    void EraseImage(const std::string& name);
    // Pictures at 8 bytes a pixel, masks at a bit, videos at a fifth of their raw frames
    // plus the file bytes their controllers hold.
    int EstimateMemoryMB() const;
    void SetMemoryLimitMB(int limit) { m_iMemoryLimitMB = limit; }

    // Notes a changed file by its file-table key (any thread); also moves the quiet timer.
    void NoteChangedFile(const std::string& key);
    // Runs at every lookup: reloads after RELOAD_QUIET_MS without a change.
    void ProcessChangedFiles();
    bool IsWatching() const { return m_Watcher.IsRunning(); }
    // Whether a changed key waits for the next reload pass (any thread).
    bool HasPendingChange(const std::string& key);

    const Map& GetEntries() const { return m_Images; }
    // The font loader (installed by the font service).
    static void SetFontLoader(kvFontLoader loader);

private:
    // A name whose load failed: the file source generation and the tick of the failure.
    struct FailedLoad {
        unsigned generation = 0;
        uint32_t tick = 0;
    };
    // The loaders whose failures are remembered apart.
    enum Loader { LOADER_PICTURE, LOADER_VIDEO, LOADER_COUNT };

    kvImageCacheEntry* Lookup(const std::string& name, kvImageRef* ref);
    // An entry came or went: every resolved name and every kept kvImageRef is void.
    void NoteEntriesChanged();
    // True when the key failed before and nothing since then can have changed the outcome.
    bool IsKnownFailure(Loader loader, const std::string& key);
    void NoteFailedLoad(Loader loader, const std::string& key);
    void FetchVideoFrame(kvImageCacheEntry* entry, int frame, const ChromaKeyParams* chroma);
    void LoadVideoImage(const ChromaKeyParams* chroma, const std::string& name, kvImageCacheEntry* entry, int frame);
    void StartImageCacheWatcher(const std::string& folder);

    Map m_Images;
    // The entry each name asked for resolved to (by the name as asked, any case, with or
    // without its extension), so that the pictures drawn every frame are found without
    // lower-casing and trying the extensions again; emptied whenever an entry comes or goes.
    std::unordered_map<std::string, kvImageCacheEntry*> m_Resolved;
    uint64_t m_uChangeCount = 0;   // taken from one count that every cache draws from
    uint64_t m_uSerial = 0;        // from the same count, at construction
    std::map<std::string, std::shared_ptr<Sexy::Font>> m_Fonts;
    int m_iVideoCatchUpCount = 0;
    int m_iMemoryLimitMB = DEFAULT_MEMORY_LIMIT_MB;
    std::map<std::string, FailedLoad> m_FailedLoads[LOADER_COUNT];   // by lower-cased name as asked

    // Watcher state: the set is shared with the watcher thread under the lock; the tick of
    // the last change or processing is written by both threads.
    std::mutex m_WatchLock;
    std::set<std::string> m_ChangedFiles;
    std::atomic<uint32_t> m_LastChangeTick{0};
    std::string m_strWatchFolder;
    Sexy::FolderWatcher m_Watcher;
};
