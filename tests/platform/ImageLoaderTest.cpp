/*
 * Tests picture decoding at two levels. The ImageCodec tests work on bytes in memory: they encode
 * with the platform's own functions, or with libpng and libjpeg directly for other stored formats,
 * then decode and compare pixels. The ImageFiles tests write files to a temporary folder and call
 * LoadImage by name, which adds the search for a file, the underscore partner that supplies alpha,
 * and the log. Failure tests also count log lines, so a DebugCapture must be in place before the
 * call under test.
 */
#include "platform/Debug.h"
#include "platform/FileSource.h"
#include "platform/ImageLoader.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

using namespace Sexy;

namespace {

// Pixels are ARGB values, row by row from the top. The list must not hold more than width * height
// of them, because std::copy does not check the size of the target.
MemoryImage MakeImage(int width, int height, std::initializer_list<uint32_t> pixels) {
    MemoryImage image(width, height);
    std::copy(pixels.begin(), pixels.end(), image.GetBits());
    return image;
}

MemoryImage Solid(int width, int height, uint32_t argb) {
    MemoryImage image(width, height);
    image.Clear(argb);
    return image;
}

std::string Png(const MemoryImage& image) {
    std::string bytes;
    EXPECT_TRUE(EncodePNG(image, &bytes));
    return bytes;
}

std::string Jpeg(const MemoryImage& image, int quality = 95) {
    std::string bytes;
    EXPECT_TRUE(EncodeJPEG(image, &bytes, quality));
    return bytes;
}

std::unique_ptr<MemoryImage> Decode(const std::string& bytes, const std::string& name = "test") {
    return DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name);
}

// A PNG in exactly the stored format given, made with libpng itself.
struct RawPng {
    int width;
    int height;
    int colorType;
    int bitDepth;
    bool interlaced;
    // Rows hold bytes as the format stores them: low-depth pixels are packed with the first in the
    // high bits, and 16-bit samples have the high byte first. A row must be complete, because
    // libpng reads by width and depth, not by the vector's size.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> palette;
    // May be shorter than the palette: entries past its end are opaque.
    std::vector<uint8_t> paletteAlpha;
};

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// libpng replaces a null flush function with its own, which takes the I/O pointer for a FILE. Here
// that pointer is a std::string, so an empty function is passed.
void FlushNothing(png_structp) {}

