// Placeholder pictures from short manifests, so that no picture files live in the
// repository. Run at build time over every content/**/pictures.txt:
//
//   vf_picgen [--font DESCRIPTOR] [--small-font DESCRIPTOR] MANIFEST OUTPUT_FOLDER [STAMP_FILE]
//
// DESCRIPTOR is the OS path of a generated font descriptor (tools/vf_fontgen.cpp), for the
// options that write a picture's name on it; the small font serves label= where the name
// does not fit in the other.
//
// Each manifest line makes one picture, relative to OUTPUT_FOLDER:
//
//   NAME WIDTH HEIGHT [OPTION ...]        # comments and blank lines are skipped
//
// NAME ends in ".png" or ".jpg". Colours are AARRGGBB in hex. Options, drawn in order:
//   fill=C                 the whole picture (default: transparent black)
//   border=N:C             an N-pixel frame along the edges
//   rect=X,Y,W,H:C         a rectangle
//   circle=CX,CY,R:C       a filled disc
//   cells=COLS,ROWS        a tile sheet: each cell gets its own hue and a bar whose
//                          position tells the cell number (cell k: the bar starts k/cells
//                          along the cell's width), so animation frames are told apart
//   partner                (".jpg" only) also write NAME_ as a PNG whose grey is the alpha,
//                          for the loader's alpha-partner merging
//   name=X,Y:C             the picture's file name (without its extension) written with the
//                          --font font, its baseline's left end at (X, Y); "name=C" centres it
//   label=C[:P]            the name centred and kept inside the picture, so that it reads at
//                          play size: broken after each '_' onto lines where it is too wide,
//                          in the --small-font font where a line still does not fit; P: a
//                          plate blended under each line (below alpha 0xB0 it leaves the
//                          hit mask of a transparent part alone, yet the name reads there)
// Errors name the manifest line and fail the run.

#include "platform/FileSource.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "platform/ImageFont.h"
#include "platform/ImageLoader.h"
#include "tools/ManifestLines.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vftool::LineError;
using vftool::MakeFolders;

// The fonts of --font and --small-font, or null.
Sexy::ImageFont* gNameFont = nullptr;
Sexy::ImageFont* gSmallFont = nullptr;

uint32_t ParseColor(const std::string& text) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 16);
    if (text.empty() || *end != '\0' || text.size() > 8)
        throw LineError{"bad colour '" + text + "'"};
    return uint32_t(v);
}

std::vector<int> ParseInts(const std::string& text, size_t count) {
    std::vector<int> values;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        char* end = nullptr;
        const long v = std::strtol(part.c_str(), &end, 10);
        if (part.empty() || *end != '\0')
            throw LineError{"bad number '" + part + "'"};
        values.push_back(int(v));
    }
    if (values.size() != count)
        throw LineError{"expected " + std::to_string(count) + " numbers in '" + text + "'"};
    return values;
}

// "A,B,C:COLOUR" into its numbers and colour.
std::vector<int> SplitShape(const std::string& value, size_t count, uint32_t* color) {
    const size_t colon = value.find(':');
    if (colon == std::string::npos)
        throw LineError{"missing ':COLOUR' in '" + value + "'"};
    *color = ParseColor(value.substr(colon + 1));
    return ParseInts(value.substr(0, colon), count);
}

void FillRect(Sexy::MemoryImage* img, int x, int y, int w, int h, uint32_t c) {
    for (int j = std::max(y, 0); j < std::min(y + h, img->GetHeight()); ++j)
        for (int i = std::max(x, 0); i < std::min(x + w, img->GetWidth()); ++i)
            img->SetPixel(i, j, c);
}

