/*
 * Scales a 32-bit image into a rectangle of an output buffer, with black around it. Configure
 * works out, for each column and row of the rectangle, which source pixels it takes and how they
 * mix; Scale then only looks these up, so Configure must run before it and again whenever Matches
 * says no. Filtering mixes two source rows into one, then two columns of that. OutputAreaOf
 * searches the same tables backwards, from a changed source area to the output it touches.
 */
#include "platform/PresentScaler.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Sexy {

namespace {

const uint32_t kOpaqueBlack = 0xFF000000u;

// a and b mixed by w / 256 of b, all four channels, two at a time.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    // Weights add up to 256, so a channel reaches at most 255 x 256 = 65280, which fits its 16
    // bits and never spills into its neighbour. Mixing 0 with 255 at w = 64 gives 16320 >> 8 = 63.
    const uint32_t v = 256 - w;
    const uint32_t rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    // These two channels were shifted down before multiplying, so their products already have the
    // result in the upper byte and need only the mask, no shift.
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

// The rows a and b mixed by w / 256 of b, pixels [first, end), into out: the same as Mix on
// each pixel, four at a time where the processor has SSE2.
void MixRows(const uint32_t* a, const uint32_t* b, uint32_t w, int first, int end, uint32_t* out) {
    int x = first;
#ifdef __SSE2__
    // Each channel is widened to a 16-bit lane. The sum stays within 65280, so the low half of
    // each product is the whole of it, and the logical shift treats it as unsigned; packing then
    // has nothing to saturate.
    const __m128i zero = _mm_setzero_si128();
    const __m128i wb = _mm_set1_epi16(short(w)), wa = _mm_set1_epi16(short(256 - w));
    for (; x + 4 <= end; x += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb)),
                                          8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb)),
                                          8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    // Takes the last one to three pixels, or the whole range without SSE2; the arithmetic must
    // match the block above, or a seam would show where they meet.
    for (; x < end; ++x)
        out[x] = Mix(a[x], b[x], w);
}

// Output pixels [x, end) of a filtered row: each mixes its two columns of the mixed rows,
// four at a time where the processor has SSE2. laneSecond and laneFirst hold each column's
// weight of its second and of its first tap four times over.
void MixColumns(const uint32_t* mixed, const int32_t* first, const int32_t* second, const uint16_t* weight,
                const uint16_t* laneSecond, const uint16_t* laneFirst, int x, int end, uint32_t* line) {
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int(kOpaqueBlack));
    for (; x + 4 <= end; x += 4) {
        // The arguments run from the highest lane to the lowest, so pixel x comes last and ends up
        // first in memory. The taps may repeat or skip columns, so the pixels are fetched one by
        // one.
        const __m128i pa = _mm_set_epi32(int(mixed[first[x + 3]]), int(mixed[first[x + 2]]), int(mixed[first[x + 1]]),
                                         int(mixed[first[x]]));
        const __m128i pb = _mm_set_epi32(int(mixed[second[x + 3]]), int(mixed[second[x + 2]]),
                                         int(mixed[second[x + 1]]), int(mixed[second[x]]));
        // Each output pixel owns four equal weights, one per channel. The first vector of eight
        // serves pixels x and x + 1, the next one x + 2 and x + 3, matching the low and high
        // unpacks.
        const __m128i* ws = reinterpret_cast<const __m128i*>(laneSecond + 4 * x);
        const __m128i* wf = reinterpret_cast<const __m128i*>(laneFirst + 4 * x);
        const __m128i lo =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), _mm_loadu_si128(wf)),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), _mm_loadu_si128(ws))),
                           8);
        const __m128i hi =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), _mm_loadu_si128(wf + 1)),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), _mm_loadu_si128(ws + 1))),
                           8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#else
    (void)laneSecond;
    (void)laneFirst;
#endif
    for (; x < end; ++x)
        line[x] = Mix(mixed[first[x]], mixed[second[x]], weight[x]) | kOpaqueBlack;
}

// The pitch is in bytes and may exceed the width of a row, so the step is made on a byte pointer.
inline const uint32_t* Row(const uint32_t* base, int pitch, int y) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(base) + size_t(y) * size_t(pitch));
}

