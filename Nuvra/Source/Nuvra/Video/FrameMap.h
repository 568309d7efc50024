#pragma once

#include <map>
#include <string>

#include "Nuvra/Core/Matrix.h"

namespace nuvra::video {

// Where a model's meshes stand at one moment: each mesh's full registry name
// ("mshTurret") with the matrix it is drawn with. A model's rest frame holds
// the identity for every mesh; an animation's frames move them from there.
using FrameMap = std::map<std::string, core::Matrix>;

}  // namespace nuvra::video
