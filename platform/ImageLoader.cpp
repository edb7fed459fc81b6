/*
 * Turns PNG and JPEG bytes into 32-bit ARGB pictures and pictures back into such bytes, with
 * libpng and libjpeg doing the format work. A load goes from a probed name to the bytes held by
 * the current FileSource, then to a decoder picked by signature, and last to the alpha partner if
 * there is one. Decoders and encoders return false with the reason in a caller's buffer and leave
 * logging to their callers, because LoadImage logs a failing name once while DecodeImage logs at
 * each call. Encoding builds the whole output in a string, and the disk is touched after that has
 * succeeded. The state shared between calls is the set of failed names, which has its own lock.
 */
#include "platform/ImageLoader.h"

#include "platform/AsciiCase.h"
#include "platform/Debug.h"
#include "platform/FileSource.h"
#include "platform/DiskFiles.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

// Both libraries report errors through longjmp. Every function below that calls setjmp keeps
// its C++ objects alive across the jump (they are declared before the setjmp), so the jump
// never skips a destructor; the callbacks that jump hold no C++ objects at all.

namespace Sexy {

namespace {

// Pictures larger than this are refused before any allocation: a damaged header must not
// make the loader ask for gigabytes.
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

constexpr size_t kMessageSize = 200;

// The target must hold kMessageSize bytes: the size is not passed, so a smaller buffer would be
// overrun. A longer text is cut to 199 characters and still ends in a zero.
void CopyMessage(char* to, const char* from) { std::snprintf(to, kMessageSize, "%s", from); }

// Each argument must be 0..255, since a larger one would spill into the channel above it. The
// values 0xFF, 0x10, 0x20, 0x30 give 0xFF102030.
uint32_t PackArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// ---- PNG decoding ----

struct PngReader {
    const uint8_t* data;
    size_t size;
    // Bytes already handed to libpng; never more than size, which OnPngRead relies on when it
    // subtracts.
    size_t pos;
    char message[kMessageSize];
};

// libpng requires that an error handler does not return. The text is copied out first, because
// DecodePng can report only false after the jump.
void OnPngError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    CopyMessage(reader->message, message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {
    // Warnings (odd colour profiles and the like) do not stop a picture from loading.
}

void OnPngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding pos and length, so a huge length cannot wrap
    // around. With 10 bytes left, a request for 12 ends the decoding; png_error does not come back
    // here.
    if (reader->size - reader->pos < length)
        png_error(png, "the file ends early");
    std::memcpy(out, reader->data + reader->pos, length);
    reader->pos += length;
}

// RGBA bytes, as the libraries write them into the pixel buffer, become 0xAARRGGBB words.
void RgbaBytesToArgb(uint32_t* bits, size_t count) {
    // The conversion runs in place: the four bytes of a pixel are read before its word is written,
    // and no other pixel is touched. The bytes 10 20 30 FF (hex) become the word 0xFF102030
    // whatever the byte order of the machine.
    auto* bytes = reinterpret_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes + i * 4;
        bits[i] = PackArgb(p[3], p[0], p[1], p[2]);
    }
}

bool DecodePng(PngReader* reader, MemoryImage* image) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader, OnPngError, OnPngWarning);
    if (png == nullptr) {
        CopyMessage(reader->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        CopyMessage(reader->message, "out of memory");
        return false;
    }
    // Errors raised from here on land in this branch, including the png_error calls below. It is
    // set after both structures exist, so one call frees both; the failure paths above free what
    // was made by then.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, reader, OnPngRead);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The product is taken in 64 bits because 65536 x 65536 would be 0 in 32. A picture of 8192 x
    // 8192 is exactly at the limit and passes.
    if (uint64_t(width) * height > kMaxPixels)
        png_error(png, "the picture is too large");

    // Whatever the stored format, read 8-bit RGBA.
    const int colorType = png_get_color_type(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Grey of 1, 2 or 4 bits is stretched to the full range, so a 1-bit white becomes 255 and not
    // 1.
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    // A transparent colour or palette alpha, stored apart from the pixels, becomes a real alpha
    // channel.
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Adds an opaque fourth byte to pictures that have no alpha; those that have one keep it.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are spaced width * 4 bytes apart, so any other row size would make
    // libpng write over the next row or past the end of the picture. The check is meaningful only
    // after png_read_update_info, which applies the conversions requested above to the row size.
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "unexpected pixel layout");

    image->Create(int(width), int(height));
    // png_read_image takes all the row pointers at once, because an interlaced picture is filled
    // in several passes over the same rows.
    rows.resize(height);
    auto* base = reinterpret_cast<png_bytep>(image->GetBits());
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = base + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    RgbaBytesToArgb(image->GetBits(), size_t(width) * height);
    return true;
}

