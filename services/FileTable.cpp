#include "services/FileTable.h"

#include "services/LittleEndian.h"

#include "platform/Debug.h"
#include "platform/FileSource.h"
#include "platform/Folders.h"
#include "services/FileKey.h"
#include "services/GroupFile.h"
#include "services/TextUtils.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

struct FileTable {
    std::string gameFolder;                 // OS path, no final separator
    std::string realRoot;                   // its real path: no loose file is read outside it
    std::vector<std::string> groupPaths;    // slot n at index n - 1
    std::vector<FileTableEntry> entries;
    size_t sortedCount = 0;
    bool built = false;
    uint64_t generation = 0;
};

std::mutex gTableLock;
FileTable gTable;

bool IsAudioName(const std::string& name) {
    return name.find(".WAV") != std::string::npos || name.find(".OGG") != std::string::npos;
}

std::string LooseFullPath(const std::string& diskPath) { return gTable.gameFolder + "/" + diskPath; }

// A loose file is read only where no link on its way leads out of the game folder: a link
// put in place after the scan, or a folder link on a path registered later, is refused. The
// open comes first (it never blocks), so that a name that is not there costs no path walk.
vf::DiskFileRef OpenLooseFile(const std::string& diskPath) {
    const std::string fullPath = LooseFullPath(diskPath);
    vf::DiskFileRef file = vf::OpenDiskFile(fullPath);
    if (file && !vf::DiskPathStaysInside(fullPath, gTable.realRoot)) {
        Sexy::OutputDebugFormat("File table: not following the link \"%s\" out of the game folder\n", diskPath.c_str());
        return nullptr;
    }
    return file;
}

// Opens the container of an entry: its group file, or the loose file by its real path.
vf::DiskFileRef OpenContainer(const FileTableEntry& entry) {
    if (entry.container != 0) {
        if (entry.container > gTable.groupPaths.size())
            return nullptr;
        return vf::OpenDiskFile(gTable.groupPaths[entry.container - 1]);
    }
    return OpenLooseFile(entry.diskPath);
}

// Size and time of a loose entry from its open handle: the file may have been rewritten since
// the table took them, and readers cut every read to the entry's size.
void RefreshLooseEntry(FileTableEntry* entry) {
    vf::DiskFileInfo info;
    if (entry->container != 0 || !entry->handle || !entry->handle->Info(&info))
        return;
    if (uint32_t(info.size) == entry->size && info.time == entry->time)
        return;
    entry->size = uint32_t(info.size);
    entry->time = info.time;
    if (IsAudioName(entry->name))
        ReadAudioHeader(*entry->handle, 0, entry->size, entry->audioHeader);
}

// Caller holds the lock.
int FindLocked(const std::string& name) {
    if (!gTable.built || name.empty() || name.size() > kMaxFileKey)
        return -1;
    const std::string key = ToUpperAscii(name);
    const auto sortedEnd = gTable.entries.begin() + std::ptrdiff_t(gTable.sortedCount);
    const auto it = std::lower_bound(gTable.entries.begin(), sortedEnd, key,
                                     [](const FileTableEntry& e, const std::string& k) { return e.name < k; });
    if (it != sortedEnd && it->name == key && it->skip == 0)
        return int(it - gTable.entries.begin());
    for (size_t i = gTable.sortedCount; i < gTable.entries.size(); ++i) {
        if (gTable.entries[i].skip == 0 && gTable.entries[i].name == key)
            return int(i);
    }
    return -1;
}

// Copies of one name together, in the order that decides between copies of equal time: the
// loose file before packed copies, then the slot, then the byte order of the real names, so
// that the same folder always gives the same table. Times are left to the build, which
// compares them serially (a sort by serial time would be no ordering at all).
bool RecordOrder(const FileRecord& a, const FileRecord& b) {
    if (a.name != b.name)
        return a.name < b.name;
    if ((a.container == 0) != (b.container == 0))
        return a.container == 0;
    if (a.container != b.container)
        return a.container < b.container;
    return a.diskPath < b.diskPath;
}

