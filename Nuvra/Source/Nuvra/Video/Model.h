#pragma once

#include <string>

#include "Nuvra/Core/Resource.h"
#include "Nuvra/Video/FrameMap.h"

namespace nuvra::video {

// A ".mdl" file turned into meshes, registered by name ("mdl" and the file's
// stem). Every section but "Origins" is a part with Vertex, TextureCoordinate,
// Normal and Face entries (counted in file order, whatever their number); a
// part with faces becomes the triangle mesh "msh" followed by the section's
// name, in the mesh registry. Part names share one name space across all
// models: a later part of the same name replaces the mesh. The "Origins"
// entry named after a part gives its mesh the transformation that animations
// take as the part's rest pose; the positions themselves stay in model space,
// so the model's own map of meshes, its rest frame, holds the identity for
// every mesh. Needs the OpenGL context for its meshes.
class Model : public core::Resource {
public:
    // Reads the file at once; a malformed number throws the conversion failure,
    // leaving the meshes of the parts read before it registered.
    Model(const std::string& name, const std::string& file);
    // The meshes stay registered: the mesh registry owns them.
    ~Model() override = default;

    // Removes the meshes of the last load from the registry, then reads the file again.
    void load() override;

    const FrameMap& getMeshes() const { return meshes; }

private:
    void clear();

    FrameMap meshes;
};

}  // namespace nuvra::video
