#pragma once
// What the engine sees of a video: a controller per Ogg Theora file that decodes the frame a
// widget asks for into the widget's image. Declared below the engine so that the video
// service implements it without including the engine; the engine's start-up call
// (engine/kvMediaServices.h) installs the service's opener.

#include "platform/ChromaKey.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Sexy {
class MemoryImage;
}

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
