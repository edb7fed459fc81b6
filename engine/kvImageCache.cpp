/*
 * Loads pictures, videos, hit masks and fonts by name on first request and keeps them until they
 * are erased or evicted. A request goes through Lookup, then the list of known failures, and only
 * then to a loader; a success enters m_Images under the lower-case name. Pointers handed out
 * belong to the cache and die with their entry or with a reload of its picture. File changes
 * reported by the watcher are collected under a lock and applied inside Lookup after a quiet
 * spell. Every change to the set of entries must be announced through NoteEntriesChanged, since
 * resolved names and callers' holds keep raw entry pointers.
 */
#include "engine/kvImageCache.h"

#include "engine/kvGameLinks.h"
#include "engine/kvMath.h"
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/FileSource.h"
#include "platform/ImageFont.h"
#include "platform/Folders.h"
#include "platform/ImageLoader.h"
#include "platform/SexyAppBase.h"
#include "services/FileKey.h"
#include "services/FileTable.h"
#include "services/TextUtils.h"

#include <algorithm>
#include <vector>

namespace {

// One count for all caches, so that a hold on an entry or a font of a cache since deleted
// never matches a newer cache that happens to live at the same address.
uint64_t NextCacheCount() {
    static uint64_t s_uLast = 0;
    return ++s_uLast;
}

kvVideoOpener gVideoOpener = nullptr;
kvFontLoader& FontLoader() {
    static kvFontLoader loader;
    return loader;
}

std::string Lower(const std::string& s) { return ToLowerAscii(s); }
std::string Upper(const std::string& s) { return ToUpperAscii(s); }

bool EndsWithOgg(const std::string& lower) {
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".ogg") == 0;
}

bool BeginsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

void SetVideoOpener(kvVideoOpener opener) { gVideoOpener = opener; }
kvVideoOpener GetVideoOpener() { return gVideoOpener; }

void kvImageCacheEntry::ReloadIfChanged(const std::string& key, const std::set<std::string>& changedKeys) {
    const std::string upperKey = Upper(key);
    for (const std::string& changed : changedKeys) {
        // A changed file concerns this entry when its key continues the entry's name, as BALL.PNG
        // does for "ball". The first match reloads the picture and ends the search, so several
        // changed files cost one load.
        if (changed.size() <= upperKey.size() || changed.compare(0, upperKey.size(), upperKey) != 0)
            continue;
        // Only the picture is replaced; the entry stays where it is, so holds on the entry remain
        // good while earlier picture pointers do not. If the load fails, the entry stays with no
        // picture and GetImage answers null for it.
        image.reset();
        image = LoadImageAndHitMask(key, nullptr);
        Sexy::OutputDebugFormat("kvImageCache: reloaded %s%s\n", key.c_str(), image ? "" : " (failed)");
        return;
    }
}

kvImageCache::kvImageCache() : kvImageCache(Sexy::GetProgramFolder()) {}

kvImageCache::kvImageCache(const std::string& watchFolder) : m_uSerial(NextCacheCount()) {
    NoteEntriesChanged();
    StartImageCacheWatcher(watchFolder);
}

kvImageCache::~kvImageCache() {
    // Stopped before any member is destroyed, because the watcher's callback uses the lock and the
    // set of changed files.
    m_Watcher.Stop();
}

void kvImageCache::SetFontLoader(kvFontLoader loader) { FontLoader() = std::move(loader); }

void kvImageCache::StartImageCacheWatcher(const std::string& folder) {
    m_LastChangeTick = Sexy::GetTickCount();
    // Set before the watcher starts, since its callback reads the folder to turn full paths into
    // keys.
    m_strWatchFolder = folder;
    if (folder.empty())
        return;
    m_Watcher.Start(folder, [this](const std::string& fullPath) {
        std::string key;
        if (MakeFileKeyIn(m_strWatchFolder, fullPath, &key))
            NoteChangedFile(key);
    });
}

void kvImageCache::NoteChangedFile(const std::string& key) {
    // Every report restarts the quiet time, so a file written in several steps is reloaded after
    // the last step and not halfway through. Repeated reports of one file collapse in the set.
    m_LastChangeTick = Sexy::GetTickCount();
    std::lock_guard<std::mutex> lock(m_WatchLock);
    m_ChangedFiles.insert(Upper(key));
}

bool kvImageCache::HasPendingChange(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_WatchLock);
    return m_ChangedFiles.count(Upper(key)) != 0;
}

