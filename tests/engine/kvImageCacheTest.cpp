#include "engine/kvGameLinks.h"
#include "engine/kvImageCache.h"
#include "platform/ImageFont.h"
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/Folders.h"
#include "platform/ImageLoader.h"
#include "services/FileTable.h"
#include "services/GroupFile.h"
#include "services/TextUtils.h"
#include "tests/engine/BitmapTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class ImageCacheTest : public ::testing::Test {
protected:
    ImageCacheTest() {
        Sexy::SetClock(&m_Clock);
        StartGameClock();
        Sexy::SetFileSource(&m_Files);
        SetVideoOpener(&bmtest::OpenFakeVideo);
        SetCurrentGameState(0);
    }
    ~ImageCacheTest() override {
        SetVideoOpener(nullptr);
        bmtest::NextVideo().reset();
        Sexy::SetFileSource(nullptr);
        Sexy::SetClock(nullptr);
        SetCurrentGameState(0);
    }
    Sexy::FakeClock m_Clock;
    bmtest::MemoryPictureSource m_Files;
};

TEST_F(ImageCacheTest, ProbesExtensionsAndStoresUnderTheAskedName) {
    m_Files.PutSolid("screen\\rock.png", 4, 4, 0xFF00FF00u);
    kvImageCache cache{std::string()};
    Sexy::MemoryImage* rock = cache.GetImage("Screen\\Rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(cache.GetImage("screen\\rock"), rock);
    // Found by the probe: the stored key "screen\rock" is tried with ".png" only for lookups.
    Sexy::MemoryImage* withExtension = cache.GetImage("screen\\rock.png");
    EXPECT_NE(withExtension, nullptr);
    EXPECT_EQ(cache.GetEntries().size(), 2u);
    EXPECT_EQ(cache.GetEntries().count("screen\\rock"), 1u);
    EXPECT_EQ(cache.GetEntries().count("screen\\rock.png"), 1u);
    ASSERT_NE(cache.GetHitMask("screen\\rock"), nullptr);
    EXPECT_EQ(cache.GetHitMask("screen\\rock")->GetWidth(), 4);
}

TEST_F(ImageCacheTest, AFailedNameCostsNoProbeUntilItCanHaveChanged) {
    m_Files.PutBytes("broken.png", "not a picture");
    kvImageCache cache{std::string()};
    for (const char* name : {"gone", "broken"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cache.GetImage(name), nullptr);
        EXPECT_EQ(cache.GetHitMask(name), nullptr);
    }
    EXPECT_TRUE(cache.GetEntries().empty());
    // Later draws of either name neither probe nor read nor decode ...
    const int probes = m_Files.m_iProbes;
    m_Clock.AdvanceMs(kvImageCache::RELOAD_QUIET_MS - 1);
    EXPECT_EQ(cache.GetImage("gone"), nullptr);
    EXPECT_EQ(cache.GetImage("Broken"), nullptr);
    EXPECT_EQ(cache.GetHitMask("gone"), nullptr);
    EXPECT_EQ(m_Files.m_iProbes, probes);
    // ... but with no watcher to report it, a picture that appears is found after the quiet time.
    m_Files.PutSolid("gone.jpg", 2, 2, 0xFFFFFFFFu);
    m_Files.PutSolid("broken.png", 2, 2, 0xFFFFFFFFu);
    m_Clock.AdvanceMs(1);
    EXPECT_NE(cache.GetImage("gone"), nullptr);
    EXPECT_NE(cache.GetHitMask("broken"), nullptr);
    EXPECT_EQ(cache.GetImage(""), nullptr);
    EXPECT_EQ(cache.GetHitMask(""), nullptr);
}

TEST_F(ImageCacheTest, AnotherFileSourceRetriesAFailedNameAtOnce) {
    kvImageCache cache{std::string()};
    EXPECT_EQ(cache.GetImage("late"), nullptr);
    bmtest::MemoryPictureSource other;
    other.PutSolid("late.png", 2, 2, 0xFFFFFFFFu);
    Sexy::SetFileSource(&other);
    EXPECT_NE(cache.GetImage("late"), nullptr);
    Sexy::SetFileSource(&m_Files);
}

TEST_F(ImageCacheTest, EvictsTheOldestEntryOfAnotherStateFirst) {
    // 512 x 256 pictures are estimated at 1 MB each.
    for (const char* name : {"a", "b", "c", "d"})
        m_Files.PutSolid(name, 512, 256, 0xFF000000u);
    kvImageCache cache{std::string()};
    cache.SetMemoryLimitMB(2);
    SetCurrentGameState(1);
    cache.GetImage("b");
    m_Clock.AdvanceSeconds(1);
    cache.GetImage("a");
    SetCurrentGameState(2);
    m_Clock.AdvanceSeconds(1);
    cache.GetImage("c");
    cache.GetImage("d");
    EXPECT_EQ(cache.EstimateMemoryMB(), 4);
    cache.EvictImages();
    EXPECT_EQ(cache.GetEntries().count("b"), 0u);
    EXPECT_EQ(cache.GetEntries().count("a"), 0u);
    EXPECT_EQ(cache.GetEntries().count("c"), 1u);
    EXPECT_EQ(cache.GetEntries().count("d"), 1u);
    // Everything left belongs to the current state and stays, whatever the total.
    cache.SetMemoryLimitMB(0);
    cache.EvictImages();
    EXPECT_EQ(cache.GetEntries().size(), 2u);
    cache.EraseImage("C");
    EXPECT_EQ(cache.GetEntries().size(), 1u);
}

TEST_F(ImageCacheTest, VideoOfUnknownLengthDoesNotLowerTheEstimate) {
    m_Files.PutBytes("clip.ogg", "ogg");
    m_Files.PutSolid("still", 512, 256, 0xFF000000u);
    bmtest::NextVideo() = std::make_unique<bmtest::FakeVideo>(100000, 1024, 512);
    kvImageCache cache{std::string()};
    ASSERT_NE(cache.GetImage("clip.ogg"), nullptr);
    cache.GetImage("still");
    // 1024 x 512 x 8 = 4 MB for the frame image, the video itself counted as no frames yet.
    EXPECT_EQ(cache.EstimateMemoryMB(), 5);
    // A long video of known length: 512 x 100000 x 1024 x 4 / 5 bytes, beyond 32 bits.
    cache.GetVideoController("clip.ogg");
    static_cast<bmtest::FakeVideo*>(cache.GetVideoController("clip.ogg"))->m_iKnownCount = 100000;
    EXPECT_EQ(cache.EstimateMemoryMB(), 5 + 40000);
}

TEST_F(ImageCacheTest, AVideoCountsTheFileBytesItHolds) {
    m_Files.PutBytes("long.ogg", std::string(3 * 1048576, 'x'));
    bmtest::NextVideo() = std::make_unique<bmtest::FakeVideo>(10, 16, 16);
    kvImageCache cache{std::string()};
    ASSERT_NE(cache.GetImage("long.ogg"), nullptr);
    EXPECT_EQ(cache.EstimateMemoryMB(), 3);
}

TEST_F(ImageCacheTest, AHitMaskAskedFirstDoesNotKeepAVideoFromOpening) {
    m_Files.PutBytes("clip.ogg", "ogg");
    bmtest::NextVideo() = std::make_unique<bmtest::FakeVideo>(10, 8, 8);
    kvImageCache cache{std::string()};
    // The picture loader cannot read a video, and remembers that ...
    EXPECT_EQ(cache.GetHitMask("clip.ogg"), nullptr);
    EXPECT_EQ(cache.GetHitMask("clip.ogg"), nullptr);
    // ... but the video loader has not failed yet.
    ASSERT_NE(cache.GetImage("clip.ogg", 0), nullptr);
    ASSERT_NE(cache.GetHitMask("clip.ogg"), nullptr);
    EXPECT_TRUE(cache.GetHitMask("clip.ogg")->IsSet(7, 7));
}

TEST_F(ImageCacheTest, VideoFramesAreClampedAndNotDecodedTwice) {
    m_Files.PutBytes("intro.ogg", "ogg");
    bmtest::NextVideo() = std::make_unique<bmtest::FakeVideo>(100, 8, 4);
    kvImageCache cache{std::string()};
    Sexy::MemoryImage* image = cache.GetImage("Intro.ogg", 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 8);
    EXPECT_EQ(image->GetPixel(0, 0), 0xFFFFFFFFu);
    auto* video = static_cast<bmtest::FakeVideo*>(cache.GetVideoController("intro.ogg"));
    ASSERT_NE(video, nullptr);
    const int requests = video->m_iRequests;
    cache.GetImage("intro.ogg", 0);
    EXPECT_EQ(video->m_iRequests, requests);
    // A changed keying request converts the frame again.
    ChromaKeyParams key;
    key.keyA = 255;
    cache.GetImage("intro.ogg", 0, &key);
    EXPECT_EQ(video->m_iRequests, requests + 1);
    cache.GetImage("intro.ogg", 0, &key);
    EXPECT_EQ(video->m_iRequests, requests + 1);
    // Frames below -1 are no frame, as -1 is: the image as it stands.
    EXPECT_EQ(cache.GetImage("intro.ogg", -7, &key), image);
    EXPECT_EQ(video->m_iRequests, requests + 1);
    video->m_iKnownCount = 100;
    cache.GetImage("intro.ogg", 500, &key);
    EXPECT_EQ(video->m_iCurrent, 10);   // asked for 99, reached 10 (at most 10 a request)
    EXPECT_EQ(cache.GetVideoCatchUpCount(), 1);
    EXPECT_NE(cache.GetHitMask("intro.ogg"), nullptr);
    EXPECT_TRUE(cache.GetHitMask("intro.ogg")->IsSet(3, 3));
}

TEST_F(ImageCacheTest, UnplayableOrUnreadableVideosAreMissingAndSaySo) {
    m_Files.PutBytes("bad.ogg", "not a video");
    m_Files.PutBytes("locked.ogg", "ogg");
    m_Files.m_Unreadable.insert("LOCKED.OGG");
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        // The opener throws the decoder's reason.
        {"bad.ogg", "kvImageCache: bad.ogg is not a playable video: No Theora stream found in Ogg file\n"},
        {"absent.ogg", "kvImageCache: video absent.ogg not found\n"},
        {"locked.ogg", "kvImageCache: video locked.ogg could not be read\n"},
    };
    kvImageCache cache{std::string()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sexy::DebugCapture log;
        EXPECT_EQ(cache.GetImage(c.name, 0), nullptr);
        EXPECT_TRUE(log.Contains(c.line)) << log.Text();
    }
    EXPECT_TRUE(cache.GetEntries().empty());
}

