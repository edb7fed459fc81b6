/*
 * Turns a picture's alpha into packed bits and answers point queries against them. One constructor
 * reads 32-bit pixels, the other marks the whole area solid; both lay out rows with the stride
 * that IsSet later uses to find a bit. LoadImageAndHitMask decodes a picture once and builds the
 * device image and the mask from the same pixels.
 */
#include "engine/HitMask.h"

#include "platform/ImageLoader.h"
#include "platform/SexyAppBase.h"

HitMask::HitMask(const Sexy::MemoryImage& image)
    : m_iWidth(image.GetWidth()), m_iHeight(image.GetHeight()), m_iBytesPerRow((image.GetWidth() + 7) / 8) {
    m_Bits.assign(size_t(m_iBytesPerRow) * size_t(m_iHeight) + 1, 0);
    const uint32_t* bits = image.GetBits();
    // With no pixels the bits stay zero, so a point inside the mask reads as not solid.
    if (!bits)
        return;
    for (int y = 0; y < m_iHeight; ++y) {
        const uint32_t* row = bits + size_t(y) * size_t(m_iWidth);
        uint8_t* out = m_Bits.data() + size_t(y) * size_t(m_iBytesPerRow);
        for (int x = 0; x < m_iWidth; ++x) {
            if ((row[x] >> 24) >= SOLID_ALPHA)
                out[x >> 3] = uint8_t(out[x >> 3] | (1u << (x & 7)));
        }
    }
}

HitMask::HitMask(int width, int height)
    : m_iWidth(width > 0 ? width : 0), m_iHeight(height > 0 ? height : 0), m_iBytesPerRow((m_iWidth + 7) / 8) {
    m_Bits.assign(size_t(m_iBytesPerRow) * size_t(m_iHeight) + 1, 0xFF);
}

bool HitMask::IsSet(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight)
        return true;
    return (m_Bits[size_t(y) * size_t(m_iBytesPerRow) + size_t(x >> 3)] >> (x & 7)) & 1u;
}

// The loader of a picture with its mask lives with the masks: the platform layer knows
// nothing of them.
std::unique_ptr<Sexy::DDImage> LoadImageAndHitMask(const std::string& path, std::unique_ptr<HitMask>* mask) {
    // Cleared before loading, so a failed load cannot leave the caller holding an earlier
    // picture's mask.
    if (mask)
        mask->reset();
    std::unique_ptr<Sexy::MemoryImage> loaded = Sexy::LoadImage(path);
    if (!loaded)
        return nullptr;
    auto image = std::make_unique<Sexy::DDImage>();
    image->SetPixelData(loaded->GetBits(), loaded->GetWidth(), loaded->GetHeight());
    image->mFilePath = path;
    if (mask)
        *mask = std::make_unique<HitMask>(*loaded);
    return image;
}
