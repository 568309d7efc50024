// links: VeltraneClientScene
// The per-frame work of 300 movement lines of one to three territories'
// length: shifting every vertex's texture coordinate along the line by the
// shared clock, beside a plain loop that subtracts the same shift from the
// same number of floats in two flat arrays.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Support/Comparisons.h"
#include "Veltrane/Client/Scene/MovementLine.h"

namespace {

using nuvra::core::Vector;
using veltrane::client::scene::MovementLine;

// At 18 starts to a row, 300 lines fill 16 rows and put 12 in a seventeenth.
constexpr unsigned int LINES = 300;
constexpr unsigned int FRAME_MILLISECONDS = 16;

std::vector<std::unique_ptr<MovementLine>> orderLines() {
    std::vector<std::unique_ptr<MovementLine>> lines;
    for (unsigned int line = 0; line < LINES; ++line) {
        const Vector start(static_cast<float>(line % 18) * 256 + 556,
                           static_cast<float>(line / 18) * 256 + 556, 30);
        const float length = 256 * static_cast<float>(1 + line % 3);
        // Since 0.6 and 0.8 are the sides of a right triangle with hypotenuse 1, the line spans
        // exactly the chosen length on the ground; the rise of 10 comes on top.
        lines.push_back(std::make_unique<MovementLine>(
            start, start + Vector(length * 0.6f, length * 0.8f, 10), nuvra::core::Color(1, 0, 0, 1)));
    }
    return lines;
}

void BM_MovementLinesAnimate(benchmark::State& state) {
    const std::vector<std::unique_ptr<MovementLine>> lines = orderLines();
    for (auto _ : state) {
        // One static call moves the clock for all lines. Inside the inner loop it would advance
        // 300 times a frame.
        MovementLine::update(FRAME_MILLISECONDS);
        for (const std::unique_ptr<MovementLine>& line : lines) {
            line->animate();
            benchmark::DoNotOptimize(line->getAnimatedTextureCoordinates().data());
        }
    }
}
BENCHMARK(BM_MovementLinesAnimate);

void BM_PlainCoordinateShift(benchmark::State& state) {
    const std::vector<std::unique_ptr<MovementLine>> lines = orderLines();
    std::vector<std::vector<float>> built;
    for (const std::unique_ptr<MovementLine>& line : lines) {
        built.push_back(line->getTextureCoordinates());
    }
    // Each shift starts from the untouched coordinates in built, so rounding does not pile up from
    // pass to pass. The second value of each pair is copied here once and not written again.
    std::vector<std::vector<float>> drawn = built;
    unsigned int clock = 0;
    for (auto _ : state) {
        // The clock wraps at 2000, where the shift would reach 2000 * 0.0005 = 1, so the shift
        // stays below 1. In steps of 16 it is back at 0 after 125 passes.
        clock = (clock + FRAME_MILLISECONDS) % 2000;
        const float shift = static_cast<float>(clock) * 0.0005f;
        for (std::size_t line = 0; line < built.size(); ++line) {
            for (std::size_t along = 0; along < built[line].size(); along += 2) {
                drawn[line][along] = built[line][along] - shift;
            }
            benchmark::DoNotOptimize(drawn[line].data());
        }
    }
}
BENCHMARK(BM_PlainCoordinateShift);

const veltrane::benchmarks::Ratio animate("Movement lines' coordinate rewrite / plain loop",
                                          "BM_MovementLinesAnimate", "BM_PlainCoordinateShift", 0);

}  // namespace
