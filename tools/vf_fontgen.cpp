// Builds the game's bitmap fonts at build time, so that no font file lives in the
// repository. Every font of the list is written into each of the 13 language folders
// "fonts/LANG0" .. "fonts/LANG12" of the game folder, as a descriptor (the format is in the
// README) and its atlas picture:
//
//   vf_fontgen FONT_LIST CONTENT_FOLDER GAME_FOLDER [STAMP_FILE]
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
constexpr int RUSSIAN = 1;
constexpr int ATLAS_WIDTH = 512;
const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
const char* const kCjkFace = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The upper halves (0x80..0xFF) of the two code pages. The five bytes 1252 leaves undefined
// (and 0x98 of 1251) stand for the C1 control of the same number, so every byte has a unit.
const uint16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
const uint16_t kCp1252High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

struct ToolError {
    std::string text;
};

struct LayerSpec {
    std::string name;
    int dx = 0, dy = 0;
    std::string multiply = "FFFFFFFF", add = "00000000";
    int order = -1;
};

struct FontSpec {
    std::string name, face;
    int pixels = 0;
    std::vector<LayerSpec> layers;
    int line = 0;
};

bool IsUtf8Language(int language) { return language == 5 || language == 6; }

unsigned UnitOfByte(int language, unsigned b) {
    if (b < 0x80 || IsUtf8Language(language))
        return b;
    return language == RUSSIAN ? kCp1251High[b - 0x80] : kCp1252High[b - 0x80];
}

bool ValidColor(const std::string& c) {
    return c.size() == 8 && c.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

LayerSpec ParseLayer(const std::string& value) {
    std::vector<std::string> parts;
    std::stringstream ss(value);
    std::string part;
    while (std::getline(ss, part, ':'))
        parts.push_back(part);
    if (parts.size() < 3 || parts.size() > 5)
        throw ToolError{"layer= needs NAME:DX,DY:MULTIPLY[:ADD[:ORDER]]"};
    LayerSpec l;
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

std::vector<FontSpec> ReadFontList(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw ToolError{"cannot read " + path};
    std::vector<FontSpec> fonts;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::stringstream ss(line);
        FontSpec f;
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

void WriteFile(const std::string& path, const std::string& text) {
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
void MakeFont(Faces& faces, const FontSpec& spec, int language, const std::set<unsigned>& extraUnits,
              const std::string& folder) {
    FT_Face face = faces.Open(FacePath(spec.face), spec.pixels);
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
                cjk = faces.Open(kCjkFace, spec.pixels);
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
    const std::string atlasName = spec.name + ".png";
    if (!Sexy::WritePNG(atlas, folder + "/" + atlasName))
        throw ToolError{"cannot write " + folder + "/" + atlasName};

    const int ascent = int((face->size->metrics.ascender + 63) >> 6);
    const int lineHeight = int((face->size->metrics.height + 63) >> 6);
    std::ostringstream d;
    d << "vfont 1\n# " << spec.name << ": " << spec.face << " " << spec.pixels << " px, language " << language
      << "\nascent " << ascent << "\nlineheight " << lineHeight << "\npointsize " << spec.pixels << "\nratio 1\n";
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
    for (const LayerSpec& l : spec.layers)
        writeLayer(l.name, l.dx, l.dy, l.multiply, l.add, l.order, true);
    writeLayer("main", 0, 0, "FFFFFFFF", "00000000", 0, true);
    WriteFile(folder + "/" + spec.name + ".txt", d.str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: vf_fontgen FONT_LIST CONTENT_FOLDER GAME_FOLDER [STAMP_FILE]\n");
        return 2;
    }
    try {
        const std::vector<FontSpec> fonts = ReadFontList(argv[1]);
        std::set<unsigned> units;
        std::vector<std::string> read;
        CollectUnits(argv[2], &units, &read);
        Faces faces;
        for (int language = 0; language < LANGUAGE_COUNT; ++language) {
            const std::string folder = std::string(argv[3]) + "/fonts/LANG" + std::to_string(language);
            MakeFolders(folder);
            for (const FontSpec& f : fonts) {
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
