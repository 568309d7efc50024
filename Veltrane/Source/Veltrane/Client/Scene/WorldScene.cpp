#include "Veltrane/Client/Scene/WorldScene.h"

namespace veltrane::client::scene {

void WorldScene::renderMaps() { ++mapRenderCount; }

}  // namespace veltrane::client::scene
