// The video service on the clips generated from content/video/videos.txt: flat clips show
// one colour per frame (luma 40 + 3 k, U 160, V 96), so every test can tell which frame an
// image holds.

#include "platform/Debug.h"
#include "platform/Image.h"
#include "services/VideoDecoder.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Clip(const std::string& name) {
    std::ifstream in(std::string(VF_GAME_DIR "/video/") + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Convert(int luma, int cu, int cv) {
    const uint8_t y[4] = {uint8_t(luma), uint8_t(luma), uint8_t(luma), uint8_t(luma)};
    const uint8_t u = uint8_t(cu), v = uint8_t(cv);
    Sexy::MemoryImage image;
    image.LoadFromYuvFrame(2, 2, y, 2, &u, 1, &v, 1);
    return image.GetPixel(0, 0);
}

int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// The flat frame a pixel shows, -1 when it shows none.
int FrameOf(uint32_t pixel) {
    for (int k = 0; k < 60; ++k)
        if (ChannelDistance(pixel, Convert(40 + 3 * k, 160, 96)) <= 1)
            return k;
    return -1;
}

// The frame a whole image shows, -1 unless every pixel shows the same one.
int ImageFrame(const Sexy::MemoryImage& image) {
    const int k = FrameOf(image.GetPixel(0, 0));
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (FrameOf(image.GetPixel(x, y)) != k)
                return -1;
    return k;
}

bool gEditor = false;
bool EditorQuery() { return gEditor; }

class VideoDecoderTest : public ::testing::Test {
protected:
    VideoDecoderTest() { SetVideoEditorModeQuery(&EditorQuery); }
    ~VideoDecoderTest() override {
        SetVideoEditorModeQuery(nullptr);
        gEditor = false;
    }
    // Asks for frame n; the result, with the frame reached in out.
    int Get(kvVideoController* video, int n) {
        out = -2;
        return video->GetFrame(n, &image, nullptr, &out);
    }
    Sexy::MemoryImage image;
    int out = -2;
};

TEST_F(VideoDecoderTest, FramesInOrderDecodeOneEach) {
    kvTheoraVideoController video(Clip("flat.ogg"));
    kvVideoDecoder* decoder = video.GetDecoder();
    EXPECT_EQ(decoder->GetWidth(), 32);
    EXPECT_EQ(decoder->GetHeight(), 32);
    EXPECT_FLOAT_EQ(decoder->GetFps(), 25.0f);
    EXPECT_EQ(decoder->GetCurrentFrame(), -1);
    EXPECT_EQ(video.GetFrameCount(), -1);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Get(&video, n), 1);
        EXPECT_EQ(out, n);
        EXPECT_EQ(video.GetDecoder(), decoder);   // no rewind
        EXPECT_EQ(decoder->GetCurrentFrame(), n);
        EXPECT_EQ(image.GetWidth(), 32);
        EXPECT_EQ(ImageFrame(image), n);
        EXPECT_TRUE(image.IsOpaque());
    }
    // The same frame again converts it again without decoding.
    image.Clear(0);
    EXPECT_EQ(Get(&video, 2), 1);
    EXPECT_EQ(decoder->GetCurrentFrame(), 2);
    EXPECT_EQ(ImageFrame(image), 2);
}

TEST_F(VideoDecoderTest, ASkipIsClampedToTenOutsideTheEditor) {
    kvTheoraVideoController video(Clip("flat.ogg"));
    ASSERT_EQ(Get(&video, 0), 1);
    {
        Sexy::DebugCapture log;
        EXPECT_EQ(Get(&video, 50), 0);
        EXPECT_TRUE(log.Contains("ogg skip = 50\n")) << log.Text();
    }
    EXPECT_EQ(out, 10);
    EXPECT_EQ(ImageFrame(image), 10);
    // Asked again, it catches up ten at a time.
    Sexy::DebugCapture quiet;
    EXPECT_EQ(Get(&video, 50), 0);
    EXPECT_EQ(out, 20);
    // The editor decodes the whole way at once.
    gEditor = true;
    EXPECT_EQ(Get(&video, 50), 1);
    EXPECT_EQ(out, 50);
    EXPECT_EQ(ImageFrame(image), 50);
}

TEST_F(VideoDecoderTest, AnEarlierFrameRewinds) {
    gEditor = true;
    kvTheoraVideoController video(Clip("flat.ogg"));
    ASSERT_EQ(Get(&video, 20), 1);
    ASSERT_EQ(ImageFrame(image), 20);
    EXPECT_EQ(Get(&video, 5), 1);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(video.GetDecoder()->GetCurrentFrame(), 5);
    EXPECT_EQ(ImageFrame(image), 5);
}

