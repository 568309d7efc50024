// links: NuvraVideo
// Text measuring and word wrap beside a plain loop: Font::getWidth of a
// 2,000-character string and Text::wrap of a 2,000-character paragraph at
// 300 pixels, against summing the same 256-entry width table over the same
// bytes. The font is read from memory and names no glyph sheet, so no window
// is needed.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Text.h"

namespace {

using nuvra::core::Singleton;
using nuvra::video::Font;
using nuvra::video::FontManager;
using nuvra::video::Text;

constexpr std::size_t CHARACTERS = 2000;
constexpr float WRAP_WIDTH = 300;
constexpr const char* FONT = "fntBenchmark";

// Widths 3 to 12 over all codes, at the nominal size 16.
const Font& benchmarkFont() {
    static const Font* font = [] {
        std::string text = "Size = 16\n";
        for (unsigned int code = 0; code < Font::GLYPHS; ++code) {
            text += std::to_string(code) + " = " + std::to_string(3 + code % 10) + "\n";
        }
        auto* made = new Font(FONT, text.data(), static_cast<unsigned int>(text.size()));
        Singleton<FontManager>::getInstance().add(FONT, made);
        return made;
    }();
    return *font;
}

// Words of 1 to 10 small letters between single blanks, the same every run.
std::string paragraph() {
    std::mt19937 random(37);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> length(1, 10);
    std::string text;
    while (text.size() < CHARACTERS) {
        if (!text.empty()) {
            text += ' ';
        }
        for (int count = length(random); count > 0; --count) {
            text += static_cast<char>(letter(random));
        }
    }
    text.resize(CHARACTERS);
    return text;
}

void BM_WidthTableSum(benchmark::State& state) {
    const std::vector<float>& widths = benchmarkFont().getGlyphWidths();
    const std::string text = paragraph();
    for (auto _ : state) {
        float sum = 0;
        for (char character : text) {
            sum += widths[static_cast<unsigned char>(character)];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WidthTableSum);

void BM_FontGetWidth(benchmark::State& state) {
    const Font& font = benchmarkFont();
    const std::string text = paragraph();
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.getWidth(text, 24));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FontGetWidth);

void BM_TextWrap(benchmark::State& state) {
    benchmarkFont();
    const Text source(Text::Segment(paragraph(), nuvra::core::Color::White, 16, FONT));
    for (auto _ : state) {
        Text text = source;
        text.wrap(WRAP_WIDTH);
        benchmark::DoNotOptimize(text.getLines().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * CHARACTERS));
}
BENCHMARK(BM_TextWrap);

}  // namespace
