/*
 * Keeps a mesh's arrays in memory, packs them into one vertex buffer and draws from that buffer.
 * The constructor checks the arrays, derives bounds and tangents, then builds. The build records
 * its offsets in layout, and bind, draw and unbind follow that record instead of the arrays'
 * present sizes. Indices never enter the buffer: draw passes them from client memory. unbind
 * relies on the layout and tangentLocation that bind used, so no build or destroy belongs between
 * the two.
 */
#include "Nuvra/Video/Mesh.h"

#include <algorithm>
#include <limits>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Video/GeometryBuilder.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Shader.h"

namespace nuvra::video {

namespace {

using core::toString;
using core::Vector;

const Vector ORIGIN(0, 0, 0, 1);

std::size_t bytesOf(const std::vector<float>& floats) { return floats.size() * sizeof(float); }

// Buffer offsets travel in OpenGL's pointer arguments.
const void* offsetPointer(std::size_t offset) { return reinterpret_cast<const void*>(offset); }

// An empty list gives 0, since max_element would then return the end iterator, which must not be
// dereferenced.
unsigned short highestOf(const std::vector<unsigned short>& indices) {
    return indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end());
}

}  // namespace

Mesh::Mesh(const std::string& name, GLenum mode, const std::vector<float>& vertices,
           const TextureCoordinateSets& textureCoordinates, const std::vector<float>& normals,
           const std::vector<float>& /*tangents*/, const std::vector<unsigned short>& indices)
    : core::Resource(name),
      boundingBox(ORIGIN, ORIGIN),
      boundingSphere(ORIGIN, 0),
      mode(mode),
      indices(indices),
      highestIndex(highestOf(indices)),
      normals(normals),
      textureCoordinates(textureCoordinates),
      vertices(vertices) {
    dropMismatchedArrays();
    computeBounds();
    // Has to precede the build, which places and uploads only the tangents that exist by then.
    computeTangents();
    Mesh::build();
}

// An empty coordinate array still makes one set here; its block is then marked absent and bind
// skips it.
Mesh::Mesh(const std::string& name, GLenum mode, const std::vector<float>& vertices,
           const std::vector<float>& textureCoordinates, const std::vector<float>& normals)
    : Mesh(name, mode, vertices, TextureCoordinateSets{textureCoordinates}, normals, {}, {}) {}

Mesh::~Mesh() { Mesh::destroy(); }

void Mesh::build() {
    // The setters can have changed array lengths since the last build, so the check runs again
    // before any offset depends on them.
    dropMismatchedArrays();
    // Also resets layout, so a tangent block from an earlier build does not survive into one with
    // bump mapping off.
    Mesh::destroy();
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);

    // Where every block goes, then one allocation and one upload a block.
    layout.vertexCount = getVertexCount();
    // Positions lie at offset 0, so the running size starts behind them. With 4 vertices, normals,
    // one set and tangents, the normals start at byte 48, the set at 96 and the tangents at 128,
    // for 192 bytes in total.
    std::size_t size = bytesOf(vertices);
    const auto place = [&](Block& block, const std::vector<float>& array) {
        block.present = !array.empty();
        block.offset = block.present ? size : 0;
        size += bytesOf(array);
    };
    place(layout.normals, normals);
    layout.textureCoordinates.resize(textureCoordinates.size());
    for (std::size_t set = 0; set < textureCoordinates.size(); ++set) {
        place(layout.textureCoordinates[set], textureCoordinates[set]);
    }
    if (core::Singleton<MeshManager>::getInstance().getBumpMapping()) {
        place(layout.tangents, tangents);
    }
    // Null data only reserves the storage; the blocks are copied in one at a time below.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_STATIC_DRAW);
    const auto upload = [](const Block& block, const std::vector<float>& array) {
        if (block.present) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(block.offset),
                            static_cast<GLsizeiptr>(bytesOf(array)), array.data());
        }
    };
    // The layout holds no block for the positions, so a temporary one at offset 0 takes its place.
    upload(Block{!vertices.empty(), 0}, vertices);
    upload(layout.normals, normals);
    for (std::size_t set = 0; set < textureCoordinates.size(); ++set) {
        upload(layout.textureCoordinates[set], textureCoordinates[set]);
    }
    upload(layout.tangents, tangents);
    // With a buffer left bound, later client-array pointers would be taken as offsets into it
    // instead of memory addresses.
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    if (!indices.empty() && highestIndex >= layout.vertexCount) {
        NUVRA_WARNING("Mesh \"" + getName() + "\" draws nothing: index " + toString(highestIndex) +
                      " lies beyond its " + toString(layout.vertexCount) + " vertices.");
    }
}

