// Renaming and deleting the player's files: a rename never replaces a file already there,
// and every failure comes back with the system's reason.

#include "platform/DiskFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(DiskRenameDeleteTest, RenameMovesAFileButNeverOverAnother) {
    vftest::TempFolder folder;
    folder.Write("a.ini", "A");
    folder.Write("b.ini", "B");
    std::string reason;
    EXPECT_FALSE(vf::RenameDiskFile(folder.File("a.ini"), folder.File("b.ini"), &reason));
    EXPECT_FALSE(reason.empty());
    std::string bytes;
    ASSERT_TRUE(vf::ReadDiskFile(folder.File("b.ini"), &bytes));
    EXPECT_EQ(bytes, "B") << "the target is kept";
    EXPECT_TRUE(vf::RenameDiskFile(folder.File("a.ini"), folder.File("c.ini"), &reason));
    ASSERT_TRUE(vf::ReadDiskFile(folder.File("c.ini"), &bytes));
    EXPECT_EQ(bytes, "A");
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.ini")));
    reason.clear();
    EXPECT_FALSE(vf::RenameDiskFile(folder.File("missing.ini"), folder.File("d.ini"), &reason));
    EXPECT_FALSE(reason.empty());
}

TEST(DiskRenameDeleteTest, DeleteRemovesFilesOnlyAndSaysWhyItFailed) {
    vftest::TempFolder folder;
    folder.Write("a.xml", "");
    std::filesystem::create_directory(folder.File("b.xml"));
    std::string reason;
    EXPECT_TRUE(vf::DeleteDiskFile(folder.File("a.xml"), &reason));
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.xml")));
    EXPECT_FALSE(vf::DeleteDiskFile(folder.File("b.xml"), &reason)) << "a folder is no file";
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("b.xml")));
    reason.clear();
    EXPECT_FALSE(vf::DeleteDiskFile(folder.File("a.xml"), &reason));
    EXPECT_FALSE(reason.empty());
}

} // namespace
