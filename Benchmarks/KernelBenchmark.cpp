// links: NuvraCore
// The kernel's hot paths beside what they wrap: a singleton request after the
// first against a plain static pointer, the strict conversion against the C
// library, a log line against a bare stream write.
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/Singleton.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

// Pairs each kernel operation with a bare counterpart: singleton access with a pointer load, text
// conversions with the C library, and logging with a flushed stream. Each pair works on the same
// object, values or text, so the difference is the wrapper's cost. Setup and file removal stay
// outside the timed loops.
struct Probe : nuvra::core::Singleton<Probe> {
    int value = 1;
};

// The pointer itself is volatile, not the probe, so every iteration has to load it again.
Probe* volatile plainPointer = nullptr;

void singletonAccess(benchmark::State& state) {
    // Creates the instance ahead of the loop, leaving only later requests to be timed.
    nuvra::core::Singleton<Probe>::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nuvra::core::Singleton<Probe>::getInstance().value);
    }
}
BENCHMARK(singletonAccess);

void staticPointerLoad(benchmark::State& state) {
    static Probe* probe = &nuvra::core::Singleton<Probe>::getInstance();
    plainPointer = probe;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plainPointer->value);
    }
}
BENCHMARK(staticPointerLoad);

void floatToText(benchmark::State& state) {
    float value = 0.3f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nuvra::core::toString(value));
        // Changing the value keeps the conversion from being computed once and reused.
        value += 0.25f;
    }
}
BENCHMARK(floatToText);

void floatToTextWithSnprintf(benchmark::State& state) {
    float value = 0.3f;
    char text[32];
    for (auto _ : state) {
        // Nine significant digits are enough to restore a float exactly, and the longest result,
        // such as "-3.40282347e+38", fits the buffer easily.
        std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
        benchmark::DoNotOptimize(std::string(text));
        value += 0.25f;
    }
}
BENCHMARK(floatToTextWithSnprintf);

void textToInt(benchmark::State& state) {
    const std::string text = "-2147483";
    for (auto _ : state) {
        benchmark::DoNotOptimize(nuvra::core::toInt(text));
    }
}
BENCHMARK(textToInt);

void textToIntWithStrtol(benchmark::State& state) {
    const std::string text = "-2147483";
    for (auto _ : state) {
        // With a null end pointer, strtol gives no sign of where parsing stopped, so trailing text
        // would go unnoticed.
        benchmark::DoNotOptimize(std::strtol(text.c_str(), nullptr, 10));
    }
}
BENCHMARK(textToIntWithStrtol);

// Both logging benchmarks write to this path in turn, and each removes the file when done.
const char* const benchmarkLog = "/tmp/veltrane-kernel-benchmark.log";

void loggerLine(benchmark::State& state) {
    nuvra::core::Logger& logger = nuvra::core::Singleton<nuvra::core::Logger>::getInstance();
    logger.setPrintLog(false);
    logger.setPrintTimestamp(false);
    logger.setLogFile(benchmarkLog, std::ios::out);
    for (auto _ : state) {
        logger.log("A line of moderate length for the benchmark.");
    }
    logger.setLogFile("", std::ios::out);
    unlink(benchmarkLog);
}
BENCHMARK(loggerLine);

void streamLine(benchmark::State& state) {
    std::ofstream file(benchmarkLog);
    for (auto _ : state) {
        file << "A line of moderate length for the benchmark." << '\n';
        // Without a flush per line, the stream would gather many lines in its buffer and hide most
        // of the write cost.
        file.flush();
    }
    file.close();
    unlink(benchmarkLog);
}
BENCHMARK(streamLine);

}  // namespace
