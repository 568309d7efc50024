/*
 * Passes the mesh extension and name prefix to the base manager.
 */
#include "Nuvra/Video/MeshManager.h"

namespace nuvra::video {

MeshManager::MeshManager() : core::ResourceManager<Mesh>(".msh", "msh") {}

}  // namespace nuvra::video
