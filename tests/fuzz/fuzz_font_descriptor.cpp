// Font descriptors come from the game folder: parsing any bytes must not crash, leak or read
// outside an atlas, and a parsed font must measure and draw any text within its picture.

#include "platform/Graphics.h"
#include "platform/ImageFont.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return 0;
    static const auto atlas = std::make_shared<Sexy::MemoryImage>(64, 64);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The text to draw rides after the first NUL, so that one input exercises both halves.
    const size_t nul = bytes.find('\0');
    const std::string descriptor = bytes.substr(0, nul);
    const std::string text = nul == std::string::npos ? "Abc {#FF0000}x{#}" : bytes.substr(nul + 1);
    auto font = std::make_shared<Sexy::FontData>();
    std::string error;
    if (!Sexy::ParseFontDescriptor(descriptor, [](const std::string& name) {
            return name == "a.png" ? atlas : nullptr;
        }, font.get(), &error))
        return 0;
    Sexy::ImageFont f(font);
    Sexy::MemoryImage canvas(32, 32);
    Sexy::Graphics g(&canvas);
    for (bool utf8 : {false, true}) {
        f.SetUtf8Text(utf8);
        f.SetFontScale(utf8 ? 1.5f : 1.0f);
        (void)f.MeasureString(text);
        f.RenderText(&g, 2, 20, text, Sexy::Color::White, utf8 ? 30.0f : 0.0f);
    }
    return 0;
}
