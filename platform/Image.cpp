#include "platform/Image.h"

#include <algorithm>
#include <cstring>

namespace Sexy {

void MemoryImage::Create(int width, int height) {
    mWidth = std::max(0, width);
    mHeight = std::max(0, height);
    mBits.assign(size_t(mWidth) * size_t(mHeight), 0u);
    mAlphaKnown = false;
}

void MemoryImage::SetPixelData(const uint32_t* bits, int width, int height) {
    Create(width, height);
    if (bits != nullptr && !mBits.empty())
        std::memcpy(mBits.data(), bits, mBits.size() * sizeof(uint32_t));
}

void MemoryImage::Clear(uint32_t argb) {
    std::fill(mBits.begin(), mBits.end(), argb);
    mAlphaKnown = false;
}

bool MemoryImage::IsOpaque() const {
    if (!mAlphaKnown) {
        mOpaque = std::all_of(mBits.begin(), mBits.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
        mAlphaKnown = true;
    }
    return mOpaque;
}

void MemoryImage::ForceTransparencyFlags(bool hasTrans, bool hasAlpha) {
    mOpaque = !hasTrans && !hasAlpha;
    mAlphaKnown = true;
}

} // namespace Sexy
