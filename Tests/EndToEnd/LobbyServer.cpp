#include "LobbyServer.h"

#include <gtest/gtest.h>

namespace veltrane::test {

const std::vector<std::uint16_t> LOBBY_STATE = {
    PLAYER_ID, PLAYER_ACCOUNTS, PLAYER_ACCOUNTS, SERVER_NAME, SERVER_PASSWORD, RULE_SET,
    SETTINGS,  PLAYERS,         SLOTS,           SLOTS,       REFRESH,         AUTHENTICATED};
const std::vector<std::uint16_t> NEWCOMER = {INFO_TEXT, PLAYER_ACCOUNTS, PLAYERS, SLOTS, REFRESH};

LobbyServer::LobbyServer(const std::string& settings, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment)
    : server(arguments, settings, true, environment) {}

bool LobbyServer::isOpen() const { return server.waitForLog("Lobby entered.\n"); }

LobbyClient& LobbyServer::join(const std::string& name) {
    clients.push_back(std::make_unique<LobbyClient>(server.getPort()));
    EXPECT_EQ(typesOf(clients.back()->join(name)), LOBBY_STATE) << name;
    for (std::size_t index = 0; index + 1 < clients.size(); ++index) {
        if (!clients[index]->isClosed()) {
            EXPECT_EQ(typesOf(clients[index]->receiveCount(NEWCOMER.size())), NEWCOMER) << name;
        }
    }
    return *clients.back();
}

}  // namespace veltrane::test
