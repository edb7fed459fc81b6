/*
 * Packs loose files into an FPRG group file, reads the directory of such a file back, and keeps
 * audio headers in a cache file. Packing turns the lines of group.cfg into FileRecords through a
 * folder walk, sorts them, then writes header, scrambled directory and contents. Reading undoes
 * the scramble and appends a FileRecord for each usable entry. Writer and reader share the
 * scramble and the stored-name check, so a change to either must suit both. The scramble is seeded
 * from the size of the whole group file, which must therefore be known before the directory is
 * encoded or decoded.
 */
#include "services/GroupFile.h"

#include "services/LittleEndian.h"

#include "platform/Debug.h"
#include "platform/DiskFiles.h"
#include "services/FileKey.h"
#include "services/TextUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The directory scramble has a generator of its own: the file format depends on its exact
// sequence, which must never change with the game's shared generator.
class ScrambleGenerator {
public:
    explicit ScrambleGenerator(uint32_t seed) : m_iState(seed) {}
    uint32_t Next() {
        // The sequence relies on unsigned arithmetic wrapping at 32 bits; a wider state type would
        // produce other bytes.
        m_iState = m_iState * 1103515245u + 12345u;
        return (m_iState >> 16) & 0x7FFFu;
    }

private:
    uint32_t m_iState;
};

// These three values are part of the file format: with any of them changed, directories written
// earlier would no longer decode.
constexpr uint32_t kScrambleSeedAddend = 0x5A17;
constexpr uint32_t kScrambleSeedModulus = 65521;
constexpr uint32_t kScrambleByteModulus = 251;

void AppendLE16(std::string* out, uint16_t v) {
    out->push_back(char(v & 0xFF));
    out->push_back(char(v >> 8));
}
void AppendLE32(std::string* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(char((v >> (8 * i)) & 0xFF));
}

// A stored name is used only when it is a plain key that stays inside the game folder: the
// key rules refuse ".." components, empty ones and drives, while a name such as
// "SCREEN\A..B.PNG" is an ordinary file name, loaded loose and packed alike.
bool StoredNameIsSafe(const std::string& stored, std::string* name) {
    // The length limit also backs kLargestDirEntry: a longer name could make an entry bigger than
    // the reader's size estimate allows for.
    if (stored.empty() || stored.find('/') != std::string::npos || stored.size() > kMaxFileKey)
        return false;
    return MakeFileKeyIn(std::string(), stored, name);
}

// The longest directory entry the reader uses: its fields and the longest key.
constexpr uint64_t kLargestDirEntry = 14 + kMaxFileKey;

// Name order (byte order); copies of one name newest first. The times are compared serially,
// which is no ordering a sort may rely on, so each run of one name is ordered by picking its
// newest copy again and again (runs are a few copies at most).
void SortSources(std::vector<GroupSource>* sources) {
    std::stable_sort(sources->begin(), sources->end(),
                     [](const GroupSource& a, const GroupSource& b) { return a.name < b.name; });
    // Each pass handles one run of equal names, begin up to but not including end. Times 5, 9, 7
    // become 9, 5, 7 after the first pick and 9, 7, 5 after the second.
    for (size_t begin = 0; begin < sources->size();) {
        size_t end = begin + 1;
        while (end < sources->size() && (*sources)[end].name == (*sources)[begin].name)
            ++end;
        for (size_t i = begin; i + 1 < end; ++i) {
            size_t newest = i;
            for (size_t j = i + 1; j < end; ++j) {
                if (FileTimeIsNewer((*sources)[j].time, (*sources)[newest].time))
                    newest = j;
            }
            // Rotating moves the newest copy to i and shifts the ones before it back by one, so
            // copies with equal times keep the order they were collected in.
            std::rotate(sources->begin() + std::ptrdiff_t(i), sources->begin() + std::ptrdiff_t(newest),
                        sources->begin() + std::ptrdiff_t(newest) + 1);
        }
        begin = end;
    }
}

