/*
 * Defines the palette constants and the operations that treat a colour as a whole: exact
 * comparison, text output and hashing. Comparison and hash both run over alpha as well as red,
 * green and blue.
 */
#include "Nuvra/Core/Color.h"

#include <algorithm>
#include <boost/container_hash/hash.hpp>

namespace nuvra::core {

// Constant initialisation: fixed before any other source file's static objects run.
constexpr Color Color::Black(0, 0, 0, 1);
constexpr Color Color::Blue(0, 0.5f, 1, 1);
constexpr Color Color::DarkGray(0.33f, 0.33f, 0.33f, 1);
constexpr Color Color::Gray(0.5f, 0.5f, 0.5f, 1);
constexpr Color Color::Green(0, 0.75f, 0, 1);
// The negative components lie outside the nominal 0 to 1, so no colour within that range equals
// this one. Its alpha of 1 alone does not tell it from an opaque colour.
constexpr Color Color::None(-1, -1, -1, 1);
constexpr Color Color::Purple(0.75f, 0, 0.75f, 1);
constexpr Color Color::Red(0.75f, 0, 0, 1);
constexpr Color Color::Teal(0, 0.75f, 0.75f, 1);
constexpr Color Color::White(1, 1, 1, 1);
constexpr Color Color::Yellow(0.75f, 0.75f, 0, 1);

void Color::setRGB(float r, float g, float b) {
    setR(r);
    setG(g);
    setB(b);
}

// Exact float comparison without tolerance: a component computed to nearly 0.33f does not match
// DarkGray.
bool Color::operator==(const Color& other) const {
    return std::equal(components, components + 4, other.components);
}

std::ostream& operator<<(std::ostream& stream, const Color& color) {
    return stream << "(" << color.getR() << ", " << color.getG() << ", " << color.getB() << ", "
                  << color.getA() << ")";
}

std::size_t hash_value(const Color& color) {
    std::size_t seed = 0;
    for (unsigned int i = 0; i < 4; ++i) {
        boost::hash_combine(seed, color[i]);
    }
    return seed;
}

}  // namespace nuvra::core
