#pragma once

#include <string>

// Figures a benchmark program prints after its runs, next to the figure it
// must reach. A program that registers any runs each benchmark several times
// (five unless --benchmark_repetitions says otherwise), the repetitions of
// all benchmarks interleaved at random, so that a project run and its
// baseline run share the machine's load; the printed figure is the median
// over the repetitions.
namespace veltrane::benchmarks {

// Throughput of the project's benchmark over that of its baseline, both by
// their full run names ("BM_RawReceive/64/real_time"). Each repetition of the
// one is paired with the same repetition of the other. When both report
// bytes per second those are compared, else the time an iteration takes. An
// atLeast of 0 prints the figure without a figure to reach.
struct Ratio {
    Ratio(std::string figure, std::string project, std::string baseline, double atLeast);
};

// A counter of one benchmark (median over the repetitions) against the most it may be.
struct Limit {
    Limit(std::string figure, std::string benchmark, std::string counter, double atMost);
};

}  // namespace veltrane::benchmarks
