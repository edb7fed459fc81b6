#include "platform/Blit.h"

namespace Sexy {

ImageDrawCache::~ImageDrawCache() {
    if (raw != nullptr)
        pixman_image_unref(raw);
    if (premulImage != nullptr)
        pixman_image_unref(premulImage);
}

static ImageDrawCache& CacheOf(const ImageDrawCacheSlot& slot) {
    if (!slot.mCache)
        slot.mCache = std::make_shared<ImageDrawCache>();
    return *slot.mCache;
}

pixman_image_t* ImageDrawAccess::RawImage(const MemoryImage& img) {
    ImageDrawCache& cache = CacheOf(img.mDrawCache);
    const uint32_t* bits = img.mBits.empty() ? nullptr : img.mBits.data();
    if (cache.raw == nullptr || cache.rawBits != bits || cache.rawWidth != img.mWidth ||
        cache.rawHeight != img.mHeight) {
        if (cache.raw != nullptr)
            pixman_image_unref(cache.raw);
        cache.raw = nullptr;
        cache.rawBits = bits;
        cache.rawWidth = img.mWidth;
        cache.rawHeight = img.mHeight;
        if (bits != nullptr)
            cache.raw = pixman_image_create_bits(PIXMAN_a8r8g8b8, img.mWidth, img.mHeight,
                                                 const_cast<uint32_t*>(bits), img.mWidth * 4);
    }
    return cache.raw;
}

const uint32_t* ImageDrawAccess::PremultipliedBits(const MemoryImage& img, pixman_image_t** image) {
    if (img.mBits.empty()) {
        *image = nullptr;
        return nullptr;
    }
    if (img.ScanOpaque()) {
        *image = RawImage(img);
        return img.mBits.data();
    }
    ImageDrawCache& cache = CacheOf(img.mDrawCache);
    if (!cache.premulValid || cache.premulVersion != img.mBitsVersion || cache.premul.size() != img.mBits.size()) {
        cache.premul.resize(img.mBits.size());
        const uint32_t* in = img.mBits.data();
        uint32_t* out = cache.premul.data();
        for (size_t i = 0, n = img.mBits.size(); i < n; ++i)
            out[i] = blit::Premultiply(in[i]);
        if (cache.premulImage == nullptr || pixman_image_get_data(cache.premulImage) != out ||
            pixman_image_get_width(cache.premulImage) != img.mWidth ||
            pixman_image_get_height(cache.premulImage) != img.mHeight) {
            if (cache.premulImage != nullptr)
                pixman_image_unref(cache.premulImage);
            cache.premulImage =
                pixman_image_create_bits(PIXMAN_a8r8g8b8, img.mWidth, img.mHeight, out, img.mWidth * 4);
        }
        cache.premulVersion = img.mBitsVersion;
        cache.premulValid = true;
    }
    *image = cache.premulImage;
    return cache.premul.data();
}

} // namespace Sexy