void kvImageCache::ProcessChangedFiles() {
    const uint32_t now = Sexy::GetTickCount();
    if (now - m_LastChangeTick.load() < RELOAD_QUIET_MS)
        return;
    // Moving the tick here also spaces out the checks: Lookup calls this at every request, and
    // calls within the next quiet time return before taking the lock.
    m_LastChangeTick = now;
    std::lock_guard<std::mutex> lock(m_WatchLock);
    if (m_ChangedFiles.empty())
        return;
    // The file table learns of files rewritten or added while the game runs before anything
    // is reloaded through it (a new loose copy may also take the place of an older packed one).
    if (!m_strWatchFolder.empty()) {
        for (const std::string& changed : m_ChangedFiles)
            RegisterChangedFile(m_strWatchFolder + "/" + KeyToSlashPath(changed));
    }
    for (auto& entry : m_Images)
        entry.second->ReloadIfChanged(entry.first, m_ChangedFiles);
    // A failed name is worth a new try once a file under it (itself, or it with an extension
    // or an alpha partner) has changed.
    for (auto& failures : m_FailedLoads)
        for (auto it = failures.begin(); it != failures.end();) {
            const std::string upperKey = Upper(it->first);
            // The set is sorted, so if any changed key begins with the failed name, the first key
            // not below that name does. With APPLE.PNG and BALL.PNG changed, a failed "ball" finds
            // BALL.PNG and is forgotten.
            const auto changed = m_ChangedFiles.lower_bound(upperKey);
            if (changed != m_ChangedFiles.end() && BeginsWith(*changed, upperKey))
                it = failures.erase(it);
            else
                ++it;
        }
    // Still under the lock taken above, so a report arriving during the reload waits and lands in
    // the emptied set instead of being cleared unseen.
    m_ChangedFiles.clear();
}

bool kvImageCache::IsKnownFailure(Loader loader, const std::string& key) {
    std::map<std::string, FailedLoad>& failures = m_FailedLoads[loader];
    const auto it = failures.find(key);
    if (it == failures.end())
        return false;
    // Without a watcher nobody reports a picture that appears: try again now and then.
    const bool stale = it->second.generation != Sexy::FileSourceGeneration() ||
                       (!m_Watcher.IsRunning() && Sexy::GetTickCount() - it->second.tick >= RELOAD_QUIET_MS);
    if (!stale)
        return true;
    // Forgetting the record lets the caller load again; if that fails too, NoteFailedLoad writes a
    // fresh one with the current generation and tick.
    failures.erase(it);
    return false;
}

void kvImageCache::NoteFailedLoad(Loader loader, const std::string& key) {
    m_FailedLoads[loader][key] = FailedLoad{Sexy::FileSourceGeneration(), Sexy::GetTickCount()};
}

void kvImageCache::NoteEntriesChanged() {
    // A new count makes every caller's hold out of date at once. Resolved names must go as well,
    // because a new entry can change the answer: "ball" resolves to a loaded "ball.jpg" until
    // "ball.png" is loaded, which comes first in the search.
    m_uChangeCount = NextCacheCount();
    m_Resolved.clear();
}

kvImageCacheEntry* kvImageCache::Lookup(const std::string& name, kvImageRef* ref) {
    ProcessChangedFiles();
    kvImageCacheEntry* entry = nullptr;
    // The quickest of three ways: the caller's hold, then the name as spelled in m_Resolved, then
    // the lower-case key in m_Images. The count must match before the held entry is used, since an
    // erased entry would leave a dangling pointer in the hold.
    if (ref != nullptr && ref->entry != nullptr && ref->changeCount == m_uChangeCount && ref->name == name) {
        entry = ref->entry;
        entry->usage = {GetGameTime(), GetCurrentGameState()};
        return entry;
    }
    const auto resolved = m_Resolved.find(name);
    if (resolved != m_Resolved.end()) {
        entry = resolved->second;
    } else {
        // The bare key wins over the key with .png, and that over .jpg. A miss is not remembered
        // here; failed loads have their own list.
        const std::string key = Lower(name);
        auto it = m_Images.find(key);
        if (it == m_Images.end())
            it = m_Images.find(key + ".png");
        if (it == m_Images.end())
            it = m_Images.find(key + ".jpg");
        if (it == m_Images.end())
            return nullptr;
        entry = it->second.get();
        m_Resolved.emplace(name, entry);
    }
    if (ref != nullptr) {
        ref->name = name;
        ref->entry = entry;
        ref->changeCount = m_uChangeCount;
    }
    // Stamped on every successful path, because EvictImages picks its victim by this time and
    // state.
    entry->usage = {GetGameTime(), GetCurrentGameState()};
    return entry;
}

