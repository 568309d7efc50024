#pragma once

#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Component.h"

namespace nuvra::gui {

// A texture, named, drawn as one tinted quad from the top-left corner:
// stretched over the rectangle, or at the texture's own size, in one of six
// orientations. The texture is looked up at every drawing, so an image made
// with an empty name stays hidden until it gets one.
class Image : public Component {
public:
    // How the texture lies in the quad.
    enum ORIENTATION : unsigned int {
        AS_STORED = 0,
        MIRRORED_LEFT_TO_RIGHT = 1,
        MIRRORED_TOP_TO_BOTTOM = 2,
        // The texture's top edge at the right.
        QUARTER_TURN_CLOCKWISE = 3,
        HALF_TURN = 4,
        // The texture's top edge at the left.
        QUARTER_TURN_COUNTER_CLOCKWISE = 5
    };

    Image(const core::Vector& position, const core::Vector& size, const std::string& texture);

    // With the texture's own filtering, tinted with the colour at the fade's
    // alpha. An unknown texture is an error.
    void render() override;
    void setSize(const core::Vector& value) override;

    virtual core::Color& getColor();
    virtual const std::string& getTexture() const;
    virtual bool isStretched() const;
    virtual void setColor(const core::Color& value);
    // Off: the quad takes the texture's size, which an unknown texture makes an error.
    virtual void setStretched(bool value);
    // The quad keeps its size until the geometry is next made.
    virtual void setTexture(const std::string& value);
    // A value above 5 is refused with a warning and changes nothing.
    virtual void setOrientation(unsigned int value);
    virtual void updateGeometry();

protected:
    core::Color color = core::Color::White;
    bool stretched = true;
    std::string texture;
    std::vector<float> textureCoordinates;
    unsigned int orientation = AS_STORED;
    std::vector<float> vertices;
};

}  // namespace nuvra::gui
