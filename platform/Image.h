#pragma once
// Software images of our framework layer: 32-bit ARGB pixels in memory, readable and
// writable by callers. There is no video memory here; DDImage is the same image kept
// under the name the game code uses for "device" images.

#include "platform/ChromaKey.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {

class Image {
public:
    Image() = default;
    virtual ~Image() = default;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    // The file path or name this image was loaded from (empty for generated images).
    std::string mFilePath;

protected:
    int mWidth = 0;
    int mHeight = 0;
};

// What the drawing code derives from an image's pixels (a premultiplied copy and the
// compositor's view of the pixels); defined and owned by the drawing code.
struct ImageDrawCache;

// Holds an image's drawing cache. A copy of an image starts without one (the cache is tied
// to the pixel buffer it was made from).
class ImageDrawCacheSlot {
public:
    ImageDrawCacheSlot() = default;
    ImageDrawCacheSlot(const ImageDrawCacheSlot&) {}
    ImageDrawCacheSlot& operator=(const ImageDrawCacheSlot&) {
        mCache.reset();
        return *this;
    }

    mutable std::shared_ptr<ImageDrawCache> mCache;
};

// Which image a MemoryImage is, for the frame recorder (platform/FrameDamage.h): a number
// never given twice (a copy or an assigned image gets a new one), and the recording that
// last took the image as a source.
class ImageIdentity {
public:
    ImageIdentity() : mId(Next()) {}
    ImageIdentity(const ImageIdentity&) : mId(Next()) {}
    ImageIdentity& operator=(const ImageIdentity&) {
        mId = Next();
        mRecordedIn = 0;
        return *this;
    }

    uint64_t mId;
    uint64_t mRecordedIn = 0;

private:
    static uint64_t Next();
};

class MemoryImage;
// The recording whose draws are still to be done (0 for none), and what it is told when an
// image it took as a source is about to change or go.
extern uint64_t gRecordedImageSerial;
void RecordedImageChanging(MemoryImage* image);

// Pixels are 0xAARRGGBB, row-major, no padding: pixel (x, y) is GetBits()[y * width + x].
// Colour channels are straight (not premultiplied) alpha.
//
// Whoever writes pixels directly (through GetBits) calls BitsChanged afterwards, so that
// what the drawing code derived from them is recomputed. Taking the writable pointer
// already counts as a change, and so do SetPixel, Clear, Create and SetPixelData; only
// writes through a pointer kept across a draw of the image need the explicit call.
class MemoryImage : public Image {
public:
    MemoryImage() = default;
    MemoryImage(int width, int height) { Create(width, height); }
    MemoryImage(const MemoryImage&) = default;
    MemoryImage& operator=(const MemoryImage& other);
    ~MemoryImage() override;

    // Resizes to width x height, all pixels 0 (transparent black).
    void Create(int width, int height);
    // Copies width x height pixels from the given buffer (resizing the image).
    void SetPixelData(const uint32_t* bits, int width, int height);

    // The writable pixels (null for an empty image); counts as a change of the pixels.
    uint32_t* GetBits() {
        AboutToChange();
        BitsChanged();
        return mBits.empty() ? nullptr : mBits.data();
    }
    const uint32_t* GetBits() const { return mBits.empty() ? nullptr : mBits.data(); }
    uint32_t GetPixel(int x, int y) const { return mBits[size_t(y) * size_t(mWidth) + size_t(x)]; }
    void SetPixel(int x, int y, uint32_t argb) {
        AboutToChange();
        mBits[size_t(y) * size_t(mWidth) + size_t(x)] = argb;
        BitsChanged();
    }
    // Fills every pixel with one value.
    void Clear(uint32_t argb = 0);

