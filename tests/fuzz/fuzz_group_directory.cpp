// The group-file directory reader takes bytes from files we did not write: no input may
// crash it, leak or yield an entry whose name could leave the game folder.

#include "services/GroupFile.h"

#include <cstdlib>
#include <cstring>

namespace {

// A name that could leave the game folder: rooted, or with a ".." component ("A..B" is a
// plain file name).
bool ClimbsOut(const std::string& name) {
    if (name.empty() || name[0] == '\\')
        return true;
    const std::string wrapped = "\\" + name + "\\";
    return wrapped.find("\\..\\") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<FileRecord> records;
    // Scrambled for its own size, as a real file is read.
    std::vector<uint8_t> bytes(data, data + size);
    if (size > kGroupHeaderSize)
        ScrambleGroupDirectory(uint32_t(size), bytes.data() + kGroupHeaderSize, size - kGroupHeaderSize);
    ParseGroupDirectory(bytes.data(), bytes.size(), bytes.size(), 1, &records);
    ParseGroupDirectory(data, size, size, 1, &records);
    for (const FileRecord& record : records) {
        if (ClimbsOut(record.name) || uint64_t(record.offset) + record.size > size)
            std::abort();
    }
    std::vector<SoundHeaderRecord> sounds;
    ParseSoundHeaderCache(data, size, &sounds);
    for (const SoundHeaderRecord& sound : sounds) {
        if (ClimbsOut(sound.name) || sound.name.find('/') != std::string::npos)
            std::abort();
    }
    return 0;
}