std::string WriteRawPng(const RawPng& raw) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendPngBytes, FlushNothing);
    png_set_IHDR(png, info, png_uint_32(raw.width), png_uint_32(raw.height), raw.bitDepth, raw.colorType,
                 raw.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alpha have to be set before png_write_info, which writes the chunks that
    // come ahead of the image data.
    if (!raw.palette.empty())
        png_set_PLTE(png, info, raw.palette.data(), int(raw.palette.size()));
    if (!raw.paletteAlpha.empty())
        png_set_tRNS(png, info, raw.paletteAlpha.data(), int(raw.paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& row : raw.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A chunk is length, type, data and CRC, with both numbers big-endian. The length counts the data
// alone, while the CRC also covers the type.
std::string PngChunk(const char* type, const std::string& data) {
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    const std::string typeAndData = type + data;
    const uint32_t crc = uint32_t(
        crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), uInt(typeAndData.size())));
    return be32(uint32_t(data.size())) + typeAndData + be32(crc);
}

// A valid header announcing a picture far too large to allocate, then the first image chunk.
std::string HugePngHeader() {
    // The length 13 is given because the zero bytes would end a plain C string. Width and height
    // are both 0xC350 = 50000, which makes 2.5 billion pixels. PngChunk adds correct CRCs, so the
    // checksum is no reason to reject the header.
    const std::string ihdr = std::string("\x00\x00\xC3\x50\x00\x00\xC3\x50\x08\x02\x00\x00\x00", 13);
    return std::string("\x89PNG\r\n\x1A\n") + PngChunk("IHDR", ihdr) + PngChunk("IDAT", "x");
}

// A JPEG with libjpeg's options that our encoder does not use.
std::string WriteGreyJpeg(int width, int height, bool progressive) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // A null buffer makes libjpeg allocate one with malloc, and both variables have their final
    // values only after jpeg_finish_compress. The bytes are therefore copied after that call, and
    // the buffer is released with free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    // Picks its settings from in_color_space, so that is set first. Quality and progression change
    // these defaults and have to come after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width));
    while (cinfo.next_scanline < cinfo.image_height) {
        // Row y has the grey y * 16, from 0 to 112 for an image of 8 rows. A sample has eight
        // bits, so row 16 would start at 0 again.
        std::fill(row.begin(), row.end(), JSAMPLE(cinfo.next_scanline * 16));
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

size_t LineCount(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// Fixture files in a temporary folder, served as the game's files for the test's lifetime.
class ImageFiles : public ::testing::Test {
protected:
    ImageFiles() : mSource(mFolder.Path()) { SetFileSource(&mSource); }
    // The body of the destructor runs before the members are destroyed, so the shared pointer is
    // cleared while mSource still exists.
    ~ImageFiles() override { SetFileSource(nullptr); }
    void Write(const std::string& name, const std::string& bytes) { mFolder.Write(name, bytes); }

    // Declared before mSource, whose constructor needs the path: members are built in the order of
    // their declaration.
    vftest::TempFolder mFolder;
    FolderFileSource mSource;
};

} // namespace

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndAlpha) {
    const MemoryImage image = MakeImage(3, 2, {0xFF102030, 0x80FF0000, 0x00000000, 0x01020304, 0xFFFFFFFF, 0x7F00FF00});
    const auto decoded = Decode(Png(image));
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(vftest::ImagesMatch(*decoded, image));
}

TEST(ImageCodec, JpegRoundTripIsCloseAndOpaque) {
    MemoryImage image(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.SetPixel(x, y, 0x80000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x60);
    const auto decoded = Decode(Jpeg(image));
    ASSERT_NE(decoded, nullptr);
    MemoryImage expected = image;
    for (int i = 0; i < 256; ++i)
        expected.GetBits()[i] |= 0xFF000000u;
    EXPECT_TRUE(vftest::ImagesMatch(*decoded, expected, 12));
}

TEST(ImageCodec, EmptyImagesCannotBeEncoded) {
    DebugCapture capture;
    // Old content shows that a failed encode empties the output instead of leaving it as it was.
    std::string bytes = "stale";
    EXPECT_FALSE(EncodePNG(MemoryImage(), &bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(EncodeJPEG(MemoryImage(0, 4), &bytes));
    EXPECT_EQ(LineCount(capture.Text()), 2u);
}

TEST(ImageCodec, UnusualPngFormatsDecodeToArgb) {
    struct Case {
        const char* name;
        RawPng png;
        std::vector<uint32_t> expected;
    };
    // In the palette case the byte 0x10 is 00 01 00 00 in pairs of bits, so the pixels are entries
    // 0 and 1. The one alpha value, 0x80, belongs to entry 0, and entry 1 stays opaque. In the
    // 16-bit cases a sample comes down to its high byte: 0x1234 becomes 0x12.
    const Case cases[] = {
        {"2-bit palette with alpha",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {{0x10}}, {{255, 0, 0}, {0, 255, 0}}, {0x80}},
         {0x80FF0000, 0xFF00FF00}},
        {"8-bit grey", {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {{0x10, 0xF0}}, {}, {}}, {0xFF101010, 0xFFF0F0F0}},
        {"1-bit grey", {2, 1, PNG_COLOR_TYPE_GRAY, 1, false, {{0x80}}, {}, {}}, {0xFFFFFFFF, 0xFF000000}},
        {"grey with alpha", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{0x40, 0x80, 0xC0, 0xFF}}, {}, {}},
         {0x80404040, 0xFFC0C0C0}},
        {"16-bit RGB",
         {1, 1, PNG_COLOR_TYPE_RGB, 16, false, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}, {}, {}},
         {0xFF12569A}},
        {"16-bit RGBA",
         {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x40, 0x00}}, {}, {}},
         {0x4012569A}},
        {"interlaced RGB",
         {3, 3, PNG_COLOR_TYPE_RGB, 8, true,
          {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}, {19, 20, 21, 22, 23, 24, 25, 26, 27}},
          {}, {}},
         {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C, 0xFF0D0E0F, 0xFF101112, 0xFF131415, 0xFF161718,
          0xFF191A1B}},
    };
    for (const Case& c : cases) {
        const auto decoded = Decode(WriteRawPng(c.png));
        ASSERT_NE(decoded, nullptr) << c.name;
        MemoryImage expected(c.png.width, c.png.height);
        std::copy(c.expected.begin(), c.expected.end(), expected.GetBits());
        EXPECT_TRUE(vftest::ImagesMatch(*decoded, expected, 0, std::string("unusual png ") + c.name)) << c.name;
    }
}

TEST(ImageCodec, ProgressiveAndGreyJpegsDecode) {
    for (const bool progressive : {false, true}) {
        const auto decoded = Decode(WriteGreyJpeg(8, 8, progressive));
        ASSERT_NE(decoded, nullptr) << "progressive " << progressive;
        MemoryImage expected(8, 8);
        // Multiplying by 0x010101 copies the grey into red, green and blue: row 3 has 48 = 0x30,
        // which gives 0xFF303030.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                expected.SetPixel(x, y, 0xFF000000u | uint32_t(y * 16) * 0x010101u);
        EXPECT_TRUE(vftest::ImagesMatch(*decoded, expected, 6)) << "progressive " << progressive;
    }
}

