#include "Veltrane/Client/Scene/ShadowMap.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

ShadowMap::ShadowMap() : Component(originPlacement()) {}

}  // namespace veltrane::client::scene
