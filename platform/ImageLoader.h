#pragma once
// Picture files: PNG (libpng) and JPEG (libjpeg) into MemoryImage, and back.

#include "platform/Image.h"

#include <memory>
#include <string>

namespace Sexy {

// Loads a picture through the current FileSource, trying the name unchanged, then with
// ".png", then with ".jpg". When the base name (without extension) followed by "_" names
// another picture (found the same way), that picture's low colour byte becomes the alpha; a
// name whose base already ends in "_" has no partner, and a partner of another size is
// logged and ignored. Missing, truncated or foreign files give null and one log line; the
// line is written once per name (callers retry failed pictures at every draw): again only
// after the name has loaded once or another file source was installed. The image's
// mFilePath is the name as asked for.
std::unique_ptr<MemoryImage> LoadImage(const std::string& name);
// Decodes one PNG or JPEG (told apart by content, not name) from bytes, without probing or
// alpha partner; null and one log line naming nameForLog on failure.
std::unique_ptr<MemoryImage> DecodeImage(const uint8_t* data, size_t size, const std::string& nameForLog);

// Writers to OS paths (replacing the file whole, never leaving half of one); false and a log
// line on failure. PNG keeps the alpha, JPEG drops it.
bool WritePNG(const MemoryImage& image, const std::string& fullPath);
bool WriteJPEG(const MemoryImage& image, const std::string& fullPath, int quality = 90);
// Encoders to memory.
bool EncodePNG(const MemoryImage& image, std::string* out);
bool EncodeJPEG(const MemoryImage& image, std::string* out, int quality = 90);

} // namespace Sexy
