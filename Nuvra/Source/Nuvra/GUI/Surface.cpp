#include "Nuvra/GUI/Surface.h"

#include "Nuvra/GUI/TintedQuads.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::gui {

using core::Vector;

namespace {

// Nine pieces of four points of two values.
constexpr std::size_t GEOMETRY_VALUES = 72;

// Where one column (or row) of pieces lies on the screen and in the skin.
struct Span {
    float from;
    float to;
    float textureFrom;
    float textureTo;
};

}  // namespace

Surface::Surface(const Vector& position, const Vector& size, const std::string& texture,
                 const core::Color& color)
    : Component(position, size), color(color), texture(texture) {
    textureCoordinates.reserve(GEOMETRY_VALUES);
    vertices.reserve(GEOMETRY_VALUES);
    updateGeometry();
}

void Surface::render() {
    video::Texture& skin = core::Singleton<video::TextureManager>::getInstance().get(texture);
    // Through the texture's own operations, which address unit 0 even when
    // the skin was bound there already and another unit is active.
    skin.setMipmapping(false);
    skin.setAnisotropic(false);
    drawTintedQuads(skin, color, getAlpha(), getAbsolutePosition(), vertices, textureCoordinates);
}

void Surface::setSize(const Vector& value) {
    Component::setSize(value);
    updateGeometry();
}

core::Color& Surface::getColor() { return color; }

void Surface::setColor(const core::Color& value) { color = value; }

const std::string& Surface::getTexture() const { return texture; }

void Surface::setTexture(const std::string& value) { texture = value; }

void Surface::updateGeometry() {
    vertices.clear();
    textureCoordinates.clear();
    const float width = getSize().getX();
    const float height = getSize().getY();
    const float band = borderSize + 1;
    // A rectangle smaller than two corners gives each corner half of it.
    const float cornerX = width <= 2 * cornerSize ? width / 2 : cornerSize;
    const float cornerY = height <= 2 * cornerSize ? height / 2 : cornerSize;
    // A corner piece is drawn one texel a pixel.
    const float textureX = (cornerX + band) / SKIN_SIDE;
    const float textureY = (cornerY + band) / SKIN_SIDE;
    const Span columns[] = {{-band, cornerX, 0, textureX},
                            {cornerX, width - cornerX, textureX, 1 - textureX},
                            {width - cornerX, width + band, 1 - textureX, 1}};
    const Span rows[] = {{-band, cornerY, 0, textureY},
                         {cornerY, height - cornerY, textureY, 1 - textureY},
                         {height - cornerY, height + band, 1 - textureY, 1}};
    for (const Span& row : rows) {
        for (const Span& column : columns) {
            vertices.insert(vertices.end(), {column.from, row.from, column.to, row.from, column.to, row.to,
                                             column.from, row.to});
            textureCoordinates.insert(textureCoordinates.end(),
                                      {column.textureFrom, row.textureFrom, column.textureTo, row.textureFrom,
                                       column.textureTo, row.textureTo, column.textureFrom, row.textureTo});
        }
    }
}

}  // namespace nuvra::gui
