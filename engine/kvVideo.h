#pragma once
// What the engine sees of video: a controller per Ogg Theora file that decodes the frame a
// widget asks for into the widget's image, and the chroma-key record a widget hands along
// with each request. The decoder itself is built by the video service, which installs its
// opener here; without one every video counts as missing.

#include <cstdint>
#include <memory>
#include <vector>

namespace Sexy {
class MemoryImage;
}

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

// Key colour, threshold and alpha adjust (what changes the converted picture).
bool ChromaKeyParamsEqual(const ChromaKeyParams& a, const ChromaKeyParams& b);

class kvVideoDecoder {
public:
    virtual ~kvVideoDecoder() = default;
    virtual float GetFps() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Decodes count frames and writes the last into the image; the number decoded.
    virtual int DecodeFrames(int count, Sexy::MemoryImage* image, const ChromaKeyParams* chroma) = 0;
    // The last decoded frame, -1 before the first.
    virtual int GetCurrentFrame() = 0;
    virtual int GetPictureOffsetX() = 0;
    virtual int GetPictureOffsetY() = 0;
};

class kvVideoController {
public:
    virtual ~kvVideoController() = default;
    virtual kvVideoDecoder* GetDecoder() = 0;
    // 1: frame decoded into the image; 0: the skip was clamped and an earlier frame (out)
    // was decoded; -1: the frame lies past the end (out is the last frame decoded, or -1).
    virtual int GetFrame(int frame, Sexy::MemoryImage* image, const ChromaKeyParams* chroma, int* outFrame) = 0;
    // -1 until the end of the stream has been met.
    virtual int GetFrameCount() = 0;
};

// Builds a controller over a whole file's bytes; throws or returns null when the bytes
// hold no usable video.
using kvVideoOpener = std::unique_ptr<kvVideoController> (*)(std::vector<uint8_t> bytes);
void SetVideoOpener(kvVideoOpener opener);
kvVideoOpener GetVideoOpener();
