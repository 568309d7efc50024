#pragma once

#include "Veltrane/Shared/Game/Game.h"

namespace veltrane::client::game {

// The client program: the shared start-up, then its own steps, and last the
// loop that runs until the window is closed. Finishing saves the general
// settings file; the client starts without "--run".
class Game : public shared::game::Game {
public:
    Game();

protected:
    void init() override;
    void registerArguments() override;
    void registerSettings() override;

private:
    void initClient();
    // The window in the mode of the settings, which then hold the mode it got.
    void initVideo();
    // Opens the audio device and sets the master and group volumes of the settings.
    void initAudio();
    // Stands in for the GUI's main loop until there is one: shows an empty
    // frame each pass until the window is closed.
    void runMainLoop();
};

}  // namespace veltrane::client::game
