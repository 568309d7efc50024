#include "Nuvra/Network/TCPServer.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/PlayerAccountManager.h"
#include "Veltrane/Shared/World/Player.h"

namespace veltrane::server::core {

void Server::rejoinPlayer(shared::world::Player& player, unsigned int connectionID,
                          const boost::uuids::uuid& sessionKey) {
    using nuvra::core::Singleton;
    unsigned int playerID = player.getID();
    // Knowing his name is not enough to take over his units and his account.
    if (Singleton<shared::core::PlayerAccountManager>::getInstance().getPlayerAccount(playerID).sessionKey !=
        sessionKey) {
        refuseJoin(connectionID, "lInvalidName");
        return;
    }
    // Stopped, not reset: a later loss in this game goes on with the time left.
    reconnectionTimers[playerID].stop();
    // He answers to his identifier again. A peer that took that number while
    // he was away never joined, and could not have: the number is his.
    Singleton<nuvra::network::TCPServer>::getInstance().changeConnectionID(connectionID, playerID);
    playerConnections.attach(playerID, playerID);
    welcomePlayer(player, sessionKey);
}

}  // namespace veltrane::server::core
