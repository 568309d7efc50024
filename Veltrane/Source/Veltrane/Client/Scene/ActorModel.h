#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "Nuvra/Core/IDObject.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/ModelEntity.h"

namespace veltrane::shared::world {
class Actor;
}

namespace veltrane::client::scene {

// The animated model of one actor of the world: it stands on the terrain of
// the actor's territory, tilted along the slope by its type's weight, and is
// tinted with the owner's colour. It keeps no pointer to its actor but looks
// it up by its identifier each time, so a model whose actor has gone finds
// none and stays as it was until the actor view deletes it.
class ActorModel : public nuvra::scene::ModelEntity, public nuvra::core::IDObject {
public:
    // Added to every placement, so that no model's foot sinks into the ground.
    static const nuvra::core::Vector lift;
    // Of the entity; its z also stretches the type's offset.
    static const nuvra::core::Vector modelScale;

    // At the origin and without a model until the derived class names one.
    explicit ActorModel(unsigned int id);

    // While the actor's territory is in view; the model is updated also when it is not.
    bool isVisible() const override;
    void updateShader() override;
    void updateTextures() override;

    // Restarts the last turn's replay; only units have one.
    virtual void replay();
    virtual shared::world::Actor* getActor() const = 0;
    // After every change of the actor: takes the owner's colour.
    virtual void synchronize();
    // Stands the model where its actor is.
    virtual void updatePosition();
    // How far the up vector follows the terrain's normal: 0 upright, 1 along it.
    virtual float getNormalWeight() const = 0;
    // Above the ground point, before scaling.
    virtual nuvra::core::Vector getOffset() const = 0;

    // Places the model on the terrain at that grid position, facing the
    // actor's heading; without actor nothing changes.
    void setGroundPosition(const nuvra::core::Vector& gridPosition);
    // Where the model was placed last, (0, 0, 0, 1) before.
    const nuvra::core::Vector& getGroundPosition() const { return groundPosition; }
    nuvra::core::Vector getSurfacePosition(const nuvra::core::Vector& gridPosition) const;
    // Not normalised.
    nuvra::core::Vector getUpVector(const nuvra::core::Vector& gridPosition) const;

protected:
    // A peer's type numbers are not checked: an unknown type takes the fallback.
    template <typename T, std::size_t N>
    static T byType(const std::array<T, N>& table, unsigned int type, const T& unknown) {
        return type < N ? table[type] : unknown;
    }

    // For the derived constructors, once getActor finds the actor: the model
    // "mdl" + the actor's type name, the scale and the material.
    void showActor();
    // The colour and the colour mask on units 0 and 1: "t" + the type name +
    // the variant, and the same + "Color".
    void setSurfaceTextures(const std::string& variant);

private:
    // The owner's colour as the local player sees it; nothing without owner.
    void setOwnerColor();

    nuvra::core::Vector groundPosition;
};

}  // namespace veltrane::client::scene