void ScanLooseFolder(const std::string& realRoot, const std::string& relFolder, std::vector<FileRecord>* records) {
    const std::string folderPath = relFolder.empty() ? gTable.gameFolder : gTable.gameFolder + "/" + relFolder;
    for (const vf::DiskFolderItem& item : vf::ListDiskFolder(folderPath)) {
        const std::string relPath = relFolder.empty() ? item.fileName : relFolder + "/" + item.fileName;
        if (item.fileName.find('\\') != std::string::npos) {
            Sexy::OutputDebugFormat("File table: skipping \"%s\": its name holds a backslash\n", relPath.c_str());
            continue;
        }
        if (item.isLink) {
            const std::string target = vf::RealDiskPath(folderPath + "/" + item.fileName);
            if (item.isFolder || target.empty() || !vf::PathIsInside(target, realRoot)) {
                Sexy::OutputDebugFormat("File table: not following the link \"%s\"\n", relPath.c_str());
                continue;
            }
        }
        // Folders too: a name outside ASCII is reported wherever it stands.
        for (const char c : item.fileName) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                Sexy::OutputDebugFormat("Incorrect filename <%s/%s>! Please, remove this file, it contains "
                                        "non-english symbols and may cause the problems\n",
                                        folderPath.c_str(), item.fileName.c_str());
                break;
            }
        }
        if (item.isFolder) {
            if (item.fileName[0] != '.')
                ScanLooseFolder(realRoot, relPath, records);
            continue;
        }
        if (!item.isFile)
            continue;
        FileRecord record;
        if (!MakeFileKeyIn(gTable.gameFolder, relPath, &record.name) || record.name.size() > kMaxFileKey) {
            Sexy::OutputDebugFormat("File table: skipping \"%s\": no usable name\n", relPath.c_str());
            continue;
        }
        vf::DiskFileInfo info;
        if (!vf::StatDiskPath(folderPath + "/" + item.fileName, &info))
            continue;
        record.diskPath = relPath;
        record.size = uint32_t(info.size);
        record.time = info.time;
        records->push_back(record);
    }
}

void CollectGroupFiles(std::vector<FileRecord>* records) {
    for (const vf::DiskFolderItem& item : vf::ListDiskFolder(gTable.gameFolder)) {
        const std::string upper = ToUpperAscii(item.fileName);
        if (!item.isFile || upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".GRP") != 0)
            continue;
        if (gTable.groupPaths.size() >= size_t(kMaxGroupFiles)) {
            Sexy::OutputDebugFormat("File table: more than %d group files, \"%s\" is not read\n", kMaxGroupFiles,
                                    item.fileName.c_str());
            continue;
        }
        const std::string fullPath = gTable.gameFolder + "/" + item.fileName;
        gTable.groupPaths.push_back(fullPath);
        const uint8_t slot = uint8_t(gTable.groupPaths.size());
        const vf::DiskFileRef file = vf::OpenDiskFile(fullPath);
        if (!file || !ReadGroupDirectory(*file, slot, records))
            Sexy::OutputDebugFormat("File table: \"%s\" is no group file\n", item.fileName.c_str());
    }
}

