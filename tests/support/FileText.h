#pragma once
// The tests' readers of what the game wrote: a file's bytes and an XML node as text.

#include "platform/DiskFiles.h"

#include <string>

namespace vftest {

// The file's bytes as they are on disk; "" when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::string bytes;
    if (!vf::ReadDiskFile(path, &bytes))
        bytes.clear();
    return bytes;
}

} // namespace vftest
