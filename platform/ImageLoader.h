#pragma once
// Picture files: PNG (libpng) and JPEG (libjpeg) into MemoryImage, and back.

#include "platform/Image.h"

#include <memory>
#include <string>

namespace Sexy {

// Loads a picture through the current FileSource, trying the name unchanged, then with
// ".png", then with ".jpg". When the base name (without extension) followed by "_" names
// another picture (found the same way), that picture's low colour byte becomes the alpha.
// Missing, truncated or foreign files give null and one log line.
std::unique_ptr<MemoryImage> LoadImage(const std::string& name);
// Decodes one picture from bytes (no probing, no alpha partner); null on failure.
std::unique_ptr<MemoryImage> DecodeImage(const uint8_t* data, size_t size, const std::string& nameForLog);

// Writers to OS paths; false on failure.
bool WritePNG(const MemoryImage& image, const std::string& fullPath);
bool WriteJPEG(const MemoryImage& image, const std::string& fullPath, int quality = 90);
// Encoders to memory.
bool EncodePNG(const MemoryImage& image, std::string* out);
bool EncodeJPEG(const MemoryImage& image, std::string* out, int quality = 90);

} // namespace Sexy
