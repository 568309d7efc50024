#pragma once

#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Component.h"

namespace nuvra::gui {

// A framed background: a skin of 128 x 128 texels drawn over the rectangle
// as a nine-patch, whose corners keep one texel a pixel, whose edges stretch
// along their length and whose centre stretches both ways. The drawing
// reaches a band of 6 pixels beyond the rectangle on every side (room for a
// frame's shadow or glow); only the rectangle takes input. The skin is a
// texture name, looked up at every drawing, so it can change or be given
// later: a surface made without one must get it before it is drawn.
class Surface : public Component {
public:
    // The side of the skins the pieces are cut for, in texels.
    static constexpr float SKIN_SIDE = 128;

    Surface(const core::Vector& position, const core::Vector& size, const std::string& texture,
            const core::Color& color);

    // Samples the skin without mipmaps and anisotropy (kept on the texture),
    // tinted with the colour at the fade's alpha. An unknown skin is an error.
    void render() override;
    void setSize(const core::Vector& value) override;

    core::Color& getColor();
    void setColor(const core::Color& value);
    const std::string& getTexture() const;
    void setTexture(const std::string& value);

protected:
    // Nine quads, row by row from the top, each from the left, four points
    // each from the top-left corner clockwise, relative to the top-left corner.
    void updateGeometry();

    core::Color color;
    // How far the corner pieces reach into the rectangle, unless it is
    // smaller than two of them.
    float cornerSize = 8;
    // The band beyond the rectangle is one pixel wider.
    float borderSize = 5;
    std::string texture;
    std::vector<float> textureCoordinates;
    std::vector<float> vertices;
};

}  // namespace nuvra::gui
