/*
 * Checks loading and saving of XML documents over the game folder, its group files and the
 * per-user folder. A test usually writes loose files or a group file, calls Build() to make the
 * file table, and then loads, saves or reads back through it. The order matters: whatever is
 * written, cut, removed or linked after Build() stands for a change while the game runs, which the
 * table has not scanned. Failures are told apart by the document's error text, and refused saves
 * also by the reason string or by looking at the disk.
 */
#include "services/XmlFile.h"
#include "platform/FileSource.h"
#include "platform/Folders.h"
#include "tests/services/GameFolder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <sys/stat.h>

namespace {

using vftest::kOlder;

// Adds a per-user folder to the game folder of the base fixture. The tests read its path back with
// GetUserDataFolder() or build paths below it from m_User.
class XmlFileTest : public vftest::GameFolderTest {
protected:
    void SetUp() override { Sexy::SetUserDataFolder(m_User.Path()); }
    void TearDown() override {
        // The setting is cleared while m_User still exists, since the member is destroyed only
        // with the fixture, after TearDown. Otherwise the path would outlast its folder and reach
        // later tests.
        Sexy::SetUserDataFolder("");
        GameFolderTest::TearDown();
    }
    vftest::TempFolder m_User;
};

TEST_F(XmlFileTest, LayoutPackedOnlyInAGroupFileLoads) {
    MakeGroup("data.grp", {{"SCREEN\\SCREEN_02\\ZOOM_1\\LAYOUT.XML", "<Layout name=\"zoom\"/>", kOlder}});
    Build();
    TiXmlDocument doc;
    // The entry is stored in upper case and no loose file exists, so this passes only if the
    // lookup ignores letter case and reaches into the group file.
    ASSERT_TRUE(LoadXmlDocument(doc, "screen\\Screen_02\\zoom_1\\layout.xml")) << doc.ErrorDesc();
    EXPECT_STREQ(doc.RootElement()->Attribute("name"), "zoom");
    // The document keeps the path as the caller spelled it, not the stored upper-case name.
    EXPECT_EQ(std::string(doc.Value()), "screen\\Screen_02\\zoom_1\\layout.xml");
    TiXmlDocument absolute;
    // An absolute path below the game folder must lead to the same packed entry, although nothing
    // exists on disk at that path.
    EXPECT_TRUE(LoadXmlDocument(absolute, m_Folder.File("screen/Screen_02/zoom_1/layout.xml")));
}

TEST_F(XmlFileTest, LineEndsAreNormalisedBeforeParsing) {
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {{"LF", "<a>\n<b>\n</a>"}, {"CR LF", "<a>\r\n<b>\r\n</a>"}, {"CR only", "<a>\r<b>\r</a>"}};
    for (const auto& c : cases) {
        TiXmlDocument doc;
        // The b element is never closed, so each text fails at the closing tag of a, which stands
        // on the third line. Row 3 for all three kinds of line end shows that a lone CR, a lone LF
        // and a CR LF pair each count as one line.
        EXPECT_FALSE(LoadXmlFromBytes(doc, c.bytes, std::strlen(c.bytes))) << c.name;
        EXPECT_EQ(doc.ErrorRow(), 3) << c.name;
    }
    TiXmlDocument single;
    // The length is exactly the six characters of the text, without the terminating zero.
    EXPECT_TRUE(LoadXmlFromBytes(single, "<one/>", 6));
}

TEST_F(XmlFileTest, MissingEmptyAndOutsideFilesFail) {
    Write("empty.xml", "");
    vftest::TempFolder outside;
    // This file does exist, so its refusal below comes from where it lies and not from its
    // absence.
    outside.Write("x.xml", "<x/>");
    Build();
    const struct {
        const char* name;
        std::string path;
        const char* error;
        // False adds the check that saving to the path is refused too. True only skips that check,
        // as a missing or empty file inside the game folder is a legitimate target.
        bool savable;
    } cases[] = {
        {"missing", "nothing.xml", "Failed to open file", true},
        {"empty", "empty.xml", "Error document empty.", true},
        {"outside both folders", outside.File("x.xml"), "Failed to open file", false},
        {"escaping the game folder", "..\\x.xml", "Failed to open file", false},
    };
    for (const auto& c : cases) {
        TiXmlDocument doc;
        EXPECT_FALSE(LoadXmlDocument(doc, c.path)) << c.name;
        EXPECT_STREQ(doc.ErrorDesc(), c.error) << c.name;
        if (!c.savable) {
            EXPECT_FALSE(SaveXmlDocument(doc, c.path)) << c.name;
        }
    }
}

// The name attribute of the root of a layout loaded through the table, or its error text.
std::string LoadedName(const std::string& path) {
    TiXmlDocument doc;
    if (!LoadXmlDocument(doc, path))
        return std::string("error: ") + doc.ErrorDesc();
    const char* name = doc.RootElement()->Attribute("n");
    // Building a std::string from a null pointer is undefined, so a missing attribute becomes a
    // text that no expected name equals.
    return name != nullptr ? name : "<no name>";
}

TEST_F(XmlFileTest, LayoutsRewrittenOrAddedWhileRunningLoadAsTheyAreNow) {
    const struct {
        const char* what;
        const char* file;
        std::string before;   // empty: the file is added after the build
        std::string after;
    } cases[] = {
        {"grown", "screen/grown.xml", "<L n=\"a\"/>", "<L n=\"grown\" pad=\"" + std::string(300, 'x') + "\"/>"},
        {"shrunk", "screen/shrunk.xml", "<L n=\"a\" pad=\"" + std::string(300, 'x') + "\"/>", "<L n=\"shrunk\"/>"},
        {"added", "screen/New/added.xml", "", "<L n=\"added\"/>"},
    };
    // The files with a first version must all be on disk before the single Build(), and the added
    // one must not be.
    for (const auto& c : cases) {
        if (!c.before.empty())
            Write(c.file, c.before);
    }
    Build();
    // Grown goes from 10 bytes to over 300, so reading only the length known at build time would
    // cut it inside the tag. Shrunk is the reverse, where the old length reaches past the end of
    // the file.
    for (const auto& c : cases)
        Write(c.file, c.after, vftest::kNewer);
    for (const auto& c : cases) {
        std::string path = c.file;
        std::replace(path.begin(), path.end(), '/', '\\');
        EXPECT_EQ(LoadedName(path), c.what) << c.what;
    }
}

TEST_F(XmlFileTest, ALayoutTheTableCannotGiveWholeIsReadFromTheLooseFile) {
    const struct {
        const char* what;
        bool cut;   // else removed
    } cases[] = {{"group file cut short after the build", true}, {"group file removed after the build", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both copies are written anew in each round, because the round before has damaged the
        // group file. The packed copy gets the newer time so that it wins over the loose one.
        Write("layout.xml", "<L n=\"loose\"/>", kOlder);
        const std::string packed = "<L n=\"packed\" pad=\"" + std::string(100, 'p') + "\"/>";
        MakeGroup("data.grp", {{"LAYOUT.XML", packed, vftest::kNewer}});
        Build();
        // Without this check the final result could be "loose" merely because the packed copy was
        // never chosen.
        ASSERT_EQ(LoadedName("layout.xml"), "packed");
        // The cut leaves 60 bytes, while the packed text alone has 122, so the entry can no longer
        // be read in full.
        if (c.cut)
            ASSERT_EQ(::truncate(m_Folder.File("data.grp").c_str(), 16 + 14 + 10 + 20), 0);
        else
            ASSERT_EQ(::unlink(m_Folder.File("data.grp").c_str()), 0);
        EXPECT_EQ(LoadedName("layout.xml"), "loose");
    }
}

TEST_F(XmlFileTest, AFailedLoadReportsItsOwnErrorNotAnEarlierOne) {
    Write("broken.xml", "<L n=\"a\" =/>");
    Write("empty.xml", "");
    Build();
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"missing.xml", "Failed to open file"},
        {"..\\outside.xml", "Failed to open file"},
        {"empty.xml", "Error document empty."},
    };
    for (const auto& c : cases) {
        TiXmlDocument doc;
        // The same document is used for all loads of a round, so the parse error from broken.xml
        // is still set when the next load begins.
        ASSERT_FALSE(LoadXmlDocument(doc, "broken.xml"));
        // If both errors had the same text, a stale one could not be told from a fresh one.
        ASSERT_STRNE(doc.ErrorDesc(), c.error);
        EXPECT_FALSE(LoadXmlDocument(doc, c.path));
        EXPECT_STREQ(doc.ErrorDesc(), c.error) << c.path;
        ASSERT_FALSE(LoadXmlDocument(doc, "broken.xml"));
        // A null stream must be reported as a failed open, again over the parse error that was
        // just set.
        EXPECT_FALSE(LoadXmlFromStream(doc, nullptr));
        EXPECT_STREQ(doc.ErrorDesc(), "Failed to open file") << "after " << c.path;
    }
}

