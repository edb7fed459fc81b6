#include "platform/ChromaKey.h"

bool ChromaKeyParamsEqual(const ChromaKeyParams& a, const ChromaKeyParams& b) {
    return a.keyR == b.keyR && a.keyG == b.keyG && a.keyB == b.keyB && a.keyA == b.keyA &&
           a.threshold == b.threshold && a.alphaAdjust == b.alphaAdjust;
}