void kvImageCache::FetchVideoFrame(kvImageCacheEntry* entry, int frame, const ChromaKeyParams* chroma) {
    const int count = entry->video->GetFrameCount();
    // A count of -1 means the length is not known yet, so nothing is cut. Otherwise a request past
    // the end shows the last frame: 250 of 100 frames becomes 99.
    if (count != -1 && frame >= count)
        frame = count - 1;
    // The frame on show is decoded again only if the number differs, or if keying was switched on,
    // switched off or given other parameters since.
    bool needed = frame != entry->frame;
    if (entry->keyedFrame)
        needed = needed || !chroma || !ChromaKeyParamsEqual(*chroma, entry->chroma);
    else
        needed = needed || chroma != nullptr;
    if (!needed)
        return;
    int out = -1;
    const int result = entry->video->GetFrame(frame, entry->image.get(), chroma, &out);
    if (result == 1) {
        entry->frame = frame;
    } else if (result == -1) {
        // The entry records the frame the decoder reports, not the one asked for. While the two
        // differ, the next request for the same frame tries again.
        entry->frame = out;
        if (out == -1)
            ++m_iVideoCatchUpCount;
    } else {
        entry->frame = out;
        ++m_iVideoCatchUpCount;
    }
    if (chroma)
        entry->chroma = *chroma;
    entry->keyedFrame = chroma != nullptr;
}

void kvImageCache::LoadVideoImage(const ChromaKeyParams* chroma, const std::string& name, kvImageCacheEntry* entry,
                                  int frame) {
    // Read through the file table, so that a video packed into a group file plays as well
    // as a loose one.
    Sexy::FileSource& files = Sexy::GetFileSource();
    if (!files.Exists(name)) {
        Sexy::OutputDebugFormat("kvImageCache: video %s not found\n", name.c_str());
        return;
    }
    std::vector<uint8_t> bytes;
    if (!files.ReadAll(name, &bytes)) {
        Sexy::OutputDebugFormat("kvImageCache: video %s could not be read\n", name.c_str());
        return;
    }
    if (!gVideoOpener) {
        Sexy::OutputDebugFormat("kvImageCache: video %s cannot be played: no video decoder\n", name.c_str());
        return;
    }
    // Taken now, because the opener receives the buffer by move; the size is needed later for the
    // memory estimate.
    const size_t fileBytes = bytes.size();
    try {
        std::unique_ptr<kvVideoController> video = gVideoOpener(std::move(bytes));
        if (!video || !video->GetDecoder())
            return;
        const int w = video->GetDecoder()->GetWidth();
        const int h = video->GetDecoder()->GetHeight();
        auto image = std::make_unique<Sexy::DDImage>(w, h);
        image->mFilePath = name;
        image->Clear(0xFFFFFFFFu);
        image->ForceTransparencyFlags(chroma != nullptr, false);
        entry->image = std::move(image);
        entry->video = std::move(video);
        entry->videoBytes = fileBytes;
        // No frame is on show yet, so the first request for a real frame always decodes. Image and
        // video are already in the entry because FetchVideoFrame works on them there.
        entry->frame = -1;
        if (frame != -1)
            FetchVideoFrame(entry, frame, chroma);
        entry->mask = std::make_unique<HitMask>(w, h);
    } catch (const char* reason) {
        // The decoder's refusals are texts that say why.
        Sexy::OutputDebugFormat("kvImageCache: %s is not a playable video: %s\n", name.c_str(), reason);
        *entry = kvImageCacheEntry();
    } catch (...) {
        // The first frame fetch can throw after image and video were stored; emptying the entry
        // drops both, and GetImage then records a failed load.
        Sexy::OutputDebugFormat("kvImageCache: %s is not a playable video\n", name.c_str());
        *entry = kvImageCacheEntry();
    }
}

Sexy::MemoryImage* kvImageCache::GetImage(const std::string& name, int frame, const ChromaKeyParams* chroma) {
    return GetImage(name, frame, chroma, nullptr);
}

Sexy::MemoryImage* kvImageCache::GetImage(const std::string& name, int frame, const ChromaKeyParams* chroma,
                                          kvImageRef* ref) {
    if (name.empty())
        return nullptr;
    // Below -1 is no frame, as -1 is.
    frame = std::max(frame, -1);
    if (kvImageCacheEntry* hit = Lookup(name, ref)) {
        // An entry whose reload failed answers null without another load; a later change of its
        // file can bring the picture back.
        if (!hit->image)
            return nullptr;
        if (hit->video && frame != -1)
            FetchVideoFrame(hit, frame, chroma);
        return hit->image.get();
    }
    const std::string key = Lower(name);
    const Loader loader = EndsWithOgg(key) ? LOADER_VIDEO : LOADER_PICTURE;
    if (IsKnownFailure(loader, key))
        return nullptr;
    auto entry = std::make_unique<kvImageCacheEntry>();
    if (loader == LOADER_VIDEO) {
        LoadVideoImage(chroma, name, entry.get(), frame);
    } else {
        std::unique_ptr<HitMask> mask;
        entry->image = LoadImageAndHitMask(name, &mask);
        entry->mask = std::move(mask);
    }
    if (!entry->image) {
        NoteFailedLoad(loader, key);
        return nullptr;
    }
    entry->usage = {GetGameTime(), GetCurrentGameState()};
    // Read before the entry is moved into the map. A caller's hold is not filled on this first
    // load; the next Lookup does that.
    Sexy::MemoryImage* image = entry->image.get();
    NoteEntriesChanged();
    m_Images[key] = std::move(entry);
    return image;
}

