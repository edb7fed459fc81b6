#pragma once
// A 1-bit picture of where an image is solid enough to be clicked: one bit per pixel, set
// where the pixel's alpha is 0xB0 or more. Row y starts at byte y x bytes-per-row; pixel x
// of a row is bit (x mod 8) of byte (x div 8), bit 0 being the leftmost pixel of the byte.
// Every picture the image cache loads gets one; videos get one with every bit set.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class DDImage;
class MemoryImage;
}

class HitMask {
public:
    // The alpha from which a pixel counts as solid.
    static constexpr uint32_t SOLID_ALPHA = 0xB0;

    // The mask of a 32-bit ARGB image.
    explicit HitMask(const Sexy::MemoryImage& image);
    // A mask of the given size with every bit set.
    HitMask(int width, int height);

    // The bit of pixel (x, y). A point outside the mask counts as set: callers bound their
    // tests by the mask's size themselves, and a point beyond the picture is theirs to judge.
    bool IsSet(int x, int y) const;

    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    int GetBytesPerRow() const { return m_iBytesPerRow; }
    const std::vector<uint8_t>& GetBits() const { return m_Bits; }

private:
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iBytesPerRow = 0;          // ceil(width / 8)
    std::vector<uint8_t> m_Bits;     // bytes per row x height, and one spare byte
};

// Loads a picture by name (through the file source, with the loader's extension probing
// and alpha partner) as a device image named by the path, with the hit mask of its alpha;
// null (and no mask) when it cannot be loaded. Needs no application object.
std::unique_ptr<Sexy::DDImage> LoadImageAndHitMask(const std::string& path, std::unique_ptr<HitMask>* mask);
