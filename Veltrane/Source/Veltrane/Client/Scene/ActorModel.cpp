/*
 * Places, orients and dresses an actor's model from the actor's current state, looked up again on
 * each use. showActor names the model and then sets up the shader and the textures, which have to
 * agree on the texture units. updatePosition hands the actor's position to setGroundPosition,
 * which derives the model's axes from the heading and the slope. A change of owner needs only
 * synchronize, which touches the colour uniform and nothing else.
 */
#include "Veltrane/Client/Scene/ActorModel.h"

#include <cmath>

#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Shared/World/Actor.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Actor;

namespace {

// Used both for the sampler uniforms in updateShader and for the bindings in the texture methods;
// a number changed in only one of them would make the shader sample the wrong picture.
constexpr unsigned int ACTOR_COLOR_UNIT = 0;
constexpr unsigned int ACTOR_MASK_UNIT = 1;
constexpr unsigned int ACTOR_NORMAL_UNIT = 2;

// Read anew at each call, so a changed setting reaches a model only when both its shader and its
// textures are updated again.
bool actorBumpMapping() {
    return Singleton<nuvra::core::StringManager>::getInstance().getBool("vBumpMapping");
}

}  // namespace

const Vector ActorModel::lift(0, 0, 2);
const Vector ActorModel::modelScale(1.5f, 1.5f, 1.5f);

ActorModel::ActorModel(unsigned int id) : ModelEntity(Vector(0, 0, 0), ""), IDObject(id) {}

bool ActorModel::isVisible() const {
    const Actor* actor = getActor();
    if (actor == nullptr || actor->getTerritory() == nullptr) {
        return false;
    }
    return Singleton<CullCalculator>::getInstance().isVisible(actor->getTerritory()->getID());
}

void ActorModel::updateShader() {
    if (getActor() == nullptr) {
        return;
    }
    setShader("glsActor");
    // This drops the owner's colour too, which is why setOwnerColor has to follow it.
    clearUniforms();
    setUniform("alpha", 1.0f);
    setOwnerColor();
    setUniform("colorTexture", static_cast<int>(ACTOR_MASK_UNIT));
    setUniform("texture", static_cast<int>(ACTOR_COLOR_UNIT));
    if (actorBumpMapping()) {
        setUniform("normalTexture", static_cast<int>(ACTOR_NORMAL_UNIT));
    }
}

void ActorModel::updateTextures() {
    const Actor* actor = getActor();
    if (actor == nullptr) {
        return;
    }
    clearTextures();
    setSurfaceTextures("");
    if (actorBumpMapping()) {
        setTexture("t" + actor->getTypeName() + "Normal", ACTOR_NORMAL_UNIT);
    }
}

void ActorModel::replay() {}

void ActorModel::synchronize() { setOwnerColor(); }

void ActorModel::updatePosition() {
    if (const Actor* actor = getActor()) {
        setGroundPosition(actor->getPosition());
    }
}

void ActorModel::setGroundPosition(const Vector& gridPosition) {
    const Actor* actor = getActor();
    if (actor == nullptr) {
        return;
    }
    groundPosition = gridPosition;
    const auto heading = static_cast<float>(actor->getDirectionRadians());
    Vector direction(std::cos(heading), std::sin(heading), 0);
    const Vector up = getUpVector(gridPosition);
    // For heading 0 on a slope with up (-0.6, 0, 0.8), side becomes (0, 0.8, 0) and the new
    // direction (0.64, 0, 0.48), which climbs the slope. The order of the operands matters:
    // swapping them turns the vectors round.
    const Vector side = up.cross(direction);
    // At right angles to the tilted up vector, still along the heading.
    direction = side.cross(up);
    setPosition(getSurfacePosition(gridPosition));
    setDirection(direction);
    setUp(up);
    setSide(side);
}

Vector ActorModel::getSurfacePosition(const Vector& gridPosition) const {
    // Only the type's offset is scaled, not the lift: over a surface point at height 10, an offset
    // of (0, 0, 2) gives 10 + 2 + 2 * 1.5 = 15.
    return Singleton<Ground>::getInstance().getSurfacePoint(gridPosition) + lift +
           getOffset() * modelScale.getZ();
}

Vector ActorModel::getUpVector(const Vector& gridPosition) const {
    const float weight = getNormalWeight();
    // A linear blend of the normal and straight up: weight 0.5 and normal (0.6, 0, 0.8) give (0.3,
    // 0, 0.9).
    return Singleton<Ground>::getInstance().getNormal(gridPosition) * weight + Vector(0, 0, 1) * (1 - weight);
}

void ActorModel::showActor() {
    const Actor* actor = getActor();
    if (actor == nullptr) {
        return;
    }
    setModel("mdl" + actor->getTypeName());
    setScale(modelScale);
    updateShader();
    updateTextures();
}

void ActorModel::setSurfaceTextures(const std::string& variant) {
    const Actor* actor = getActor();
    if (actor == nullptr) {
        return;
    }
    const std::string name = "t" + actor->getTypeName() + variant;
    setTexture(name, ACTOR_COLOR_UNIT);
    setTexture(name + "Color", ACTOR_MASK_UNIT);
}

void ActorModel::setOwnerColor() {
    const Actor* actor = getActor();
    // Without an owner the uniform is left alone, so a colour set earlier stays until the uniforms
    // are cleared.
    if (actor != nullptr && actor->getOwner() != nullptr) {
        setUniform("color", actor->getOwner()->getColor(false));
    }
}

}  // namespace veltrane::client::scene
