#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/Component.h"

namespace nuvra::scene {

// A flip-book: the cells of one texture sheet, read row by row from texture
// coordinate v = 0, shown one after another over a fixed duration, each
// cross-faded into the next. It draws its geometry (none of its own; see
// SimpleSequence) with "glsSequence", which shifts each texture coordinate
// by the offsets of the two frames shown and mixes them by the bias.
class Sequence : public Component {
public:
    // One corner: x, y and z in the component's axes (x along the direction,
    // y along the side, z along the up vector), then its texture coordinate
    // within frame 0's cell.
    struct Vertex {
        float x, y, z;
        float u, v;
    };

    // Takes a copy of the entity's placement; updates are on, so containers
    // advance it. A sheet of 0 columns or rows, or a duration of 0, counts as 1.
    Sequence(const core::Entity& entity, const std::string& texture, unsigned int columns, unsigned int rows,
             unsigned int duration);

    // Advances the time while playing and picks the two frames shown: the
    // first alone at 0, the last alone at the end. At the end a looping
    // sequence starts again; another one stays on its last frame.
    void update(unsigned int elapsedMilliseconds) override;
    // Draws whether or not it plays. The shader, then the texture, is looked
    // up: a missing name is its registry's error.
    void render() override;

    unsigned int getDuration() const { return duration; }
    // Used from the next update on; 0 counts as 1.
    void setDuration(unsigned int milliseconds);
    unsigned int getTime() const { return time; }
    bool isLooping() const { return looping; }
    void setLooping(bool value) { looping = value; }
    bool isPlaying() const { return playing; }
    void setPlaying(bool value) { playing = value; }
    // Whether the last update moved the time forward across the moment:
    // from before it to it or beyond. Never for an update that started again.
    bool hasPassed(unsigned int milliseconds) const;

    const std::string& getTexture() const { return texture; }
    unsigned int getFrame() const { return frame; }
    unsigned int getNextFrame() const { return nextFrame; }
    float getBias() const { return bias; }
    // x and y: the first frame's cell; z and w: the second frame's.
    const core::Vector& getOffsets() const { return offsets; }
    const std::vector<Vertex>& getVertices() const { return vertices; }

protected:
    float getCellWidth() const { return cellWidth; }
    float getCellHeight() const { return cellHeight; }
    void addVertex(const Vertex& vertex) { vertices.push_back(vertex); }

private:
    float bias = 0;
    float cellWidth;
    float cellHeight;
    unsigned int duration;
    GLenum mode = GL_QUADS;
    bool playing = true;
    unsigned int frameCount;
    unsigned int columns;
    bool looping = false;
    unsigned int frame = 0;
    core::Vector offsets{0, 0, 0, 0};
    unsigned int previousTime = 0;
    unsigned int time = 0;
    std::string texture;
    unsigned int nextFrame = 0;
    unsigned int rows;
    std::vector<Vertex> vertices;
};

}  // namespace nuvra::scene
