#pragma once

#include <unordered_map>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Singleton.h"

namespace nuvra::video {

// The colours of the text markup, one character each ("r" red, "w" white, ...),
// and back. The table is fixed at construction; "x" has no colour, since the
// markup uses it to return to a segment's own colour.
class Parser : public core::Singleton<Parser> {
public:
    Parser();
    ~Parser() override;

    // A character without a colour is an error.
    const core::Color& getColor(char character) const;
    // A colour without a character is an error.
    char getColor(const core::Color& color) const;

private:
    struct ColorHash {
        std::size_t operator()(const core::Color& color) const { return hash_value(color); }
    };

    // Keeps the table one to one: a pair whose character or colour is there already is left out.
    void add(char character, const core::Color& color);

    std::unordered_map<char, core::Color> colors;
    std::unordered_map<core::Color, char, ColorHash> characters;
};

}  // namespace nuvra::video
