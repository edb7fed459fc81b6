#pragma once
// The scaler of a framebuffer present: the canvas (32-bit ARGB) stretched onto a rectangle of
// a 32-bit output (the window's own surface), black outside it, with linear filtering or
// point sampling. Every output pixel is computed from its own coordinates alone, through
// tables of source taps made once per layout, so that scaling any part of the output gives
// exactly the pixels a scale of the whole output gives there: a pass whose canvas changed in
// a few places rescales and sends only the output those places reach.
//
// The mapping is centre to centre: output pixel x of the frame samples the source at
// (x + 0.5) * sourceWidth / destWidth - 0.5 (16.16 fixed point, clamped to the first and the
// last pixel, so the edges hold their pixels and nothing outside the source is read);
// linear filtering mixes the two neighbouring rows, then the two neighbouring columns of
// that, by the fraction's upper 8 bits; point sampling takes the pixel that holds the
// sampling point. One scaler is used from one thread at a time.

#include "platform/Graphics.h"

#include <cstdint>
#include <vector>

namespace Sexy {

class PresentScaler {
public:
    // Maps a source of sourceWidth x sourceHeight onto dest of an output of outputWidth x
    // outputHeight. Sizes of zero or less leave nothing to scale.
    void Configure(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight, const Rect& dest, bool linear);
    bool Matches(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight, const Rect& dest,
                 bool linear) const;

    // Writes the output pixels inside area (clipped to the output): the scaled source inside
    // dest, opaque black outside. The output is 0xAARRGGBB words (SDL's ARGB8888 and
    // XRGB8888), each written with an opaque alpha; source and output pitches are in bytes.
    void Scale(const uint32_t* source, int sourcePitch, uint32_t* output, int outputPitch, const Rect& area) const;
    // The whole output.
    void ScaleAll(const uint32_t* source, int sourcePitch, uint32_t* output, int outputPitch) const {
        Scale(source, sourcePitch, output, outputPitch, Rect(0, 0, mOutputWidth, mOutputHeight));
    }

    // The output rectangle whose pixels read any source pixel of sourceArea (empty when none):
    // after a change inside sourceArea, scaling this rectangle brings the output up to date.
    Rect OutputAreaOf(const Rect& sourceArea) const;

    int GetOutputWidth() const { return mOutputWidth; }
    int GetOutputHeight() const { return mOutputHeight; }
    const Rect& GetDest() const { return mDest; }

private:
    // The source pixels output pixel i of the frame (along one axis) reads, and the weight
    // of the second (0..255; always 0 with point sampling, where both are the same pixel).
    struct Taps {
        std::vector<int32_t> mFirst, mSecond;
        std::vector<uint16_t> mWeight;
        std::vector<uint16_t> mLaneSecond, mLaneFirst;   // the weights of each tap, four times over
        // The output index range [begin, end) whose taps meet [first, first + count).
        void Reach(int first, int count, int* begin, int* end) const;
    };
    static void MakeTaps(Taps* taps, int sourceSize, int destSize, bool linear);

    int mSourceWidth = 0, mSourceHeight = 0;
    int mOutputWidth = 0, mOutputHeight = 0;
    Rect mDest;    // as configured
    Rect mFrame;   // the part of dest on the output
    bool mLinear = false;
    Taps mColumns, mRows;                    // indexed from dest's own top-left corner
    mutable std::vector<uint32_t> mRowMix;   // two source rows mixed, by source column
};

}   // namespace Sexy
