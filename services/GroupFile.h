#pragma once
// Group files ("*.grp"): many data files packed into one behind a scrambled directory,
// little-endian throughout:
//   "FPRG", version 1, file count N, directory size D, the directory (D bytes, scrambled),
//   then the files' bytes back to back in directory order.
// A directory entry: name length L (16 bits), the key (no NUL), data offset from the start
// of the group file, size, and last-write time (seconds since 1601), 32 bits each.
// Also the audio-header cache "cache\sndlist.dat" that spares the start-up from opening
// every sound file.

#include "services/FileTable.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kGroupHeaderSize = 16;

// Scrambles or unscrambles a directory in place for a group file of the given total size
// (the operation is its own inverse).
void ScrambleGroupDirectory(uint32_t totalSize, uint8_t* bytes, size_t length);

// How many directory bytes a reader takes for a header: the stored size, but no more than the
// file holds after its header, nor than its entry count can fill with the longest entry the
// reader uses (a damaged size must not make it allocate gigabytes).
uint64_t GroupDirectoryReadSize(const uint8_t header[kGroupHeaderSize], uint64_t fileSize);

// Reads the directory of a group file whose first bytes (header and directory, as far as
// the file has them) are given. Every count, length and offset is checked against the file
// size: the walk stops at the first entry that runs past the directory, and entries whose
// data lies outside the file or whose names could leave the game folder are skipped.
// False when the magic is missing.
bool ParseGroupDirectory(const uint8_t* data, size_t available, uint64_t fileSize, uint8_t container,
                         std::vector<FileRecord>* records);
// The same for an opened group file.
bool ReadGroupDirectory(const vf::DiskFile& file, uint8_t container, std::vector<FileRecord>* records);

// One file to pack: its key, where it lies (relative OS path under the source folder),
// its recorded size and time.
struct GroupSource {
    std::string name;
    std::string diskPath;
    uint32_t size = 0;
    uint32_t time = 0;
};
// Writes a group file to fullPath from files under sourceFolder, copying exactly the size
// recorded for each; copies of one name newest first (times compared serially, see
// FileTimeIsNewer); the file appears only when complete. False, with a line on stderr, when
// a name is one the reader would skip, a source is missing or short or a write fails.
bool WriteGroupFile(const std::string& fullPath, const std::string& sourceFolder,
                    std::vector<GroupSource> sources);

// Appends a record (key, disk path, size, time) for every file that a pattern relative to
// the game folder names ("screen\*.*"); recursive enters the sub-folders whose names match
// the pattern's last component. Names match as the system's file search does (any case).
void CollectFiles(std::vector<FileRecord>* records, const std::string& pattern, bool recursive);

// The "-makegroup" packer: packs what "group.cfg" in the game folder lists into
// "newgrp.grp" in the current folder. False, with the reason on stderr, on any failure.
bool MakeGroupFile();

// One record of the audio-header cache.
struct SoundHeaderRecord {
    std::string name;
    uint8_t header[kAudioHeaderSize] = {};
    uint32_t time = 0;
};
// Reads the cache (game folder + "cache\sndlist.dat"); empty when missing or damaged
// beyond its first good records.
std::vector<SoundHeaderRecord> LoadSoundHeaderCache(const std::string& gameFolder);
bool ParseSoundHeaderCache(const uint8_t* data, size_t size, std::vector<SoundHeaderRecord>* records);
// Rewrites the cache sorted by name; false (and nothing written) without a "cache" folder.
bool SaveSoundHeaderCache(const std::string& gameFolder, std::vector<SoundHeaderRecord> records);
