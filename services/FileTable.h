#pragma once
// The file table: every data file of the game, loose under the game folder or packed in a
// group file beside the program, found by its key (relative, backslashes, upper-cased; see
// FileKey.h). Where a loose file and a packed copy share a key, the newer one is used.
// One table per process, reached through free functions; the main thread and the sound
// thread both read through it, so it takes its own lock (the innermost of all: nothing is
// locked while it is held).

#include "platform/DiskFiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int kAudioHeaderSize = 44;
constexpr int kMaxGroupFiles = 128;
constexpr size_t kMaxFileKey = 511;

// One known file.
struct FileTableEntry {
    std::string name;           // the key
    std::string diskPath;       // loose files: the real relative OS path ('/' separators)
    uint32_t offset = 0;        // where its bytes begin inside the container
    uint32_t size = 0;          // its length in bytes
    vf::DiskFileRef handle;     // the open container shared by its streams, or null
    int32_t openCount = 0;      // streams open on this entry
    uint32_t time = 0;          // last write, seconds since 1601 (low 32 bits)
    uint8_t audioHeader[kAudioHeaderSize] = {};   // ".WAV"/".OGG" only
    uint8_t container = 0;      // 0 loose, n the group file in slot n
    int32_t skip = 0;           // non-zero: ignored by lookups
};

// One file found while building the table or packing.
struct FileRecord {
    std::string name;           // the key
    std::string diskPath;       // loose files: the real relative OS path; empty when packed
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t time = 0;
    uint8_t container = 0;
};

// One open reading of an entry with its own position.
struct FileStream {
    vf::DiskFileRef handle;          // the container, kept open while the stream lives
    uint32_t start = 0;              // the entry's offset in the container
    uint32_t size = 0;
    uint32_t position = 0;           // 0 .. size, relative to start
    int index = -1;                  // the entry
    uint64_t generation = 0;         // the table build the stream belongs to
    std::vector<uint8_t> privateCopy;   // the whole entry once preloaded
    bool preloaded = false;
};

// The state of a listing of sub-folders as the table knows them.
struct FileTableSearch {
    std::string pattern;       // e.g. "SCREEN\*.*": a folder path and a name pattern
    std::string currentName;   // the folder found last
    int index = 0;             // the entry that gave it
};

// Builds the table over a game folder (an OS path); frees a table built earlier. Installs
// the table as the file source of the platform readers (the image loader).
bool BuildFileTable(const std::string& gameFolder);
// Frees the table and puts the plain program-folder source back.
void FreeFileTable();
bool FileTableBuilt();
// The game folder as an OS path without the final separator (the program folder before
// any build).
std::string GetGameFolder();
// The OS path of the group file in a slot (1-based), empty when unused.
std::string GetGroupFilePath(int slot);

// True when the file time a is newer than b. Times are the low 32 bits of seconds since 1601,
// which wrapped in 2009: they are compared serially, so that a copy dated 2023 is newer than
// one dated 2008 (or 1970) and the other way round.
inline bool FileTimeIsNewer(uint32_t a, uint32_t b) { return int32_t(a - b) > 0; }

// The entry of a key, taken as it is apart from upper-casing: -1 when absent (a key with
// '/' is never present). A key the table misses is looked for on disk: a loose file added
// inside the game folder since the build is taken in then.
int FindFileEntry(const std::string& name);
// A copy of an entry (without its handle); false for a bad index.
bool GetFileEntry(int index, FileTableEntry* entry);
int GetFileEntryCount();

// Opens a stream on a key; null when absent or its container cannot be opened. Opening a
// loose file takes its size and time (and audio header) afresh from the opened file.
FileStream* OpenStream(const std::string& name);
// As OpenStream for a relative path in any form or an absolute path inside the game folder.
FileStream* OpenStreamRelative(const std::string& path);
// As OpenStreamRelative, with the whole entry read into memory.
FileStream* OpenStreamPreloaded(const std::string& path);
// Closes a stream (nothing for null).
void CloseStream(FileStream* stream);
// Moves the position (origin 0 start, 1 current, 2 end), clamped to 0 .. size.
uint32_t SeekStream(FileStream* stream, int64_t offset, int origin);
uint32_t TellStream(const FileStream* stream);
uint32_t StreamSize(const FileStream* stream);
bool StreamAtEnd(const FileStream* stream);
// Reads up to count bytes; returns the count actually read.
uint32_t ReadStream(FileStream* stream, void* buffer, uint32_t count);
// One text line (at most 511 characters) into a buffer of 512; the position moves past
// its line feed. Empty at the end or for null.
void ReadStreamLine(FileStream* stream, char* buffer);
// Reads the whole entry into the stream's private copy.
void PreloadStream(FileStream* stream);

// Adds or refreshes the entry of one loose file after it was written; the index, or -1
// when the file is not inside the game folder (a link out of it counts as outside), is no
// regular file or cannot be opened.
int RegisterFile(const std::string& path);
// The same for a loose file reported changed while the game runs (the folder watcher): a
// packed copy under its key stays unless the loose file is newer.
int RegisterChangedFile(const std::string& path);
// The whole content of a path relative to the game folder (any form), or an absolute path
// inside it or inside the per-user data folder: through the table, else read directly when
// the table cannot give the whole file (not held, cannot be opened, or read short because the
// loose file shrank since it was opened). False when neither gives it.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes);

// Sub-folders of the pattern's folder as the table knows them.
bool FindFirstEntry(FileTableSearch* search);
bool FindNextEntry(FileTableSearch* search);

// Reads the audio header of a file: 44 bytes at its start, then the "data" chunk found by
// walking at most three chunks after the format chunk (length 0 when none is found).
void ReadAudioHeader(const vf::DiskFile& container, uint32_t start, uint32_t size,
                     uint8_t header[kAudioHeaderSize]);
