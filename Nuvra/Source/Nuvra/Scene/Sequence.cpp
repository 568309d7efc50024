/*
 * Plays the cells of a texture sheet as an animation on its own vertices, blending neighbouring
 * frames. update turns the time into two frames, a blend weight and the offsets of both cells;
 * render only hands these to the shader and draws. The times before and after the last step are
 * kept so that hasPassed can tell which moments it crossed.
 */
#include "Nuvra/Scene/Sequence.h"

#include <algorithm>
#include <cmath>

#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::scene {

using core::Singleton;

namespace {

constexpr unsigned int STRIDE = sizeof(Sequence::Vertex);
// Three floats of position and two of texture coordinate, 5 x 4 bytes; render relies on this
// layout.
static_assert(STRIDE == 20, "the shader reads records 20 bytes apart");

}  // namespace

Sequence::Sequence(const core::Entity& entity, const std::string& texture, unsigned int columns,
                   unsigned int rows, unsigned int duration)
    : Component(entity),
      cellWidth(1.0f / static_cast<float>(std::max(columns, 1u))),
      cellHeight(1.0f / static_cast<float>(std::max(rows, 1u))),
      duration(std::max(duration, 1u)),
      frameCount(std::max(columns, 1u) * std::max(rows, 1u)),
      columns(std::max(columns, 1u)),
      texture(texture),
      rows(std::max(rows, 1u)) {
    setUpdateEnabled(true);
}

void Sequence::setDuration(unsigned int milliseconds) { duration = std::max(milliseconds, 1u); }

void Sequence::update(unsigned int elapsedMilliseconds) {
    if (!playing) {
        return;
    }
    previousTime = time;
    time += elapsedMilliseconds;
    float progress = 1;
    // A run that does not loop stops exactly at the duration and keeps progress 1, the last frame.
    if (time > duration && !looping) {
        time = duration;
    } else {
        if (time > duration) {
            // With a duration of 1000, a time of 1020 becomes 20; a time of 3490 becomes 2490 here
            // and 490 below.
            time -= duration;
            // A pass longer than a whole run still lands inside the run.
            if (time > duration) {
                time %= duration;
            }
        }
        progress = static_cast<float>(time) / static_cast<float>(duration);
    }
    // On a 4 by 2 sheet, half the duration gives 0.5 x 7 = 3.5: frames 3 and 4, bias 0.5, offsets
    // (0.75, 0) and (0, 0.5). At progress 1 both frames are 7, so the next frame does not leave
    // the sheet.
    const float position = progress * static_cast<float>(frameCount - 1);
    frame = static_cast<unsigned int>(std::floor(position));
    nextFrame = static_cast<unsigned int>(std::ceil(position));
    bias = position - std::floor(position);
    offsets = core::Vector(static_cast<float>(frame % columns) * cellWidth,
                           static_cast<float>(frame / columns) * cellHeight,
                           static_cast<float>(nextFrame % columns) * cellWidth,
                           static_cast<float>(nextFrame / columns) * cellHeight);
}

bool Sequence::hasPassed(unsigned int milliseconds) const {
    // The start is left out and the end counts: a step from 90 to 110 passes 110 but not 90, which
    // belonged to the step before. Once a run rests at its end, a further step has equal times and
    // passes nothing.
    return previousTime < time && previousTime < milliseconds && milliseconds <= time;
}

void Sequence::render() {
    video::Shader& shader = Singleton<video::ShaderManager>::getInstance().get("glsSequence");
    shader.bind();
    shader.setUniform("bias", bias);
    shader.setUniform("offsets", offsets);
    shader.setUniform("texture", 0);
    Singleton<video::TextureManager>::getInstance().get(texture).bind(0);

    video::Renderer& renderer = Singleton<video::Renderer>::getInstance();
    // An empty vector has no front element to point at; the draw below then gets a count of 0.
    const float* records = vertices.empty() ? nullptr : &vertices.front().x;
    renderer.setVertexAttributePointer("position", records, 3, STRIDE);
    renderer.setVertexAttributePointer("textureCoordinate0", records == nullptr ? nullptr : records + 3, 2,
                                       STRIDE);
    renderer.pushMatrix();
    renderer.multiplyMatrix(getTransformation());
    renderer.drawArrays(mode, static_cast<unsigned int>(vertices.size()));
    renderer.popMatrix();
    // The attributes are released because they point into this object's vector.
    renderer.setVertexAttributePointer("textureCoordinate0", nullptr, 2, STRIDE);
    renderer.setVertexAttributePointer("position", nullptr, 3, STRIDE);
    video::Shader::unbind();
}

}  // namespace nuvra::scene
