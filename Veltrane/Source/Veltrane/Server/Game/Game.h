#pragma once

#include <exception>

#include "Veltrane/Shared/Game/Game.h"

namespace veltrane::server::game {

// The dedicated server program: the shared start-up, the update check, then
// the server until it quits. It demands "--run" and saves its settings file
// at the end, the world settings of the lobby among them.
class Game : public shared::game::Game {
public:
    Game();

    // Gives up the process registry's server slot before the program ends.
    void handle(const std::exception& exception) override;

protected:
    void init() override;
    void registerArguments() override;
    void registerSettings() override;
    // Only a server that logs in to the master server has an account; one
    // for this machine only has no use for the file.
    bool readsAccountFile() const override;
};

}  // namespace veltrane::server::game