void FillAudioHeaders() {
    std::vector<SoundHeaderRecord> cache = LoadSoundHeaderCache(gTable.gameFolder);
    std::sort(cache.begin(), cache.end(),
              [](const SoundHeaderRecord& a, const SoundHeaderRecord& b) { return a.name < b.name; });
    const size_t cached = cache.size();
    std::vector<bool> dropped(cached, false);
    bool changed = false;
    for (FileTableEntry& entry : gTable.entries) {
        if (!IsAudioName(entry.name))
            continue;
        const auto end = cache.begin() + std::ptrdiff_t(cached);
        const auto it = std::lower_bound(cache.begin(), end, entry.name,
                                         [](const SoundHeaderRecord& r, const std::string& k) { return r.name < k; });
        if (it != end && it->name == entry.name && !dropped[size_t(it - cache.begin())]) {
            if (it->time == entry.time) {
                std::memcpy(entry.audioHeader, it->header, kAudioHeaderSize);
                continue;
            }
            dropped[size_t(it - cache.begin())] = true;
        }
        const vf::DiskFileRef container = OpenContainer(entry);
        if (container)
            ReadAudioHeader(*container, entry.offset, entry.size, entry.audioHeader);
        SoundHeaderRecord record;
        record.name = entry.name;
        record.time = entry.time;
        std::memcpy(record.header, entry.audioHeader, kAudioHeaderSize);
        cache.push_back(record);
        changed = true;
    }
    if (!changed)
        return;
    std::vector<SoundHeaderRecord> kept;
    for (size_t i = 0; i < cache.size(); ++i) {
        if (i >= cached || !dropped[i])
            kept.push_back(cache[i]);
    }
    SaveSoundHeaderCache(gTable.gameFolder, std::move(kept));
}

void FreeLocked() {
    gTable.entries.clear();
    gTable.groupPaths.clear();
    gTable.sortedCount = 0;
    gTable.built = false;
    ++gTable.generation;
}


// Fills an entry (new or refreshed in place) from a loose file opened just now. Streams open
// on a refreshed entry keep their own handle; the next open reads the new file.
void FillLooseEntry(FileTableEntry* entry, const std::string& name, const std::string& diskPath,
                    const vf::DiskFile& file, const vf::DiskFileInfo& info) {
    entry->name = name;
    entry->diskPath = diskPath;
    entry->offset = 0;
    entry->size = uint32_t(info.size);
    entry->time = info.time;
    entry->container = 0;
    entry->handle.reset();
    std::memset(entry->audioHeader, 0, kAudioHeaderSize);
    if (IsAudioName(name))
        ReadAudioHeader(file, 0, entry->size, entry->audioHeader);
}

// Takes the loose file diskPath into the table under name: refreshes the entry at index, or
// appends one for -1. With onlyWhenNewer a packed copy at index stays unless the loose file
// is newer. The index, or -1 when the file cannot be opened (missing, no regular file, or
// reached through a link out of the game folder). Caller holds the lock.
int StoreLooseLocked(int index, const std::string& name, const std::string& diskPath, bool onlyWhenNewer) {
    const vf::DiskFileRef file = OpenLooseFile(diskPath);
    vf::DiskFileInfo info;
    if (!file || !file->Info(&info))
        return -1;
    if (index >= 0 && onlyWhenNewer && gTable.entries[size_t(index)].container != 0 &&
        !FileTimeIsNewer(info.time, gTable.entries[size_t(index)].time))
        return index;
    if (index < 0) {
        gTable.entries.emplace_back();
        index = int(gTable.entries.size() - 1);
    }
    FillLooseEntry(&gTable.entries[size_t(index)], name, diskPath, *file, info);
    return index;
}

// A lookup that found nothing: a loose file added since the build is taken in when it exists
// inside the game folder. Only a name already in key form (apart from letter case) can be a
// key, so "a/b" or an absolute path still finds nothing. Caller holds the lock.
int FindOrAddLocked(const std::string& name) {
    const int index = FindLocked(name);
    if (index >= 0 || !gTable.built || name.find('/') != std::string::npos)
        return index;
    std::string key;
    std::string cleanPath;
    if (!MakeFileKeyIn(gTable.gameFolder, name, &key, &cleanPath) || key != ToUpperAscii(name) ||
        key.size() > kMaxFileKey)
        return -1;
    return StoreLooseLocked(-1, key, vf::ResolveCaseOnDisk(gTable.gameFolder, KeyToSlashPath(cleanPath)), false);
}

// The platform's readers (the image loader) go through the table once it is built.
class FileTableSource : public Sexy::FileSource {
public:
    bool Exists(const std::string& path) override {
        // The caller's spelling, not the key: a file added since the build is then found on
        // disk by its own letters where they match, without listing the folder.
        std::string name;
        std::string cleanPath;
        return MakeFileKey(path, &name, &cleanPath) && FindFileEntry(cleanPath) >= 0;
    }
    bool ReadAll(const std::string& path, std::vector<uint8_t>* out) override { return ReadWholeFile(path, out); }
};

