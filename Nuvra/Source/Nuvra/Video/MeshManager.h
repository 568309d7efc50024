#pragma once

#include "Nuvra/Core/ResourceManager.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/Mesh.h"

namespace nuvra::video {

// Every mesh by name. Meshes are made in code only: no directory is ever
// added, so the ".msh" extension serves no scan and no mesh file is read.
class MeshManager : public core::ResourceManager<Mesh>, public core::Singleton<MeshManager> {
public:
    MeshManager();

    // Whether meshes carry and feed tangents. Meshes built earlier keep their
    // buffers until the manager builds them again.
    bool getBumpMapping() const { return bumpMapping; }
    void setBumpMapping(bool bumpMapping) { this->bumpMapping = bumpMapping; }

private:
    bool bumpMapping = true;
};

}  // namespace nuvra::video
