// Text benchmarks. The workbook part reads a 3000-row localisation workbook into the table
// and sets that against TinyXML's parse of the same bytes, which the boot pays in any case:
// "workbook_vs_parse: W" is the whole read (file through the table, parse, row decoding)
// over the parse alone.
//
// The text part: a frame of 40 text labels (wrapped, colour-tagged, shadowed, in a two-layer
// font) on a 1024 x 768 canvas, and, as the reference in the same run, the same glyph
// rectangles drawn by a plain loop of Graphics calls from a list computed beforehand. The
// label frame pays for everything the reference does not: preparing and wrapping the text,
// the teletype budget, colour tags, measuring, the layers and their drawing order.
// "text_vs_blits: R" (label frame time over reference frame time, goal R <= 1.5) is the last
// line.

#include "bench/BenchMain.h"
#include "bench/BenchTiming.h"
#include "engine/kvImageCache.h"
#include "engine/kvTextLabel.h"
#include "platform/Debug.h"
#include "platform/DiskFiles.h"
#include "platform/Graphics.h"
#include "platform/ImageFont.h"
#include "services/FileTable.h"
#include "services/LocTable.h"
#include "services/LocWorkbook.h"
#include "tests/support/EngineWorld.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace workbook_bench {

constexpr int kRows = 3000;

// Rows as the tools write them: 19 cells, the languages the content has filled, a sheet
// per twenty rows, typographic punctuation now and then.
std::string MakeWorkbook() {
    std::string text = "<?xml version=\"1.0\" ?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                       "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                       "<Worksheet ss:Name=\"LocKit\"><Table>\n";
    auto cell = [&text](const std::string& value) {
        text += "<Cell><Data ss:Type=\"String\">" + value + "</Data></Cell>";
    };
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        text += "<Row>";
        const std::string english = "It doesn\xE2\x80\x99t work here, number " + n + "\xE2\x80\xA6";
        cell(english);
        cell(english);
        cell("\xD0\x97\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8C \xD1\x8D\xD1\x82\xD0\xBE \xD0\xBD\xD0\xB5 "
             "\xD1\x80\xD0\xB0\xD0\xB1\xD0\xBE\xD1\x82\xD0\xB0\xD0\xB5\xD1\x82 " + n);
        cell("Das funktioniert hier nicht, Nummer " + n + " \xC3\xBC");
        cell("\xC3\x87" "a ne marche pas ici " + n);
        cell("");
        cell("\xEC\x97\xAC\xEA\xB8\xB0\xEC\x84\x9C\xEB\x8A\x94 " + n);
        cell("\xE3\x81\x93\xE3\x81\x93\xE3\x81\xA7\xE3\x81\xAF " + n + "\xE2\x80\xA6");
        for (int c = 8; c < 17; ++c)
            cell("");
        cell("screen_" + std::to_string(i / 20) + "_msg");
        cell("");
        text += "</Row>\n";
    }
    text += "</Table></Worksheet>\n</Workbook>\n";
    return text;
}

// A game folder holding the workbook, with the file table over it.
struct Folder {
    std::string path;
    std::string bytes = MakeWorkbook();
    Folder() {
        char name[] = "/tmp/vf_bench_text.XXXXXX";
        if (::mkdtemp(name) == nullptr)
            std::abort();
        path = name;
        if (!vf::WriteFileReplacing(path + "/loc.xml", bytes) || !BuildFileTable(path))
            std::abort();
    }
    ~Folder() {
        FreeFileTable();
        ::unlink((path + "/loc.xml").c_str());
        ::rmdir(path.c_str());
    }
};

Folder& Shared() {
    static Folder folder;
    return folder;
}

void Parse() {
    TiXmlDocument doc;
    doc.Parse(Shared().bytes.c_str());
    benchmark::DoNotOptimize(doc.RootElement());
}

void Read() {
    LocTable table;
    ReadLocWorkbookInto("loc.xml", 2, &table);
    if (table.m_Rows.size() != size_t(kRows))
        std::abort();
    benchmark::DoNotOptimize(table.m_Rows.back().data());
}

