#pragma once

#include <memory>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Scene/Container.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/PointLight.h"

namespace veltrane::client::scene {

// The backdrop of the menus: a scene with its own perspective camera and a
// light far away to the upper left, which acts like the sun. Its views (sky,
// planet, logo, post effects) are appended as children and drawn in that
// order. It knows nothing of the world scene or of a game.
class MenuScene : public nuvra::scene::Container, public nuvra::core::Singleton<MenuScene> {
public:
    MenuScene();
    ~MenuScene() override;

    // With the menu camera and light; the camera current before is current again after.
    void render() override;

    // The frustum follows the aspect ratio of the display's virtual
    // resolution; its height stays the same whatever the window's shape.
    void updateProjection();
    // Applies the light again, after the display lost its graphics state.
    void updateLight();

    const nuvra::scene::PerspectiveCamera& getCamera() const { return *camera; }
    const nuvra::scene::PointLight& getLight() const { return *light; }

private:
    std::unique_ptr<nuvra::scene::PerspectiveCamera> camera;
    std::unique_ptr<nuvra::scene::PointLight> light;
};

}  // namespace veltrane::client::scene
