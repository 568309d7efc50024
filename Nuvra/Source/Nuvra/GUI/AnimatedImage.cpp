/*
 * Plays a grid of frames from one texture and reports the course of each pass to its listeners.
 * update moves the time, then turns it into a pair of neighbouring frames and a blend factor,
 * which render hands to the shader. A time of 0 marks the start of a pass and a time equal to the
 * duration its end. Since a listener may destroy the image, update touches no member after a send
 * that reports this, and sends "End" as its last act.
 */
#include "Nuvra/GUI/AnimatedImage.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Shader.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::gui {

using core::Singleton;
using core::Vector;

namespace {

const std::string SHADER = "glsAnimation";
// The master volume group.
const std::string MASTER_GROUP;

}  // namespace

AnimatedImage::AnimatedImage(const Vector& position, const Vector& size, const std::string& texture,
                             unsigned int columns, unsigned int rows, unsigned int duration)
    : Component(position, size), duration(duration), columns(columns), texture(texture), rows(rows) {
    // Must come before the first update, which needs the frame count and the frame size.
    updateGrid();
    const float halfWidth = size.getX() / 2;
    const float halfHeight = size.getY() / 2;
    // The corners lie around (0, 0) so that render can turn the quad about its centre: a size of
    // 64 by 32 gives x of -32 and 32, y of -16 and 16.
    vertices = {-halfWidth, -halfHeight, halfWidth,  -halfHeight,
                halfWidth,  halfHeight,  -halfWidth, halfHeight};
    setAlwaysUpdated(true);
}

void AnimatedImage::update(unsigned int elapsedMilliseconds) {
    // Marks go out before the end of the pass is handled, so one passed in the final step is still
    // heard before "End" and before its flag is cleared.
    if (!playing || !sendPassedMarks()) {
        return;
    }
    if (time == duration) {
        // The last frame was shown for one update: the pass is over.
        time = 0;
        if (!looping) {
            playing = false;
        }
        for (auto& mark : marks) {
            mark.second = false;
        }
        // The time, the playing flag and the marks are already reset, so a listener that starts
        // the image again is not overruled afterwards.
        send("End");
        return;
    }
    // A delay of 30 with updates of 20 waits once, leaving 10. The next update ends the delay and
    // moves the time by its full 20, not by the 10 left over.
    if (delay > elapsedMilliseconds) {
        delay -= elapsedMilliseconds;
        return;
    }
    delay = 0;
    if (time == 0) {
        if (!sound.empty() && isOnScreen()) {
            Singleton<audio::Mixer>::getInstance().playSound(sound, MASTER_GROUP, false, "");
        }
        if (!send("Begin")) {
            return;
        }
    }
    // Capped so that the time lands exactly on the duration, which the end check above compares
    // for equality.
    time = std::min(time + elapsedMilliseconds, duration);
    // A grid without frames has none to choose.
    if (frameCount == 0) {
        return;
    }
    // With 5 frames and a duration of 1000, time 625 gives 4 * 625 / 1000 = 2.5: frames 2 and 3,
    // blended by 0.5. At time 1000 it is 4, and rounding down or up both give the last frame,
    // never one beyond it.
    const double position = static_cast<double>(frameCount - 1) * time / duration;
    blend = static_cast<float>(position - std::floor(position));
    currentFrameCoordinates = frameCoordinates(static_cast<unsigned int>(std::floor(position)));
    nextFrameCoordinates = frameCoordinates(static_cast<unsigned int>(std::ceil(position)));
}

