#pragma once

#include <memory>

#include "Nuvra/Core/Matrix.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Scene/Component.h"
#include "Nuvra/Scene/OrthographicCamera.h"

namespace veltrane::client::scene {

// The soft shadows that settlements, actors and plants cast on the ground.
// While "vShadows" is on, every frame of the world scene starts here: the
// casters are drawn from the light's camera, fitted around the visible
// ground, into "tShadowMapColor" (the ground writing depth only, so that
// hills hide what lies behind them), blurred along x into "tShadowMapBuffer"
// and back along y, and texture unit 1's matrix is left mapping the scene
// camera's eye space into that texture for the ground and street shaders.
// The light camera moves in whole texels only, so shadow edges hold still
// while the view scrolls. It owns the two colour targets, the depth target
// "tShadowMapDepth" and their frame buffer "fboShadowMap" in their managers.
class ShadowMap : public nuvra::scene::Component, public nuvra::core::Singleton<ShadowMap> {
public:
    // Side of the square targets, in texels.
    static constexpr float targetSize = 1024;
    // How far the light's box reaches beyond the visible ground, at zoom 1:
    // in depth, so that tall casters and hills towards the light are inside,
    // and sideways and vertically, for the blur's edge.
    static constexpr float depthMargin = 2500;
    static constexpr float sideMargin = 50;

    // Each resource in place of any of its name.
    ShadowMap();
    ~ShadowMap() override;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Needs the world scene's camera current and its light placed. With
    // "vShadows" off it changes nothing at all. A missing shader, texture or
    // frame buffer is its registry's error, thrown out of the pass.
    void render() override;

    // While the casters are drawn, for the views that draw them with a shared shader.
    bool isRendering() const { return rendering; }
    // Looks along the light's offset at the ground; it never turns.
    const nuvra::scene::OrthographicCamera& getCamera() const { return *camera; }

private:
    // The light camera's box around the ground under the screen's corners.
    void fitCamera();
    // Moves the light camera by whole texels along its side and up vectors
    // and makes it current.
    void snapCamera();
    void updateTextureMatrix(const nuvra::core::Matrix& cameraModelView,
                             const nuvra::core::Matrix& lightModelView,
                             const nuvra::core::Matrix& lightProjection) const;
    void renderCasters() const;
    void blur() const;

    bool rendering = false;
    std::unique_ptr<nuvra::scene::OrthographicCamera> camera;
};

}  // namespace veltrane::client::scene
