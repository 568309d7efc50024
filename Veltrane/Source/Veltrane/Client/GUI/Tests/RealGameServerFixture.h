#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ClientGUIFixture.h"
#include "Support/ChildProcess.h"
#include "Support/InstallationTree.h"
#include "Support/LoopbackListener.h"
#include "Veltrane/Client/GUI/GameLobbyPanel.h"

namespace veltrane::client::gui::test {

// The client's root with its menus shown beside a real VeltraneServer, in an
// installation tree of its own on a free port, hosting a game for players on
// this machine only; join takes the client into its lobby as "Sky Owl", the
// way single player joins it.
class RealGameServerFixture : public ClientGUIFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects, sends the join request and hands the connection to the
    // hidden lobby, until the lobby shows with the local player.
    void join();
    std::string readServerLog() const { return tree.readFile("Logs/VeltraneServer.log"); }

    static GameLobbyPanel& lobby() { return *menus().getGameLobbyPanel(); }

    veltrane::test::InstallationTree tree;
    std::uint16_t port = veltrane::test::findFreePort();
    std::unique_ptr<veltrane::test::ChildProcess> server;
};

}  // namespace veltrane::client::gui::test
