#pragma once

#include <memory>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Scene/Container.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/PointLight.h"
#include "Veltrane/Client/Scene/LogoView.h"
#include "Veltrane/Client/Scene/PlanetView.h"
#include "Veltrane/Client/Scene/PostEffectView.h"
#include "Veltrane/Client/Scene/UniverseView.h"

namespace veltrane::client::scene {

// The backdrop of the menus: a scene with its own perspective camera and a
// light far away to the upper left, which acts like the sun. Its views (sky,
// planet, logo, the bloom over them) are drawn in that order, the first three
// updated. It knows nothing of the world scene or of a game.
class MenuScene : public nuvra::scene::Container, public nuvra::core::Singleton<MenuScene> {
public:
    MenuScene();
    // The views first, the post effects foremost, then the light and the camera.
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
    LogoView& getLogoView() { return *logoView; }
    PlanetView& getPlanetView() { return *planetView; }
    PostEffectView& getPostEffectView() { return *postEffectView; }
    UniverseView& getUniverseView() { return *universeView; }

private:
    std::unique_ptr<nuvra::scene::PerspectiveCamera> camera;
    std::unique_ptr<nuvra::scene::PointLight> light;
    std::unique_ptr<LogoView> logoView;
    std::unique_ptr<PlanetView> planetView;
    std::unique_ptr<PostEffectView> postEffectView;
    std::unique_ptr<UniverseView> universeView;
};

}  // namespace veltrane::client::scene
