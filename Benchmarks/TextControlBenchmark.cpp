// links: NuvraGUI VeltraneTestSupport
// The text controls beside what they are built on: TextField::addText of one
// line into a field that holds 5,000 (and 50,000) lines, beside Text::wrap of
// that line alone, so that the append is seen not to grow with the lines
// stored; and TextBox::refreshText of a 200-character text, beside summing
// Font::getWidth over the same characters. The window is on a private X
// server; the interface's font is read from memory without a glyph sheet, as
// nothing is drawn.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/GUI/TextField.h"
#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Text.h"
#include "Support/PrivateWindow.h"

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::gui::GUI;
using nuvra::gui::TextBox;
using nuvra::gui::TextField;
using nuvra::video::Font;
using nuvra::video::FontManager;
using nuvra::video::Text;

const std::string CHAT_LINE = "Vey: the northern fleet holds the pass, send the bombers to the coast at dawn";
// How many lines an append adds to the stored ones before the field is filled anew.
constexpr int APPENDS_PER_FILL = 1000;

// The window, the root, and the interface's font with widths 3 to 12.
class Interface {
public:
    Interface() {
        std::string text = "Size = 16\n";
        for (unsigned int code = 0; code < Font::GLYPHS; ++code) {
            text += std::to_string(code) + " = " + std::to_string(3 + code % 10) + "\n";
        }
        Singleton<FontManager>::getInstance().add(
            Text::DEFAULT_FONT,
            new Font(Text::DEFAULT_FONT, text.data(), static_cast<unsigned int>(text.size())));
        root = std::make_unique<GUI>(GUI::INPUT | GUI::RENDER);
    }

    veltrane::benchmarks::PrivateWindow window;
    std::unique_ptr<GUI> root;
};

// "line 0" to the count, one a line.
Text numberedLines(long count) {
    std::string text;
    for (long index = 0; index < count; ++index) {
        text += (index == 0 ? "" : "\\n") + std::string("line ") + std::to_string(index);
    }
    return Text(text);
}

void BM_TextWrapOfOneLine(benchmark::State& state) {
    Interface interface;
    TextField field(Vector(0, 0), Vector(300, 136));
    const Text line(
        Text::Segment(CHAT_LINE, nuvra::core::Color::White, Text::DEFAULT_SIZE, Text::DEFAULT_FONT));
    const float width = field.getLabel()->getSize().getX();
    for (auto _ : state) {
        Text wrapped = line;
        wrapped.wrap(width);
        benchmark::DoNotOptimize(wrapped);
    }
}
BENCHMARK(BM_TextWrapOfOneLine);

void BM_TextFieldAddText(benchmark::State& state) {
    Interface interface;
    TextField field(Vector(0, 0), Vector(300, 136));
    const Text stored = numberedLines(state.range(0));
    const Text line(CHAT_LINE);
    int appended = APPENDS_PER_FILL;
    for (auto _ : state) {
        if (appended == APPENDS_PER_FILL) {
            state.PauseTiming();
            field.setText(stored);
            appended = 0;
            state.ResumeTiming();
        }
        field.addText(line, false);
        ++appended;
    }
}
BENCHMARK(BM_TextFieldAddText)->Arg(5000)->Arg(50000);

std::string twoHundredCharacters() {
    std::string text;
    while (text.size() < 200) {
        text += "commander ";
    }
    text.resize(200);
    return text;
}

void BM_FontWidthSum(benchmark::State& state) {
    Interface interface;
    const Font& font = Singleton<FontManager>::getInstance().get(Text::DEFAULT_FONT);
    const std::string text = twoHundredCharacters();
    for (auto _ : state) {
        float sum = 0;
        for (char character : text) {
            sum += font.getWidth(character, Text::DEFAULT_SIZE);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FontWidthSum);

void BM_TextBoxRefreshText(benchmark::State& state) {
    Interface interface;
    TextBox box(Vector(0, 0), Vector(2000, 20), twoHundredCharacters());
    for (auto _ : state) {
        box.refreshText();
    }
}
BENCHMARK(BM_TextBoxRefreshText);

}  // namespace
