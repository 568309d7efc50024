/*
 * Fills two opposite hash maps at construction, one from character to colour and one back, then
 * answers lookups in either direction. Both maps are written together in add, so a pair found one
 * way is found the other way too.
 */
#include "Nuvra/Video/Parser.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"

namespace nuvra::video {

using core::Color;

Parser::Parser() {
    add('k', Color::Black);
    add('b', Color::Blue);
    add('d', Color::DarkGray);
    add('a', Color::Gray);
    add('g', Color::Green);
    add('p', Color::Purple);
    add('r', Color::Red);
    add('t', Color::Teal);
    add('w', Color::White);
    add('y', Color::Yellow);
}

Parser::~Parser() = default;

const Color& Parser::getColor(char character) const {
    auto found = colors.find(character);
    if (found == colors.end()) {
        NUVRA_ERROR("Color '" + std::string(1, character) + "' does not have a parser representation.");
    }
    return found->second;
}

char Parser::getColor(const Color& color) const {
    auto found = characters.find(color);
    if (found == characters.end()) {
        NUVRA_ERROR("Color " + core::toString(color) + " does not have a parser representation.");
    }
    return found->second;
}

void Parser::add(char character, const Color& color) {
    // One half already taken is enough to refuse the pair: adding Black under a second character
    // changes neither map.
    if (colors.count(character) != 0 || characters.count(color) != 0) {
        return;
    }
    colors.emplace(character, color);
    characters.emplace(color, character);
}

}  // namespace nuvra::video
