/*
 * Loads a language's own copy of a font by rewriting its shared path, and sets whether its text is
 * UTF-8.
 */
#include "services/FontService.h"

#include "platform/ImageFont.h"
#include "services/TextUtils.h"

std::string RedirectFontPath(const std::string& path, int language) {
    const std::string lower = ToLowerAscii(path);
    const std::string folder = "fonts\\";
    const size_t at = lower.find(folder);
    if (at == std::string::npos)
        return lower;
    // Only the first match is replaced: "Data\Fonts\A.txt" in language 5 becomes
    // "data\fonts\LANG5\a.txt".
    return lower.substr(0, at) + "fonts\\LANG" + std::to_string(language) + "\\" + lower.substr(at + folder.size());
}

bool IsUtf8Language(int language) { return language == 5 || language == 6; }

std::shared_ptr<Sexy::Font> LoadLanguageFont(const std::string& path, int language) {
    auto font = std::make_shared<Sexy::ImageFont>(RedirectFontPath(path, language));
    font->SetUtf8Text(IsUtf8Language(language));
    return font;
}
