/*
 * Draws particle records in place, without copying them into an array of its own. The shader and
 * the texture are bound first, then each attribute is pointed into the first record, and the
 * stride leads from vertex to vertex. The records must stay in memory until the call returns.
 */
#include "Nuvra/Scene/ParticleDrawing.h"

#include <GL/glew.h>

#include <iterator>

#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::scene {

using core::Singleton;

void drawParticles(const std::string& shader, const std::string& texture, const void* records,
                   std::size_t particleCount, unsigned int vertexBytes,
                   std::initializer_list<ParticleAttribute> attributes) {
    video::Shader& program = Singleton<video::ShaderManager>::getInstance().get(shader);
    program.bind();
    program.setUniform("texture", 0);
    Singleton<video::TextureManager>::getInstance().get(texture).bind(0);

    video::Renderer& renderer = Singleton<video::Renderer>::getInstance();
    const auto* floats = static_cast<const float*>(records);
    for (const ParticleAttribute& attribute : attributes) {
        // The start counts in floats but the stride in bytes: firstFloat 10 with 60 bytes a vertex
        // reads at bytes 40, 100, 160 and so on.
        renderer.setVertexAttributePointer(attribute.name, floats + attribute.firstFloat,
                                           attribute.components, vertexBytes);
    }
    renderer.drawArrays(GL_QUADS, static_cast<unsigned int>(particleCount * 4));
    // Null pointers take the attributes off the caller's records, in the reverse of the order in
    // which they were set.
    for (auto attribute = std::rbegin(attributes); attribute != std::rend(attributes); ++attribute) {
        renderer.setVertexAttributePointer(attribute->name, nullptr, attribute->components, vertexBytes);
    }
    video::Shader::unbind();
}

}  // namespace nuvra::scene
