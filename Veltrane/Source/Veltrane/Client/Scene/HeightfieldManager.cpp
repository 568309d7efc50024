/*
 * Passes the resource manager base the tiles' file extension and name prefix.
 */
#include "Veltrane/Client/Scene/HeightfieldManager.h"

namespace veltrane::client::scene {

HeightfieldManager::HeightfieldManager() : ResourceManager(".hfd", "hfd") {}

}  // namespace veltrane::client::scene
