#pragma once

namespace veltrane::client::scene {

// A phase that runs from 0 to 1 and starts again: past 1 it wraps to its
// fractional remainder, while one that lands on 1 stays 1 for that frame.
inline double wrapPhase(double phase) {
    while (phase > 1) {
        phase -= 1;
    }
    return phase;
}

}  // namespace veltrane::client::scene
