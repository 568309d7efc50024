#include "Veltrane/Client/Scene/ShadowMap.h"

#include <string>

#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/WorldScene.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::video::Texture;

const std::string SHADOW_COLOR_TEXTURE = "tShadowMapColor";
const std::string SHADOW_BUFFER_TEXTURE = "tShadowMapBuffer";
const std::string SHADOW_DEPTH_TEXTURE = "tShadowMapDepth";
const std::string SHADOW_FRAME_BUFFER = "fboShadowMap";

nuvra::video::TextureManager& textures() { return Singleton<nuvra::video::TextureManager>::getInstance(); }

void addShadowTarget(const std::string& name, Texture::FORMAT format, Texture::FILTER filter) {
    textures().add(
        name, new Texture(name, Vector(ShadowMap::targetSize, ShadowMap::targetSize, 0, 1), format, filter));
}

}  // namespace

ShadowMap::ShadowMap() : Component(originPlacement()) {
    // A new target is all zero: black, no caster.
    addShadowTarget(SHADOW_COLOR_TEXTURE, Texture::RGB_FLOAT, Texture::LINEAR);
    addShadowTarget(SHADOW_BUFFER_TEXTURE, Texture::RGB_FLOAT, Texture::LINEAR);
    addShadowTarget(SHADOW_DEPTH_TEXTURE, Texture::DEPTH, Texture::NEAREST);
    Singleton<nuvra::video::FBOManager>::getInstance().add(
        SHADOW_FRAME_BUFFER,
        new nuvra::video::FBO(SHADOW_FRAME_BUFFER, SHADOW_COLOR_TEXTURE, SHADOW_DEPTH_TEXTURE));
    camera = std::make_unique<nuvra::scene::OrthographicCamera>(-1, 1, -1, 1, -1, 1);
    camera->setPosition(WorldScene::lightOffset);
    camera->lookAt(Vector(0, 0, 0), Vector(0, 0, 1));
}

ShadowMap::~ShadowMap() {
    camera.reset();
    Singleton<nuvra::video::FBOManager>::getInstance().remove(SHADOW_FRAME_BUFFER);
    textures().remove(SHADOW_DEPTH_TEXTURE);
    textures().remove(SHADOW_COLOR_TEXTURE);
    textures().remove(SHADOW_BUFFER_TEXTURE);
}

}  // namespace veltrane::client::scene
