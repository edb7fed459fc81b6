// Text benchmarks. The workbook part reads a 3000-row localisation workbook into the table
// and sets that against TinyXML's parse of the same bytes, which the boot pays in any case:
// "workbook_vs_parse: W" is the whole read (file through the table, parse, row decoding)
// over the parse alone.

#include "bench/BenchTiming.h"
#include "platform/Debug.h"
#include "platform/DiskFiles.h"
#include "services/FileTable.h"
#include "services/LocTable.h"
#include "services/LocWorkbook.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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

// The closing figure, from the best of several rounds so that a busy machine still gives
// a steady one.
void PrintWorkbookVsParse() {
    double read = 1e9, parse = 1e9;
    for (int round = 0; round < 5; ++round) {
        parse = std::min(parse, vfbench::BestSeconds(Parse, 3));
        read = std::min(read, vfbench::BestSeconds(Read, 3));
    }
    std::printf("workbook_ms: read=%.2f parse=%.2f (%d rows)\n", read * 1e3, parse * 1e3, kRows);
    std::printf("workbook_vs_parse: %.2f\n", read / parse);
}

} // namespace workbook_bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Sexy::SetDebugSink([](const std::string&) {});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    workbook_bench::PrintWorkbookVsParse();
    Sexy::SetDebugSink(nullptr);
    return 0;
}