// ---- JPEG decoding and encoding share the error manager ----

struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to this part, and OnJpegErrorExit
    // casts it to the whole structure to reach the jump buffer and the message.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[kMessageSize];
};

// Replaces libjpeg's own handler, which would end the program. The text is formatted before the
// jump, while cinfo is still intact.
[[noreturn]] void OnJpegErrorExit(j_common_ptr cinfo) {
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    CopyMessage(error->message, text);
    std::longjmp(error->jump, 1);
}

// Levels below 0 are warnings about the data; 0 and above are trace messages.
void OnJpegMessage(j_common_ptr cinfo, int level) {
    // Other warnings (stray bytes and the like) still give a usable picture and stay quiet.
    // libjpeg pads a file that ends early with grey and only warns; a cut-off picture is a
    // broken file here, the same as a cut-off PNG.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        OnJpegErrorExit(cinfo);
}

// The error structure must outlive the cinfo that is given the result, as libjpeg keeps the
// pointer. Callers install it before creating the codec object, because creation can already
// report errors.
jpeg_error_mgr* InstallJpegErrors(JpegError* error) {
    jpeg_error_mgr* mgr = jpeg_std_error(&error->mgr);
    mgr->error_exit = OnJpegErrorExit;
    mgr->emit_message = OnJpegMessage;
    error->message[0] = '\0';
    return mgr;
}