// The system's file search: '*' any run, '?' any one character, without regard to case;
// "*.*" names every file.
bool SearchMatch(const char* pattern, const char* text) {
    // Without this case the dot would have to be present, and a name such as "README" would not
    // match.
    if (std::strcmp(pattern, "*.*") == 0)
        return true;
    for (; *pattern != '\0'; ++pattern, ++text) {
        if (*pattern == '*') {
            // Every tail of the text is tried, the empty one included. "*.png" against "a.b.png"
            // fails at "a.b.png", ".b.png" and "b.png" and succeeds at ".png".
            for (const char* rest = text;; ++rest) {
                if (SearchMatch(pattern + 1, rest))
                    return true;
                if (*rest == '\0')
                    return false;
            }
        }
        // The text ran out while the pattern still wants a character, so "A?" does not match "A".
        if (*text == '\0')
            return false;
        const char p = *pattern >= 'a' && *pattern <= 'z' ? char(*pattern - 32) : *pattern;
        const char t = *text >= 'a' && *text <= 'z' ? char(*text - 32) : *text;
        if (*pattern != '?' && p != t)
            return false;
    }
    // The whole text must be used up: "A.TX" does not match "A.TXT".
    return *text == '\0';
}

void CollectFolder(const std::string& gameFolder, std::vector<FileRecord>* records, const std::string& folderPart,
                   const std::string& namePart, bool recursive) {
    // folderPart is either empty or ends in a separator, which is stripped here because the '/' is
    // put back when the paths are joined below.
    std::string relFolder = KeyToSlashPath(folderPart);
    while (!relFolder.empty() && relFolder.back() == '/')
        relFolder.pop_back();
    const std::string diskFolder = relFolder.empty() ? std::string() : vf::ResolveCaseOnDisk(gameFolder, relFolder);
    const std::string fullFolder = diskFolder.empty() ? gameFolder : gameFolder + "/" + diskFolder;
    for (const vf::DiskFolderItem& item : vf::ListDiskFolder(fullFolder)) {
        // A '\' inside a Linux name would read as a folder separator in the key.
        if (!SearchMatch(namePart.c_str(), item.fileName.c_str()) || item.isLink ||
            item.fileName.find('\\') != std::string::npos)
            continue;
        // The name pattern has already been applied to folders as well: a recursive "*.*" can
        // enter a folder "MAPS", while "*.PNG" enters only folders whose own name matches. Names
        // that begin with a dot are not entered.
        if (item.isFolder) {
            if (recursive && item.fileName[0] != '.')
                CollectFolder(gameFolder, records, folderPart + item.fileName + "\\", namePart, true);
            continue;
        }
        if (!item.isFile)
            continue;
        FileRecord record;
        if (!MakeFileKeyIn(gameFolder, folderPart + item.fileName, &record.name))
            continue;
        vf::DiskFileInfo info;
        const std::string diskPath = diskFolder.empty() ? item.fileName : diskFolder + "/" + item.fileName;
        // Size and time come from this call, so an item that can no longer be queried is left out
        // instead of being recorded with zeros.
        if (!vf::StatDiskPath(gameFolder + "/" + diskPath, &info))
            continue;
        record.diskPath = diskPath;
        record.size = uint32_t(info.size);
        record.time = info.time;
        records->push_back(record);
    }
}

std::string SoundCachePath(const std::string& gameFolder) {
    const std::string cacheFolder = vf::ResolveCaseOnDisk(gameFolder, "cache");
    return gameFolder + "/" + cacheFolder + "/" + vf::ResolveCaseOnDisk(gameFolder + "/" + cacheFolder, "sndlist.dat");
}

} // namespace

uint64_t GroupDirectoryReadSize(const uint8_t header[kGroupHeaderSize], uint64_t fileSize) {
    if (fileSize < kGroupHeaderSize)
        return 0;
    // A count of 2 allows at most 2 * (14 + 511) = 1050 bytes, whatever directory size the header
    // claims. The product is formed in 64 bits so that a huge count cannot wrap.
    const uint64_t filled = uint64_t(ReadLE32(header + 8)) * kLargestDirEntry;
    return std::min({uint64_t(ReadLE32(header + 12)), filled, fileSize - kGroupHeaderSize});
}