void Mesh::destroy() {
    // Zero stands for no buffer, which makes a repeated call harmless.
    if (buffer != 0) {
        glDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    // Nothing to point at until the next build.
    layout = Layout();
}

void Mesh::bind() {
    // Has to come before the pointer calls: each one captures the buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (layout.vertexCount > 0) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, offsetPointer(0));
    }
    if (layout.normals.present) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, offsetPointer(layout.normals.offset));
    }
    for (std::size_t set = 0; set < layout.textureCoordinates.size(); ++set) {
        // OpenGL keeps the coordinate array's switch and pointer per client unit, so the unit is
        // selected before either changes.
        glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + set));
        if (layout.textureCoordinates[set].present) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, offsetPointer(layout.textureCoordinates[set].offset));
        }
    }
    // The location belongs to the program in use, so it is looked up at each bind and kept for
    // unbind.
    tangentLocation = layout.tangents.present ? Shader::getAttributeLocation("tangent") : -1;
    if (tangentLocation != -1) {
        const auto location = static_cast<GLuint>(tangentLocation);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, 0, offsetPointer(layout.tangents.offset));
    }
}

// Compares with the vertex count of the last build, not of the present array, because the buffer
// still holds the old vertices after setVertices. After destroy that count is 0, so an indexed
// mesh is skipped and another draws zero vertices.
void Mesh::draw() const {
    if (indices.empty()) {
        glDrawArrays(mode, 0, static_cast<GLsizei>(layout.vertexCount));
    } else if (highestIndex < layout.vertexCount) {
        // The list is read as a memory address only while no element array buffer is bound.
        glDrawElements(mode, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
    }
}

void Mesh::unbind() {
    // The one bind enabled, even if another program is bound by now.
    if (tangentLocation != -1) {
        glDisableVertexAttribArray(static_cast<GLuint>(tangentLocation));
        tangentLocation = -1;
    }
    // Counts down so that unit 0 is selected last. The test comes before the decrement, so the
    // unsigned counter is never used after wrapping: two sets give 1, then 0.
    for (std::size_t set = layout.textureCoordinates.size(); set-- > 0;) {
        glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + set));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (layout.normals.present) {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (layout.vertexCount > 0) {
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Mesh::computeBounds() {
    // The box comes first because the sphere takes its centre from it.
    computeBoundingBox();
    computeBoundingSphere();
}

void Mesh::computeBoundingBox() {
    const float largest = std::numeric_limits<float>::max();
    // Each corner starts at the opposite extreme, so the first vertex replaces both. Vertices (1,
    // 5, 0) and (3, 2, 0) give the corners (1, 2, 0) and (3, 5, 0).
    Vector minimum(largest, largest, largest, 1);
    Vector maximum(-largest, -largest, -largest, 1);
    for (std::size_t vertex = 0; vertex < getVertexCount(); ++vertex) {
        for (unsigned int axis = 0; axis < 3; ++axis) {
            const float value = vertices[3 * vertex + axis];
            minimum[axis] = std::min(minimum[axis], value);
            maximum[axis] = std::max(maximum[axis], value);
        }
    }
    boundingBox = core::Box(minimum, maximum);
}

// Takes the farthest vertex from the box's centre as the radius, so the sphere need not be the
// smallest possible.
void Mesh::computeBoundingSphere() {
    Vector center = (boundingBox.getMinimum() + boundingBox.getMaximum()) / 2;
    center.setW(1);
    float radius = 0;
    for (std::size_t vertex = 0; vertex < getVertexCount(); ++vertex) {
        const Vector position(vertices[3 * vertex], vertices[3 * vertex + 1], vertices[3 * vertex + 2], 1);
        radius = std::max(radius, (position - center).length());
    }
    boundingSphere = core::Sphere(center, radius);
}

// Tests the array sizes itself, because a caller can come here straight from a setter, before a
// build has dropped anything.
void Mesh::computeTangents() {
    const std::size_t count = getVertexCount();
    // The index list plays no part: the vertices are read as a triangle list.
    if (mode == GL_TRIANGLES && !normals.empty() && normals.size() == 3 * count &&
        !textureCoordinates.empty() && !textureCoordinates[0].empty() &&
        textureCoordinates[0].size() == 2 * count) {
        tangents = GeometryBuilder::createTangents(vertices, textureCoordinates[0], normals);
    }
}

// Both members change together, since draw trusts highestIndex without scanning the list. The new
// indices count from the next draw, without a build.
void Mesh::setIndices(const std::vector<unsigned short>& value) {
    indices = value;
    highestIndex = highestOf(indices);
}

void Mesh::dropMismatchedArrays() {
    // The positions set the measure, in whole triples: 10 floats count as 3 vertices.
    const std::size_t count = getVertexCount();
    const auto keepMatching = [&](std::vector<float>& array, std::size_t floatsPerVertex,
                                  const std::string& what) {
        // An empty array means absent and passes silently. For 4 vertices, normals need exactly 12
        // floats; 11 or 13 are dropped.
        if (!array.empty() && array.size() != floatsPerVertex * count) {
            NUVRA_WARNING("Mesh \"" + getName() + "\" drops its " + what + ": " + toString(array.size()) +
                          " floats for " + toString(count) + " vertices.");
            array.clear();
        }
    };
    keepMatching(normals, 3, "normals");
    // An emptied set keeps its place, so the sets after it stay on their texture units.
    for (std::size_t set = 0; set < textureCoordinates.size(); ++set) {
        keepMatching(textureCoordinates[set], 2, "texture coordinates " + toString(set));
    }
    // Still empty during construction; this matters for a later build, for instance after
    // setVertices changed the count.
    keepMatching(tangents, 4, "tangents");
}

}  // namespace nuvra::video
