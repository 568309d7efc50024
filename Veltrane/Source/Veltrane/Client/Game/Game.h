#pragma once

#include "Veltrane/Shared/Game/Game.h"

namespace veltrane::client::game {

// The client program: the shared start-up, then its own steps, and last the
// GUI's loop, which runs until the player quits. Finishing saves the general
// settings file; the client starts without "--run".
class Game : public shared::game::Game {
public:
    Game();

    // Removes the updater's checksum cache and frees the client's registry
    // slot before the shared handling ends the program; no settings are saved.
    void handle(const std::exception& exception) override;

protected:
    void init() override;
    void registerArguments() override;
    void registerSettings() override;
    // Account.cfg, then the general settings file.
    void finish() override;

    // The steps, in the order init runs them.
    // Returns once the updater has finished or had nothing to do; while it
    // works, a small window of its own shows the latest line of the log.
    void initUpdater();
    // Takes a slot of the process registry for the rest of the steps; a
    // seventh client is refused before any window opens.
    void initClient();
    // The user agent of every later download.
    void initNetwork();
    // The window in the mode of the settings, which then hold the mode it got.
    void initVideo();
    // Opens the audio device and sets the master and group volumes of the settings.
    void initAudio();
    // Every resource of the mod data directory, then those of the data
    // directory that it lacks; height fields from the data directory only.
    // The splash shows the progress.
    void initResources();
    // The GUI root and its loop, the client's main loop, which runs until the
    // player quits, the window is closed or SIGINT or SIGTERM comes; then a
    // game server the client is connected to is told that the player leaves.
    void initGUI();
};

}  // namespace veltrane::client::game