// Works in place by XOR, so the same call with the same totalSize both scrambles and restores. A
// size of 100000 gives the seed (100000 + 23063) % 65521 = 57542.
void ScrambleGroupDirectory(uint32_t totalSize, uint8_t* bytes, size_t length) {
    ScrambleGenerator generator((totalSize + kScrambleSeedAddend) % kScrambleSeedModulus);
    // The generator advances once per byte, so decoding has to start at the first directory byte;
    // a later part cannot be decoded alone.
    for (size_t i = 0; i < length; ++i)
        bytes[i] ^= uint8_t(generator.Next() % kScrambleByteModulus);
}

// Returns false only for a short header or a wrong signature. A directory that is cut off still
// gives true, with the entries that were complete appended to records.
bool ParseGroupDirectory(const uint8_t* data, size_t available, uint64_t fileSize, uint8_t container,
                         std::vector<FileRecord>* records) {
    if (available < kGroupHeaderSize || std::memcmp(data, "FPRG", 4) != 0)
        return false;
    const uint32_t count = ReadLE32(data + 8);
    const uint64_t dirSize = std::min<uint64_t>(GroupDirectoryReadSize(data, fileSize), available - kGroupHeaderSize);
    std::vector<uint8_t> dir(data + kGroupHeaderSize, data + kGroupHeaderSize + dirSize);
    // The writer scrambled with the final file size, so fileSize must be the size of the whole
    // group file and not the number of bytes available. The work is done on a copy, leaving data
    // as it was.
    ScrambleGroupDirectory(uint32_t(fileSize), dir.data(), dir.size());
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 2 > dir.size())
            break;
        const size_t length = ReadLE16(dir.data() + at);
        // An entry is a 2-byte length, the name, then offset, size and time of 4 bytes each. A
        // 5-character name takes 19 bytes, with its fields starting at byte 7.
        if (at + 14 + length > dir.size())
            break;
        const std::string stored(reinterpret_cast<const char*>(dir.data() + at + 2), length);
        const uint8_t* fields = dir.data() + at + 2 + length;
        // Advancing before the checks below lets a rejected entry be skipped without losing the
        // start of the next one.
        at += 14 + length;
        FileRecord record;
        record.offset = ReadLE32(fields);
        record.size = ReadLE32(fields + 4);
        record.time = ReadLE32(fields + 8);
        record.container = container;
        // The sum is taken in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32
        // bits and pass as inside the file.
        if (uint64_t(record.offset) + record.size > fileSize || !StoredNameIsSafe(stored, &record.name))
            continue;
        records->push_back(record);
    }
    return true;
}

bool ReadGroupDirectory(const vf::DiskFile& file, uint8_t container, std::vector<FileRecord>* records) {
    const uint64_t fileSize = file.Size();
    uint8_t header[kGroupHeaderSize];
    if (file.ReadAt(0, header, kGroupHeaderSize) != kGroupHeaderSize || std::memcmp(header, "FPRG", 4) != 0)
        return false;
    // A damaged size must not allocate more than the file holds or its entries can fill.
    std::vector<uint8_t> data(kGroupHeaderSize + GroupDirectoryReadSize(header, fileSize));
    // Header and directory are read together from the start, since the parser expects both in one
    // block. A short read is passed on as the available size and merely shortens the directory.
    const size_t got = file.ReadAt(0, data.data(), data.size());
    return ParseGroupDirectory(data.data(), got, fileSize, container, records);
}

