#pragma once

#include "Nuvra/Core/ResourceManager.h"
#include "Nuvra/Core/Singleton.h"
#include "Veltrane/Client/Scene/Heightfield.h"

namespace veltrane::client::scene {

// The terrain tiles by name: "hfd" and the stem of their ".hfd" file.
class HeightfieldManager : public nuvra::core::ResourceManager<Heightfield>,
                           public nuvra::core::Singleton<HeightfieldManager> {
public:
    HeightfieldManager();
};

}  // namespace veltrane::client::scene
