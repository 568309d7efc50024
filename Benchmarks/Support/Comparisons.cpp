/*
 * Supplies the benchmark program's main and the table of figures printed after its runs. Ratio and
 * Limit objects defined at namespace scope add their entries to two lists before main starts. Main
 * turns on repetitions and interleaving if either list has an entry, then runs the benchmarks
 * through a reporter that keeps their results by name. Once all have run, each entry looks up its
 * results there and the median is set against the figure needed. A figure that is not met shows
 * only in the table; the exit code stays 0.
 */
#include "Comparisons.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veltrane::benchmarks {

namespace {

using Run = benchmark::BenchmarkReporter::Run;

struct RatioEntry {
    std::string figure;
    std::string project;
    std::string baseline;
    double atLeast;
};

struct LimitEntry {
    std::string figure;
    std::string benchmark;
    std::string counter;
    double atMost;
};

// Filled during static initialisation, before main runs.
std::vector<RatioEntry>& ratios() {
    // Being local to the function, the list is constructed on first use, so an object in another
    // source file can register whatever the order of static initialisation.
    static std::vector<RatioEntry> entries;
    return entries;
}

std::vector<LimitEntry>& limits() {
    static std::vector<LimitEntry> entries;
    return entries;
}

// Takes its own copy because it sorts. An even count averages the two middle values: 4, 1, 3, 2
// gives 2.5. No values give no median, which the table prints as "not run".
std::optional<double> median(std::vector<double> values) {
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::optional<double> counterOf(const Run& run, const std::string& name) {
    auto counter = run.counters.find(name);
    if (counter == run.counters.end()) {
        return std::nullopt;
    }
    return counter->second.value;
}

// Keeps every repetition of every benchmark for the figures, and shows the
// console only the aggregates once a benchmark has been repeated.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Colour codes are written only to a terminal, so redirected output stays plain text.
    CollectingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        std::vector<Run> shown;
        for (const Run& run : reports) {
            // Aggregates are left out here: a mean or deviation among the runs would count as one
            // more repetition in the medians.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                runs[run.benchmark_name()].push_back(run);
            }
            // A benchmark run once has no aggregates, so its single run is shown instead.
            if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) {
                shown.push_back(run);
            }
        }
        ConsoleReporter::ReportRuns(shown);
    }

    // Per repetition, project throughput over baseline throughput.
    std::vector<double> pairedRatios(const RatioEntry& entry) const {
        std::vector<double> result;
        auto project = runs.find(entry.project);
        auto baseline = runs.find(entry.baseline);
        if (project == runs.end() || baseline == runs.end()) {
            return result;
        }
        // If one side has fewer runs, the surplus of the other goes unpaired.
        std::size_t count = std::min(project->second.size(), baseline->second.size());
        for (std::size_t index = 0; index < count; ++index) {
            const Run& ours = project->second[index];
            const Run& theirs = baseline->second[index];
            std::optional<double> ourBytes = counterOf(ours, "bytes_per_second");
            std::optional<double> theirBytes = counterOf(theirs, "bytes_per_second");
            if (ourBytes && theirBytes && *theirBytes > 0) {
                result.push_back(*ourBytes / *theirBytes);
            } else if (ours.iterations > 0 && theirs.iterations > 0 && ours.real_accumulated_time > 0) {
                // Time per iteration is the inverse of throughput, so the quotient is turned
                // round: 2 ms for the project against 3 ms for the baseline gives 1.5. As with
                // bytes, above 1 means the project is faster.
                double ourTime = ours.real_accumulated_time / static_cast<double>(ours.iterations);
                double theirTime = theirs.real_accumulated_time / static_cast<double>(theirs.iterations);
                result.push_back(theirTime / ourTime);
            }
        }
        return result;
    }

    std::vector<double> counterValues(const LimitEntry& entry) const {
        std::vector<double> result;
        auto found = runs.find(entry.benchmark);
        if (found != runs.end()) {
            for (const Run& run : found->second) {
                // Runs that did not set the counter add no value, rather than a zero that would
                // pull the median down.
                if (std::optional<double> value = counterOf(run, entry.counter)) {
                    result.push_back(*value);
                }
            }
        }
        return result;
    }

private:
    // Keyed by the full run name, arguments included, which an entry must match exactly to find
    // its runs.
    std::map<std::string, std::vector<Run>> runs;
};

void printFigures(const CollectingReporter& reporter) {
    if (ratios().empty() && limits().empty()) {
        return;
    }
    std::printf("\n%-58s %10s %10s  %s\n", "Figure", "measured", "needed", "");
    for (const RatioEntry& entry : ratios()) {
        std::optional<double> ratio = median(reporter.pairedRatios(entry));
        if (!ratio) {
            // The needed figure is cut to four characters: 1.25 becomes "1.250000" and prints as
            // "1.25x".
            std::printf("%-58s %10s %10s  not run\n", entry.figure.c_str(), "-",
                        entry.atLeast > 0 ? (std::to_string(entry.atLeast).substr(0, 4) + "x").c_str() : "-");
            continue;
        }
        if (entry.atLeast <= 0) {
            std::printf("%-58s %9.3fx %10s\n", entry.figure.c_str(), *ratio, "-");
            continue;
        }
        std::printf("%-58s %9.3fx %9.2fx  %s\n", entry.figure.c_str(), *ratio, entry.atLeast,
                    *ratio >= entry.atLeast ? "met" : "NOT MET");
    }
    for (const LimitEntry& entry : limits()) {
        std::optional<double> value = median(reporter.counterValues(entry));
        if (!value) {
            std::printf("%-58s %10s %10.3g  not run\n", entry.figure.c_str(), "-", entry.atMost);
            continue;
        }
        std::printf("%-58s %10.3f %10.3g  %s\n", entry.figure.c_str(), *value, entry.atMost,
                    *value <= entry.atMost ? "met" : "NOT MET");
    }
}

// Compares only the beginning of each argument, so "--benchmark_repetitions=3" counts as given.
// Starts at 1 to pass over the program's name.
bool given(int argc, char** argv, const char* flag) {
    for (int index = 1; index < argc; ++index) {
        if (std::strncmp(argv[index], flag, std::strlen(flag)) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The object itself stores nothing; constructing it is the registration. That must happen before
// main looks at the lists, or the repetitions are not turned on.
Ratio::Ratio(std::string figure, std::string project, std::string baseline, double atLeast) {
    ratios().push_back({std::move(figure), std::move(project), std::move(baseline), atLeast});
}

Limit::Limit(std::string figure, std::string benchmark, std::string counter, double atMost) {
    limits().push_back({std::move(figure), std::move(benchmark), std::move(counter), atMost});
}

}  // namespace veltrane::benchmarks

int main(int argc, char** argv) {
    using namespace veltrane::benchmarks;
    std::vector<char*> arguments(argv, argv + argc);
    // Writable arrays, since the argument list holds char pointers; they live in main and so
    // outlast every use of the list.
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!ratios().empty() || !limits().empty()) {
        if (!given(argc, argv, "--benchmark_repetitions")) {
            arguments.push_back(repetitions);
        }
        if (!given(argc, argv, "--benchmark_enable_random_interleaving")) {
            arguments.push_back(interleaving);
        }
    }
    int count = static_cast<int>(arguments.size());
    // Ends the list with a null pointer as argv does. The count is taken first so that it leaves
    // this entry out.
    arguments.push_back(nullptr);
    // Takes out the flags it knows and lowers the count, so what remains after the program's name
    // is unrecognised and ends the program with 1.
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printFigures(reporter);
    return 0;
}