// Takes the sources by value because it sorts them. All names and the total size are checked
// before the writer is created, so those failures touch no file.
bool WriteGroupFile(const std::string& fullPath, const std::string& sourceFolder, std::vector<GroupSource> sources) {
    SortSources(&sources);
    uint64_t dirSize = 0;
    uint64_t dataSize = 0;
    for (const GroupSource& source : sources) {
        // A name the reader would skip would make a group file that silently lacks the file.
        std::string key;
        if (!StoredNameIsSafe(source.name, &key)) {
            std::fprintf(stderr, "Error: the name %s cannot be stored in a group file\n", source.name.c_str());
            return false;
        }
        dirSize += 14 + source.name.size();
        dataSize += source.size;
    }
    // Offsets are stored in 32 bits, so header, directory and contents together must fit; the sums
    // above are 64-bit to make this test meaningful.
    if (kGroupHeaderSize + dirSize + dataSize > 0xFFFFFFFFull) {
        std::fprintf(stderr, "Error: the group file would exceed 4 GiB\n");
        return false;
    }
    std::string head;
    head.append("FPRG", 4);
    AppendLE32(&head, 1);
    AppendLE32(&head, uint32_t(sources.size()));
    AppendLE32(&head, uint32_t(dirSize));
    // Contents follow the directory in sorted order without gaps. Two sources with 5-character
    // names and sizes 100 and 50 give a 38-byte directory after the 16-byte header, offsets 54 and
    // 154, and a final offset of 204, which is the file size the scramble needs.
    uint32_t offset = uint32_t(kGroupHeaderSize + dirSize);
    for (const GroupSource& source : sources) {
        AppendLE16(&head, uint16_t(source.name.size()));
        head += source.name;
        AppendLE32(&head, offset);
        AppendLE32(&head, source.size);
        AppendLE32(&head, source.time);
        offset += source.size;
    }
    // The directory is scrambled for the final size, which is known before any content
    // is copied; a failed copy leaves no group file at all.
    ScrambleGroupDirectory(offset, reinterpret_cast<uint8_t*>(head.data()) + kGroupHeaderSize, size_t(dirSize));
    vf::ReplacingFileWriter writer(fullPath);
    writer.Append(head.data(), head.size());
    std::vector<char> block(1 << 20);
    for (const GroupSource& source : sources) {
        const vf::DiskFileRef file = vf::OpenDiskFile(sourceFolder + "/" + source.diskPath);
        if (!file) {
            std::fprintf(stderr, "Error: file %s can not be opened\n", source.name.c_str());
            return false;
        }
        // Exactly the listed size is copied, even if the file has grown, because the offsets of
        // later entries were computed from it. The loop also ends once the writer is no longer Ok,
        // leaving the result to Commit.
        for (uint32_t copied = 0; copied < source.size && writer.Ok();) {
            const size_t want = std::min<size_t>(block.size(), source.size - copied);
            if (file->ReadAt(copied, block.data(), want) != want) {
                std::fprintf(stderr, "Error: file %s is shorter than when it was listed\n", source.name.c_str());
                return false;
            }
            writer.Append(block.data(), want);
            copied += uint32_t(want);
        }
    }
    if (!writer.Commit()) {
        std::fprintf(stderr, "Error: %s could not be written\n", fullPath.c_str());
        return false;
    }
    return true;
}

// Appends to records and reports nothing itself; a refused folder or a pattern without matches
// shows only as an unchanged record count, which MakeGroupFile checks.
void CollectFiles(std::vector<FileRecord>* records, const std::string& pattern, bool recursive) {
    const std::string gameFolder = GetGameFolder();
    // Either separator is accepted. "SCREEN\*.PNG" splits into "SCREEN\" and "*.PNG", while
    // "\*.TXT" and "*.TXT" both give an empty folder part.
    const size_t split = pattern.find_last_of("\\/");
    // A pattern whose only separator leads it names files of the game folder itself.
    const std::string folderPart = (split == std::string::npos || split == 0) ? std::string() : pattern.substr(0, split + 1);
    const std::string namePart = split == std::string::npos ? pattern : pattern.substr(split + 1);
    std::string checkedFolder;
    std::string cleanFolder;
    if (!folderPart.empty()) {
        if (!MakeFileKeyIn(gameFolder, folderPart.substr(0, folderPart.size() - 1), &checkedFolder, &cleanFolder))
            return;
        // CollectFolder appends item names directly to the folder, so the separator removed for
        // the check has to be put back.
        cleanFolder += "\\";
    }
    CollectFolder(gameFolder, records, cleanFolder, namePart, recursive);
}

