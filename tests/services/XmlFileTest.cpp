#include "services/XmlFile.h"
#include "platform/Folders.h"
#include "tests/services/GameFolder.h"

#include <cstring>
#include <sys/stat.h>

namespace {

using vftest::kOlder;

class XmlFileTest : public vftest::GameFolderTest {
protected:
    void SetUp() override { Sexy::SetUserDataFolder(m_User.Path()); }
    void TearDown() override {
        Sexy::SetUserDataFolder("");
        GameFolderTest::TearDown();
    }
    vftest::TempFolder m_User;
};

TEST_F(XmlFileTest, LayoutPackedOnlyInAGroupFileLoads) {
    MakeGroup("data.grp", {{"SCREEN\\SCREEN_02\\ZOOM_1\\LAYOUT.XML", "<Layout name=\"zoom\"/>", kOlder}});
    Build();
    TiXmlDocument doc;
    ASSERT_TRUE(LoadXmlDocument(doc, "screen\\Screen_02\\zoom_1\\layout.xml")) << doc.ErrorDesc();
    EXPECT_STREQ(doc.RootElement()->Attribute("name"), "zoom");
    EXPECT_EQ(std::string(doc.Value()), "screen\\Screen_02\\zoom_1\\layout.xml");
    TiXmlDocument absolute;
    EXPECT_TRUE(LoadXmlDocument(absolute, m_Folder.File("screen/Screen_02/zoom_1/layout.xml")));
}

TEST_F(XmlFileTest, LineEndsAreNormalisedBeforeParsing) {
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {{"LF", "<a>\n<b>\n</a>"}, {"CR LF", "<a>\r\n<b>\r\n</a>"}, {"CR only", "<a>\r<b>\r</a>"}};
    for (const auto& c : cases) {
        TiXmlDocument doc;
        EXPECT_FALSE(LoadXmlFromBytes(doc, c.bytes, std::strlen(c.bytes))) << c.name;
        EXPECT_EQ(doc.ErrorRow(), 3) << c.name;
    }
    TiXmlDocument single;
    EXPECT_TRUE(LoadXmlFromBytes(single, "<one/>", 6));
}

TEST_F(XmlFileTest, MissingEmptyAndOutsideFilesFail) {
    Write("empty.xml", "");
    vftest::TempFolder outside;
    outside.Write("x.xml", "<x/>");
    Build();
    const struct {
        const char* name;
        std::string path;
        const char* error;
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

TEST_F(XmlFileTest, SaveIsReadBackThroughTheTableInCrLf) {
    Write("screen/Keep/old.xml", "<old/>");
    Build();
    TiXmlDocument doc;
    doc.Parse("<Save><Item id=\"1\"/></Save>");
    ASSERT_TRUE(SaveXmlDocument(doc, "SCREEN\\keep\\New.xml"));
    struct stat st;
    EXPECT_EQ(::stat(m_Folder.File("screen/Keep/New.xml").c_str(), &st), 0) << "existing folders are reused";
    std::string bytes;
    vf::ReadDiskFile(m_Folder.File("screen/Keep/New.xml"), &bytes);
    EXPECT_EQ(bytes, "<Save>\r\n    <Item id=\"1\" />\r\n</Save>\r\n");
    TiXmlDocument back;
    ASSERT_TRUE(LoadXmlDocument(back, "screen\\keep\\new.xml"));
    EXPECT_STREQ(back.RootElement()->FirstChildElement("Item")->Attribute("id"), "1");
}

TEST_F(XmlFileTest, InterruptedSaveLeavesThePreviousFile) {
    Write("save.xml", "<Save version=\"1\"/>");
    EXPECT_FALSE(vf::WriteFileReplacing(m_Folder.File("save.xml"), "<Save version=\"2\"/>", [] { return false; }));
    std::string bytes;
    vf::ReadDiskFile(m_Folder.File("save.xml"), &bytes);
    EXPECT_EQ(bytes, "<Save version=\"1\"/>");
    size_t files = 0;
    for (const vf::DiskFolderItem& item : vf::ListDiskFolder(m_Folder.Path()))
        files += item.isFile;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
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
    EXPECT_TRUE(vf::StatDiskPath(m_User.File("profiles/Ann.xml"), &info));
    EXPECT_FALSE(vf::StatDiskPath(m_User.File("Profiles"), &info));
}

} // namespace