// Wraps inner in depth elements, so Nested(2, "x") gives <e><e>x</e></e>. Elements in inner
// therefore start at level depth + 1, which the cases below use to land exactly on the bound or
// one past it.
std::string Nested(size_t depth, const std::string& inner = "") {
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += "<e>";
    text += inner;
    for (size_t i = 0; i < depth; ++i)
        text += "</e>";
    return text;
}

// The parser recurses per element: a hostile document of 100 000 nested elements (about
// 700 KB) would overflow the stack. It is refused before parsing, in a child process here so
// that a crash shows as a failed test rather than ending the test program.
TEST_F(XmlFileTest, ADocumentNestedBeyondTheBoundIsRefusedUnparsed) {
    const std::string hostile = Nested(100000);
    // The child exits with 0 only if the load was refused with the expected error. Code 3 means
    // that it returned with another result, and a stack overflow ends it by a signal; either one
    // fails the test.
    EXPECT_EXIT(
        {
            TiXmlDocument doc;
            const bool loaded = LoadXmlFromBytes(doc, hostile.data(), hostile.size());
            std::exit(!loaded && std::strcmp(doc.ErrorDesc(), "Error parsing Element.") == 0 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");

    // The cases that load sit where a miscount would refuse them. Two empty elements inside
    // kMaxXmlNesting - 1 levels would reach one past the bound if each counted as left open, and a
    // tag counted inside a comment, CDATA or instruction would pass a bound already reached. The
    // siblings are never deeper than two levels, but would add up to three times the bound if
    // closing tags were ignored.
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"at the bound", Nested(kMaxXmlNesting), true},
        {"one past it", Nested(kMaxXmlNesting + 1), false},
        {"empty elements open nothing", Nested(kMaxXmlNesting - 1, std::string(5000, 'x') + "<a/><b x=\"1\"/>"), true},
        {"a '>' and '/>' in quotes", Nested(kMaxXmlNesting - 1, "<a x=\"/>\" y='>'>t</a>"), true},
        {"comments, CDATA and instructions", Nested(kMaxXmlNesting, "<!-- <a><b> --><![CDATA[<c><d>]]><?p <q>?>"),
         true},
        {"siblings do not add up", [] {
             std::string text = "<r>";
             for (size_t i = 0; i < 3 * kMaxXmlNesting; ++i)
                 text += "<e>x</e>";
             return text + "</r>";
         }(),
         true},
    };
    for (const auto& c : cases) {
        TiXmlDocument doc;
        EXPECT_EQ(LoadXmlFromBytes(doc, c.bytes.data(), c.bytes.size()), c.loads) << c.name << ": " << doc.ErrorDesc();
    }
    // The same refusal through a file: layouts, settings, saves and the workbook load so.
    Write("deep.xml", Nested(kMaxXmlNesting + 1));
    Build();
    TiXmlDocument doc;
    EXPECT_FALSE(LoadXmlDocument(doc, "deep.xml"));
    EXPECT_STREQ(doc.ErrorDesc(), "Error parsing Element.");
}

// Stops the test program if an open waits for a writer that never comes.
class OpenMustNotBlock {
public:
    // Opening a named pipe for reading can block until a writer opens it. After 20 seconds
    // SIGALRM, whose default action ends the process, breaks such a wait; the destructor cancels
    // the alarm.
    OpenMustNotBlock() { ::alarm(20); }
    ~OpenMustNotBlock() { ::alarm(0); }
};

TEST_F(XmlFileTest, LinksOutAndSpecialFilesAreRefusedOnEveryPath) {
    vftest::TempFolder outside;
    outside.Write("secret.xml", "<L n=\"secret\"/>");
    outside.Write("dir/x.xml", "<L n=\"secret\"/>");
    Write("inside.xml", "<L n=\"inside\"/>");
    Write("late.xml", "<L n=\"late\"/>");
    ASSERT_EQ(::symlink(outside.File("secret.xml").c_str(), m_Folder.File("leak.xml").c_str()), 0);
    ASSERT_EQ(::symlink(outside.File("dir").c_str(), m_Folder.File("out").c_str()), 0);
    // This link stays inside the game folder and must keep working, which shows that links are
    // judged by their target and not refused as such.
    ASSERT_EQ(::symlink(m_Folder.File("inside.xml").c_str(), m_Folder.File("alias.xml").c_str()), 0);
    ASSERT_EQ(::mkfifo(m_Folder.File("pipe.xml").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(outside.File("secret.xml").c_str(), m_User.File("ulink.xml").c_str()), 0);
    ASSERT_EQ(::symlink(outside.File("dir").c_str(), m_User.File("uout").c_str()), 0);
    ASSERT_EQ(::mkfifo(m_User.File("upipe.xml").c_str(), 0600), 0);
    Build();
    // A file the scan took, replaced by a link out while the game runs.
    ASSERT_EQ(::unlink(m_Folder.File("late.xml").c_str()), 0);
    ASSERT_EQ(::symlink(outside.File("secret.xml").c_str(), m_Folder.File("late.xml").c_str()), 0);
    // Lives until the end of the test, so the 20 seconds cover the loads, the registrations and
    // the saves together.
    const OpenMustNotBlock guard;
    const struct {
        const char* what;
        std::string path;
        const char* loaded;
    } loads[] = {
        {"a link to a file outside", "leak.xml", "error: Failed to open file"},
        {"through a folder link outside", "out\\x.xml", "error: Failed to open file"},
        {"a link made after the build", "late.xml", "error: Failed to open file"},
        {"a named pipe", "pipe.xml", "error: Failed to open file"},
        {"a per-user link outside", m_User.File("ulink.xml"), "error: Failed to open file"},
        {"through a per-user folder link", m_User.File("uout/x.xml"), "error: Failed to open file"},
        {"a per-user named pipe", m_User.File("upipe.xml"), "error: Failed to open file"},
        {"a link inside the game folder", "alias.xml", "inside"},
    };
    for (const auto& c : loads)
        EXPECT_EQ(LoadedName(c.path), c.loaded) << c.what;
    // The XML loader is not the only way to a file: registering the name and reading its bytes
    // directly must refuse the same paths.
    for (const char* name : {"leak.xml", "out\\x.xml", "late.xml", "pipe.xml"}) {
        EXPECT_EQ(RegisterFile(name), -1) << name;
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(Sexy::GetFileSource().ReadAll(name, &bytes)) << name << " reaches the image loader";
    }
    TiXmlDocument doc;
    doc.Parse("<Save/>");
    for (const std::string& path : {std::string("out\\new.xml"), m_User.File("uout/new.xml")}) {
        EXPECT_FALSE(SaveXmlDocument(doc, path)) << path;
    }
    vf::DiskFileInfo info;
    // A refused save could still have created the file before failing, so the folder behind the
    // link is checked itself.
    EXPECT_FALSE(vf::StatDiskPath(outside.File("dir/new.xml"), &info)) << "nothing was written outside";
    // A named pipe is no file to replace either.
    EXPECT_FALSE(SaveXmlDocument(doc, "pipe.xml"));
    // The same document saves under an ordinary name, so the refusals above come from the paths
    // and not from its content.
    EXPECT_TRUE(SaveXmlDocument(doc, "saved.xml"));
}

TEST_F(XmlFileTest, SaveIsReadBackThroughTheTableInCrLf) {
    Write("screen/Keep/old.xml", "<old/>");
    Build();
    TiXmlDocument doc;
    doc.Parse("<Save><Item id=\"1\"/></Save>");
    // The folders are given in another letter case than on disk. The existing screen/Keep is used,
    // while the new file takes its name as given, New.xml.
    ASSERT_TRUE(SaveXmlDocument(doc, "SCREEN\\keep\\New.xml"));
    struct stat st;
    EXPECT_EQ(::stat(m_Folder.File("screen/Keep/New.xml").c_str(), &st), 0) << "existing folders are reused";
    std::string bytes;
    vf::ReadDiskFile(m_Folder.File("screen/Keep/New.xml"), &bytes);
    EXPECT_EQ(bytes, "<Save>\r\n    <Item id=\"1\" />\r\n</Save>\r\n");
    TiXmlDocument back;
    // There is no second Build(), so the saved file must be found by a table made before it
    // existed, and again in another letter case.
    ASSERT_TRUE(LoadXmlDocument(back, "screen\\keep\\new.xml"));
    EXPECT_STREQ(back.RootElement()->FirstChildElement("Item")->Attribute("id"), "1");
}

TEST_F(XmlFileTest, InterruptedSaveLeavesThePreviousFile) {
    Write("save.xml", "<Save version=\"1\"/>");
    // The callback returns false, which stops the replacement before the new text takes the place
    // of the old.
    EXPECT_FALSE(vf::WriteFileReplacing(m_Folder.File("save.xml"), "<Save version=\"2\"/>", [] { return false; }));
    std::string bytes;
    vf::ReadDiskFile(m_Folder.File("save.xml"), &bytes);
    EXPECT_EQ(bytes, "<Save version=\"1\"/>");
    size_t files = 0;
    // Each regular file adds one, so a leftover temporary file would make the count 2.
    for (const vf::DiskFolderItem& item : vf::ListDiskFolder(m_Folder.Path()))
        files += item.isFile;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST_F(XmlFileTest, AFailedSaveSaysWhyAndAStoppedOneKeepsTheOldFile) {
    Build();
    TiXmlDocument doc;
    doc.Parse("<Save version=\"2\"/>");
    const std::string path = Sexy::GetUserDataFolder() + "/Ann.xml";
    ASSERT_TRUE(SaveXmlDocument(doc, path));
    TiXmlDocument newer;
    newer.Parse("<Save version=\"3\"/>");
    std::string reason;
    int asked = 0;
    // The callback is the last question before the rename. Returning false must make the save fail
    // with that reason, and the count shows that it is asked exactly once.
    EXPECT_FALSE(SaveXmlDocument(newer, path, &reason, [&asked] {
        ++asked;
        return false;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(reason, "stopped before the rename");
    TiXmlDocument back;
    // The reload must still find version 2, as the stopped save carried version 3.
    ASSERT_TRUE(LoadXmlDocument(back, path));
    EXPECT_STREQ(back.RootElement()->Attribute("version"), "2");

    // The string is reused and still holds the earlier reason, which would satisfy the check for a
    // non-empty one.
    reason.clear();
    EXPECT_FALSE(SaveXmlDocument(newer, Sexy::GetUserDataFolder() + "/../Escaped.xml", &reason));
    EXPECT_FALSE(reason.empty());
    // Writing a file below Folder.xml makes that name a folder, so the save meets a target that
    // exists but cannot be replaced as a file.
    m_User.Write("Folder.xml/inside", "");
    reason.clear();
    EXPECT_FALSE(SaveXmlDocument(newer, Sexy::GetUserDataFolder() + "/Folder.xml", &reason));
    EXPECT_EQ(reason, "the target is not a regular file");
}

TEST_F(XmlFileTest, SaveInThePerUserFolderWorks) {
    Build();
    TiXmlDocument doc;
    doc.Parse("<Save player=\"Ann\"/>");
    const std::string path = Sexy::GetUserDataFolder() + "/Ann.xml";
    vf::DiskFileInfo info;
    ASSERT_TRUE(SaveXmlDocument(doc, path));
    TiXmlDocument back;
    ASSERT_TRUE(LoadXmlDocument(back, path));
    EXPECT_STREQ(back.RootElement()->Attribute("player"), "Ann");
    EXPECT_FALSE(SaveXmlDocument(doc, Sexy::GetUserDataFolder() + "/../Escaped.xml"));
    // An existing folder is reused in its own letter case, never doubled.
    m_User.Write("profiles/placeholder", "");
    ASSERT_TRUE(SaveXmlDocument(doc, Sexy::GetUserDataFolder() + "/Profiles/Ann.xml"));
    // The first check shows that the save went into the existing lower-case folder, the second
    // that no Profiles was made beside it. This needs a file system that distinguishes letter
    // case.
    EXPECT_TRUE(vf::StatDiskPath(m_User.File("profiles/Ann.xml"), &info));
    EXPECT_FALSE(vf::StatDiskPath(m_User.File("Profiles"), &info));
}

} // namespace
