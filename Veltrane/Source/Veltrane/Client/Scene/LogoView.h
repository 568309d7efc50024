#pragma once

#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Scene/Component.h"

namespace veltrane::client::scene {

// The game's logo over the menus, in screen pixels: the emblem "tLogoEagle"
// and the title "tLogoTitle", 512 x 256 each, centred 252 pixels above the
// middle of the screen, in eight layers of smoke ("tSmoke" with "glsSmoke")
// that grow from the logo's centre to 1280 x 512 and start again. The even
// layers lie under the emblem, the odd ones between emblem and title; the
// even layers go round in 15 s, the odd ones in 22.5 s.
class LogoView : public nuvra::scene::Component {
public:
    static constexpr unsigned int layerCount = 8;
    // How far above the middle of the screen the logo's centre stands.
    static constexpr float heightAboveCentre = 252;

    LogoView();

    // Every layer grows; one past its full size starts again from nothing.
    void update(unsigned int elapsedMilliseconds) override;
    // Smoke, emblem, smoke, title, with the screen projection; the camera
    // current before is current again afterwards.
    void render() override;

    // By layer: the growth phase in (0, 1], the layer's size in that share of its full size.
    const std::vector<float>& getOffsets() const { return offsets; }
    const std::vector<nuvra::core::Color>& getColors() const { return colors; }

private:
    // The layers whose index leaves that remainder, in increasing order.
    void renderSmoke(unsigned int remainder, unsigned int divisor);
    void drawQuad() const;

    std::vector<nuvra::core::Color> colors;
    std::vector<float> offsets;
    std::vector<float> textureCoordinates;
    std::vector<float> vertices;
};

}  // namespace veltrane::client::scene