FileTableSource gTableSource;

} // namespace

void ReadAudioHeader(const vf::DiskFile& container, uint32_t start, uint32_t size, uint8_t header[kAudioHeaderSize]) {
    std::memset(header, 0, kAudioHeaderSize);
    const size_t got = container.ReadAt(start, header, std::min<uint32_t>(size, kAudioHeaderSize));
    if (got < 20)
        return;
    uint64_t chunk = 20 + PaddedChunk(ReadLE32(header + 16));
    bool found = false;
    for (int i = 0; i < 3 && chunk + 8 <= size; ++i) {
        uint8_t chunkHeader[8];
        if (container.ReadAt(start + chunk, chunkHeader, 8) != 8)
            break;
        if (std::memcmp(chunkHeader, "data", 4) == 0) {
            std::memcpy(header + 36, chunkHeader, 8);
            found = true;
            break;
        }
        chunk += 8 + PaddedChunk(ReadLE32(chunkHeader + 4));
    }
    if (!found)
        std::memset(header + 40, 0, 4);
}

bool BuildFileTable(const std::string& gameFolder) {
    {
        std::lock_guard<std::mutex> lock(gTableLock);
        FreeLocked();
        std::string folder = gameFolder.empty() ? std::string(".") : gameFolder;
        if (folder[0] != '/')
            folder = vf::CurrentDiskFolder() + "/" + folder;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        gTable.gameFolder = folder;
        const std::string realRoot = vf::RealDiskPath(folder);
        gTable.realRoot = realRoot;
        if (realRoot.empty()) {
            Sexy::OutputDebugFormat("File table: the game folder \"%s\" cannot be read\n", folder.c_str());
            return false;
        }
        std::vector<FileRecord> records;
        CollectGroupFiles(&records);
        ScanLooseFolder(realRoot, std::string(), &records);
        std::stable_sort(records.begin(), records.end(), RecordOrder);
        gTable.entries.reserve(records.size() + 1024);
        for (size_t i = 0; i < records.size(); ++i) {
            const FileRecord& record = records[i];
            if (!gTable.entries.empty() && gTable.entries.back().name == record.name) {
                FileTableEntry& kept = gTable.entries.back();
                if (record.container == 0 && kept.container == 0)
                    Sexy::OutputDebugFormat("File table: \"%s\" and \"%s\" differ only in case; using the first\n",
                                            kept.diskPath.c_str(), record.diskPath.c_str());
                // The newer copy wins; of equal times the one first in the order above.
                if (FileTimeIsNewer(record.time, kept.time)) {
                    kept.diskPath = record.diskPath;
                    kept.offset = record.offset;
                    kept.size = record.size;
                    kept.time = record.time;
                    kept.container = record.container;
                }
                continue;
            }
            FileTableEntry entry;
            entry.name = record.name;
            entry.diskPath = record.diskPath;
            entry.offset = record.offset;
            entry.size = record.size;
            entry.time = record.time;
            entry.container = record.container;
            gTable.entries.push_back(std::move(entry));
        }
        gTable.sortedCount = gTable.entries.size();
        FillAudioHeaders();
        gTable.built = true;
    }
    Sexy::SetFileSource(&gTableSource);
    return true;
}

void FreeFileTable() {
    Sexy::SetFileSource(nullptr);
    std::lock_guard<std::mutex> lock(gTableLock);
    FreeLocked();
    gTable.gameFolder.clear();
}

bool FileTableBuilt() {
    std::lock_guard<std::mutex> lock(gTableLock);
    return gTable.built;
}

std::string GetGameFolder() {
    {
        std::lock_guard<std::mutex> lock(gTableLock);
        if (gTable.built)
            return gTable.gameFolder;
    }
    return Sexy::GetProgramFolder();
}

