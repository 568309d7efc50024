#pragma once

#include <string>

#include "Nuvra/Scene/ScreenProjectedEntity.h"

namespace nuvra::scene {

// A texture of the texture registry as an upright rectangle of a fixed size
// in pixels, centred on the rounded projected position.
class TextureEntity : public ScreenProjectedEntity {
public:
    TextureEntity(const core::Vector& position, const core::Vector& size, const std::string& texture,
                  ViewFrustum* viewFrustum);

    // Half the size is not rounded, so an odd size starts half a pixel off
    // the grid. A texture name the registry lacks is its error.
    void render() override;

private:
    core::Vector size;
    std::string texture;
};

}  // namespace nuvra::scene
