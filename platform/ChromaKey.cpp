#include "platform/ChromaKey.h"

#include <algorithm>
#include <cmath>

bool ChromaKeyParamsEqual(const ChromaKeyParams& a, const ChromaKeyParams& b) {
    return a.keyR == b.keyR && a.keyG == b.keyG && a.keyB == b.keyB && a.keyA == b.keyA &&
           a.threshold == b.threshold && a.alphaAdjust == b.alphaAdjust;
}

namespace {

// Truncation toward zero that stays defined for values read from data (huge or not numbers).
int TruncToInt(double value) {
    if (!(value == value))
        return 0;
    return int(std::clamp(value, -1.0e9, 1.0e9));
}

} // namespace

void ComputeChromaKey(ChromaKeyParams* key) {
    const double luma = std::trunc(0.299 * key->keyR + 0.587 * key->keyG + 0.114 * key->keyB);
    const int y = std::clamp(int(luma), 0, 255);
    const float cr = float(key->keyR - y) * 0.713f;
    const float cb = float(key->keyB - y) * 0.565f;
    // The chroma's length over 128, so that the direction below comes out at length 128.
    float length = std::sqrt((cr * cr + cb * cb) * 0.00006103515625f);
    if (length < 0.1f)
        length = 1.0f;
    key->keyLuma = y;
    key->keyLumaCopy = y;
    key->keyCb = std::clamp(int(cb / length), -128, 127);
    key->keyCr = std::clamp(int(cr / length), -128, 127);
    const float threshold = key->threshold == key->threshold ? key->threshold : 0.0f;
    key->angle = std::clamp(threshold * 84.0f + 1.0f, 1.0f, 85.0f);
    // The studio's degree factor (a hair above pi / 180); kept so that keyed videos made
    // against it look the same.
    const double t = std::tan(double(key->angle) * 0.017452778);
    key->tanFactor = TruncToInt(t * 256.0);
    key->invTanFactor = TruncToInt(256.0 / std::max(t, 0.001));
    // Bounded so that the per-pixel products stay within 32 bits.
    key->alphaFactor = std::clamp(TruncToInt(double(key->alphaAdjust) * 588.8), -65536, 65536);
}
