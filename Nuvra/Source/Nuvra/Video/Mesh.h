#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Nuvra/Core/Box.h"
#include "Nuvra/Core/Matrix.h"
#include "Nuvra/Core/Resource.h"
#include "Nuvra/Core/Sphere.h"

namespace nuvra::video {

// Static geometry made in code and registered by name ("msh" and its own
// name): a primitive mode, positions, and optionally normals, texture
// coordinates (set i feeds texture unit i), tangents and 16-bit indices. The
// arrays stay in memory for the mesh's whole life; one vertex buffer holds
// them block after block (positions, normals, each set, tangents), so a mode
// change rebuilds it without the creator. Positions, normals and texture
// coordinates reach a shader through OpenGL's built-in inputs (gl_Vertex,
// gl_Normal, gl_MultiTexCoord0...); only the tangent is the named attribute
// "tangent". Tangents exist for triangle lists with normals and set 0 and go
// into the buffer only while the mesh manager's bump mapping is on.
//
// Every array must describe every vertex: one that does not (3 normal floats,
// 2 floats of each set, 4 tangent floats a vertex) is dropped with a warning
// when the mesh is made or built, and a mesh with an index past its vertices
// draws nothing, so OpenGL never reads past an array.
class Mesh : public core::Resource {
public:
    using TextureCoordinateSets = std::vector<std::vector<float> >;

    // Both need the OpenGL context: they end by building the buffer. The
    // tangents given are not kept: a mesh computes its own.
    Mesh(const std::string& name, GLenum mode, const std::vector<float>& vertices,
         const TextureCoordinateSets& textureCoordinates, const std::vector<float>& normals,
         const std::vector<float>& tangents, const std::vector<unsigned short>& indices);
    // One texture-coordinate set, possibly empty, and no indices.
    Mesh(const std::string& name, GLenum mode, const std::vector<float>& vertices,
         const std::vector<float>& textureCoordinates, const std::vector<float>& normals);
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Makes the buffer anew from the arrays, with the tangents only while bump mapping is on.
    void build() override;
    // Releases the buffer; the arrays stay for the next build.
    virtual void destroy();

    // With the shader program to draw with bound already: bind, draw, unbind.
    // They follow the buffer as it was built, so changed arrays or a changed
    // bump-mapping switch count from the next build on.
    void bind();
    void draw() const;
    // Leaves client texture unit 0 selected after a mesh with texture coordinates.
    void unbind();

    // The box over the vertices, and the sphere around its centre that holds them all.
    void computeBounds();
    const core::Box& getBoundingBox() const { return boundingBox; }
    const core::Sphere& getBoundingSphere() const { return boundingSphere; }
    // For triangle lists with normals and texture-coordinate set 0; others keep theirs.
    void computeTangents();

    // Stored for the model and the animation; drawing does not apply it.
    const core::Matrix& getTransformation() const { return transformation; }
    void setTransformation(const core::Matrix& value) { transformation = value; }
    GLenum getMode() const { return mode; }
    void setMode(GLenum value) { mode = value; }
    GLuint getBuffer() const { return buffer; }

    // The setters replace the array only: bounds, tangents and the buffer
    // follow when the caller computes or builds them.
    const std::vector<unsigned short>& getIndices() const { return indices; }
    const std::vector<float>& getNormals() const { return normals; }
    const std::vector<float>& getTangents() const { return tangents; }
    const TextureCoordinateSets& getTextureCoordinates() const { return textureCoordinates; }
    const std::vector<float>& getVertices() const { return vertices; }
    void setIndices(const std::vector<unsigned short>& value);
    void setNormals(const std::vector<float>& value) { normals = value; }
    void setTangents(const std::vector<float>& value) { tangents = value; }
    void setTextureCoordinates(const TextureCoordinateSets& value) { textureCoordinates = value; }
    void setVertices(const std::vector<float>& value) { vertices = value; }

private:
    // Where an array lies in the buffer as last built.
    struct Block {
        bool present = false;
        std::size_t offset = 0;
    };
    struct Layout {
        std::size_t vertexCount = 0;
        Block normals;
        std::vector<Block> textureCoordinates;
        Block tangents;
    };

    std::size_t getVertexCount() const { return vertices.size() / 3; }
    void dropMismatchedArrays();
    void computeBoundingBox();
    void computeBoundingSphere();

    core::Matrix transformation;
    core::Box boundingBox;
    core::Sphere boundingSphere;
    GLenum mode;
    GLuint buffer = 0;
    Layout layout;
    // The "tangent" input bind enabled, -1 for none.
    int tangentLocation = -1;
    std::vector<unsigned short> indices;
    // The largest index, kept with the list so that draw need not look.
    unsigned short highestIndex = 0;
    std::vector<float> normals;
    std::vector<float> tangents;
    TextureCoordinateSets textureCoordinates;
    std::vector<float> vertices;
};

}  // namespace nuvra::video
