#pragma once
// The keying request a bitmap widget hands along with each video frame it asks for, and
// the fields the frame conversion derives from it. Declared here, below every layer that
// uses it: the picture conversions of platform/Image.h, the video service and the engine.

#include <cstdint>

// A bitmap widget's keying request, copied per video image by the image cache. The first
// seven fields are the widget's; the rest are derived by the frame conversion.
struct ChromaKeyParams {
    int keyR = 255, keyG = 0, keyB = 255;
    int keyA = 0;                  // 0: no keying (unless splitAlpha)
    float threshold = 0.5f;        // 0..1, the acceptance angle 1..85 degrees
    float alphaAdjust = 1.0f;      // steepness of the transparency ramp
    uint8_t splitAlpha = 0;        // the frame's right half is its alpha
    // Derived.
    float angle = 0.0f;
    int keyLuma = 0;
    int keyCb = 0, keyCr = 0;
    int keyLumaCopy = 0;
    int tanFactor = 0;
    int invTanFactor = 0;
    int alphaFactor = 0;
};

// Fills the derived fields: the key's luma, its chroma direction (Cb, Cr) scaled to length
// 128 (0, 0 for a grey key), the acceptance angle (threshold 0..1 to 1..85 degrees) with
// 256 x its tangent and 256 / its tangent, and the ramp factor 588.8 x alpha adjust.
void ComputeChromaKey(ChromaKeyParams* key);

// Key colour, threshold and alpha adjust (what changes the converted picture).
bool ChromaKeyParamsEqual(const ChromaKeyParams& a, const ChromaKeyParams& b);