void BM_WorkbookParse(benchmark::State& state) {
    for (auto _ : state)
        Parse();
}
BENCHMARK(BM_WorkbookParse)->Unit(benchmark::kMillisecond);

void BM_WorkbookRead(benchmark::State& state) {
    for (auto _ : state)
        Read();
}
BENCHMARK(BM_WorkbookRead)->Unit(benchmark::kMillisecond);

// The closing figure, the median of the rounds' ratios (bench/BenchTiming.h), so that a
// busy machine still gives a steady one.
void PrintWorkbookVsParse() {
    const vfbench::RatioFigure f = vfbench::MedianRatio([] { return vfbench::TimedRun(Read); },
                                                        [] { return vfbench::TimedRun(Parse); }, 15, 3);
    std::printf("workbook_ms: read=%.2f parse=%.2f (%d rows)\n", f.bestA * 1e3, f.bestB * 1e3, kRows);
    vfbench::PrintFigure("workbook_vs_parse", f.ratio, 2, "<= 2");
}

} // namespace workbook_bench

namespace text_bench {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kLabels = 40;
constexpr int kCellW = 12, kCellH = 16, kGlyphW = 9, kGlyphH = 13;

// A two-layer font of 9 x 13 glyphs with soft edges: a black half-transparent shadow one
// pixel right and down under the face.
std::shared_ptr<Sexy::ImageFont> MakeBenchFont() {
    auto atlas = std::make_shared<Sexy::MemoryImage>(16 * kCellW, 6 * kCellH);
    std::string glyphs;
    for (unsigned c = 32; c < 128; ++c) {
        const int cell = int(c - 32), x = (cell % 16) * kCellW, y = (cell / 16) * kCellH;
        for (int j = 0; j < kGlyphH; ++j)
            for (int i = 0; i < kGlyphW; ++i)
                if ((i + j + int(c)) % 3 != 0)
                    atlas->SetPixel(x + i, y + j, uint32_t(0x60 + 0x10 * ((i * j) % 10)) << 24 | 0xFFFFFFu);
        const bool blank = c == ' ';
        glyphs += "glyph " + std::to_string(c) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                  (blank ? "0 0" : std::to_string(kGlyphW) + " " + std::to_string(kGlyphH)) + " 10 0 1\n";
    }
    const std::string text = "vfont 1\nascent 12\nlineheight 17\npointsize 16\nratio 1\n"
                             "layer shadow\natlas a.png\norder -1\nmultiply 80000000\noffset 1 1\n" + glyphs +
                             "layer main\natlas a.png\n" + glyphs;
    auto data = std::make_shared<Sexy::FontData>();
    std::string error;
    Sexy::ParseFontDescriptor(text, [&](const std::string&) { return atlas; }, data.get(), &error);
    return std::make_shared<Sexy::ImageFont>(data);
}

// One glyph blit of the reference.
struct Blit {
    const Sexy::MemoryImage* atlas;
    Sexy::Rect src;
    float x, y;
    Sexy::Color color;
};

struct Setup {
    vftest::EngineWorld world;
    std::shared_ptr<Sexy::ImageFont> font = MakeBenchFont();
    std::vector<kvTextLabel*> labels;
    std::vector<Blit> blits;
    Sexy::MemoryImage canvas{kWidth, kHeight};

    Setup() {
        std::shared_ptr<Sexy::ImageFont> shared = font;
        kvImageCache::SetFontLoader([shared](const std::string&) { return shared; });
        for (int i = 0; i < kLabels; ++i) {
            const std::string name = "label" + std::to_string(i);
            auto* label = dynamic_cast<kvTextLabel*>(gKvManager->CreateWidget("TextLabel", name.c_str(), nullptr, ""));
            label->SetPropertyTextByName("Left", std::to_string((i % 4) * 256 + 8), 0);
            label->SetPropertyTextByName("Top", std::to_string((i / 4) * 76 + 4), 0);
            label->SetPropertyTextByName("Width", "240", 0);
            label->SetPropertyTextByName("Height", "72", 0);
            label->SetPropertyTextByName("FontName", "fonts\\bench.txt", 0);
            label->SetPropertyTextByName("Wrapping", "1", 0);
            label->SetPropertyTextByName("Border", "1", 0);
            label->SetPropertyTextByName("Color", "0xfff0e0c0", 0);
            label->SetPropertyTextByName(
                "Text", "Label " + std::to_string(i) + " has a {#FF8040}tagged{#} word and wraps over lines", 0);
            labels.push_back(label);
        }
        BuildBlits();
    }
    ~Setup() { kvImageCache::SetFontLoader(nullptr); }

