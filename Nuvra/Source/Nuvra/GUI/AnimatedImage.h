#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Nuvra/GUI/Component.h"

namespace nuvra::gui {

// A frame animation from one texture that holds the frames in a grid, row by
// row from the top-left frame. A pass runs over all frames in the duration:
// frame 0 at its start, the last frame exactly at its end, and in between the
// shader "glsAnimation" cross-fades from the current frame to the next by the
// time between them. The image can loop, wait before it starts, turn about
// its centre and play a sound at the start of every pass while it is on the
// screen. Its listeners hear "Begin" when a pass starts, "Mark" once per pass
// for every time mark passed and "End" one update after the pass reached its
// end. It is always updated, so its time runs also while it is hidden.
class AnimatedImage : public Component {
public:
    // The quad keeps the given size whatever the component's size becomes.
    AnimatedImage(const core::Vector& position, const core::Vector& size, const std::string& texture,
                  unsigned int columns, unsigned int rows, unsigned int duration);

    // Nothing while paused; a start delay runs down before the time moves.
    void update(unsigned int elapsedMilliseconds) override;
    // Nothing while a start delay runs, or before an update chose a frame. The shader decides the colour:
    // neither the renderer's colour nor the fade applies. An unknown texture or shader is an error.
    void render() override;

    unsigned int getDelay() const;
    void setDelay(unsigned int milliseconds);
    void setDuration(unsigned int milliseconds);
    void setColumns(unsigned int value);
    void setRows(unsigned int value);
    void setLooping(bool value);
    // At most the duration.
    void setTime(unsigned int milliseconds);
    void rewind();
    void setPlaying(bool value);
    void setRotation(float degrees);
    // A sound resource's name; empty for none.
    void setSound(const std::string& value);
    std::string getTexture() const;
    void setTexture(const std::string& value);
    // A time within the pass whose passing sends "Mark", not yet sent in this pass.
    void addMark(unsigned int milliseconds);
    void clearMarks();

protected:
    // The corners of frame i's rectangle on the sheet, in the order of the quad's.
    std::vector<float> frameCoordinates(unsigned int frame) const;
    void updateGrid();
    // False when a listener destroyed the image.
    bool sendPassedMarks();

    // How far the picture has gone from the current frame to the next, 0 to 1.
    float blend = 0;
    unsigned int delay = 0;
    float frameWidth = 1;
    float frameHeight = 1;
    unsigned int duration;
    unsigned int frameCount = 1;
    unsigned int columns;
    bool looping = true;
    // Each mark's time within the pass, and whether it was sent in this pass.
    std::unordered_map<unsigned int, bool> marks;
    unsigned int time = 0;
    float rotation = 0;
    bool playing = true;
    std::string sound;
    std::vector<float> currentFrameCoordinates;
    std::vector<float> nextFrameCoordinates;
    std::string texture;
    unsigned int rows;
    // The quad, centred on (0, 0).
    std::vector<float> vertices;
};

}  // namespace nuvra::gui
