#pragma once

#include "Veltrane/Shared/Game/Game.h"

namespace veltrane::client::game {

// The client program: the shared start-up, then its own steps, and last the
// GUI's loop, which runs until the player quits. Finishing saves the general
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
    // The GUI root and its loop, the client's main loop, which runs until the
    // player quits or the window is closed.
    void initGUI();
};

}  // namespace veltrane::client::game
