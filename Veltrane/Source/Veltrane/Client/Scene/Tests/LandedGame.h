#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "EndToEnd/LobbyServer.h"
#include "EndToEnd/WorldProbe.h"

namespace veltrane::client::scene {

// A real game server's game of the custom rules on the smallest world
// between "Falcon" and the probe "Heron" of team 1, whose frames go into the
// test's own World, played until the first drop pods have landed.
class LandedGame {
public:
    LandedGame();

    // Both ready twice; true once the probe has read the world of turn 2.
    ::testing::AssertionResult playUntilLanded();

    test::LobbyServer game;
    std::optional<test::WorldProbe> probe;
};

}  // namespace veltrane::client::scene
