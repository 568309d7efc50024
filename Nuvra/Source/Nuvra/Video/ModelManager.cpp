/*
 * Passes the model extension and name prefix to the base manager.
 */
#include "Nuvra/Video/ModelManager.h"

namespace nuvra::video {

ModelManager::ModelManager() : core::ResourceManager<Model>(".mdl", "mdl") {}

}  // namespace nuvra::video
