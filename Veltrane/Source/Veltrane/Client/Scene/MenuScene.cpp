/*
 * Builds the backdrop's camera, light and views once, then draws them by making the menu camera
 * current for the length of one render call. The scene owns the views and hands the container
 * plain pointers to them, and the sequence of add calls sets the sequence of drawing. The light is
 * applied at construction, at each render and on request.
 */
#include "Veltrane/Client/Scene/MenuScene.h"

#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Video/Display.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Entity;
using nuvra::core::Vector;

Entity placement(const Vector& position) {
    return Entity(position, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), Vector(1, 1, 1));
}

// So far away that its rays arrive parallel, as the sun's do.
constexpr float LIGHT_DISTANCE = 1000000;

}  // namespace

MenuScene::MenuScene()
    : Container(placement(Vector(0, 0, 0))),
      camera(std::make_unique<nuvra::scene::PerspectiveCamera>(-1, 1, -1, 1, 1, 2)) {
    setUpdateEnabled(true);
    camera->setPosition(Vector(0, 0, 2));
    // Replaces the frustum given in the initialiser list, so the camera must exist by now.
    updateProjection();
    light = std::make_unique<nuvra::scene::PointLight>(
        placement(Vector(-1, 0.5f, 0.5f).normalize() * LIGHT_DISTANCE));
    light->apply();
    universeView = std::make_unique<UniverseView>();
    add(universeView.get());
    planetView = std::make_unique<PlanetView>();
    add(planetView.get());
    logoView = std::make_unique<LogoView>();
    add(logoView.get());
    postEffectView = std::make_unique<PostEffectView>(true);
    add(postEffectView.get());
}

MenuScene::~MenuScene() {
    postEffectView.reset();
    logoView.reset();
    planetView.reset();
    universeView.reset();
    light.reset();
    camera.reset();
}

void MenuScene::render() {
    // A local object, so the menu camera stays in force for both the light and the views until the
    // function returns.
    const nuvra::scene::ScopedCamera filming(camera.get());
    light->apply();
    Container::render();
}

void MenuScene::updateProjection() {
    const Vector& resolution =
        nuvra::core::Singleton<nuvra::video::Display>::getInstance().getVirtualResolution();
    const float aspect = resolution.getX() / resolution.getY();
    // At 1920 by 1080 the aspect is about 1.78, so x runs from -0.89 to 0.89 while y keeps -0.5 to
    // 0.5.
    camera->setFrustum(-0.5f * aspect, 0.5f * aspect, -0.5f, 0.5f, 1, 4);
}

void MenuScene::updateLight() { light->apply(); }

}  // namespace veltrane::client::scene
