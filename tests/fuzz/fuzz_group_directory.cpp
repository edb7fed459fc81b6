// The group-file directory reader takes bytes from files we did not write: no input may
// crash it, leak or yield an entry whose name could leave the game folder.

#include "services/GroupFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<FileRecord> records;
    // Scrambled for its own size, as a real file is read.
    std::vector<uint8_t> bytes(data, data + size);
    if (size > kGroupHeaderSize)
        ScrambleGroupDirectory(uint32_t(size), bytes.data() + kGroupHeaderSize, size - kGroupHeaderSize);
    ParseGroupDirectory(bytes.data(), bytes.size(), bytes.size(), 1, &records);
    ParseGroupDirectory(data, size, size, 1, &records);
    for (const FileRecord& record : records) {
        if (record.name.empty() || record.name.find("..") != std::string::npos || record.name[0] == '\\' ||
            uint64_t(record.offset) + record.size > size)
            std::abort();
    }
    std::vector<SoundHeaderRecord> sounds;
    ParseSoundHeaderCache(data, size, &sounds);
    for (const SoundHeaderRecord& sound : sounds) {
        if (sound.name.empty() || sound.name.find("..") != std::string::npos || sound.name[0] == '\\' ||
            sound.name.find('/') != std::string::npos)
            std::abort();
    }
    return 0;
}