uint32_t Hue(int k, int n) {
    // Six-step colour wheel: distinct, bright cell colours.
    const float h = float(k) / float(std::max(n, 1)) * 6.0f;
    const int seg = int(h) % 6;
    const float f = h - float(int(h));
    const int up = int(255 * f), down = int(255 * (1 - f));
    int r = 0, g = 0, b = 0;
    switch (seg) {
    case 0: r = 255; g = up; break;
    case 1: r = down; g = 255; break;
    case 2: g = 255; b = up; break;
    case 3: g = down; b = 255; break;
    case 4: r = up; b = 255; break;
    default: r = 255; b = down; break;
    }
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

void DrawCells(Sexy::MemoryImage* img, int cols, int rows) {
    if (cols < 1 || rows < 1)
        throw LineError{"cells needs at least 1,1"};
    const int cw = img->GetWidth() / cols, ch = img->GetHeight() / rows, n = cols * rows;
    for (int k = 0; k < n; ++k) {
        const int x = (k % cols) * cw, y = (k / cols) * ch;
        FillRect(img, x, y, cw, ch, Hue(k, n));
        FillRect(img, x, y, cw, 1, 0xFF000000u);
        FillRect(img, x, y, 1, ch, 0xFF000000u);
        const int barW = std::max(cw / n, 2);
        FillRect(img, x + k * cw / n, y + ch / 3, barW, ch / 3, 0xFF000000u);
    }
}

// The picture's name: its file name without the folder and the extension.
std::string PictureName(const Sexy::MemoryImage* img) {
    std::string name = img->mFilePath;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    name.erase(name.rfind('.'));
    return name;
}

// The name broken after each '_' where the line would be wider than the width.
std::vector<std::string> LabelLines(const Sexy::ImageFont* font, const std::string& name, int width) {
    std::vector<std::string> lines(1);
    std::string part;
    auto place = [&](const std::string& piece) {
        if (!lines.back().empty() && font->MeasureString(lines.back() + piece) > width)
            lines.emplace_back();
        lines.back() += piece;
    };
    for (char c : name) {
        part += c;
        if (c == '_') {
            place(part);
            part.clear();
        }
    }
    if (!part.empty())
        place(part);
    return lines;
}

void DrawLabel(Sexy::MemoryImage* img, const std::string& value) {
    if (!gNameFont || !gNameFont->IsLoaded())
        throw LineError{"label= needs a font (--font)"};
    const size_t colon = value.find(':');
    const uint32_t c = ParseColor(value.substr(0, colon));
    const uint32_t plate = colon == std::string::npos ? 0 : ParseColor(value.substr(colon + 1));
    const std::string name = PictureName(img);
    const int room = img->GetWidth() - 4;
    Sexy::ImageFont* font = gNameFont;
    std::vector<std::string> lines = LabelLines(font, name, room);
    auto fits = [&](const Sexy::ImageFont* f, const std::vector<std::string>& ls) {
        for (const std::string& l : ls)
            if (f->MeasureString(l) > room)
                return false;
        return int(ls.size()) * f->GetLineSpacing() <= img->GetHeight();
    };
    if (!fits(font, lines) && gSmallFont && gSmallFont->IsLoaded()) {
        font = gSmallFont;
        lines = LabelLines(font, name, room);
    }
    const int spacing = font->GetLineSpacing();
    int y = (img->GetHeight() - int(lines.size()) * spacing) / 2 + font->GetAscent();
    Sexy::Graphics g(img);
    for (const std::string& line : lines) {
        const int x = (img->GetWidth() - font->MeasureString(line)) / 2;
        if (plate) {
            g.SetColor(Sexy::Color::FromARGB(plate));
            g.FillRectangle(x - 2, y - font->GetAscent(), font->MeasureString(line) + 4, spacing);
        }
        font->RenderText(&g, x, y, line, Sexy::Color::FromARGB(c));
        y += spacing;
    }
}

// The picture's name written on it (the name travels in the image's path).
void DrawName(Sexy::MemoryImage* img, const std::string& value) {
    if (!gNameFont || !gNameFont->IsLoaded())
        throw LineError{"name= needs a font (--font)"};
    const std::string name = PictureName(img);
    uint32_t c = 0;
    int x = 0, y = 0;
    if (value.find(',') == std::string::npos) {
        c = ParseColor(value);
        x = (img->GetWidth() - gNameFont->MeasureString(name)) / 2;
        y = (img->GetHeight() + gNameFont->GetAscent()) / 2;
    } else {
        const std::vector<int> at = SplitShape(value, 2, &c);
        x = at[0];
        y = at[1];
    }
    Sexy::Graphics g(img);
    gNameFont->RenderText(&g, x, y, name, Sexy::Color::FromARGB(c));
}

void DrawOption(Sexy::MemoryImage* img, const std::string& option) {
    const size_t eq = option.find('=');
    const std::string key = option.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : option.substr(eq + 1);
    uint32_t c = 0;
    if (key == "fill") {
        img->Clear(ParseColor(value));
    } else if (key == "border") {
        const int n = SplitShape(value, 1, &c)[0];
        const int w = img->GetWidth(), h = img->GetHeight();
        FillRect(img, 0, 0, w, n, c);
        FillRect(img, 0, h - n, w, n, c);
        FillRect(img, 0, 0, n, h, c);
        FillRect(img, w - n, 0, n, h, c);
    } else if (key == "rect") {
        const std::vector<int> r = SplitShape(value, 4, &c);
        FillRect(img, r[0], r[1], r[2], r[3], c);
    } else if (key == "circle") {
        const std::vector<int> r = SplitShape(value, 3, &c);
        for (int y = 0; y < img->GetHeight(); ++y)
            for (int x = 0; x < img->GetWidth(); ++x) {
                const int dx = x - r[0], dy = y - r[1];
                if (dx * dx + dy * dy <= r[2] * r[2])
                    img->SetPixel(x, y, c);
            }
    } else if (key == "cells") {
        const std::vector<int> r = ParseInts(value, 2);
        DrawCells(img, r[0], r[1]);
    } else if (key == "name") {
        DrawName(img, value);
    } else if (key == "label") {
        DrawLabel(img, value);
    } else if (key != "partner") {
        throw LineError{"unknown option '" + key + "'"};
    }
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void MakePicture(const std::string& line, const std::string& outFolder) {
    std::stringstream ss(line);
    std::string name;
    int w = 0, h = 0;
    if (!(ss >> name >> w >> h) || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        throw LineError{"expected NAME WIDTH HEIGHT (1..8192)"};
    if (name.find("..") != std::string::npos || name[0] == '/')
        throw LineError{"the name must stay inside the output folder"};
    const bool jpg = EndsWith(name, ".jpg");
    if (!jpg && !EndsWith(name, ".png"))
        throw LineError{"the name must end in .png or .jpg"};
    Sexy::MemoryImage img(w, h);
    img.mFilePath = name;
    bool partner = false;
    std::string option;
    while (ss >> option) {
        DrawOption(&img, option);
        partner = partner || option == "partner";
    }
    const std::string path = outFolder + "/" + name;
    MakeFolders(path);
    if (!(jpg ? Sexy::WriteJPEG(img, path, 92) : Sexy::WritePNG(img, path)))
        throw LineError{"cannot write " + path};
    if (partner && jpg) {
        Sexy::MemoryImage alpha(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t a = img.GetPixel(x, y) >> 24;
                alpha.SetPixel(x, y, 0xFF000000u | a << 16 | a << 8 | a);
            }
        const std::string partnerPath = path.substr(0, path.size() - 4) + "_.png";
        if (!Sexy::WritePNG(alpha, partnerPath))
            throw LineError{"cannot write " + partnerPath};
    }
}

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<Sexy::FolderFileSource> fontFolders[2];
    std::unique_ptr<Sexy::ImageFont> fonts[2];
    while (argc > 2 && (std::string(argv[1]) == "--font" || std::string(argv[1]) == "--small-font")) {
        const int k = std::string(argv[1]) == "--font" ? 0 : 1;
        const std::string path = argv[2];
        const size_t slash = path.find_last_of('/');
        fontFolders[k] = std::make_unique<Sexy::FolderFileSource>(slash == std::string::npos ? "." : path.substr(0, slash));
        Sexy::SetFileSource(fontFolders[k].get());
        fonts[k] = std::make_unique<Sexy::ImageFont>(slash == std::string::npos ? path : path.substr(slash + 1));
        Sexy::SetFileSource(nullptr);
        if (!fonts[k]->IsLoaded()) {
            std::fprintf(stderr, "vf_picgen: the font %s cannot be loaded\n", path.c_str());
            return 1;
        }
        (k == 0 ? gNameFont : gSmallFont) = fonts[k].get();
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: vf_picgen [--font DESCRIPTOR] [--small-font DESCRIPTOR] MANIFEST OUTPUT_FOLDER [STAMP_FILE]\n");
        return 2;
    }
    const char* outFolder = argv[2];
    const char* stamp = argc > 3 ? argv[3] : nullptr;
    return vftool::RunManifest("vf_picgen", argv[1], stamp, "pictures", [&](const std::string& line) {
        MakePicture(line, outFolder);
    });
}