    // Video frames. A frame arrives as three 8-bit planes in 4:2:0 layout: Y at full
    // resolution, U and V at half resolution in both directions, each plane given by the
    // start of its first row and its stride (signed: a plane stored bottom-up steps
    // backwards). Pixels are converted in pairs sharing one chroma sample; row i reads
    // chroma row i / 2. The colour conversion is 8.8 fixed point on full-range luma:
    // R = Y + 1.402 V', G = Y - 0.344 U' - 0.714 V', B = Y + 1.770 U' (U' = U - 128, V' =
    // V - 128), each clamped to 0..255. Each call resizes the image to width x height when
    // the size differs (new pixels start transparent black); null planes or an empty size
    // convert nothing.
    //
    // An opaque frame of width x height.
    void LoadFromYuvFrame(int width, int height, const uint8_t* y, int yStride, const uint8_t* u, int uStride,
                          const uint8_t* v, int vStride);
    // A frame that carries its alpha as a grey picture in its right half: width is the
    // output width (half the frame's). Output pixel x takes its colour from column x and
    // its alpha from the luma of column width + x: below 40 transparent, 200 and above
    // opaque, between 1.28 x luma.
    void LoadFromYuvFrameSplitAlpha(int width, int height, const uint8_t* y, int yStride, const uint8_t* u,
                                    int uStride, const uint8_t* v, int vStride);
    // A frame keyed against a colour: pixels whose chroma lies within the key's acceptance
    // cone turn transparent along a ramp, lose the key's luma and have their chroma moved
    // onto the cone's surface (spill suppression); then SoftenKeyedAlphaEdges. The derived
    // fields of the record are computed here (the caller's record is not changed). An odd
    // width converts nothing (the image is only sized). A key without chroma (grey) keys
    // nothing: every pixel is converted opaque.
    void LoadFromYuvFrameChromaKey(int width, int height, const uint8_t* y, int yStride, const uint8_t* u,
                                   int uStride, const uint8_t* v, int vStride, const ChromaKeyParams& key);

    // Tells the drawing code that the caller has changed the pixels directly, so that any
    // derived data (such as whether the image has translucent pixels, or its premultiplied
    // copy) is recomputed.
    void BitsChanged() {
        mScanKnown = false;
        ++mBitsVersion;
    }
    // To be called before the pixels change (or the image goes): a recorded frame that
    // still has to draw this image keeps a copy of it as it was.
    void AboutToChange() {
        if (mIdentity.mRecordedIn != 0 && mIdentity.mRecordedIn == gRecordedImageSerial)
            RecordedImageChanging(this);
    }
    uint64_t GetIdentity() const { return mIdentity.mId; }

    // What ForceTransparencyFlags last said; without it, true when every pixel has alpha
    // 255 (computed lazily, cached until BitsChanged).
    bool IsOpaque() const;
    // Overrides the computed transparency knowledge for IsOpaque (the video path sets it
    // before it fills the pixels, so it outlasts pixel changes). Drawing always goes by the
    // pixels themselves.
    void ForceTransparencyFlags(bool hasTrans, bool hasAlpha);

    // Counts changes of the pixels; the drawing code rebuilds its derived data when it moves.
    uint64_t GetBitsVersion() const { return mBitsVersion; }
    // True when every pixel has alpha 255, judged from the pixels alone (cached until the
    // next change).
    bool ScanOpaque() const;

protected:
    friend class Graphics;
    friend struct ImageDrawAccess;

    std::vector<uint32_t> mBits;
    uint64_t mBitsVersion = 0;
    int mForcedOpaque = -1;                // -1 none, else what ForceTransparencyFlags said
    mutable bool mScanKnown = false;       // mScanOpaque is up to date
    mutable bool mScanOpaque = false;
    mutable size_t mTranslucentHint = 0;   // where the last scan met a translucent pixel
    ImageDrawCacheSlot mDrawCache;
    ImageIdentity mIdentity;

    friend class FrameRecorder;
    friend void RecordedImageChanging(MemoryImage* image);
};

// Lowers the alpha of each inner pixel to the mean of itself and its two neighbours (first
// along the rows, then along the columns, each pass reading the values from before it)
// when that mean is lower, by a factor 85 / 256 a little under a third: a keyed border
// softens by about a pixel, and an opaque inner area drops to 253. Colours stay. Images
// with an odd width or height, or one under 4, are left alone.
void SoftenKeyedAlphaEdges(MemoryImage* image);

// The game code names images that the framework would keep in video memory DDImage; here
// they are ordinary memory images.
class DDImage : public MemoryImage {
public:
    DDImage() = default;
    DDImage(int width, int height) : MemoryImage(width, height) {}
};

} // namespace Sexy
