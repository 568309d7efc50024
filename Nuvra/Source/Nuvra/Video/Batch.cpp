/*
 * Copies the geometry of meshes into plain arrays, moving the positions on the way, and draws
 * these arrays or makes a mesh of them. For direct drawing, bind comes before draw and unbind
 * after it. The renderer gets a pointer into the vertex vector, which a later add may reallocate,
 * so bind again after adding.
 */
#include "Nuvra/Video/Batch.h"

#include "Nuvra/Video/Mesh.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Renderer.h"

namespace nuvra::video {

namespace {

const std::string& position() { return Renderer::ATTRIBUTES[2]; }

template <typename T>
void append(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

Batch::Batch(GLenum mode, unsigned int components)
    : mode(mode), components(components), textureCoordinates(1) {}

void Batch::add(const Mesh& mesh, const core::Matrix& transformation) {
    const std::vector<float>& source = mesh.getVertices();
    // Grown by the vector's own rule, so that many adds stay linear.
    std::size_t target = vertices.size();
    // The division drops an incomplete last position: 8 floats make room for 6, and the loop below
    // also stops after 6.
    vertices.resize(target + source.size() / 3 * 3);
    for (std::size_t first = 0; first + 2 < source.size(); first += 3) {
        const core::Vector placed =
            transformation * core::Vector(source[first], source[first + 1], source[first + 2], 1);
        vertices[target++] = placed.getX();
        vertices[target++] = placed.getY();
        vertices[target++] = placed.getZ();
    }
    // Nothing is filled in for a mesh without coordinates, so the arrays match vertex by vertex
    // only when the added meshes carry the same kinds of data.
    if (!mesh.getTextureCoordinates().empty()) {
        append(textureCoordinates[0], mesh.getTextureCoordinates()[0]);
    }
    append(normals, mesh.getNormals());
}

void Batch::unbind() {
    if (!vertices.empty()) {
        core::Singleton<Renderer>::getInstance().setVertexAttributePointer(position(), nullptr, 3, 0);
    }
}

void Batch::bind() {
    if (!vertices.empty()) {
        core::Singleton<Renderer>::getInstance().setVertexAttributePointer(position(), vertices.data(),
                                                                           components, 0);
    }
}

void Batch::draw() const {
    // 12 floats at 3 components make 4 vertices; 0 components draw none instead of dividing by
    // zero.
    const auto count = components == 0 ? 0 : static_cast<unsigned int>(vertices.size() / components);
    core::Singleton<Renderer>::getInstance().drawArrays(mode, count);
}

void Batch::createMesh(const std::string& name, GLenum meshMode) const {
    auto* mesh = new Mesh(name, meshMode, vertices, textureCoordinates, normals, {}, {});
    // The key is the mesh's own name. The batch keeps no pointer to the mesh and never deletes it.
    core::Singleton<MeshManager>::getInstance().add(mesh->getName(), mesh);
}

}  // namespace nuvra::video
