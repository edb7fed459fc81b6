#pragma once
// The start of a benchmark program's main: Google Benchmark takes its own arguments and runs
// the registered benchmarks; the program then prints its closing figure lines.

#include <benchmark/benchmark.h>

namespace vfbench {

// Runs the registered benchmarks the command line selects; false (reported) when the line
// holds an argument Google Benchmark does not know.
inline bool RunRegisteredBenchmarks(int* argc, char** argv) {
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

} // namespace vfbench
