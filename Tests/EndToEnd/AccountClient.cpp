#include "AccountClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/uuid/uuid.hpp>
#include <optional>
#include <stdexcept>

#include "MasterStandIn.h"
#include "Nuvra/Core/Packet.h"
#include "Veltrane/Shared/Core/GameServerAddress.h"
#include "Veltrane/Shared/Core/LoginRequest.h"
#include "Veltrane/Shared/Core/MessageType.h"

namespace veltrane::test {

using shared::core::MessageType;

AccountClient::AccountClient(const std::string& accountName, const std::string& passwordHash)
    : master("127.0.0.1", MASTER_SERVER_PORT) {
    std::optional<Frame> challenge = master.receive();
    // The length check also guarantees that the copy below fills the uuid exactly.
    if (!challenge || challenge->type != MessageType::Challenge || challenge->payload.size() != 16) {
        throw std::runtime_error("no challenge");
    }
    sessionKey = challenge->payload;
    boost::uuids::uuid key;
    std::copy(sessionKey.begin(), sessionKey.end(), key.begin());
    master.send(MessageType::Login,
                shared::core::writeLogin(shared::core::LoginRequest::create(accountName, passwordHash, key))
                    .getData());
    if (!master.receiveType(MessageType::LoginAccepted)) {
        throw std::runtime_error("log-in of " + accountName + " refused");
    }
}

std::vector<Frame> AccountClient::join(std::uint16_t port, const std::string& playerName) {
    // A further join replaces the earlier game connection, which closes only after the new one is
    // open.
    game = std::make_unique<LobbyClient>(port);
    game->send(JOIN, text("") + text(playerName) + bytesOf({6, 0}) + sessionKey);
    return game->receiveThrough(AUTHENTICATING);
}

void AccountClient::reportAddress(std::uint16_t port) {
    nuvra::core::Packet address;
    address << shared::core::GameServerAddress{"127.0.0.1", port};
    master.send(MessageType::ClientAddress, address.getData());
}

std::vector<Frame> AccountClient::joinVerified(std::uint16_t port, const std::string& playerName) {
    // A failed expectation is recorded but does not stop the function, so the address is still
    // reported.
    EXPECT_FALSE(join(port, playerName).empty());
    reportAddress(port);
    return lobby().receiveThrough(AUTHENTICATED);
}

}  // namespace veltrane::test
