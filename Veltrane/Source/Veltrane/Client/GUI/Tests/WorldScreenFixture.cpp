#include "WorldScreenFixture.h"

#include <gtest/gtest.h>

#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui::test {

using nuvra::core::Singleton;
using veltrane::test::Frame;

void WorldScreenFixture::SetUp() {
    RealGameServerFixture::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    join();
    ASSERT_FALSE(HasFatalFailure());
    heron = std::make_unique<veltrane::test::LobbyClient>(port);
    heronFrames = heron->join("Heron");
    for (const Frame& frame : heardByHeron(veltrane::test::PLAYER_ID)) {
        heronID = static_cast<unsigned char>(frame.payload.at(0));
    }
    ASSERT_NE(heronID, -1) << readServerLog();
    // Heron answers the server's pings meanwhile: a loaded machine can take
    // longer than the server waits for a pong.
    ASSERT_TRUE(communicateUntil([this] {
        listenAsHeron();
        return Singleton<shared::world::World>::getInstance().getPlayer(static_cast<unsigned int>(heronID)) !=
               nullptr;
    }));
    lobby().getReadyButton()->send("Clicked");
    heron->send(veltrane::test::READY);
    // The server counts five seconds down before the world comes.
    ASSERT_TRUE(playUntil([] { return worldScreen().isShown() && !menus().isShown(); })) << readServerLog();
}

void WorldScreenFixture::listenAsHeron() {
    // Long enough that the wait really asks the socket.
    while (std::optional<Frame> frame = heron->receive(std::chrono::milliseconds(5))) {
        heronFrames.push_back(*frame);
    }
}

bool WorldScreenFixture::playUntil(const std::function<bool()>& condition,
                                   std::chrono::milliseconds timeout) {
    return loopUntil(
        [&] {
            listenAsHeron();
            return condition();
        },
        timeout);
}

std::vector<Frame> WorldScreenFixture::heardByHeron(std::uint16_t type) const {
    std::vector<Frame> frames;
    for (const Frame& frame : heronFrames) {
        if (frame.type == type) {
            frames.push_back(frame);
        }
    }
    return frames;
}

}  // namespace veltrane::client::gui::test
