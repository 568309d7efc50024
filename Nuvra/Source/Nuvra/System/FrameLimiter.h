#pragma once

namespace nuvra::system {

// Paces a main loop at a number of passes a second by sleeping at the end of
// each pass. The schedule advances by the exact period, so the average pass
// length is right although every sleep is whole milliseconds; a pass that ends
// late restarts the schedule from the present instead of catching up.
class FrameLimiter {
public:
    FrameLimiter();

    // 0 switches pacing off; takes effect at the next wait().
    void setFrameRate(unsigned int framesPerSecond);
    unsigned int getFrameRate() const { return frameRate; }
    // Called once at the end of every pass.
    void wait();

private:
    double nextFrameTime;  // milliseconds on the clock's scale
    unsigned int frameRate;
};

}  // namespace nuvra::system
