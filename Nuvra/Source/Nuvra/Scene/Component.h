#pragma once

#include "Nuvra/Core/Component.h"
#include "Nuvra/Core/Entity.h"

namespace nuvra::scene {

// An object of a 3-D scene: it takes part in each frame and has a placement.
// Its four switches tell the container holding it what to pass on; the
// component itself never reads them. A new component is rendered but gets
// neither input nor updates until its owner switches them on.
class Component : public core::Component, public core::Entity {
public:
    // Unscaled.
    Component(const core::Vector& position, const core::Vector& direction, const core::Vector& side,
              const core::Vector& up);
    explicit Component(const core::Entity& entity);

    // Culling: an invisible child is neither rendered nor asked for input, and
    // is updated only when it is updated while invisible.
    virtual bool isVisible() const;

    bool isInputEnabled() const { return inputEnabled; }
    bool isUpdateEnabled() const { return updateEnabled; }
    bool isUpdatedWhenInvisible() const { return updatedWhenInvisible; }
    bool isRenderEnabled() const { return renderEnabled; }
    void setInputEnabled(bool enabled) { inputEnabled = enabled; }
    void setUpdateEnabled(bool enabled) { updateEnabled = enabled; }
    void setUpdatedWhenInvisible(bool updated) { updatedWhenInvisible = updated; }
    void setRenderEnabled(bool enabled) { renderEnabled = enabled; }

private:
    bool inputEnabled = false;
    bool updateEnabled = false;
    bool updatedWhenInvisible = true;
    bool renderEnabled = true;
};

}  // namespace nuvra::scene
