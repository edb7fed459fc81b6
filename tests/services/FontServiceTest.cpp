/*
 * Checks how a font path is redirected into a numbered language folder and how a font is then
 * loaded from that folder. The first test compares path strings only. The second writes a
 * descriptor and its atlas image into a temporary folder and loads them through the global file
 * source, which has to be set before the loads and cleared again afterwards.
 */
#include "platform/Debug.h"
#include "platform/FileSource.h"
#include "platform/ImageFont.h"
#include "platform/ImageLoader.h"
#include "services/FontService.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFont.h"

#include <gtest/gtest.h>

TEST(FontServiceTest, RedirectsFontPathsIntoTheLanguageFolder) {
    struct Case {
        const char* name;
        const char* path;
        int language;
        const char* redirected;
    } cases[] = {
        {"English, upper-case folder", "FONTS\\DaisyRegular12.txt", 0, "fonts\\LANG0\\daisyregular12.txt"},
        {"Russian", "fonts\\DaisyRegular12.txt", 1, "fonts\\LANG1\\daisyregular12.txt"},
        {"two digits", "fonts\\a.txt", 10, "fonts\\LANG10\\a.txt"},
        {"sub-folders stay", "fonts\\Menu\\Big.txt", 12, "fonts\\LANG12\\menu\\big.txt"},
        {"no fonts folder", "data\\Other.txt", 3, "data\\other.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RedirectFontPath(c.path, c.language), c.redirected) << c.name;
}

TEST(FontServiceTest, LoadsFromTheLanguageFolderWithTheLanguagesTextMode) {
    vftest::TempFolder folder;
    // Only language 6 gets files, so the load for language 0 below finds nothing in its own
    // folder.
    folder.Write("fonts/LANG6/test.txt", vftest::FixedTestFontDescriptor());
    std::string png;
    ASSERT_TRUE(Sexy::EncodePNG(*vftest::FixedTestFontAtlas(), &png));
    folder.Write("fonts/LANG6/block.png", png);
    Sexy::FolderFileSource source(folder.Path());
    Sexy::SetFileSource(&source);
    auto japanese = LoadLanguageFont("Fonts\\Test.txt", 6);
    Sexy::DebugCapture log;
    auto english = LoadLanguageFont("Fonts\\Test.txt", 0);
    // The source is a local object, so the global pointer is cleared before the assertions, which
    // can leave the test early.
    Sexy::SetFileSource(nullptr);
    ASSERT_TRUE(japanese && japanese->IsLoaded());
    EXPECT_TRUE(static_cast<Sexy::ImageFont*>(japanese.get())->GetUtf8Text());
    // These three bytes are a single character in UTF-8.
    EXPECT_EQ(japanese->MeasureString("\xE3\x81\x82"), 4);
    ASSERT_TRUE(english) << "a font that cannot be loaded is still a font";
    EXPECT_FALSE(english->IsLoaded()) << "no fallback to another language's folder";
    EXPECT_TRUE(log.Contains("fonts\\LANG0\\test.txt")) << log.Text();
}