inline uint32_t* Row(uint32_t* base, int pitch, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(base) + size_t(y) * size_t(pitch));
}

}   // namespace

void PresentScaler::MakeTaps(Taps* taps, int sourceSize, int destSize, bool linear) {
    taps->mFirst.assign(size_t(std::max(destSize, 0)), 0);
    taps->mSecond.assign(taps->mFirst.size(), 0);
    taps->mWeight.assign(taps->mFirst.size(), 0);
    taps->mLaneSecond.assign(4 * taps->mFirst.size(), 0);
    // A first weight of 256 with a second of 0 takes the first tap unchanged; the unfiltered case
    // leaves these values as they are.
    taps->mLaneFirst.assign(4 * taps->mFirst.size(), 256);
    if (sourceSize <= 0 || destSize <= 0)
        return;
    // Positions are fixed point with 16 fraction bits, held in 64 bits because size times size
    // shifted by 16 can pass 32.
    const int64_t last = sourceSize - 1;
    for (int i = 0; i < destSize; ++i) {
        // The centre of output pixel i, (i + 0.5) / destSize of the way, in source pixels.
        const int64_t centre = (int64_t(2 * i + 1) * sourceSize << 16) / (int64_t(2) * destSize);
        if (linear) {
            // Half a pixel comes off because source pixel centres lie at .5; the clamp holds the
            // edges. For 4 pixels into 8, output 1 has centre 0.75, so it lies at 0.25: taps 0 and
            // 1, weight 64. Output 7 would lie at 3.25 and is held to 3, with both taps 3 and
            // weight 0.
            const int64_t at = std::min(std::max(centre - 0x8000, int64_t(0)), last << 16);
            const int first = int(at >> 16);
            taps->mFirst[size_t(i)] = first;
            taps->mSecond[size_t(i)] = int(std::min(int64_t(first) + 1, last));
            taps->mWeight[size_t(i)] = uint16_t((at >> 8) & 0xFF);
            for (size_t lane = 0; lane < 4; ++lane) {
                taps->mLaneSecond[4 * size_t(i) + lane] = taps->mWeight[size_t(i)];
                taps->mLaneFirst[4 * size_t(i) + lane] = uint16_t(256 - taps->mWeight[size_t(i)]);
            }
        } else {
            // The pixel that contains the centre: 4 into 2 gives centres 1.0 and 3.0, so pixels 1
            // and 3 are taken and 0 and 2 skipped.
            const int at = int(std::min(centre >> 16, last));
            taps->mFirst[size_t(i)] = at;
            taps->mSecond[size_t(i)] = at;
        }
    }
}

// Gives the half-open range of outputs that read source pixels first to first + count - 1. For 4
// pixels filtered into 8, the first taps are 0 0 0 1 1 2 2 3 and the second 1 1 1 2 2 3 3 3;
// source pixel 2 alone gives begin 3 and end 7. An output whose second tap has weight 0 is still
// counted, so the range can be slightly wide.
void PresentScaler::Taps::Reach(int first, int count, int* begin, int* end) const {
    // Both taps grow with the output index: the outputs that meet the range are those whose
    // second tap is at or after its start and whose first tap is before its end.
    *begin = int(std::lower_bound(mSecond.begin(), mSecond.end(), first) - mSecond.begin());
    *end = int(std::lower_bound(mFirst.begin(), mFirst.end(), first + count) - mFirst.begin());
    if (*end < *begin)
        *end = *begin;
}

void PresentScaler::Configure(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight, const Rect& dest,
                              bool linear) {
    mSourceWidth = std::max(sourceWidth, 0);
    mSourceHeight = std::max(sourceHeight, 0);
    mOutputWidth = std::max(outputWidth, 0);
    mOutputHeight = std::max(outputHeight, 0);
    mDest = dest;
    mLinear = linear;
    // Only the visible part of the rectangle is drawn, but the tables cover all of it, so clipping
    // does not shift the picture: with dest.mX at -10, output column 0 uses entry 10.
    mFrame = dest.Intersection(Rect(0, 0, mOutputWidth, mOutputHeight));
    if (mSourceWidth == 0 || mSourceHeight == 0)
        mFrame = Rect();
    MakeTaps(&mColumns, mSourceWidth, dest.mWidth, linear);
    MakeTaps(&mRows, mSourceHeight, dest.mHeight, linear);
}

