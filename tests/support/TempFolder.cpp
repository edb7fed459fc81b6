/*
 * Ties a uniquely named folder to an object's lifetime: the constructor creates it, Write fills it
 * and the destructor deletes it.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace vftest {

TempFolder::TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/vftest.XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
    mPath = buffer.data();
}

TempFolder::~TempFolder() {
    // With an error code, remove_all reports filesystem errors without throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
}

void TempFolder::Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = File(relative);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, so the check below also catches errors that appear only
    // then.
    out.close();
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
}

} // namespace vftest
