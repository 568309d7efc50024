/*
 * Turns the entity's world position into a screen pixel, projected afresh at each call. The axes
 * and the scale given to the base play no part in it.
 */
#include "Nuvra/Scene/ScreenProjectedEntity.h"

#include "Nuvra/Scene/ViewFrustum.h"

namespace nuvra::scene {

using core::Vector;

ScreenProjectedEntity::ScreenProjectedEntity(const Vector& position, ViewFrustum* viewFrustum)
    : core::Entity(position, Vector(0, 0, 1), Vector(0, -1, 0), Vector(0, 0, 1), Vector(1, 1, 1)),
      viewFrustum(viewFrustum) {}

Vector ScreenProjectedEntity::getScreenPoint() const { return viewFrustum->project(getPosition()).round(); }

}  // namespace nuvra::scene
