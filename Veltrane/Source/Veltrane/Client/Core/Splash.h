#pragma once

#include "Nuvra/Core/Singleton.h"

namespace veltrane::client::core {

// The loading screen, drawn straight to the display while no GUI loop runs:
// the maker's logo in the middle and a row of loading dots at the bottom left,
// one lit for every step done. Each render draws and shows one frame.
class Splash : public nuvra::core::Singleton<Splash> {
public:
    // Reads its two pictures from the data directory, replacing textures of
    // the same names, before the texture directories are read.
    Splash();

    void setStepCount(unsigned int value) { stepCount = value; }
    void setLogoShown(bool value) { logoShown = value; }
    // The first and the last step stay on screen for half a second.
    void render(unsigned int step);

private:
    static constexpr unsigned int HOLD_TIME = 500;

    unsigned int stepCount = 3;
    bool logoShown = true;
};

}  // namespace veltrane::client::core
