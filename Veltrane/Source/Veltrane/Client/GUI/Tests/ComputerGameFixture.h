#pragma once

#include "RealGameServerFixture.h"

namespace veltrane::client::gui::test {

// "Sky Owl" against the lobby's computer player on a real VeltraneServer, in
// the world screen after the game's first world update.
class ComputerGameFixture : public RealGameServerFixture {
protected:
    void SetUp() override;

    // The lobby's Ready, until the world screen shows the first turn's world:
    // the server counts five seconds down before the world comes.
    void startGame();
};

}  // namespace veltrane::client::gui::test
