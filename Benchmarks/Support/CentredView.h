#pragma once

#include <cstdlib>

#include "GeneratedWorld.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/Camera.h"
#include "Nuvra/Scene/ViewFrustum.h"
#include "Nuvra/Video/Display.h"
#include "PrivateWindow.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"

namespace veltrane::benchmarks {

// The world scene's view of the generated world's centre at 1024 x 768, its
// frustum taken as a frame takes it; the screen's projection is current again
// afterwards.
class CentredView {
public:
    CentredView() {
        using nuvra::core::Singleton;
        setenv("ALSOFT_DRIVERS", "null", 0);
        Singleton<nuvra::video::Display>::getInstance().setMode("1024x768x0");
        client::scene::WorldScene& scene = Singleton<client::scene::WorldScene>::getInstance();
        nuvra::core::Vector centre = world.world.getWorldSize() / 2;
        centre.setZ(0);
        Singleton<client::scene::ScrollManager>::getInstance().scrollTo(centre);
        nuvra::scene::Camera::setCurrent(scene.getCamera());
        scene.getViewFrustum()->update();
        nuvra::scene::Camera::setCurrent(nullptr);
    }

    const nuvra::scene::ViewFrustum& getFrustum() const {
        return *nuvra::core::Singleton<client::scene::WorldScene>::getInstance().getViewFrustum();
    }

    PrivateWindow window;
    GeneratedWorld world;
};

}  // namespace veltrane::benchmarks