TEST_F(VideoDecoderTest, TheEndIsFoundOnceAndThenKnown) {
    gEditor = true;
    kvTheoraVideoController video(Clip("flat.ogg"));
    ASSERT_EQ(Get(&video, 59), 1);
    EXPECT_EQ(Get(&video, 60), -1);
    EXPECT_EQ(out, 59);
    EXPECT_EQ(video.GetFrameCount(), 60);
    EXPECT_EQ(ImageFrame(image), 59);   // the image keeps the last frame
    EXPECT_EQ(Get(&video, 60), -1);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(Get(&video, 500), -1);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(video.GetDecoder()->GetCurrentFrame(), 59);
    // Overshooting from the start: the last frame reached is the last one.
    kvTheoraVideoController fresh(Clip("flat.ogg"));
    EXPECT_EQ(Get(&fresh, 80), -1);
    EXPECT_EQ(out, 59);
    EXPECT_EQ(ImageFrame(image), 59);
}

TEST_F(VideoDecoderTest, NoFrameDecodesNothing) {
    kvTheoraVideoController video(Clip("flat.ogg"));
    image.Create(32, 32);
    image.Clear(0x12345678u);
    // Before any frame is decoded there is nothing to convert.
    EXPECT_EQ(video.GetDecoder()->DecodeFrames(0, &image, nullptr), 0);
    EXPECT_EQ(image.GetPixel(0, 0), 0x12345678u);
    ASSERT_EQ(Get(&video, 3), 1);
    image.Clear(0x12345678u);
    // Frame -1 and anything below it mean no frame: nothing rewinds or decodes.
    for (int n : {-1, -2, -1000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Get(&video, n), 1);
        EXPECT_EQ(out, -1);
        EXPECT_EQ(video.GetDecoder()->GetCurrentFrame(), 3);
        EXPECT_EQ(image.GetPixel(0, 0), 0x12345678u);
    }
}

TEST_F(VideoDecoderTest, TheTheoraStreamPlaysBehindAVorbisStream) {
    const std::vector<uint8_t> bytes = Clip("vorbis_first.ogg");
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::copy(bytes.begin(), bytes.end(), ogg_sync_buffer(&sync, long(bytes.size())));
    ogg_sync_wrote(&sync, long(bytes.size()));
    ogg_page page;
    ASSERT_EQ(ogg_sync_pageout(&sync, &page), 1);
    ASSERT_GE(page.body_len, 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(page.body) + 1, 6), "vorbis");   // Vorbis comes first
    ogg_sync_clear(&sync);

    kvTheoraVideoController video(bytes);
    for (int n = 0; n < 12; ++n) {
        ASSERT_EQ(Get(&video, n), 1) << n;
        EXPECT_EQ(ImageFrame(image), n);
    }
    EXPECT_EQ(Get(&video, 12), -1);
    EXPECT_EQ(video.GetFrameCount(), 12);
}

TEST_F(VideoDecoderTest, ThePictureLiesAtItsOffsetFromTheTop) {
    // A 32 x 24 picture at (8, 8) in a 48 x 32 frame, so 8 rows of padding above it and none
    // below; the padding is dark magenta and the picture's top 8 rows are white. Read from the
    // wrong origin, the image would begin with padding and show no white.
    kvTheoraVideoController video(Clip("offset.ogg"));
    kvVideoDecoder* decoder = video.GetDecoder();
    EXPECT_EQ(decoder->GetWidth(), 32);
    EXPECT_EQ(decoder->GetHeight(), 24);
    EXPECT_EQ(decoder->GetPictureOffsetX(), 8);
    EXPECT_EQ(decoder->GetPictureOffsetY(), 8);
    ASSERT_EQ(Get(&video, 4), 1);
    ASSERT_EQ(image.GetWidth(), 32);
    ASSERT_EQ(image.GetHeight(), 24);
    // Within the encoder's rounding, away from the edge between the two.
    const uint32_t white = Convert(235, 128, 128), frameColour = Convert(40 + 3 * 4, 160, 96);
    for (int x = 0; x < 32; ++x) {
        SCOPED_TRACE(x);
        for (int y = 0; y < 7; ++y)
            EXPECT_LE(ChannelDistance(image.GetPixel(x, y), white), 8) << "row " << y;
        for (int y = 9; y < 24; ++y)
            EXPECT_LE(ChannelDistance(image.GetPixel(x, y), frameColour), 8) << "row " << y;
    }
}

