#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "EndToEnd/LobbyClient.h"
#include "RealGameServerFixture.h"
#include "Veltrane/Client/GUI/WorldScreen.h"

namespace veltrane::client::gui::test {

// A game of two humans on a real VeltraneServer, set up to the moment the
// client's world screen shows: the client joined its lobby as "Sky Owl" and
// "Heron", a second program, after him; both were Ready.
class WorldScreenFixture : public RealGameServerFixture {
protected:
    void SetUp() override;

    // Takes what has reached Heron so far, which also answers the server's pings.
    void listenAsHeron();
    // Loop passes of the client, Heron listening, until the condition holds;
    // false after that much real time.
    bool playUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // The frames of that type that reached Heron, oldest first.
    std::vector<veltrane::test::Frame> heardByHeron(std::uint16_t type) const;

    static WorldScreen& worldScreen() { return nuvra::core::Singleton<WorldScreen>::getInstance(); }

    std::unique_ptr<veltrane::test::LobbyClient> heron;
    int heronID = -1;
    // Everything Heron received, oldest first.
    std::vector<veltrane::test::Frame> heronFrames;
};

}  // namespace veltrane::client::gui::test