TEST(ImageCodec, BrokenBytesGiveNullAndOneLogLine) {
    const std::string png = Png(Solid(16, 16, 0xFF336699));
    const std::string jpeg = Jpeg(Solid(32, 32, 0xFF336699));
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The damaged bytes are the height: 8 bytes of signature, 4 of length, 4 of type and 4 of
    // width come before offset 20. The file keeps its size, but the chunk no longer matches its
    // CRC. For a JPEG that is cut short libjpeg itself only warns and fills in the rest, so the
    // null expected here needs the decoder to treat that warning as a failure.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"garbage", "this is not a picture at all", "not a PNG or JPEG"},
        {"png signature only", png.substr(0, 8), "ends early"},
        {"png cut in half", png.substr(0, png.size() / 2), "ends early"},
        {"png with a damaged chunk", png.substr(0, 20) + std::string(4, '\x55') + png.substr(24), "CRC"},
        {"png header claiming a huge picture", HugePngHeader(), "too large"},
        {"jpeg signature only", jpeg.substr(0, 3), "Premature end"},
        {"jpeg cut in half", jpeg.substr(0, jpeg.size() / 2), "Premature end"},
    };
    for (const Case& c : cases) {
        DebugCapture capture;
        EXPECT_EQ(Decode(c.bytes, "broken.bin"), nullptr) << c.name;
        EXPECT_EQ(LineCount(capture.Text()), 1u) << c.name << ": " << capture.Text();
        EXPECT_TRUE(capture.Contains("broken.bin")) << c.name;
        EXPECT_TRUE(capture.Contains(c.reason)) << c.name << ": " << capture.Text();
    }
}

TEST_F(ImageFiles, NameIsProbedUnchangedThenPngThenJpg) {
    // The files differ in colour, so the first pixel tells which one was loaded. The JPEGs read
    // here are plain black or white because their pixel is compared without a tolerance.
    Write("plain", Png(Solid(1, 1, 0xFF000001)));
    Write("plain.png", Png(Solid(1, 1, 0xFF000002)));
    Write("both.png", Png(Solid(1, 1, 0xFF000003)));
    Write("both.jpg", Jpeg(Solid(1, 1, 0xFFFFFFFF)));
    Write("only.jpg", Jpeg(Solid(8, 8, 0xFF000000)));
    Write("dir/Upper.PNG", Png(Solid(1, 1, 0xFF000004)));
    Write("jpeg.png", Jpeg(Solid(8, 8, 0xFFFFFFFF)));
    struct Case {
        const char* name;
        const char* asked;
        uint32_t expected;
    };
    const Case cases[] = {
        {"unchanged name wins", "plain", 0xFF000001},
        {"png before jpg", "both", 0xFF000003},
        {"jpg last", "only", 0xFF000000},
        {"full name", "plain.png", 0xFF000002},
        {"game path in other letter case", "DIR\\UPPER", 0xFF000004},
        {"content decides the format, not the name", "jpeg.png", 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        const auto image = LoadImage(c.asked);
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->GetPixel(0, 0), c.expected) << c.name;
        // The image keeps the name it was asked for, not the name of the file that the search
        // found.
        EXPECT_EQ(image->mFilePath, c.asked) << c.name;
    }
}

TEST_F(ImageFiles, MissingOrBrokenFilesGiveNullAndOneLogLine) {
    Write("empty.png", "");
    Write("garbage.png", "GIF89a...");
    Write("cut.png", Png(Solid(8, 8, 0xFF00FF00)).substr(0, 40));
    const char* names[] = {"nothing", "empty", "garbage.png", "cut"};
    for (const char* name : names) {
        DebugCapture capture;
        EXPECT_EQ(LoadImage(name), nullptr) << name;
        EXPECT_EQ(LineCount(capture.Text()), 1u) << name << ": " << capture.Text();
        EXPECT_TRUE(capture.Contains(name)) << name;
    }
}

