// Renaming and deleting the player's files: a rename never replaces a file already there,
// and every failure comes back with the system's reason.

#include "platform/DiskFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The refused rename must leave both files as they were: b.ini keeps its content, and a.ini is
// still there for the rename that succeeds.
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
    // Cleared so that a text found afterwards can only come from the next call.
    reason.clear();
    EXPECT_FALSE(vf::RenameDiskFile(folder.File("missing.ini"), folder.File("d.ini"), &reason));
    EXPECT_FALSE(reason.empty());
}

TEST(DiskRenameDeleteTest, DeleteRemovesFilesOnlyAndSaysWhyItFailed) {
    vftest::TempFolder folder;
    folder.Write("a.xml", "");
    // The folder is empty on purpose: std::filesystem::remove() would delete an empty folder, so
    // the refusal has to come from a check of its own.
    std::filesystem::create_directory(folder.File("b.xml"));
    std::string reason;
    EXPECT_TRUE(vf::DeleteDiskFile(folder.File("a.xml"), &reason));
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.xml")));
    EXPECT_FALSE(vf::DeleteDiskFile(folder.File("b.xml"), &reason)) << "a folder is no file";
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("b.xml")));
    reason.clear();
    // The file went with the first delete, so a missing file counts as a failure with a reason,
    // not as success.
    EXPECT_FALSE(vf::DeleteDiskFile(folder.File("a.xml"), &reason));
    EXPECT_FALSE(reason.empty());
}

} // namespace

namespace {

// A temporary name is a dot, the target's name, another dot and exactly six letters or digits. The
// first part takes a name from a live writer, so the recogniser can't drift away from what the
// writer really creates.
TEST(ReplacingWriterTemporaries, TheWritersOwnNamesAndNoOthers) {
    // The name the writer really gives its temporary file while the write is under way.
    vftest::TempFolder folder;
    {
        vf::ReplacingFileWriter writer(folder.File("Ann.xml"));
        ASSERT_TRUE(writer.Ok());
        ASSERT_TRUE(writer.Append("<GameApp/>", 10));
        // Listed while the writer is still open. The single entry is the temporary file, which
        // shows that the target doesn't appear under its own name before the write is finished.
        const std::vector<vf::DiskFolderItem> items = vf::ListDiskFolder(folder.Path());
        ASSERT_EQ(items.size(), 1u);
        std::string target;
        EXPECT_TRUE(vf::IsReplacingWriterTemporary(items[0].fileName, &target)) << items[0].fileName;
        EXPECT_EQ(target, "Ann.xml");
    }
    // Each rejected name breaks the pattern in one way, so loosening any part of it makes a row
    // fail. A player's own file must not be mistaken for a leftover.
    const struct {
        const char* name;
        bool temporary;
        const char* target;
    } cases[] = {
        {".Ann.xml.Ab12Cd", true, "Ann.xml"},
        {".game.ini.x9Y8z7", true, "game.ini"},
        {".a.000000", true, "a"},
        {"Ann.xml.Ab12Cd", false, ""},        // no leading dot
        {".Ann.xml.Ab12C", false, ""},        // five characters
        {".Ann.xml.Ab12Cd7", false, ""},      // seven characters
        {".Ann.xml.Ab-2Cd", false, ""},       // not a letter or digit
        {".Ann.xmlXAb12Cd", false, ""},       // no dot before the six
        {"..Ab12Cd", false, ""},              // no target
        {".Ab12Cd", false, ""},
        {".directory", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string target;
        EXPECT_EQ(vf::IsReplacingWriterTemporary(c.name, &target), c.temporary);
        // The target is compared only for names that match; what it holds after a refusal is left
        // open.
        if (c.temporary) {
            EXPECT_EQ(target, c.target);
        }
    }
}

} // namespace
