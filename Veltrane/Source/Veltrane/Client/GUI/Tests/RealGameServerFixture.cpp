/*
 * Runs a VeltraneServer process for a test and takes the client into its lobby. SetUp waits up to
 * 60 seconds for the server's log to say that the lobby was entered, so join() can connect at
 * once. join() then waits for the connection, sends the request and keeps communicating until the
 * lobby shows and a local player exists.
 */
#include "RealGameServerFixture.h"

#include <gtest/gtest.h>

#include <chrono>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Shared/Core/JoinRequest.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui::test {

using nuvra::core::Singleton;
using namespace std::chrono_literals;

namespace {

nuvra::network::TCPClient& serverClient() { return Singleton<nuvra::network::TCPClient>::getInstance(); }

}  // namespace

void RealGameServerFixture::SetUp() {
    ClientGUIFixture::SetUp();
    showMenus();
    Singleton<nuvra::core::StringManager>::getInstance().set("pName", "Sky Owl");
    server = tree.start("VeltraneServer", {"--run", "--no-update", "--port=" + std::to_string(port),
                                           "--loopback-only", "--account-name=", "--account-password="});
    ASSERT_TRUE(
        veltrane::test::waitForFileText(tree.path("Logs/VeltraneServer.log"), "Lobby entered.\n", 60s))
        << readServerLog();
}

void RealGameServerFixture::TearDown() {
    // The TCPClient is a singleton that outlives the test, so a connection left open would reach
    // into the next one.
    serverClient().disconnect(-1);
    ClientGUIFixture::TearDown();
}

void RealGameServerFixture::join() {
    root->setScreen(&lobby());
    serverClient().connect("127.0.0.1", port, GAME_SERVER_CONNECTION);
    // The join message needs an established connection, and connect() alone does not promise one.
    ASSERT_TRUE(communicateUntil([] { return serverClient().isConnected(GAME_SERVER_CONNECTION); }));
    shared::core::JoinRequest request;
    request.playerName = "Sky Owl";
    request.empire = 6;
    nuvra::core::Packet packet;
    packet << request;
    serverClient().sendMessage(shared::core::MessageType::Join, packet, GAME_SERVER_CONNECTION);
    ASSERT_TRUE(communicateUntil([] {
        return lobby().isShown() &&
               Singleton<shared::world::World>::getInstance().getLocalPlayer() != nullptr;
    })) << readServerLog();
}

}  // namespace veltrane::client::gui::test
