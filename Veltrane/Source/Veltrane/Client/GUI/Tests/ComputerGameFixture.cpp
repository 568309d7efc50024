/*
 * Takes the client from a joined lobby into the first turn of a running game before each test, by
 * pressing the ready button and looping until the world screen has replaced the menus.
 */
#include "ComputerGameFixture.h"

#include <gtest/gtest.h>

#include <chrono>

#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui::test {

using nuvra::core::Singleton;

void ComputerGameFixture::SetUp() {
    RealGameServerFixture::SetUp();
    // A failed assertion returns only from the function it is in, so each step is checked before
    // the next builds on it.
    ASSERT_FALSE(HasFatalFailure());
    join();
    ASSERT_FALSE(HasFatalFailure());
    startGame();
}

void ComputerGameFixture::startGame() {
    lobby().getReadyButton()->send("Clicked");
    ASSERT_TRUE(loopUntil(
        [] {
            const WorldScreen& screen = Singleton<WorldScreen>::getInstance();
            return screen.isShown() && !menus().isShown() &&
                   Singleton<shared::world::World>::getInstance().getTurn() == 1 &&
                   screen.getRefreshCount() >= 1 && Singleton<scene::WorldScene>::getInstance().isActive();
        },
        std::chrono::seconds(60)))
        << readServerLog();
}

}  // namespace veltrane::client::gui::test
