// Builds the game's bitmap fonts at build time, so that no font file lives in the
// repository. Every font of the list is written into each of the 13 language folders
// "fonts/LANG0" .. "fonts/LANG12" of the game folder, as a descriptor (the format is in the
// README) and its atlas picture:
//
//   vf_fontgen [--scan FOLDER ...] FONT_LIST CONTENT_FOLDER GAME_FOLDER [STAMP_FILE]
//
// Each --scan FOLDER is read for glyphs as the content folder is (the texts the scene
// generator writes, tools/vf_scenegen.cpp). A font file is rewritten only when its bytes
// change, so that the pictures drawn with it are not redrawn for nothing.
//
// Each line of FONT_LIST makes one font (comments after '#', blank lines skipped):
//
//   NAME FACE PIXELS [layer=NAME:DX,DY:MULTIPLY[:ADD[:ORDER]] ...]
//
// NAME is the descriptor's file name without ".txt" (written in lower case). FACE is one of
// "sans", "sans-bold", "mono" (Debian's DejaVu faces); characters a face lacks come from
// WenQuanYi Micro Hei (the CJK face). PIXELS is the pixel size. Each layer= adds a layer
// over the same glyphs, moved by (DX, DY), its colours AARRGGBB, its order -128..127
// (default -1: under the face, which is the layer "main" at order 0).
//
// Glyph pages: page 0 holds the 8-bit characters of the language's code page (1251 for
// Russian, language 1; 1252 for the others), or, for the UTF-8 languages 5 and 6 (Korean and
// Japanese), the units U+0020..U+00FF; the UTF-8 languages also get the glyphs of exactly
// the code units above U+00FF that the localisation workbook (CONTENT_FOLDER/loc.xml) and
// the layouts (every XML file under CONTENT_FOLDER holding a "WidgetLayout") use, collected
// here at build time.
//
// FreeType rasterises; it is linked into this tool only.

#include "platform/Image.h"
#include "platform/ImageLoader.h"
#include "services/CodePages.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int LANGUAGE_COUNT = 13;
constexpr int ATLAS_WIDTH = 512;
const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
const char* const kCjkFace = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct ToolError {
    std::string text;
};

struct LayerEntry {
    std::string name;
    int dx = 0, dy = 0;
    std::string multiply = "FFFFFFFF", add = "00000000";
    int order = -1;
};

struct FontEntry {
    std::string name, face;
    int pixels = 0;
    std::vector<LayerEntry> layers;
    int line = 0;
};

bool IsUtf8Language(int language) { return LanguageTextEncoding(language) == kCodePageUtf8; }

// The code unit page 0 draws for a byte: the byte itself in the UTF-8 languages, else its
// character in the language's code page (the tables the game converts its texts with).
unsigned UnitOfByte(int language, unsigned b) {
    if (IsUtf8Language(language))
        return b;
    return unsigned(CodePageToCodePoint(LanguageCodePage(language), uint8_t(b)));
}

