#pragma once

#include "Nuvra/Core/ResourceManager.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/Model.h"

namespace nuvra::video {

// Every model by name, from the ".mdl" files of the model directories.
class ModelManager : public core::ResourceManager<Model>, public core::Singleton<ModelManager> {
public:
    ModelManager();
};

}  // namespace nuvra::video
