#pragma once

#include "Nuvra/Scene/Container.h"

namespace nuvra::scene {

// A container that brackets the rendering of its children with a change of
// render state and its undoing. It leaves the projection and the camera to
// its parent.
class View : public Container {
public:
    explicit View(const core::Entity& entity);

    // The children between preRender and postRender.
    void render() override;

    // Undoes what preRender set.
    virtual void postRender() = 0;
    virtual void preRender() = 0;
};

}  // namespace nuvra::scene
