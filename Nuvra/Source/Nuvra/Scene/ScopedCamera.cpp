/*
 * Swaps the current camera for a scope, keeping the one setCurrent returns to swap back.
 */
#include "Nuvra/Scene/ScopedCamera.h"

namespace nuvra::scene {

ScopedCamera::ScopedCamera(Camera* camera) : previous(Camera::setCurrent(camera)) {}

ScopedCamera::~ScopedCamera() { Camera::setCurrent(previous); }

}  // namespace nuvra::scene