bool MakeGroupFile() {
    const std::string gameFolder = GetGameFolder();
    const std::string cfgPath = gameFolder + "/" + vf::ResolveCaseOnDisk(gameFolder, "group.cfg");
    const int fd = vf::OpenReadDescriptor(cfgPath);
    if (fd < 0) {
        std::fprintf(stderr, "Error: %s can not be opened\n", cfgPath.c_str());
        return false;
    }
    std::vector<FileRecord> records;
    char line[kMaxTextLine + 1];
    while (ReadTextLine(line, fd)) {
        std::string text = line;
        CollapseSpaces(text);
        // The first blank line ends the list; patterns after it are not read.
        if (text.empty())
            break;
        std::string pattern;
        std::string mode;
        GetWord(text, &pattern, 0);
        GetWord(text, &mode, 1);
        const size_t before = records.size();
        // The second word of a line selects recursion by its first letter alone, which must be a
        // lower-case 'r'.
        CollectFiles(&records, pattern, !mode.empty() && mode[0] == 'r');
        // A plain name that finds nothing stops the packing, whereas a wildcard that finds nothing
        // is only logged.
        if (records.size() == before && pattern.find_first_of("*?") == std::string::npos) {
            std::fprintf(stderr, "Error: file %s can not be opened\n", pattern.c_str());
            vf::CloseDescriptor(fd);
            return false;
        }
        if (records.size() == before)
            Sexy::OutputDebugFormat("Group packer: \"%s\" names no file\n", pattern.c_str());
    }
    vf::CloseDescriptor(fd);
    std::vector<GroupSource> sources;
    for (const FileRecord& record : records)
        sources.push_back(GroupSource{record.name, record.diskPath, record.size, record.time});
    // The result goes to the current folder, while the sources are read from the game folder.
    const std::string outPath = vf::CurrentDiskFolder() + "/" + vf::ResolveCaseOnDisk(".", "newgrp.grp");
    return WriteGroupFile(outPath, gameFolder, std::move(sources));
}

// Returns false when a record is cut off, but records parsed before it stay in the list.
bool ParseSoundHeaderCache(const uint8_t* data, size_t size, std::vector<SoundHeaderRecord>* records) {
    if (size < 4)
        return false;
    const uint32_t count = ReadLE32(data);
    size_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 2 > size)
            return false;
        const size_t length = ReadLE16(data + at);
        // A record is a 2-byte length, the name, the 44-byte header and a 4-byte time, so a
        // 9-character name takes 59 bytes.
        if (at + 2 + length + kAudioHeaderSize + 4 > size)
            return false;
        SoundHeaderRecord record;
        const std::string stored(reinterpret_cast<const char*>(data + at + 2), length);
        std::memcpy(record.header, data + at + 2 + length, kAudioHeaderSize);
        record.time = ReadLE32(data + at + 2 + length + kAudioHeaderSize);
        at += 2 + length + kAudioHeaderSize + 4;
        // A record whose name is no plain key is dropped, so a rewrite does not carry it on.
        if (!StoredNameIsSafe(stored, &record.name) || record.name != stored)
            continue;
        records->push_back(std::move(record));
    }
    return true;
}

std::vector<SoundHeaderRecord> LoadSoundHeaderCache(const std::string& gameFolder) {
    std::vector<SoundHeaderRecord> records;
    std::string bytes;
    // The parse result is not checked: a cut-off cache still yields its complete leading records,
    // and an unreadable one yields an empty list.
    if (vf::ReadDiskFile(SoundCachePath(gameFolder), &bytes))
        ParseSoundHeaderCache(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &records);
    return records;
}

bool SaveSoundHeaderCache(const std::string& gameFolder, std::vector<SoundHeaderRecord> records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const SoundHeaderRecord& a, const SoundHeaderRecord& b) { return a.name < b.name; });
    std::string bytes;
    AppendLE32(&bytes, uint32_t(records.size()));
    for (const SoundHeaderRecord& record : records) {
        // The length field has 16 bits, so callers must pass names that fit it; keys within
        // kMaxFileKey do.
        AppendLE16(&bytes, uint16_t(record.name.size()));
        bytes += record.name;
        bytes.append(reinterpret_cast<const char*>(record.header), kAudioHeaderSize);
        AppendLE32(&bytes, record.time);
    }
    const std::string path = SoundCachePath(gameFolder);
    vf::DiskFileInfo folder;
    // The cache folder is not created here: when it is absent, nothing is written and the caller
    // gets false.
    if (!vf::StatDiskPath(path.substr(0, path.rfind('/')), &folder) || !folder.isFolder)
        return false;
    return vf::WriteFileReplacing(path, bytes);
}
