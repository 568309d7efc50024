/*
 * Copies the given placement; colour and index keep their header defaults.
 */
#include "Nuvra/Scene/Light.h"

namespace nuvra::scene {

Light::Light(const core::Entity& entity) : core::Entity(entity) {}

}  // namespace nuvra::scene