bool ValidColor(const std::string& c) {
    return c.size() == 8 && c.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

LayerEntry ParseLayer(const std::string& value) {
    std::vector<std::string> parts;
    std::stringstream ss(value);
    std::string part;
    while (std::getline(ss, part, ':'))
        parts.push_back(part);
    if (parts.size() < 3 || parts.size() > 5)
        throw ToolError{"layer= needs NAME:DX,DY:MULTIPLY[:ADD[:ORDER]]"};
    LayerEntry l;
    l.name = parts[0];
    if (l.name.empty() || l.name == "main" || std::sscanf(parts[1].c_str(), "%d,%d", &l.dx, &l.dy) != 2)
        throw ToolError{"bad layer name or offset in '" + value + "'"};
    l.multiply = parts[2];
    if (parts.size() > 3)
        l.add = parts[3];
    if (parts.size() > 4)
        l.order = std::atoi(parts[4].c_str());
    if (!ValidColor(l.multiply) || !ValidColor(l.add) || l.order < -128 || l.order > 127)
        throw ToolError{"bad layer colour or order in '" + value + "'"};
    return l;
}

std::vector<FontEntry> ReadFontList(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw ToolError{"cannot read " + path};
    std::vector<FontEntry> fonts;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::stringstream ss(line);
        FontEntry f;
        if (!(ss >> f.name))
            continue;
        f.line = number;
        std::string option;
        try {
            if (!(ss >> f.face >> f.pixels) || f.pixels < 4 || f.pixels > 128)
                throw ToolError{"expected NAME FACE PIXELS (4..128)"};
            if (f.name.find_first_of("/\\.") != std::string::npos)
                throw ToolError{"the name must be a plain file name"};
            while (ss >> option) {
                if (option.compare(0, 6, "layer=") != 0)
                    throw ToolError{"unknown option '" + option + "'"};
                f.layers.push_back(ParseLayer(option.substr(6)));
            }
        } catch (const ToolError& e) {
            throw ToolError{path + ":" + std::to_string(number) + ": " + e.text};
        }
        for (char& c : f.name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        fonts.push_back(f);
    }
    return fonts;
}

// ---- The code units the text content uses ----

void AddUnitsOfText(const std::string& text, std::set<unsigned>* units) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned cp = 0;
        size_t n = 1;
        if (c >= 0xF0) {
            n = 4; cp = c & 0x07;
        } else if (c >= 0xE0) {
            n = 3; cp = c & 0x0F;
        } else if (c >= 0xC0) {
            n = 2; cp = c & 0x1F;
        } else if (c == '&' && i + 2 < text.size() && text[i + 1] == '#') {
            // A character reference: &#NNN; or &#xHHH;
            const bool hex = text[i + 2] == 'x';
            char* end = nullptr;
            const unsigned long v = std::strtoul(text.c_str() + i + (hex ? 3 : 2), &end, hex ? 16 : 10);
            if (end && *end == ';' && v > 0xFF && v < 0x10000)
                units->insert(unsigned(v));
            ++i;
            continue;
        } else {
            ++i;
            continue;
        }
        if (i + n > text.size())
            break;
        for (size_t k = 1; k < n; ++k)
            cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (cp > 0xFF && cp < 0x10000)
            units->insert(cp);
        i += n;
    }
}

void CollectUnits(const std::string& folder, std::set<unsigned>* units, std::vector<std::string>* read) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir))
        names.push_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            CollectUnits(path, units, read);
            continue;
        }
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0)
            continue;
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        if (name != "loc.xml" && text.find("<WidgetLayout") == std::string::npos)
            continue;
        AddUnitsOfText(text, units);
        read->push_back(path);
    }
}

// ---- Rasterising ----

struct Raster {
    unsigned unit = 0;
    int width = 0, height = 0;
    int left = 0, top = 0;       // FreeType's bearing: pixels right of the pen, above the baseline
    int advance = 0;
    std::vector<uint8_t> coverage;
    int atlasX = 0, atlasY = 0;
};

class Faces {
public:
    Faces() {
        if (FT_Init_FreeType(&mLibrary) != 0)
            throw ToolError{"FreeType does not start"};
    }
    ~Faces() {
        for (auto& f : mFaces)
            FT_Done_Face(f.second);
        FT_Done_FreeType(mLibrary);
    }
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    FT_Face Open(const std::string& path, int pixels) {
        const std::string key = path + "@" + std::to_string(pixels);
        auto it = mFaces.find(key);
        if (it != mFaces.end())
            return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(mLibrary, path.c_str(), 0, &face) != 0)
            throw ToolError{"cannot open the face " + path + " (is its Debian package installed?)"};
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
        mFaces[key] = face;
        return face;
    }

private:
    FT_Library mLibrary = nullptr;
    std::map<std::string, FT_Face> mFaces;
};

