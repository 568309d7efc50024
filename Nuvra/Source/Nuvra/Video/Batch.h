#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

#include "Nuvra/Core/Matrix.h"

namespace nuvra::video {

class Mesh;

// Many placed meshes merged into one set of arrays, to be drawn with one call:
// each mesh's positions multiplied by its matrix, its texture-coordinate set 0
// and its normals as they are. A value on the caller's stack; the mesh it
// makes lives on in the mesh manager.
class Batch {
public:
    // Components: the floats a position has for bind and draw; add writes 3.
    Batch(GLenum mode, unsigned int components);
    virtual ~Batch() = default;

    // Appends the mesh's geometry; the matrix moves the positions only, and w
    // of the product is dropped, not divided by.
    void add(const Mesh& mesh, const core::Matrix& transformation);

    // Direct drawing feeds the positions alone, as the "position" input of
    // the bound shader, which must have one. Both do nothing for an empty batch.
    virtual void unbind();
    virtual void bind();
    void draw() const;

    // A mesh of the arrays so far, registered in the mesh manager under the
    // name in place of any of that name. The batch keeps its arrays.
    void createMesh(const std::string& name, GLenum mode) const;

private:
    GLenum mode;
    unsigned int components;
    std::vector<float> normals;
    // One set, filled from every mesh's set 0.
    std::vector<std::vector<float> > textureCoordinates;
    std::vector<float> vertices;
};

}  // namespace nuvra::video
