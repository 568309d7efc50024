#pragma once

namespace veltrane::client::scene {

// The camera's zoom factor in four steps from 1.0 (farthest) to 0.25
// (closest). A step moves the target at once; the zoom in effect follows it
// at a rate that crosses the whole range in the duration, never past it.
// Steps act on the target, so quick steps add up while the zoom still moves.
class ZoomState {
public:
    static constexpr float closest = 0.25f;
    static constexpr float farthest = 1.0f;
    static constexpr float step = 0.25f;

    float getZoom() const { return current; }
    void update(unsigned int elapsedMilliseconds);
    void zoomIn();
    void zoomOut();

private:
    // Milliseconds for the whole range.
    unsigned int duration = 750;
    float target = farthest;
    float current = farthest;
};

}  // namespace veltrane::client::scene
