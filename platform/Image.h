#pragma once
// Software images of our framework layer: 32-bit ARGB pixels in memory, readable and
// writable by callers. There is no video memory here; DDImage is the same image kept
// under the name the game code uses for "device" images.

#include <cstdint>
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

// Pixels are 0xAARRGGBB, row-major, no padding: pixel (x, y) is GetBits()[y * width + x].
// Colour channels are straight (not premultiplied) alpha.
class MemoryImage : public Image {
public:
    MemoryImage() = default;
    MemoryImage(int width, int height) { Create(width, height); }

    // Resizes to width x height, all pixels 0 (transparent black).
    void Create(int width, int height);
    // Copies width x height pixels from the given buffer (resizing the image).
    void SetPixelData(const uint32_t* bits, int width, int height);

    uint32_t* GetBits() { return mBits.empty() ? nullptr : mBits.data(); }
    const uint32_t* GetBits() const { return mBits.empty() ? nullptr : mBits.data(); }
    uint32_t GetPixel(int x, int y) const { return mBits[size_t(y) * size_t(mWidth) + size_t(x)]; }
    void SetPixel(int x, int y, uint32_t argb) { mBits[size_t(y) * size_t(mWidth) + size_t(x)] = argb; }
    // Fills every pixel with one value.
    void Clear(uint32_t argb = 0);

    // Tells the drawing code that the caller has changed the pixels directly, so that any
    // derived data (such as whether the image has translucent pixels) is recomputed.
    void BitsChanged() { mAlphaKnown = false; }
    // True when every pixel has alpha 255 (computed lazily, cached until BitsChanged).
    bool IsOpaque() const;
    // Overrides the computed transparency knowledge (the video path uses this).
    void ForceTransparencyFlags(bool hasTrans, bool hasAlpha);

protected:
    std::vector<uint32_t> mBits;
    mutable bool mAlphaKnown = false;
    mutable bool mOpaque = false;
};

// The game code names images that the framework would keep in video memory DDImage; here
// they are ordinary memory images.
class DDImage : public MemoryImage {
public:
    DDImage() = default;
    DDImage(int width, int height) : MemoryImage(width, height) {}
};

} // namespace Sexy