TEST_F(ImageCacheTest, FontsAreKeptByTheirNameAsWritten) {
    int loads = 0;
    kvImageCache::SetFontLoader([&](const std::string&) {
        ++loads;
        return std::make_shared<Sexy::ImageFont>();
    });
    {
        kvImageCache cache{std::string()};
        Sexy::Font* a = cache.GetFont("fonts\\Main.txt");
        EXPECT_EQ(cache.GetFont("fonts\\Main.txt"), a);
        EXPECT_NE(cache.GetFont("FONTS\\main.txt"), a);
        EXPECT_EQ(loads, 2);
    }
    kvImageCache::SetFontLoader(nullptr);
}

TEST_F(ImageCacheTest, AFontThatFailsToLoadIsAskedForOnceAndSaysSo) {
    int loads = 0;
    kvImageCache::SetFontLoader([&](const std::string&) {
        ++loads;
        return std::shared_ptr<Sexy::Font>();
    });
    {
        kvImageCache cache{std::string()};
        Sexy::Font* font = cache.GetFont("fonts\\missing.txt");
        ASSERT_NE(font, nullptr);
        EXPECT_FALSE(font->IsLoaded());
        EXPECT_EQ(font->MeasureString("abc"), 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(cache.GetFont("fonts\\missing.txt"), font);
        EXPECT_EQ(loads, 1);
    }
    kvImageCache::SetFontLoader(nullptr);
}

TEST_F(ImageCacheTest, ReloadsEntriesWhoseKeyExtendsToAChangedFile) {
    for (const char* name : {"screen\\a.png", "screen\\ab.png", "screen\\a.png.png"})
        m_Files.PutSolid(name, 2, 2, 0xFF000000u);
    m_Files.PutSolid("screen\\a_.png", 2, 2, 0xFFFFFFFFu);   // an opaque alpha partner
    kvImageCache cache{std::string()};
    Sexy::MemoryImage* a = cache.GetImage("screen\\a");
    Sexy::MemoryImage* ab = cache.GetImage("screen\\ab");
    Sexy::MemoryImage* withExtension = cache.GetImage("screen\\a.png");
    m_Files.PutSolid("screen\\a.png", 2, 2, 0xFFFFFFFFu);
    m_Files.PutSolid("screen\\ab.png", 2, 2, 0xFFFFFFFFu);
    cache.NoteChangedFile("SCREEN\\A.PNG");
    // Nothing happens until 2 s have passed without a further change.
    m_Clock.AdvanceMs(1999);
    EXPECT_EQ(cache.GetImage("screen\\a")->GetPixel(0, 0), 0xFF000000u);
    m_Clock.AdvanceMs(1);
    EXPECT_EQ(cache.GetImage("screen\\a")->GetPixel(0, 0), 0xFFFFFFFFu);
    // SCREEN\A.PNG does not begin with SCREEN\AB.
    EXPECT_EQ(cache.GetImage("screen\\ab")->GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(cache.GetImage("screen\\a.png"), withExtension);
    EXPECT_EQ(withExtension->GetPixel(0, 0), 0xFF000000u);
    // The alpha partner of a picture reloads it too.
    const int partnerReads = m_Files.Reads("screen\\a_.png");
    cache.NoteChangedFile("SCREEN\\A_.PNG");
    m_Clock.AdvanceMs(2000);
    EXPECT_NE(cache.GetImage("screen\\a"), nullptr);
    EXPECT_EQ(m_Files.Reads("screen\\a_.png"), partnerReads + 1);
    (void)a;
    (void)ab;
}

std::string PngOf(int width, int height, uint32_t colour, bool noisy = false) {
    Sexy::MemoryImage image(width, height);
    image.Clear(colour);
    // Noise makes the file large, so that a rewrite with a plain picture shrinks it.
    for (int y = 0; noisy && y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, colour ^ (uint32_t(x * 2654435761u + y * 40503u) & 0x00FFFFFFu));
    std::string bytes;
    Sexy::EncodePNG(image, &bytes);
    return bytes;
}

TEST_F(ImageCacheTest, PicturesChangedOrAddedWhileTheGameRunsAreShownThroughTheFileTable) {
    // The game's own configuration: the file table is the image source and the watcher runs.
    vftest::TempFolder folder;
    const std::string black = PngOf(2, 2, 0xFF000000u);
    folder.Write("pics/grows.png", black);
    folder.Write("pics/shrinks.png", PngOf(32, 32, 0xFF000000u, true));
    vftest::TempFolder staging;
    staging.Write("packed", black);
    ASSERT_TRUE(WriteGroupFile(folder.File("data.grp"), staging.Path(),
                               {GroupSource{"PICS\\PACKED.PNG", "packed", uint32_t(black.size()), 1}}));
    ASSERT_TRUE(BuildFileTable(folder.Path()));
    kvImageCache cache{folder.Path()};
    ASSERT_TRUE(cache.IsWatching());
    for (const char* name : {"pics\\grows", "pics\\shrinks", "pics\\packed"})
        ASSERT_EQ(cache.GetImage(name)->GetPixel(0, 0), 0xFF000000u) << name;
    EXPECT_EQ(cache.GetImage("pics\\late"), nullptr);
    const struct {
        const char* name;
        const char* file;
        int width;
    } cases[] = {
        {"pics\\grows", "pics/grows.png", 24},     // a larger file than the table saw
        {"pics\\shrinks", "pics/shrinks.png", 1},  // a smaller one
        {"pics\\packed", "pics/packed.png", 3},    // a loose copy newer than the packed one
        {"pics\\late", "pics/late.png", 5},        // a picture that was not there
    };
    for (const auto& c : cases)
        folder.Write(c.file, PngOf(c.width, c.width, 0xFFFFFFFFu, true));
    // Wait for the watcher thread to report the changes (an event, not a time).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto reported = [&] {
        for (const auto& c : cases) {
            if (!cache.HasPendingChange(ToUpperAscii(c.name) + ".PNG"))
                return false;
        }
        return true;
    };
    while (!reported() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(reported());
    // One write raises several events, and a late one restarts the quiet time: keep giving
    // the cache 2 s of quiet until the events have stopped coming.
    const auto shown = [&](const char* name, int width) {
        const Sexy::MemoryImage* image = cache.GetImage(name);
        return image != nullptr && image->GetWidth() == width && (image->GetPixel(0, 0) & 0xFF000000u) != 0;
    };
    const auto allShown = [&] {
        for (const auto& c : cases) {
            if (!shown(c.name, c.width))
                return false;
        }
        return true;
    };
    while (!allShown() && std::chrono::steady_clock::now() < deadline)
        m_Clock.AdvanceMs(2000);
    for (const auto& c : cases)
        EXPECT_TRUE(shown(c.name, c.width)) << c.name;
    FreeFileTable();
    Sexy::SetFileSource(&m_Files);
}

} // namespace