// The image cache asks again for a failed picture at every draw: one line, not one a frame.
TEST_F(ImageFiles, RepeatedFailuresOfOneNameAreLoggedOnce) {
    Write("garbage.png", "GIF89a...");
    for (const char* name : {"missing", "garbage"}) {
        DebugCapture capture;
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(LoadImage(name), nullptr) << name;
        // A fourth failure, in other letter case, must still count as the same name.
        EXPECT_EQ(LoadImage(std::string(name) == "missing" ? "MISSING" : "GARBAGE"), nullptr) << name;
        EXPECT_EQ(LineCount(capture.Text()), 1u) << name << ": " << capture.Text();
    }
    // Once the picture has loaded, a later failure is news again.
    Write("missing.png", Png(Solid(1, 1, 0xFF010203)));
    ASSERT_NE(LoadImage("missing"), nullptr);
    ::unlink(mFolder.File("missing.png").c_str());
    {
        DebugCapture capture;
        EXPECT_EQ(LoadImage("missing"), nullptr);
        EXPECT_EQ(LineCount(capture.Text()), 1u) << capture.Text();
    }
    // Another file source may lack other files: its misses are reported afresh.
    FolderFileSource other(mFolder.Path());
    // The folder is the same one, so only the change of source can make the failure count as new.
    SetFileSource(&other);
    DebugCapture capture;
    EXPECT_EQ(LoadImage("garbage"), nullptr);
    EXPECT_EQ(LineCount(capture.Text()), 1u) << capture.Text();
    // Put back before the local source is destroyed at the end of the test.
    SetFileSource(&mSource);
}

TEST_F(ImageFiles, UnderscorePartnerGivesTheJpegItsAlpha) {
    // The mask's red and green differ from its blue, to show that only the low byte counts.
    Write("screen/Hall/ROCK.JPG", Jpeg(Solid(2, 2, 0xFF808080), 100));
    // The low bytes 00, FF, 80 and 40 become the alpha of the four pixels. The last mask pixel has
    // alpha 0 itself and still gives 0x40, so the mask's own alpha plays no part.
    Write("screen/Hall/ROCK_.PNG", Png(MakeImage(2, 2, {0xFFFFFF00, 0xFF0000FF, 0xFF123480, 0x00000040})));
    const MemoryImage expectedAlpha = MakeImage(2, 2, {0x00808080, 0xFF808080, 0x80808080, 0x40808080});
    // The underscore goes after the name without its extension, so both spellings lead to the same
    // partner.
    for (const char* asked : {"screen\\Hall\\ROCK.JPG", "SCREEN\\HALL\\ROCK"}) {
        DebugCapture capture;
        const auto image = LoadImage(asked);
        ASSERT_NE(image, nullptr) << asked;
        EXPECT_TRUE(vftest::ImagesMatch(*image, expectedAlpha, 2)) << asked;
        EXPECT_FALSE(image->IsOpaque()) << asked;
        EXPECT_EQ(capture.Text(), "") << asked;
    }
}

TEST_F(ImageFiles, PartnerOfAPartnerIsNotLookedFor) {
    Write("mask_.png", Png(Solid(1, 1, 0xFF202020)));
    // Used as a partner, this file would give the picture alpha 0x10 and the pixel 0x10202020.
    Write("mask__.png", Png(Solid(1, 1, 0xFF000010)));
    const auto image = LoadImage("mask_");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixel(0, 0), 0xFF202020u);
}

TEST_F(ImageFiles, UnusablePartnerIsLoggedAndIgnored) {
    Write("small.png", Png(Solid(4, 4, 0xFF112233)));
    // The size differs from the 4 by 4 picture. Its low byte is 0, so a mask applied by mistake
    // would show as alpha 0 in the pixel check.
    Write("small_.png", Png(Solid(2, 2, 0xFF000000)));
    Write("junk.png", Png(Solid(1, 1, 0xFF112233)));
    Write("junk_.png", "not a picture");
    for (const char* asked : {"small", "junk"}) {
        DebugCapture capture;
        const auto image = LoadImage(asked);
        ASSERT_NE(image, nullptr) << asked;
        EXPECT_EQ(image->GetPixel(0, 0), 0xFF112233u) << asked;
        EXPECT_EQ(LineCount(capture.Text()), 1u) << asked << ": " << capture.Text();
        EXPECT_TRUE(capture.Contains(std::string(asked) + "_")) << asked;
    }
}

TEST_F(ImageFiles, WrittenFilesLoadBack) {
    const MemoryImage image = MakeImage(2, 1, {0x80FF8000, 0xFF0080FF});
    // Writing takes a real path on disk, while LoadImage below takes a name within the file
    // source, which serves the same folder.
    ASSERT_TRUE(WritePNG(image, mFolder.File("out.png")));
    ASSERT_TRUE(WriteJPEG(image, mFolder.File("out.jpg"), 100));
    const auto png = LoadImage("out.png");
    const auto jpeg = LoadImage("out.jpg");
    ASSERT_NE(png, nullptr);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_TRUE(vftest::ImagesMatch(*png, image));
    EXPECT_EQ(jpeg->GetPixel(0, 0) >> 24, 0xFFu);

    DebugCapture capture;
    EXPECT_FALSE(WritePNG(image, mFolder.File("no/such/folder/out.png")));
    EXPECT_TRUE(capture.Contains("no/such/folder/out.png"));
}
