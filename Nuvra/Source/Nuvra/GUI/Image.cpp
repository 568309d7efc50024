#include "Nuvra/GUI/Image.h"

#include <iterator>
#include <string>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/GUI/TintedQuads.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::gui {

using core::Vector;

namespace {

// Four corners of two values.
constexpr std::size_t GEOMETRY_VALUES = 8;

// The texture coordinates of the quad's top-left, top-right, bottom-right and
// bottom-left corners, by orientation; (0, 0) is the texture's top-left texel.
constexpr float ORIENTATIONS[][GEOMETRY_VALUES] = {
    {0, 0, 1, 0, 1, 1, 0, 1}, {1, 0, 0, 0, 0, 1, 1, 1}, {0, 1, 1, 1, 1, 0, 0, 0},
    {0, 1, 0, 0, 1, 0, 1, 1}, {1, 1, 0, 1, 0, 0, 1, 0}, {1, 0, 1, 1, 0, 1, 0, 0},
};

video::Texture& lookUp(const std::string& name) {
    return core::Singleton<video::TextureManager>::getInstance().get(name);
}

}  // namespace

Image::Image(const Vector& position, const Vector& size, const std::string& texture)
    : Component(position, size), texture(texture) {
    textureCoordinates.reserve(GEOMETRY_VALUES);
    vertices.reserve(GEOMETRY_VALUES);
    updateGeometry();
}

void Image::render() {
    drawTintedQuads(lookUp(texture), color, getAlpha(), getAbsolutePosition(), vertices, textureCoordinates);
}

void Image::setSize(const Vector& value) {
    Component::setSize(value);
    updateGeometry();
}

core::Color& Image::getColor() { return color; }

const std::string& Image::getTexture() const { return texture; }

bool Image::isStretched() const { return stretched; }

void Image::setColor(const core::Color& value) { color = value; }

void Image::setStretched(bool value) {
    stretched = value;
    updateGeometry();
}

void Image::setTexture(const std::string& value) { texture = value; }

void Image::setOrientation(unsigned int value) {
    // The coordinates would be missing, and drawing would read past them.
    if (value >= std::size(ORIENTATIONS)) {
        NUVRA_WARNING("Invalid orientation " + std::to_string(value) + ". Doing nothing.");
        return;
    }
    orientation = value;
    updateGeometry();
}

void Image::updateGeometry() {
    // Looked up first, so that an unknown texture leaves the quad as it was.
    const Vector quad = !stretched && !texture.empty() ? lookUp(texture).getSize() : getSize();
    vertices.assign({0, 0, quad.getX(), 0, quad.getX(), quad.getY(), 0, quad.getY()});
    textureCoordinates.assign(std::begin(ORIENTATIONS[orientation]), std::end(ORIENTATIONS[orientation]));
}

}  // namespace nuvra::gui
