/*
 * Takes a real server from its lobby to the second turn, one step after another, with both players
 * declaring themselves ready. The first step that fails ends the run with the server's log as the
 * reason.
 */
#include "LandedGame.h"

namespace veltrane::client::scene {

LandedGame::LandedGame() : game("wRuleSet = 3\nwSize = 0\n") {}

::testing::AssertionResult LandedGame::playUntilLanded() {
    if (!game.isOpen()) {
        return ::testing::AssertionFailure() << game.server.readLog();
    }
    test::LobbyClient& falcon = game.join("Falcon");
    // Made only here because it needs the port of an open server; the optional stays empty if that
    // check fails.
    probe.emplace(game.server.getPort());
    if (!probe->joinTeam("Heron", 1)) {
        return ::testing::AssertionFailure() << "no team: " << game.server.readLog();
    }
    falcon.send(test::READY);
    probe->send(test::READY);
    if (!probe->enterWorld() || !probe->playTurn()) {
        return ::testing::AssertionFailure() << "no first turn: " << game.server.readLog();
    }
    falcon.send(test::READY);
    // The turn over, the drop pods have landed.
    if (!probe->playTurn()) {
        return ::testing::AssertionFailure() << "no second turn: " << game.server.readLog();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace veltrane::client::scene
