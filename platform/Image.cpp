/*
 * Holds an image's pixels as a width-by-height array and answers whether they are all opaque. Each
 * method that alters pixels calls AboutToChange while the old ones still exist, then BitsChanged.
 * Opacity is worked out only when asked for, then remembered.
 */
#include "platform/Image.h"

#include <algorithm>
#include <cstring>

namespace Sexy {

uint64_t gRecordedImageSerial = 0;

// Counts up before returning, so the first value is 1 and 0 is never handed out.
uint64_t ImageIdentity::Next() {
    static uint64_t last = 0;
    return ++last;
}

MemoryImage::~MemoryImage() { AboutToChange(); }

MemoryImage& MemoryImage::operator=(const MemoryImage& other) {
    if (this == &other)
        return *this;
    AboutToChange();
    Image::operator=(other);
    mBits = other.mBits;
    mBitsVersion = other.mBitsVersion;
    mForcedOpaque = other.mForcedOpaque;
    mScanKnown = other.mScanKnown;
    mScanOpaque = other.mScanOpaque;
    mTranslucentHint = other.mTranslucentHint;
    mDrawCache = other.mDrawCache;
    mIdentity = other.mIdentity;
    return *this;
}

void MemoryImage::Create(int width, int height) {
    AboutToChange();
    mWidth = std::max(0, width);
    mHeight = std::max(0, height);
    mBits.assign(size_t(mWidth) * size_t(mHeight), 0u);
    BitsChanged();
}

// bits must not point into this image's own pixels, because Create overwrites them before the
// copy.
void MemoryImage::SetPixelData(const uint32_t* bits, int width, int height) {
    Create(width, height);
    if (bits != nullptr && !mBits.empty())
        std::memcpy(mBits.data(), bits, mBits.size() * sizeof(uint32_t));
}

void MemoryImage::Clear(uint32_t argb) {
    AboutToChange();
    std::fill(mBits.begin(), mBits.end(), argb);
    BitsChanged();
}

bool MemoryImage::ScanOpaque() const {
    // If pixel 5 was translucent last time, it alone is tested first; the size check covers an
    // image that has since shrunk. An empty image counts as opaque.
    if (!mScanKnown) {
        // An image that was translucent usually still is where it was, so look there first.
        if (mTranslucentHint < mBits.size() && (mBits[mTranslucentHint] >> 24) != 0xFF) {
            mScanOpaque = false;
        } else {
            auto it = std::find_if(mBits.begin(), mBits.end(), [](uint32_t p) { return (p >> 24) != 0xFF; });
            mScanOpaque = it == mBits.end();
            if (!mScanOpaque)
                mTranslucentHint = size_t(it - mBits.begin());
        }
        mScanKnown = true;
    }
    return mScanOpaque;
}

bool MemoryImage::IsOpaque() const {
    if (mForcedOpaque >= 0)
        return mForcedOpaque != 0;
    return ScanOpaque();
}

// Once called, IsOpaque ignores the pixels, while ScanOpaque still reads them.
void MemoryImage::ForceTransparencyFlags(bool hasTrans, bool hasAlpha) {
    mForcedOpaque = (!hasTrans && !hasAlpha) ? 1 : 0;
}

} // namespace Sexy