HitMask* kvImageCache::GetHitMask(const std::string& name) {
    if (name.empty())
        return nullptr;
    if (kvImageCacheEntry* hit = Lookup(name, nullptr))
        return hit->mask.get();
    const std::string key = Lower(name);
    if (IsKnownFailure(LOADER_PICTURE, key))
        return nullptr;
    auto entry = std::make_unique<kvImageCacheEntry>();
    std::unique_ptr<HitMask> mask;
    // Loads picture and mask together and stores both, so a later GetImage of this name finds the
    // picture ready.
    entry->image = LoadImageAndHitMask(name, &mask);
    if (!entry->image) {
        NoteFailedLoad(LOADER_PICTURE, key);
        return nullptr;
    }
    entry->mask = std::move(mask);
    entry->usage = {GetGameTime(), GetCurrentGameState()};
    HitMask* result = entry->mask.get();
    NoteEntriesChanged();
    m_Images[key] = std::move(entry);
    return result;
}

Sexy::Font* kvImageCache::GetFont(const std::string& name) {
    // Font names are matched exactly, upper and lower case included, unlike picture names. Without
    // a loader the null answer is not stored, so the name works once a loader is set.
    const auto it = m_Fonts.find(name);
    if (it != m_Fonts.end())
        return it->second.get();
    if (!FontLoader())
        return nullptr;
    std::shared_ptr<Sexy::Font> font = FontLoader()(name);
    // A font that cannot be loaded is kept as one that says so (it draws nothing and
    // measures 0), so that a missing descriptor is probed once, not at every draw.
    if (!font)
        font = std::make_shared<Sexy::ImageFont>();
    Sexy::Font* result = font.get();
    m_Fonts[name] = std::move(font);
    return result;
}

kvVideoController* kvImageCache::GetVideoController(const std::string& name) {
    // Finds only a video already loaded under its full name: no .png or .jpg is tried, nothing is
    // loaded and the use is not stamped.
    const auto it = m_Images.find(Lower(name));
    return it == m_Images.end() ? nullptr : it->second->video.get();
}

int kvImageCache::EstimateMemoryMB() const {
    int64_t bytes = 0;
    for (const auto& item : m_Images) {
        const kvImageCacheEntry& e = *item.second;
        if (e.image)
            bytes += int64_t(e.image->GetWidth()) * e.image->GetHeight() * 8;
        if (e.mask)
            bytes += int64_t(e.mask->GetWidth()) * e.mask->GetHeight() / 8;
        if (e.video && e.image) {
            // A video of unknown length counts as no frames until its end has been seen.
            const int64_t frames = std::max(e.video->GetFrameCount(), 0);
            bytes += int64_t(e.image->GetHeight()) * frames * e.image->GetWidth() * 4 / 5;
        }
        if (e.video)
            bytes += int64_t(e.videoBytes);
    }
    return int(std::min<int64_t>(bytes / 1048576, INT32_MAX));
}

void kvImageCache::EvictImages() {
    while (EstimateMemoryMB() > m_iMemoryLimitMB) {
        const int state = GetCurrentGameState();
        double best = 10000000000.0;
        const std::string* victim = nullptr;
        for (const auto& item : m_Images) {
            const kvImageUsage& u = item.second->usage;
            // Pictures last used in the current state are never chosen. In state 3, with A (state
            // 2, time 500), B (state 1, time 200) and C (state 3, time 50), B goes first, then A;
            // C stays even if the limit is still exceeded.
            if (u.state != state && double(u.time) < best) {
                best = double(u.time);
                victim = &item.first;
            }
        }
        if (!victim)
            return;
        // Copied, because the original string lives inside the map entry about to be erased.
        const std::string key = *victim;
        EraseImage(key);
    }
}

void kvImageCache::EraseImage(const std::string& name) {
    NoteEntriesChanged();
    m_Images.erase(Lower(name));
}
