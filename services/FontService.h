#pragma once
// The game's fonts: every font exists once per language, in the folder "fonts\LANG<n>\" of
// the game folder. A font is asked for by its shared path ("fonts\DaisyRegular12.txt"); the
// service redirects it into the running language's folder and loads it there. There is no
// fallback to another folder: a language folder holds every font the game asks for.
//
// Texts of languages 5 and 6 (Korean, Japanese) are UTF-8 and are drawn through the glyph
// pages of their code units; the other languages' texts are 8-bit in their code page.

#include "platform/Font.h"

#include <memory>
#include <string>

// The path of a font descriptor in a language's folder: the path lower-cased (ASCII), with
// "fonts\" (any case) replaced by "fonts\LANG<n>\" (n in decimal); a path without "fonts\"
// is the lower-cased copy unchanged.
std::string RedirectFontPath(const std::string& path, int language);
// Whether the texts of a language are UTF-8.
bool IsUtf8Language(int language);
// The font of a descriptor path in the language; never null: a font that cannot be loaded
// (logged with its path and why) says it is not loaded, draws nothing and measures 0.
std::shared_ptr<Sexy::Font> LoadLanguageFont(const std::string& path, int language);