std::string GetGroupFilePath(int slot) {
    std::lock_guard<std::mutex> lock(gTableLock);
    if (slot < 1 || size_t(slot) > gTable.groupPaths.size())
        return std::string();
    return gTable.groupPaths[size_t(slot) - 1];
}

int FindFileEntry(const std::string& name) {
    std::lock_guard<std::mutex> lock(gTableLock);
    return FindOrAddLocked(name);
}

bool GetFileEntry(int index, FileTableEntry* entry) {
    std::lock_guard<std::mutex> lock(gTableLock);
    if (index < 0 || size_t(index) >= gTable.entries.size())
        return false;
    *entry = gTable.entries[size_t(index)];
    entry->handle.reset();
    return true;
}

int GetFileEntryCount() {
    std::lock_guard<std::mutex> lock(gTableLock);
    return int(gTable.entries.size());
}

FileStream* OpenStream(const std::string& name) {
    std::lock_guard<std::mutex> lock(gTableLock);
    const int index = FindOrAddLocked(name);
    if (index < 0)
        return nullptr;
    FileTableEntry& entry = gTable.entries[size_t(index)];
    if (entry.handle) {
        ++entry.openCount;
    } else {
        entry.handle = OpenContainer(entry);
        if (!entry.handle)
            return nullptr;
        entry.openCount = 1;
    }
    RefreshLooseEntry(&entry);
    FileStream* stream = new FileStream;
    stream->handle = entry.handle;
    stream->start = entry.offset;
    stream->size = entry.size;
    stream->index = index;
    stream->generation = gTable.generation;
    return stream;
}

FileStream* OpenStreamRelative(const std::string& path) {
    std::string name;
    std::string cleanPath;
    if (!MakeFileKey(path, &name, &cleanPath))
        return nullptr;
    return OpenStream(cleanPath);
}

FileStream* OpenStreamPreloaded(const std::string& path) {
    FileStream* stream = OpenStreamRelative(path);
    PreloadStream(stream);
    return stream;
}

void CloseStream(FileStream* stream) {
    if (stream == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(gTableLock);
        if (stream->generation == gTable.generation && stream->index >= 0 &&
            size_t(stream->index) < gTable.entries.size()) {
            FileTableEntry& entry = gTable.entries[size_t(stream->index)];
            if (--entry.openCount <= 0) {
                entry.openCount = 0;
                entry.handle.reset();
            }
        }
    }
    delete stream;
}

uint32_t SeekStream(FileStream* stream, int64_t offset, int origin) {
    if (stream == nullptr)
        return 0;
    int64_t target = offset;
    if (origin == 1)
        target += stream->position;
    else if (origin == 2)
        target += stream->size;
    stream->position = uint32_t(std::clamp<int64_t>(target, 0, stream->size));
    return stream->position;
}

uint32_t TellStream(const FileStream* stream) { return stream != nullptr ? stream->position : 0; }
uint32_t StreamSize(const FileStream* stream) { return stream != nullptr ? stream->size : 0; }
bool StreamAtEnd(const FileStream* stream) { return stream == nullptr || stream->position >= stream->size; }

uint32_t ReadStream(FileStream* stream, void* buffer, uint32_t count) {
    if (stream == nullptr || stream->position >= stream->size)
        return 0;
    count = std::min(count, stream->size - stream->position);
    uint32_t got = 0;
    if (stream->preloaded) {
        std::memcpy(buffer, stream->privateCopy.data() + stream->position, count);
        got = count;
    } else {
        got = uint32_t(stream->handle->ReadAt(uint64_t(stream->start) + stream->position, buffer, count));
    }
    stream->position += got;
    return got;
}

void ReadStreamLine(FileStream* stream, char* buffer) {
    buffer[0] = '\0';
    if (stream == nullptr)
        return;
    const auto readAt = [stream](uint64_t position, char* out, size_t count) -> size_t {
        SeekStream(stream, int64_t(position), 0);
        return ReadStream(stream, out, uint32_t(count));
    };
    uint64_t next = stream->position;
    ReadLineAt(readAt, stream->position, buffer, &next);
    SeekStream(stream, int64_t(next), 0);
}