// Configure stores negative sizes as 0, so a negative size never matches here.
bool PresentScaler::Matches(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight, const Rect& dest,
                            bool linear) const {
    return sourceWidth == mSourceWidth && sourceHeight == mSourceHeight && outputWidth == mOutputWidth &&
           outputHeight == mOutputHeight && dest == mDest && linear == mLinear;
}

void PresentScaler::Scale(const uint32_t* source, int sourcePitch, uint32_t* output, int outputPitch,
                          const Rect& area) const {
    const Rect out = area.Intersection(Rect(0, 0, mOutputWidth, mOutputHeight));
    if (out.IsEmpty() || output == nullptr)
        return;
    // Without a source the frame is empty and the whole area turns black.
    const Rect frame = source != nullptr ? out.Intersection(mFrame) : Rect();
    for (int y = out.mY; y < out.mY + out.mHeight; ++y) {
        uint32_t* line = Row(output, outputPitch, y);
        if (frame.IsEmpty() || y < frame.mY || y >= frame.mY + frame.mHeight) {
            std::fill(line + out.mX, line + out.mX + out.mWidth, kOpaqueBlack);
            continue;
        }
        // The frame lies within the area to draw, so neither side bar can have a negative length;
        // a bar of no width fills nothing.
        std::fill(line + out.mX, line + frame.mX, kOpaqueBlack);
        std::fill(line + frame.mX + frame.mWidth, line + out.mX + out.mWidth, kOpaqueBlack);
        const size_t ry = size_t(y - mDest.mY);
        // Shifted by the rectangle's left edge so that the tables below can be indexed by output x
        // directly.
        const int32_t* first = mColumns.mFirst.data() - mDest.mX;
        const uint32_t wy = mRows.mWeight[ry];
        const int x0 = frame.mX, x1 = frame.mX + frame.mWidth;
        const uint32_t* top = Row(source, sourcePitch, mRows.mFirst[ry]);
        // Both taps are equal here, so one source row and one column are enough. The alpha is
        // forced to opaque, whatever the source holds.
        if (!mLinear) {
            for (int x = x0; x < x1; ++x)
                line[x] = top[first[x]] | kOpaqueBlack;
            continue;
        }
        // Filtered: the two source rows mixed first (only the columns this part reads), then
        // each output pixel mixes its two columns of that.
        const int32_t* second = mColumns.mSecond.data() - mDest.mX;
        const uint16_t* weight = mColumns.mWeight.data() - mDest.mX;
        const uint32_t* mixed = top;
        // With no share of the second row the source row is used as it stands. At equal sizes this
        // holds for every row, since each centre less half a pixel falls exactly on a source
        // pixel.
        if (wy != 0) {
            // Sized to the full source width though only part is filled, so that the taps index it
            // just as they index a source row.
            mRowMix.resize(size_t(mSourceWidth));
            // Taps never decrease from left to right, so the first tap of the leftmost pixel and
            // the second of the rightmost bound every column that is read.
            MixRows(top, Row(source, sourcePitch, mRows.mSecond[ry]), wy, first[x0], second[x1 - 1] + 1,
                    mRowMix.data());
            mixed = mRowMix.data();
        }
        MixColumns(mixed, first, second, weight, mColumns.mLaneSecond.data() - 4 * mDest.mX,
                   mColumns.mLaneFirst.data() - 4 * mDest.mX, x0, x1, line);
    }
}

// Meant for partial redraws: passing the result to Scale refreshes every visible output pixel that
// reads the given source area. When filtering, that includes neighbours that only blend it in.
Rect PresentScaler::OutputAreaOf(const Rect& sourceArea) const {
    const Rect area = sourceArea.Intersection(Rect(0, 0, mSourceWidth, mSourceHeight));
    if (area.IsEmpty() || mFrame.IsEmpty())
        return Rect();
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    mColumns.Reach(area.mX, area.mWidth, &x0, &x1);
    mRows.Reach(area.mY, area.mHeight, &y0, &y1);
    const Rect reach(mDest.mX + x0, mDest.mY + y0, x1 - x0, y1 - y0);
    return reach.Intersection(mFrame);
}

}   // namespace Sexy
