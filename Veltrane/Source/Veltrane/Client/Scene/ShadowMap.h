#pragma once

#include <memory>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Scene/Component.h"
#include "Nuvra/Scene/OrthographicCamera.h"

namespace veltrane::client::scene {

// The shadows that settlements, actors and plants cast on the ground, drawn
// first in every frame of the world scene from the light's camera into
// "tShadowMapColor", which the ground reads on texture unit 9 while
// "vShadows" is on. It owns that texture, its blur buffer "tShadowMapBuffer",
// its depth target "tShadowMapDepth" and their frame buffer "fboShadowMap"
// in their managers. So far it draws no caster: the colour target stays
// black, which darkens nothing.
class ShadowMap : public nuvra::scene::Component, public nuvra::core::Singleton<ShadowMap> {
public:
    // Side of the square targets, in texels.
    static constexpr float targetSize = 1024;

    // Each resource in place of any of its name.
    ShadowMap();
    ~ShadowMap() override;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // While the casters are drawn, for the views that draw them with a shared shader.
    bool isRendering() const { return rendering; }
    // Looks along the light's offset at the ground; it never turns.
    const nuvra::scene::OrthographicCamera& getCamera() const { return *camera; }

private:
    bool rendering = false;
    std::unique_ptr<nuvra::scene::OrthographicCamera> camera;
};

}  // namespace veltrane::client::scene