TEST_F(VideoDecoderTest, KeyedAndSplitAlphaFrames) {
    kvTheoraVideoController video(Clip("keyed.ogg"));
    ChromaKeyParams green;
    green.keyR = 0;
    green.keyG = 255;
    green.keyB = 0;
    green.keyA = 255;
    int frame = -2;
    ASSERT_EQ(video.GetFrame(0, &image, &green, &frame), 1);
    EXPECT_FALSE(image.IsOpaque());
    EXPECT_EQ(image.GetPixel(1, 1) >> 24, 0u);     // green background
    EXPECT_EQ(image.GetPixel(30, 30) >> 24, 0u);
    EXPECT_GE(image.GetPixel(16, 16) >> 24, 250u); // the square in the middle
    EXPECT_EQ(FrameOf(image.GetPixel(16, 16) | 0xFF000000u), 0);
    // Without a record the same frame is converted opaque, without decoding.
    ASSERT_EQ(video.GetFrame(0, &image, nullptr, &frame), 1);
    EXPECT_EQ(image.GetPixel(1, 1) >> 24, 255u);
    EXPECT_EQ(video.GetDecoder()->GetCurrentFrame(), 0);
    // A split-alpha record makes a picture of half the width.
    ChromaKeyParams split;
    split.splitAlpha = 1;
    ASSERT_EQ(video.GetFrame(0, &image, &split, &frame), 1);
    EXPECT_EQ(image.GetWidth(), 16);
}

// The bytes of a clip with bytes of one page's body changed (its checksum made good again,
// so that the change reaches the decoder).
std::vector<uint8_t> WithPageBytes(const std::vector<uint8_t>& bytes, int pageIndex, long offset,
                                   const std::vector<uint8_t>& replacement) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::copy(bytes.begin(), bytes.end(), ogg_sync_buffer(&sync, long(bytes.size())));
    ogg_sync_wrote(&sync, long(bytes.size()));
    std::vector<uint8_t> result;
    ogg_page page;
    for (int index = 0; ogg_sync_pageout(&sync, &page) == 1; ++index) {
        if (index == pageIndex) {
            std::copy(replacement.begin(), replacement.end(), page.body + offset);
            ogg_page_checksum_set(&page);
        }
        result.insert(result.end(), page.header, page.header + page.header_len);
        result.insert(result.end(), page.body, page.body + page.body_len);
    }
    ogg_sync_clear(&sync);
    return result;
}

TEST_F(VideoDecoderTest, UnplayableFilesAreRefusedWithTheirReason) {
    const std::vector<uint8_t> flat = Clip("flat.ogg");
    ASSERT_GT(flat.size(), 1000u);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* text;
        const char* line;   // the log line that explains it, if any
    } cases[] = {
        {"odd picture width", Clip("odd_width.ogg"), "The decoder doesn't support odd picture size or offset.",
         nullptr},
        {"4:4:4 pixels", Clip("yuv444.ogg"), "The decoder supports only 4:2:0 pixel format.",
         "kvVideoDecoder: the stream's pixel format is 4:4:4; only 4:2:0 is played\n"},
        {"not an Ogg file", std::vector<uint8_t>(5000, 'x'), "No Theora stream found in Ogg file", nullptr},
        {"empty", {}, "No Theora stream found in Ogg file", nullptr},
        {"cut off in the headers", std::vector<uint8_t>(flat.begin(), flat.begin() + 100),
         "End of file reached while searching for Theora headers.", nullptr},
        // The page after the first begins with the comment header: not a header type.
        {"a corrupt header", WithPageBytes(flat, 1, 0, {0x85}), "Error parsing Theora stream headers; corrupt stream?",
         nullptr},
        // The identification header's frame width in macroblocks: 257, which is 4112 pixels.
        {"a frame too large", WithPageBytes(flat, 0, 10, {0x01, 0x01}), "The video frame is too large.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sexy::DebugCapture log;
        std::string thrown;
        try {
            OpenTheoraVideo(c.bytes);
        } catch (const char* text) {
            thrown = text;
        }
        EXPECT_EQ(thrown, c.text);
        if (c.line) {
            EXPECT_TRUE(log.Contains(c.line)) << log.Text();
        }
    }
}

TEST_F(VideoDecoderTest, ACutOffFileEndsWhereItsBytesEnd) {
    // The first half of the benchmark clip plays its complete pages, then ends.
    std::vector<uint8_t> bytes = Clip("texture_1024.ogg");
    bytes.resize(bytes.size() / 2);
    gEditor = true;
    kvTheoraVideoController video(bytes);
    EXPECT_EQ(Get(&video, 59), -1);
    EXPECT_GT(out, 10);
    EXPECT_LT(out, 50);
    EXPECT_EQ(video.GetFrameCount(), out + 1);
    EXPECT_EQ(image.GetWidth(), 1024);
    // Cut off after its headers, a clip has no frames at all.
    bytes = Clip("flat.ogg");
    const std::string text(bytes.begin(), bytes.end());
    bytes.resize(text.rfind("OggS") + 100);   // into the one page of frames
    kvTheoraVideoController empty(bytes);
    image.Clear(0x12345678u);
    EXPECT_EQ(Get(&empty, 0), -1);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(empty.GetFrameCount(), 0);
    EXPECT_EQ(image.GetPixel(0, 0), 0x12345678u);
}

} // namespace
