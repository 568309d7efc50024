/*
 * Keeps an actor's present, last and target places, each a territory with an offset, and derives
 * positions and the heading from them. The setters clamp offsets; both direction updates go
 * through headFromTo.
 */
#include "Veltrane/Shared/World/Actor.h"

#include <cmath>

#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world {

using nuvra::core::Singleton;
using nuvra::core::Vector;

namespace {

// Together they bound a square 0.75 grid units wide around the territory's position.
const Vector MinimumOffset(-0.375f, -0.375f, 0);
const Vector MaximumOffset(0.375f, 0.375f, 0);
const double RadiansPerDegree = 0.017453293005625408;
const double DegreesPerRadian = 57.29577791868205;

}  // namespace

// All three territories start out the same, so updateDirection leaves the direction at 0 until one
// of them changes.
Actor::Actor(unsigned int id, unsigned int actorType, Player* owner, Territory* territory)
    : IDObject(id),
      actorType(actorType),
      offset(0, 0, 0, 1),
      lastOffset(0, 0, 0, 1),
      lastTerritory(territory),
      owner(owner),
      targetOffset(Territory::getRandomOffset()),
      targetTerritory(territory),
      territory(territory) {}

Actor::~Actor() {}

double Actor::getDirectionRadians() const { return direction * RadiansPerDegree; }

void Actor::setOffset(const Vector& value) { offset = clampOffset(value); }

void Actor::setLastOffset(const Vector& value) { lastOffset = clampOffset(value); }

void Actor::setTargetOffset(const Vector& value) { targetOffset = clampOffset(value); }

Vector Actor::getPosition() const { return getPositionIn(territory, offset); }

Vector Actor::getLastPosition() const { return getPositionIn(lastTerritory, lastOffset); }

void Actor::updateDirection() { headFromTo(territory, offset, targetTerritory, targetOffset); }

void Actor::updateDirectionFromLast() { headFromTo(lastTerritory, lastOffset, territory, offset); }

Vector Actor::getPositionIn(const Territory* territory, const Vector& offset) {
    // Without a territory the offset alone is the position.
    return territory != nullptr ? territory->getPosition() + offset : offset;
}

Vector Actor::clampOffset(const Vector& value) {
    Vector clamped = value;
    clamped.clamp(MinimumOffset, MaximumOffset);
    return clamped;
}

void Actor::headFromTo(const Territory* from, const Vector& fromOffset, const Territory* to,
                       const Vector& toOffset) {
    // A move inside one territory keeps the old direction, as does a missing end.
    if (from == nullptr || to == nullptr || from == to) {
        return;
    }
    // In world units, so the shift of odd rows is part of the angle.
    World& world = Singleton<World>::getInstance();
    Vector start = world.getWorldPosition(from->getPosition() + fromOffset);
    Vector end = world.getWorldPosition(to->getPosition() + toOffset);
    Vector heading = end - start;
    heading.normalize();
    // atan2 gives -180 to 180 degrees: a heading of (0, 1) is 90, (-1, 0) is 180.
    direction = static_cast<float>(std::atan2(heading.getY(), heading.getX()) * DegreesPerRadian);
}

}  // namespace veltrane::shared::world