    // The glyphs the labels draw: shadow pass then text pass, each glyph in both layers.
    void BuildBlits() {
        const Sexy::FontData* data = font->GetData();
        for (kvTextLabel* label : labels) {
            const std::vector<std::string> lines =
                label->WrapParagraph(Sexy::StripColorTags(label->m_strText), label->GetWidth());
            for (int pass = 0; pass < 2; ++pass) {
                const int shift = pass == 0 ? 1 : 0;
                const Sexy::Color color = pass == 0 ? Sexy::Color(0, 0, 0, 255) : Sexy::Color(240, 224, 192);
                for (size_t l = 0; l < lines.size(); ++l) {
                    const float top = label->GetTop() + float(shift) + float(l) * 17.0f;
                    int pen = int(label->GetLeft()) + shift;
                    for (unsigned char c : lines[l]) {
                        for (const Sexy::FontLayer& layer : data->mLayers) {
                            const Sexy::FontGlyph* g = layer.FindGlyph(c);
                            if (!g || g->mSrc.IsEmpty())
                                continue;
                            const Sexy::Color mixed(layer.mMultiply.mRed * color.mRed / 255,
                                                    layer.mMultiply.mGreen * color.mGreen / 255,
                                                    layer.mMultiply.mBlue * color.mBlue / 255,
                                                    layer.mMultiply.mAlpha * color.mAlpha / 255);
                            blits.push_back({layer.mAtlas.get(), g->mSrc, float(pen + layer.mOffsetX + g->mOffsetX),
                                             top + float(layer.mOffsetY + g->mOffsetY), mixed});
                        }
                        pen += font->MeasureCharKerned(c, 0);
                    }
                }
            }
        }
    }

    void DrawLabels() {
        Sexy::Graphics g(&canvas);
        for (kvTextLabel* label : labels) {
            Sexy::Graphics local(g);
            local.Translate(int(label->GetLeft()), int(label->GetTop()));
            label->DrawWidget(&local);
        }
    }

    void DrawBlits() {
        Sexy::Graphics g(&canvas);
        g.SetColorizeImages(true);
        for (const Blit& b : blits) {
            g.SetColor(b.color);
            g.DrawImageRegion(b.atlas, b.x, b.y, b.src);
        }
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

void BM_TextLabels(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state)
        s.DrawLabels();
    state.counters["glyphs"] = double(s.blits.size());
}
BENCHMARK(BM_TextLabels)->Unit(benchmark::kMicrosecond);

void BM_GlyphBlits(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state)
        s.DrawBlits();
}
BENCHMARK(BM_GlyphBlits)->Unit(benchmark::kMicrosecond);

// The text ratio, the median of the rounds' ratios (bench/BenchTiming.h).
void PrintTextRatio() {
    Setup& s = Shared();
    const vfbench::RatioFigure f =
        vfbench::MedianRatio([&] { return vfbench::TimedRun([&] { s.DrawLabels(); }); },
                             [&] { return vfbench::TimedRun([&] { s.DrawBlits(); }); }, 15, 3);
    std::printf("text_frame_us: labels=%.1f blits=%.1f glyphs=%zu\n", f.bestA * 1e6, f.bestB * 1e6, s.blits.size());
    vfbench::PrintFigure("text_vs_blits", f.ratio, 3, "<= 1.5");
}

} // namespace text_bench

int main(int argc, char** argv) {
    Sexy::SetDebugSink([](const std::string&) {});
    if (!vfbench::RunRegisteredBenchmarks(&argc, argv))
        return 1;
    workbook_bench::PrintWorkbookVsParse();
    text_bench::PrintTextRatio();   // the text ratio stays the last line
    Sexy::SetDebugSink(nullptr);
    return 0;
}