std::string FacePath(const std::string& face) {
    if (face == "sans")
        return std::string(kDejaVuFolder) + "DejaVuSans.ttf";
    if (face == "sans-bold")
        return std::string(kDejaVuFolder) + "DejaVuSans-Bold.ttf";
    if (face == "mono")
        return std::string(kDejaVuFolder) + "DejaVuSansMono.ttf";
    throw ToolError{"unknown face '" + face + "' (sans, sans-bold, mono)"};
}

bool RenderUnit(FT_Face face, unsigned unit, Raster* out) {
    const FT_UInt index = FT_Get_Char_Index(face, unit);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& b = face->glyph->bitmap;
    out->unit = unit;
    out->width = int(b.width);
    out->height = int(b.rows);
    out->left = face->glyph->bitmap_left;
    out->top = face->glyph->bitmap_top;
    out->advance = int((face->glyph->advance.x + 32) >> 6);
    out->coverage.resize(size_t(out->width) * size_t(out->height));
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x)
            out->coverage[size_t(y * out->width + x)] = b.buffer[y * b.pitch + x];
    return true;
}

void MakeFolders(const std::string& path) {
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes the file only when its bytes change: what was drawn with the font is not redrawn
// when a scene's new texts leave this font as it was.
void WriteFile(const std::string& path, const std::string& text) {
    if (FileBytes(path) == text)
        return;
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary);
        out << text;
        if (!out)
            throw ToolError{"cannot write " + path};
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        throw ToolError{"cannot write " + path};
}

