#pragma once

#include <cstddef>
#include <ostream>

namespace nuvra::core {

// Red, green, blue and alpha, each nominally 0 to 1, in the order the renderer
// takes them.
class Color {
public:
    constexpr Color(float r, float g, float b, float a) : components{r, g, b, a} {}

    // The palette of the text markup and the interface. The constants hold their
    // values before any dynamic initialisation, so static objects may read them.
    static const Color Black;
    static const Color Blue;
    static const Color DarkGray;
    static const Color Gray;
    static const Color Green;
    // Not a colour: marks that none is given. Recognise it with ==.
    static const Color None;
    static const Color Purple;
    static const Color Red;
    static const Color Teal;
    static const Color White;
    static const Color Yellow;

    float getR() const { return components[0]; }
    float getG() const { return components[1]; }
    float getB() const { return components[2]; }
    float getA() const { return components[3]; }
    void setR(float value) { components[0] = value; }
    void setG(float value) { components[1] = value; }
    void setB(float value) { components[2] = value; }
    void setA(float value) { components[3] = value; }
    // Alpha stays as it is.
    void setRGB(float r, float g, float b);

    float operator[](unsigned int index) const { return components[index]; }
    float& operator[](unsigned int index) { return components[index]; }
    const float* getData() const { return components; }

    bool operator==(const Color& other) const;

private:
    float components[4];
};

std::ostream& operator<<(std::ostream& stream, const Color& color);

// For hash maps keyed by colour: equal colours hash equal.
std::size_t hash_value(const Color& color);

}  // namespace nuvra::core
