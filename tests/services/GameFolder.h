#pragma once
// A temporary game folder for the file-table tests: files with chosen times, group files
// written by our own writer, and a table built over it that is freed afterwards.

#include "services/FileTable.h"
#include "services/GroupFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vftest {

// Unix seconds used as file times; later ones are newer.
constexpr int64_t kOlder = 1600000000;
constexpr int64_t kNewer = 1700000000;

inline void SetUnixTime(const std::string& fullPath, int64_t seconds) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(seconds);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, fullPath.c_str(), times, 0), 0) << fullPath;
}

// One packed file for MakeGroup.
struct PackedFile {
    std::string name;
    std::string bytes;
    int64_t unixTime;
};

class GameFolderTest : public ::testing::Test {
protected:
    void TearDown() override { FreeFileTable(); }

    void Write(const std::string& rel, const std::string& bytes, int64_t unixTime = kOlder) {
        m_Folder.Write(rel, bytes);
        SetUnixTime(m_Folder.File(rel), unixTime);
    }

    // Writes the files into a staging folder and packs them into rel with our writer.
    void MakeGroup(const std::string& rel, const std::vector<PackedFile>& files) {
        TempFolder staging;
        std::vector<GroupSource> sources;
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string disk = "f" + std::to_string(i);
            staging.Write(disk, files[i].bytes);
            sources.push_back(GroupSource{files[i].name, disk, uint32_t(files[i].bytes.size()),
                                          vf::FileTimeFromUnix(files[i].unixTime)});
        }
        ASSERT_TRUE(WriteGroupFile(m_Folder.File(rel), staging.Path(), sources));
    }

    void Build() { ASSERT_TRUE(BuildFileTable(m_Folder.Path())); }

    // The whole content of a key through a stream; "<none>" when it does not open.
    std::string ReadAllOf(const std::string& name) {
        FileStream* stream = OpenStream(name);
        if (stream == nullptr)
            return "<none>";
        std::string bytes(StreamSize(stream), '\0');
        bytes.resize(ReadStream(stream, bytes.data(), uint32_t(bytes.size())));
        CloseStream(stream);
        return bytes;
    }

    TempFolder m_Folder;
};

// The packers write into the current folder: these tests run them from the game folder.
class GameFolderAsCurrentTest : public GameFolderTest {
protected:
    void SetUp() override {
        m_strOldFolder = vf::CurrentDiskFolder();
        ASSERT_EQ(::chdir(m_Folder.Path().c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(::chdir(m_strOldFolder.c_str()), 0);
        GameFolderTest::TearDown();
    }

private:
    std::string m_strOldFolder;
};

} // namespace vftest
