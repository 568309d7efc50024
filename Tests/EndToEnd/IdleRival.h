#pragma once

#include <cstdint>
#include <string>

#include "LobbyClient.h"

namespace veltrane::test {

// A human at the game who orders nothing: ready in the lobby and once in
// every turn, so that the turns go on, while the drop pods he keeps in
// reserve keep him in the game as everybody's enemy. In place of a computer
// player, whose landings and marches would meet the test's own units.
class IdleRival {
public:
    // Joins the lobby under the name.
    IdleRival(std::uint16_t port, const std::string& name);

    // Ready in the lobby.
    void getReady();
    // Takes what reached him, answering the server's pings, and answers the
    // game's start and each turn's world update with Ready.
    void keepUp();

private:
    LobbyClient client;
};

}  // namespace veltrane::test