void AnimatedImage::render() {
    if (delay > 0 || currentFrameCoordinates.empty()) {
        return;
    }
    video::Renderer& renderer = Singleton<video::Renderer>::getInstance();
    video::Shader& shader = Singleton<video::ShaderManager>::getInstance().get(SHADER);
    // Looked up before anything is switched on, so that a missing sheet leaves no state behind.
    const video::Texture& sheet = Singleton<video::TextureManager>::getInstance().get(texture);
    shader.bind();
    shader.setUniform("alpha", blend);
    shader.setUniform("texture", 0);
    renderer.setVertexPointer(vertices.data(), 2);
    // Both frames lie on the same sheet, so one texture is bound, while the second texture unit
    // just carries the next frame's coordinates.
    renderer.setClientActiveTexture(1);
    renderer.setTextureCoordinatePointer(nextFrameCoordinates.data());
    renderer.setClientActiveTexture(0);
    renderer.setTextureCoordinatePointer(currentFrameCoordinates.data());
    sheet.bind(0);
    renderer.pushMatrix();
    renderer.translate(getAbsolutePosition() + getSize() / 2);
    renderer.rotate(rotation, Vector(0, 0, 1));
    renderer.drawArrays(GL_QUADS, 4);
    renderer.popMatrix();
    renderer.setClientActiveTexture(1);
    // The pointers refer to this image's own vectors, so they are cleared before anything else
    // draws. Unit 0 is left as the active one.
    renderer.setTextureCoordinatePointer(nullptr);
    renderer.setClientActiveTexture(0);
    renderer.setTextureCoordinatePointer(nullptr);
    renderer.setVertexPointer(nullptr, 3);
    video::Shader::unbind();
}

unsigned int AnimatedImage::getDelay() const { return delay; }

void AnimatedImage::setDelay(unsigned int milliseconds) { delay = milliseconds; }

void AnimatedImage::setDuration(unsigned int milliseconds) { duration = milliseconds; }

void AnimatedImage::setColumns(unsigned int value) {
    columns = value;
    updateGrid();
}

void AnimatedImage::setRows(unsigned int value) {
    rows = value;
    updateGrid();
}

void AnimatedImage::setLooping(bool value) { looping = value; }

void AnimatedImage::setTime(unsigned int milliseconds) { time = std::min(milliseconds, duration); }

// With the time at 0, the next update that gets past the delay starts a pass, with its sound and
// "Begin".
void AnimatedImage::rewind() { time = 0; }

void AnimatedImage::setPlaying(bool value) { playing = value; }

void AnimatedImage::setRotation(float degrees) { rotation = degrees; }

void AnimatedImage::setSound(const std::string& value) { sound = value; }

std::string AnimatedImage::getTexture() const { return texture; }

void AnimatedImage::setTexture(const std::string& value) { texture = value; }

void AnimatedImage::addMark(unsigned int milliseconds) { marks[milliseconds] = false; }

void AnimatedImage::clearMarks() { marks.clear(); }

// Needs at least one column. In a grid of 4 columns and 2 rows, frame 5 is in column 1 of row 1,
// so u runs from 0.25 to 0.5 and v from 0.5 to 1.
std::vector<float> AnimatedImage::frameCoordinates(unsigned int frame) const {
    const float u = static_cast<float>(frame % columns) * frameWidth;
    const float v = static_cast<float>(frame / columns) * frameHeight;
    return {u, v, u + frameWidth, v, u + frameWidth, v + frameHeight, u, v + frameHeight};
}

void AnimatedImage::updateGrid() {
    frameCount = columns * rows;
    frameWidth = 1.0f / static_cast<float>(columns);
    frameHeight = 1.0f / static_cast<float>(rows);
}

bool AnimatedImage::sendPassedMarks() {
    // A listener may add or clear marks: the passed ones are listed first and
    // each is looked up again before its turn.
    std::vector<unsigned int> passed;
    for (const auto& [markTime, sent] : marks) {
        // A mark at exactly the current time is not passed yet; it waits until the time is
        // greater.
        if (markTime < time && !sent) {
            passed.push_back(markTime);
        }
    }
    for (unsigned int markTime : passed) {
        auto mark = marks.find(markTime);
        if (mark == marks.end() || mark->second) {
            continue;
        }
        // Set before sending, because the listener may clear the marks, which would leave the
        // iterator dangling, or destroy the image.
        mark->second = true;
        if (!send("Mark")) {
            return false;
        }
    }
    return true;
}

}  // namespace nuvra::gui