bool DecodeJpeg(const uint8_t* data, size_t size, char* message, MemoryImage* image) {
    jpeg_decompress_struct cinfo;
    JpegError error;
    std::vector<JSAMPLE> row;
    cinfo.err = InstallJpegErrors(&error);
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        CopyMessage(message, error.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // libjpeg can turn YCCK into CMYK but not into RGB, so both ink formats are taken as four
    // components and converted in the loop below. Grey stays at one component, and the rest comes
    // out as RGB.
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;
    else if (cinfo.jpeg_color_space == JCS_GRAYSCALE)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else
        cinfo.out_color_space = JCS_RGB;
    // Checked between the header and jpeg_start_decompress, which allocates its working memory
    // from these sizes. The jump shares the cleanup above with libjpeg's own errors.
    if (uint64_t(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
        CopyMessage(error.message, "the picture is too large");
        std::longjmp(error.jump, 1);
    }
    jpeg_start_decompress(&cinfo);
    const int components = cinfo.output_components;
    const size_t width = cinfo.output_width;
    image->Create(int(width), int(cinfo.output_height));
    row.resize(width * size_t(components));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rowPointer = row.data();
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on to the next
        // row.
        const JDIMENSION y = cinfo.output_scanline;
        // Leaving early does not return a half-filled picture: jpeg_finish_decompress raises an
        // error while rows are missing, which ends in the failure branch.
        if (jpeg_read_scanlines(&cinfo, &rowPointer, 1) != 1)
            break;
        uint32_t* out = image->GetBits() + size_t(y) * width;
        for (size_t x = 0; x < width; ++x) {
            const JSAMPLE* p = row.data() + x * size_t(components);
            if (components == 1) {
                out[x] = PackArgb(0xFF, p[0], p[0], p[0]);
            } else if (components == 3) {
                out[x] = PackArgb(0xFF, p[0], p[1], p[2]);
            } else {
                // Adobe writes CMYK inverted, so each ink value times the key is the colour.
                const uint32_t k = p[3];
                // A key of 255 leaves the ink value as it is and 0 gives black. An ink value of
                // 200 with a key of 128 gives 25600 / 255 = 100.
                out[x] = PackArgb(0xFF, p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// A libjpeg destination that appends to a string.
struct JpegStringDest {
    // First member for the same reason as in JpegError: the callbacks cast cinfo->dest back to the
    // whole structure.
    jpeg_destination_mgr mgr;
    std::string* out;
    JOCTET buffer[16384];
};

// Makes the whole buffer free again. libjpeg calls it at the start of compression, and
// OnJpegEmptyBuffer calls it after each full buffer.
void OnJpegInitDest(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpegStringDest*>(cinfo->dest);
    dest->mgr.next_output_byte = dest->buffer;
    dest->mgr.free_in_buffer = sizeof dest->buffer;
}

boolean OnJpegEmptyBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpegStringDest*>(cinfo->dest);
    // libjpeg calls this when the buffer is full and expects all of it to be taken, whatever
    // free_in_buffer says at that moment. Returning TRUE lets compression go on; FALSE would
    // suspend it.
    dest->out->append(reinterpret_cast<const char*>(dest->buffer), sizeof dest->buffer);
    OnJpegInitDest(cinfo);
    return TRUE;
}

void OnJpegTermDest(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpegStringDest*>(cinfo->dest);
    // The last buffer is usually part full: with 16000 of its 16384 bytes free, 384 are appended.
    // Without this step the end of the file would be lost.
    dest->out->append(reinterpret_cast<const char*>(dest->buffer), sizeof dest->buffer - dest->mgr.free_in_buffer);
}

// Appends to out and may leave part of a file there on failure; EncodeJPEG clears it before and
// after.
bool EncodeJpegInto(const MemoryImage& image, std::string* out, int quality, char* message) {
    jpeg_compress_struct cinfo;
    JpegError error;
    JpegStringDest dest;
    std::vector<JSAMPLE> row(size_t(image.GetWidth()) * 3);
    cinfo.err = InstallJpegErrors(&error);
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        CopyMessage(message, error.message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    dest.mgr.init_destination = OnJpegInitDest;
    dest.mgr.empty_output_buffer = OnJpegEmptyBuffer;
    dest.mgr.term_destination = OnJpegTermDest;
    dest.out = out;
    cinfo.dest = &dest.mgr;
    cinfo.image_width = JDIMENSION(image.GetWidth());
    cinfo.image_height = JDIMENSION(image.GetHeight());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also reset the quality, so
    // jpeg_set_quality has to follow.
    jpeg_set_defaults(&cinfo);
    // Out-of-range qualities are clamped: 0 becomes 1 and 250 becomes 100. TRUE keeps the
    // quantisation tables within baseline JPEG, which every decoder reads.
    jpeg_set_quality(&cinfo, quality < 1 ? 1 : (quality > 100 ? 100 : quality), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* in = image.GetBits() + size_t(cinfo.next_scanline) * size_t(image.GetWidth());
        for (size_t x = 0; x < size_t(image.GetWidth()); ++x) {
            row[x * 3 + 0] = JSAMPLE((in[x] >> 16) & 0xFF);
            row[x * 3 + 1] = JSAMPLE((in[x] >> 8) & 0xFF);
            row[x * 3 + 2] = JSAMPLE(in[x] & 0xFF);
        }
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// ---- PNG encoding ----

struct PngWriter {
    std::string* out;
    char message[kMessageSize];
};

// The writing counterpart of OnPngError: it keeps the text and jumps to the setjmp in
// EncodePngInto.
void OnPngWriteError(png_structp png, png_const_charp message) {
    auto* writer = static_cast<PngWriter*>(png_get_error_ptr(png));
    CopyMessage(writer->message, message);
    png_longjmp(png, 1);
}

void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
    writer->out->append(reinterpret_cast<const char*>(data), length);
}

// A string has nothing to flush, but the function must be given: without one libpng uses its
// default, which treats the io pointer as a C FILE.
void OnPngFlush(png_structp) {}

bool EncodePngInto(const MemoryImage& image, PngWriter* writer) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, writer, OnPngWriteError, OnPngWarning);
    if (png == nullptr) {
        CopyMessage(writer->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(size_t(image.GetWidth()) * 4);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        CopyMessage(writer->message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, writer, OnPngWrite, OnPngFlush);
    png_set_IHDR(png, info, png_uint_32(image.GetWidth()), png_uint_32(image.GetHeight()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.GetHeight(); ++y) {
        const uint32_t* in = image.GetBits() + size_t(y) * size_t(image.GetWidth());
        for (size_t x = 0; x < size_t(image.GetWidth()); ++x) {
            // PNG stores R, G, B, A as separate bytes, so the word is taken apart by shifts; this
            // undoes RgbaBytesToArgb. 0x80102030 is written as 10 20 30 80 (hex).
            row[x * 4 + 0] = png_byte((in[x] >> 16) & 0xFF);
            row[x * 4 + 1] = png_byte((in[x] >> 8) & 0xFF);
            row[x * 4 + 2] = png_byte(in[x] & 0xFF);
            row[x * 4 + 3] = png_byte(in[x] >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Decodes a PNG or JPEG told apart by content; null with the reason in message.
std::unique_ptr<MemoryImage> DecodeQuietly(const uint8_t* data, size_t size, char* message) {
    static const uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};
    auto image = std::make_unique<MemoryImage>();
    bool ok = false;
    if (size == 0) {
        CopyMessage(message, "the file is empty");
    } else if (size >= 8 && png_sig_cmp(data, 0, 8) == 0) {
        PngReader reader{data, size, 0, ""};
        ok = DecodePng(&reader, image.get());
        CopyMessage(message, reader.message);
    } else if (size >= 3 && std::memcmp(data, kJpegSignature, 3) == 0) {
        ok = DecodeJpeg(data, size, message, image.get());
    } else {
        CopyMessage(message, "not a PNG or JPEG file");
    }
    if (!ok)
        return nullptr;
    return image;
}

// The names whose failed load was logged. Callers such as the image cache ask again for a
// picture that failed at every draw; its line is written once, not once a frame. A name is
// reported again after it has loaded once, and every name after another file source is
// installed (the files may differ there).
class FailedLoads {
public:
    // True when the failure of this name is new and should be logged.
    bool Note(const std::string& name) {
        std::lock_guard<std::mutex> lock(mLock);
        Sync();
        // The insertion tells whether the name was new, so the test and the marking are one step
        // under the lock and two threads cannot both log the same failure.
        return mNames.insert(Key(name)).second;
    }
    void Forget(const std::string& name) {
        std::lock_guard<std::mutex> lock(mLock);
        Sync();
        // On a successful load with no failures on record, this spares building the key.
        if (!mNames.empty())
            mNames.erase(Key(name));
    }

private:
    // Folds case and slashes so that spellings of one path share an entry: "art/Sky" and "ART\sky"
    // both become "ART\SKY".
    static std::string Key(std::string name) {
        for (char& c : name)
            c = c == '/' ? '\\' : AsciiUpper(c);
        return name;
    }
    // Call with mLock held. Both public methods run it before they touch the names, so failures
    // noted under an earlier file source never silence a new one.
    void Sync() {
        const unsigned generation = FileSourceGeneration();
        if (generation != mGeneration) {
            mNames.clear();
            mGeneration = generation;
        }
    }

    std::mutex mLock;
    std::set<std::string> mNames;
    unsigned mGeneration = 0;
};

FailedLoads gFailedLoads;

// ---- Names ----

// The first of name, name + ".png", name + ".jpg" that the source has; empty when none.
std::string ProbeName(FileSource& source, const std::string& name) {
    // Suffixes are added, not exchanged: "sky.gif" is tried as "sky.gif", "sky.gif.png" and
    // "sky.gif.jpg".
    for (const char* suffix : {"", ".png", ".jpg"}) {
        const std::string candidate = name + suffix;
        if (source.Exists(candidate))
            return candidate;
    }
    return std::string();
}

// The name without the extension of its last component.
std::string StripExtension(const std::string& name) {
    const size_t slash = name.find_last_of("\\/");
    const size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a directory: "art.old\sky" stays whole, while
    // "art\sky.jpg" becomes "art\sky".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

// Loads the alpha partner. It goes through DecodeImage and not LoadImage, so the partner is not
// searched for a partner of its own, and failures are logged directly instead of through
// gFailedLoads.
std::unique_ptr<MemoryImage> ReadAndDecode(FileSource& source, const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!source.ReadAll(name, &bytes)) {
        OutputDebugFormat("Image \"%s\" could not be read\n", name.c_str());
        return nullptr;
    }
    return DecodeImage(bytes.data(), bytes.size(), name);
}

// Gives the picture the alpha of its partner (the same base name followed by "_"), the way
// the screen packer stores transparency beside a JPEG.
void ApplyAlphaPartner(FileSource& source, const std::string& pictureName, MemoryImage* picture) {
    // pictureName is the name that was found, suffix included: "sky" found as "sky.jpg" gives the
    // base "sky", and the partner is probed as "sky_", "sky_.png" and "sky_.jpg".
    const std::string base = StripExtension(pictureName);
    if (base.empty() || base.back() == '_' || base.back() == '\\' || base.back() == '/')
        return;
    const std::string partnerName = ProbeName(source, base + "_");
    if (partnerName.empty())
        return;
    // A partner that cannot be read or decoded does not fail the load; the picture keeps the alpha
    // it was decoded with.
    const std::unique_ptr<MemoryImage> partner = ReadAndDecode(source, partnerName);
    if (partner == nullptr)
        return;
    // The loop below walks both pictures with one index, so unequal sizes would pair the wrong
    // pixels or read past the smaller one.
    if (partner->GetWidth() != picture->GetWidth() || partner->GetHeight() != picture->GetHeight()) {
        OutputDebugFormat("Image \"%s\" ignores its alpha \"%s\": %dx%d does not match %dx%d\n",
                          pictureName.c_str(), partnerName.c_str(), partner->GetWidth(), partner->GetHeight(),
                          picture->GetWidth(), picture->GetHeight());
        return;
    }
    uint32_t* bits = picture->GetBits();
    const uint32_t* alpha = partner->GetBits();
    const size_t count = size_t(picture->GetWidth()) * size_t(picture->GetHeight());
    for (size_t i = 0; i < count; ++i)
        bits[i] = (bits[i] & 0x00FFFFFFu) | ((alpha[i] & 0xFFu) << 24);
    picture->BitsChanged();
}

// The kind is used only in the log line.
bool WriteEncoded(const std::string& fullPath, const std::string& bytes, const char* kind) {
    if (vf::WriteFileReplacing(fullPath, bytes))
        return true;
    OutputDebugFormat("%s file \"%s\" could not be written\n", kind, fullPath.c_str());
    return false;
}

} // namespace

std::unique_ptr<MemoryImage> DecodeImage(const uint8_t* data, size_t size, const std::string& nameForLog) {
    char message[kMessageSize] = "";
    std::unique_ptr<MemoryImage> image = DecodeQuietly(data, size, message);
    if (image == nullptr) {
        OutputDebugFormat("Image \"%s\" could not be decoded: %s\n", nameForLog.c_str(), message);
        return nullptr;
    }
    image->mFilePath = nameForLog;
    return image;
}

// Each failure is noted under the name as asked for, while the log line for a read or decoding
// failure shows the name that was found. Null is returned whether or not a line was written.
std::unique_ptr<MemoryImage> LoadImage(const std::string& name) {
    FileSource& source = GetFileSource();
    const std::string found = ProbeName(source, name);
    std::vector<uint8_t> bytes;
    char message[kMessageSize] = "";
    std::unique_ptr<MemoryImage> image;
    if (found.empty()) {
        if (gFailedLoads.Note(name))
            OutputDebugFormat("Image \"%s\" not found (also tried .png and .jpg)\n", name.c_str());
        return nullptr;
    }
    if (!source.ReadAll(found, &bytes)) {
        if (gFailedLoads.Note(name))
            OutputDebugFormat("Image \"%s\" could not be read\n", found.c_str());
        return nullptr;
    }
    image = DecodeQuietly(bytes.data(), bytes.size(), message);
    if (image == nullptr) {
        if (gFailedLoads.Note(name))
            OutputDebugFormat("Image \"%s\" could not be decoded: %s\n", found.c_str(), message);
        return nullptr;
    }
    // Reached only after the picture itself decoded, so a later failure of this name is logged
    // again. The partner has no say in this.
    gFailedLoads.Forget(name);
    ApplyAlphaPartner(source, found, image.get());
    image->mFilePath = name;
    return image;
}

bool EncodePNG(const MemoryImage& image, std::string* out) {
    // The write callback appends, so anything the caller left in the string would end up in front
    // of the PNG signature.
    out->clear();
    PngWriter writer{out, ""};
    if (EncodePngInto(image, &writer))
        return true;
    OutputDebugFormat("PNG encoding failed: %s\n", writer.message);
    // Drops the part that was written before the error, so the caller gets a complete file or an
    // empty string.
    out->clear();
    return false;
}

bool EncodeJPEG(const MemoryImage& image, std::string* out, int quality) {
    out->clear();
    char message[kMessageSize] = "";
    if (EncodeJpegInto(image, out, quality, message))
        return true;
    OutputDebugFormat("JPEG encoding failed: %s\n", message);
    out->clear();
    return false;
}

bool WritePNG(const MemoryImage& image, const std::string& fullPath) {
    std::string bytes;
    // The file is written only if encoding succeeded, so a failed encoding leaves an existing file
    // as it was.
    return EncodePNG(image, &bytes) && WriteEncoded(fullPath, bytes, "PNG");
}

bool WriteJPEG(const MemoryImage& image, const std::string& fullPath, int quality) {
    std::string bytes;
    return EncodeJPEG(image, &bytes, quality) && WriteEncoded(fullPath, bytes, "JPEG");
}

} // namespace Sexy
