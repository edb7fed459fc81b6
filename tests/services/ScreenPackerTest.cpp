/*
 * Fills a "screen" folder with small pictures and text files, runs PackScreens and looks at the
 * packed folder it leaves. Pictures become a JPG, with a separate mask picture when a pixel is not
 * opaque, and other files are copied byte for byte; output names are in capitals. The input has to
 * be written before Build, and PackScreens runs after it.
 */
#include "services/ScreenPacker.h"
#include "platform/ImageLoader.h"
#include "tests/services/GameFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ScreenPackerTest : public vftest::GameFolderAsCurrentTest {
protected:
    void WritePicture(const std::string& rel, uint32_t firstPixel) {
        Sexy::MemoryImage image(3, 2);
        image.Clear(0xFF336699);
        // One pixel differs from the opaque fill, so its alpha alone decides whether the picture
        // needs a mask.
        image.SetPixel(0, 0, firstPixel);
        std::string png;
        ASSERT_TRUE(Sexy::EncodePNG(image, &png));
        Write(rel, png);
    }
    // The name is tested exactly as spelled, so the checks on capitals need a file system that
    // tells case apart.
    bool Exists(const std::string& rel) {
        struct stat st;
        return ::stat(m_Folder.File(rel).c_str(), &st) == 0;
    }
};

TEST_F(ScreenPackerTest, PacksPicturesMasksAndCopies) {
    WritePicture("screen/Screen_01/opaque.png", 0xFF000000);
    WritePicture("screen/Screen_01/shaded.png", 0xFE102030);
    Write("screen/Screen_01/layout.xml", "<Layout/>\r\n");
    Write("screen/top.txt", "top");
    Build();
    ASSERT_TRUE(PackScreens());
    EXPECT_TRUE(Exists("SCREEN_PACKED/SCREEN_01/OPAQUE.JPG"));
    EXPECT_FALSE(Exists("SCREEN_PACKED/SCREEN_01/OPAQUE_.PNG"));
    EXPECT_TRUE(Exists("SCREEN_PACKED/SCREEN_01/SHADED.JPG"));
    std::string bytes;
    ASSERT_TRUE(vf::ReadDiskFile(m_Folder.File("SCREEN_PACKED/SCREEN_01/SHADED_.PNG"), &bytes));
    std::unique_ptr<Sexy::MemoryImage> mask =
        Sexy::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "mask");
    ASSERT_NE(mask, nullptr);
    // The mask holds alpha as grey: 0xFE gives FEFEFE, full alpha gives white.
    EXPECT_EQ(mask->GetPixel(0, 0), 0xFFFEFEFEu);
    EXPECT_EQ(mask->GetPixel(2, 1), 0xFFFFFFFFu);
    ASSERT_TRUE(vf::ReadDiskFile(m_Folder.File("SCREEN_PACKED/SCREEN_01/LAYOUT.XML"), &bytes));
    EXPECT_EQ(bytes, "<Layout/>\r\n");
    EXPECT_TRUE(Exists("SCREEN_PACKED/TOP.TXT"));
}

TEST_F(ScreenPackerTest, ReusesAnExistingPackedFolderInOtherCase) {
    Write("Screen_Packed/old.txt", "old");
    Write("screen/a.txt", "a");
    Build();
    ASSERT_TRUE(PackScreens());
    EXPECT_TRUE(Exists("Screen_Packed/A.TXT"));
    EXPECT_FALSE(Exists("SCREEN_PACKED"));
}

TEST_F(ScreenPackerTest, UndecodablePictureIsReportedAndTheRestPacked) {
    Write("screen/broken.png", "not a png");
    Write("screen/z.xml", "<z/>");
    Build();
    // One bad picture makes the result false without ending the run.
    EXPECT_FALSE(PackScreens());
    EXPECT_FALSE(Exists("SCREEN_PACKED/BROKEN.JPG"));
    EXPECT_TRUE(Exists("SCREEN_PACKED/Z.XML"));
}

} // namespace
