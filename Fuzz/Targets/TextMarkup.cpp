// A language text or a text a game server sent, as the client treats it: its
// markup parsed, its placeholders filled from arguments that carry markup of
// their own, styled, measured and word-wrapped. The first line of the input
// is the arguments, the rest the text; the last byte chooses the wrap width.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Text.h"
#include "QuietOutput.h"

namespace {

using nuvra::video::Text;

constexpr const char* FONT = "fntFuzz";

// Parsed markup, or nothing for markup the parser refuses.
Text parsed(const std::string& characters) {
    Text text(characters);
    try {
        text.parse();
    } catch (const nuvra::core::Exception&) {
        // An unknown colour character; the text stays as it was.
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veltrane::fuzz::quietOutput();
    // Widths 0 to 12 over the codes, so that blanks, narrow and wide characters all occur.
    std::string widths = "Size = 16\n";
    for (unsigned int code = 0; code < nuvra::video::Font::GLYPHS; ++code) {
        widths += std::to_string(code) + " = " + std::to_string(code % 13) + "\n";
    }
    static const std::string text = widths;
    nuvra::core::Singleton<nuvra::video::FontManager>::getInstance().add(
        FONT, new nuvra::video::Font(FONT, text.data(), static_cast<unsigned int>(text.size())));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const Text arguments = parsed(split == std::string::npos ? std::string() : input.substr(0, split));
    Text text = parsed(split == std::string::npos ? input : input.substr(split + 1));
    try {
        text.format(arguments);
    } catch (const nuvra::core::Exception&) {
        // A placeholder whose inside is no number.
    }
    text.setStyle(Text::DEFAULT_COLOR, Text::DEFAULT_SIZE, FONT, false);
    text.getWidth();
    text.getHeight();
    text.wrap(size == 0 ? 0 : static_cast<float>(data[size - 1]));
    std::ostringstream written;
    written << text;
    Text joined = arguments;
    joined += text;
    static_cast<void>(joined == text);
    return 0;
}
