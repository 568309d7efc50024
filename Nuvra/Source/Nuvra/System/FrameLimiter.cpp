#include "Nuvra/System/FrameLimiter.h"

#include <cmath>

#include "Nuvra/System/Clock.h"

namespace nuvra::system {

namespace {

Clock& clock() { return nuvra::core::Singleton<Clock>::getInstance(); }

}  // namespace

FrameLimiter::FrameLimiter() : nextFrameTime(clock().getTicks()), frameRate(59) {}

void FrameLimiter::setFrameRate(unsigned int framesPerSecond) { frameRate = framesPerSecond; }

void FrameLimiter::wait() {
    double period = frameRate != 0 ? 1000.0 / frameRate : 0.0;
    nextFrameTime += period;

    double now = clock().getTicks();
    // A slot further ahead than one period means the tick count wrapped; sleeping
    // for that difference would stall the loop for weeks, so start again from now.
    if (nextFrameTime < now || nextFrameTime > now + period + 1.0) {
        nextFrameTime = now;
    }

    double target = std::round(nextFrameTime);
    if (target <= clock().getTicks()) {
        return;
    }
    double remaining = std::round(nextFrameTime - clock().getTicks());
    if (remaining > 0.0) {
        clock().delay(static_cast<unsigned int>(remaining));
    }
}

}  // namespace nuvra::system
