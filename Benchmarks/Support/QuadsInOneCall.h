#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"

namespace veltrane::benchmarks {

// A map builder's blots drawn the bare way: every quad of the arrays (three
// floats a corner, two texture floats a corner) in a single call into the
// map's frame buffer with the mask and the shader already bound, keeping
// the largest value where they overlap, as the builders blend; then the
// window's frame buffer again and the drawing finished.
inline void drawQuadsInOneCall(const std::string& frameBuffer, const nuvra::core::Vector& mapSize,
                               nuvra::video::Shader& shader, const std::string& mask,
                               const std::vector<float>& vertices, const std::vector<float>& coordinates) {
    using nuvra::core::Singleton;
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    Singleton<nuvra::video::FBOManager>::getInstance().get(frameBuffer).bind();
    renderer.setViewport(nuvra::core::Vector(0, 0, 0, 1), mapSize);
    renderer.setOrthographicProjection(0, mapSize.getX(), mapSize.getY(), 0, -1000, 1000);
    shader.bind();
    Singleton<nuvra::video::TextureManager>::getInstance().get(mask).bind(0);
    renderer.clear(GL_COLOR_BUFFER_BIT);
    glBlendEquation(GL_MAX);
    renderer.setVertexPointer(vertices.data(), 3);
    renderer.setTextureCoordinatePointer(coordinates.data());
    renderer.drawArrays(GL_QUADS, static_cast<unsigned int>(vertices.size() / 3));
    renderer.setTextureCoordinatePointer(nullptr);
    renderer.setVertexPointer(nullptr, 3);
    glBlendEquation(GL_FUNC_ADD);
    nuvra::video::Shader::unbind();
    nuvra::video::FBO::unbind();
    glFinish();
}

}  // namespace veltrane::benchmarks
