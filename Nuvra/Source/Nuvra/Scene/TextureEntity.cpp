/*
 * Draws a named texture centred on its projected screen point, looking the name up at each render.
 */
#include "Nuvra/Scene/TextureEntity.h"

#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::scene {

using core::Singleton;
using core::Vector;

TextureEntity::TextureEntity(const Vector& position, const Vector& size, const std::string& texture,
                             ViewFrustum* viewFrustum)
    : ScreenProjectedEntity(position, viewFrustum), size(size), texture(texture) {}

void TextureEntity::render() {
    // A screen point of (300, 121) and a size of 20 x 10 give the corner (290, 116).
    const Vector corner = getScreenPoint() - size / 2;
    Singleton<video::Renderer>::getInstance().drawTexture(
        Singleton<video::TextureManager>::getInstance().get(texture), corner, size);
}

}  // namespace nuvra::scene