void PreloadStream(FileStream* stream) {
    if (stream == nullptr || stream->preloaded)
        return;
    stream->privateCopy.resize(stream->size);
    const size_t got = stream->handle->ReadAt(stream->start, stream->privateCopy.data(), stream->size);
    if (got != stream->size) {
        // A file that shrank under us: keep reading from the container, which reports
        // the short count honestly.
        stream->privateCopy.clear();
        return;
    }
    stream->preloaded = true;
}

namespace {

int RegisterPath(const std::string& path, bool onlyWhenNewer) {
    std::string name;
    std::string cleanPath;
    if (!MakeFileKey(path, &name, &cleanPath) || name.size() > kMaxFileKey)
        return -1;
    std::lock_guard<std::mutex> lock(gTableLock);
    if (!gTable.built)
        return -1;
    const int index = FindLocked(name);
    std::string diskPath;
    if (index >= 0 && gTable.entries[size_t(index)].container == 0)
        diskPath = gTable.entries[size_t(index)].diskPath;
    else
        diskPath = vf::ResolveCaseOnDisk(gTable.gameFolder, KeyToSlashPath(cleanPath));
    return StoreLooseLocked(index, name, diskPath, onlyWhenNewer);
}

} // namespace

int RegisterFile(const std::string& path) { return RegisterPath(path, false); }

int RegisterChangedFile(const std::string& path) { return RegisterPath(path, true); }

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
    bytes->clear();
    if (FileStream* stream = OpenStreamRelative(path)) {
        bytes->resize(StreamSize(stream));
        const bool whole = ReadStream(stream, bytes->data(), uint32_t(bytes->size())) == bytes->size();
        CloseStream(stream);
        if (whole)
            return true;
        bytes->clear();
    }
    std::string fullPath;
    std::string name;
    std::string direct;
    if (!ResolveGamePath(path, &fullPath, &name) || !vf::ReadDiskFile(fullPath, &direct))
        return false;
    bytes->assign(direct.begin(), direct.end());
    return true;
}

namespace {

// The sub-folder name of entry i below the folder part, or false.
bool SubFolderOf(const FileTableEntry& entry, const std::string& folderPart, std::string* candidate) {
    if (entry.skip != 0 || entry.name.size() <= folderPart.size() ||
        CompareNoCase(entry.name.substr(0, folderPart.size()).c_str(), folderPart.c_str()) != 0)
        return false;
    const size_t slash = entry.name.find('\\', folderPart.size());
    if (slash == std::string::npos)
        return false;
    *candidate = entry.name.substr(folderPart.size(), slash - folderPart.size());
    return true;
}

bool FindFolderFrom(FileTableSearch* search, size_t from, bool first) {
    const size_t split = search->pattern.rfind('\\');
    const std::string folderPart = split == std::string::npos ? std::string() : search->pattern.substr(0, split + 1);
    const std::string namePart = split == std::string::npos ? search->pattern : search->pattern.substr(split + 1);
    std::lock_guard<std::mutex> lock(gTableLock);
    for (size_t i = from; i < gTable.entries.size(); ++i) {
        std::string candidate;
        if (!SubFolderOf(gTable.entries[i], folderPart, &candidate))
            continue;
        if (!first && CompareNoCase(candidate.c_str(), search->currentName.c_str()) == 0)
            continue;
        if (!WildcardMatch(namePart.c_str(), candidate.c_str()))
            continue;
        search->currentName = candidate;
        search->index = int(i);
        return true;
    }
    if (first)
        search->currentName.clear();
    search->index = int(gTable.entries.size()) + 1;
    return false;
}

} // namespace

bool FindFirstEntry(FileTableSearch* search) { return FindFolderFrom(search, 0, true); }

bool FindNextEntry(FileTableSearch* search) {
    return FindFolderFrom(search, size_t(std::max(search->index + 1, 0)), false);
}