// Writes one font of one language: its atlas and its descriptor.
void MakeFont(Faces& faces, const FontEntry& font, int language, const std::set<unsigned>& extraUnits,
              const std::string& folder) {
    FT_Face face = faces.Open(FacePath(font.face), font.pixels);
    FT_Face cjk = nullptr;
    std::vector<unsigned> units;
    for (unsigned b = 0x20; b < 0x100; ++b)
        if (b != 0x7F)
            units.push_back(b);
    if (IsUtf8Language(language))
        units.insert(units.end(), extraUnits.begin(), extraUnits.end());

    std::vector<Raster> rasters;
    for (size_t i = 0; i < units.size(); ++i) {
        const unsigned code = units[i] < 0x100 ? UnitOfByte(language, units[i]) : units[i];
        Raster r;
        bool ok = RenderUnit(face, code, &r);
        if (!ok) {
            if (!cjk)
                cjk = faces.Open(kCjkFace, font.pixels);
            ok = RenderUnit(cjk, code, &r);
        }
        if (!ok)
            continue;
        r.unit = units[i];   // the glyph sits under the byte (page 0) or the unit itself
        rasters.push_back(r);
    }
    // Shelf packing, a pixel of space around every glyph.
    int x = 1, y = 1, shelf = 0;
    for (Raster& r : rasters) {
        if (x + r.width + 1 > ATLAS_WIDTH) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        r.atlasX = x;
        r.atlasY = y;
        x += r.width + 1;
        shelf = std::max(shelf, r.height);
    }
    const int atlasHeight = std::max(1, y + shelf + 1);
    Sexy::MemoryImage atlas(ATLAS_WIDTH, atlasHeight);
    for (const Raster& r : rasters)
        for (int j = 0; j < r.height; ++j)
            for (int i = 0; i < r.width; ++i) {
                const uint32_t a = r.coverage[size_t(j * r.width + i)];
                if (a)
                    atlas.SetPixel(r.atlasX + i, r.atlasY + j, a << 24 | 0xFFFFFFu);
            }
    const std::string atlasName = font.name + ".png";
    const std::string atlasPath = folder + "/" + atlasName, drawn = atlasPath + ".new";
    if (!Sexy::WritePNG(atlas, drawn))
        throw ToolError{"cannot write " + atlasPath};
    if (FileBytes(drawn) == FileBytes(atlasPath))
        std::remove(drawn.c_str());
    else if (std::rename(drawn.c_str(), atlasPath.c_str()) != 0)
        throw ToolError{"cannot write " + atlasPath};

    const int ascent = int((face->size->metrics.ascender + 63) >> 6);
    const int lineHeight = int((face->size->metrics.height + 63) >> 6);
    std::ostringstream d;
    d << "vfont 1\n# " << font.name << ": " << font.face << " " << font.pixels << " px, language " << language
      << "\nascent " << ascent << "\nlineheight " << lineHeight << "\npointsize " << font.pixels << "\nratio 1\n";
    if (FT_HAS_KERNING(face) && !IsUtf8Language(language)) {
        for (const Raster& a : rasters)
            for (const Raster& b : rasters) {
                if (a.unit > 0xFF || b.unit > 0xFF)
                    continue;
                FT_Vector k{};
                const FT_UInt ia = FT_Get_Char_Index(face, UnitOfByte(language, a.unit));
                const FT_UInt ib = FT_Get_Char_Index(face, UnitOfByte(language, b.unit));
                if (ia && ib && FT_Get_Kerning(face, ia, ib, FT_KERNING_DEFAULT, &k) == 0 && (k.x >> 6) != 0)
                    d << "kern " << a.unit << " " << b.unit << " " << (k.x >> 6) << "\n";
            }
    }
    auto writeLayer = [&](const std::string& name, int dx, int dy, const std::string& mul, const std::string& add,
                          int order, bool glyphs) {
        d << "layer " << name << "\natlas " << atlasName << "\norder " << order << "\nmultiply " << mul << "\nadd "
          << add << "\noffset " << dx << " " << dy << "\n";
        if (!glyphs)
            return;
        for (const Raster& r : rasters)
            d << "glyph " << r.unit << " " << r.atlasX << " " << r.atlasY << " " << r.width << " " << r.height << " "
              << r.advance << " " << r.left << " " << (ascent - r.top) << "\n";
    };
    for (const LayerEntry& l : font.layers)
        writeLayer(l.name, l.dx, l.dy, l.multiply, l.add, l.order, true);
    writeLayer("main", 0, 0, "FFFFFFFF", "00000000", 0, true);
    WriteFile(folder + "/" + font.name + ".txt", d.str());
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> scans;
    while (argc > 2 && std::string(argv[1]) == "--scan") {
        scans.push_back(argv[2]);
        argc -= 2;
        argv += 2;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: vf_fontgen [--scan FOLDER ...] FONT_LIST CONTENT_FOLDER GAME_FOLDER [STAMP_FILE]\n");
        return 2;
    }
    try {
        const std::vector<FontEntry> fonts = ReadFontList(argv[1]);
        std::set<unsigned> units;
        std::vector<std::string> read;
        CollectUnits(argv[2], &units, &read);
        for (const std::string& folder : scans)
            CollectUnits(folder, &units, &read);
        Faces faces;
        for (int language = 0; language < LANGUAGE_COUNT; ++language) {
            const std::string folder = std::string(argv[3]) + "/fonts/LANG" + std::to_string(language);
            MakeFolders(folder);
            for (const FontEntry& f : fonts) {
                try {
                    MakeFont(faces, f, language, units, folder);
                } catch (const ToolError& e) {
                    throw ToolError{std::string(argv[1]) + ":" + std::to_string(f.line) + ": " + e.text};
                }
            }
        }
        if (argc > 4) {
            std::ofstream stamp(argv[4]);
            stamp << fonts.size() << " fonts in " << LANGUAGE_COUNT << " languages; " << units.size()
                  << " code units above U+00FF from " << read.size() << " files\n";
        }
    } catch (const ToolError& e) {
        std::fprintf(stderr, "vf_fontgen: %s\n", e.text.c_str());
        return 1;
    }
    return 0;
}
