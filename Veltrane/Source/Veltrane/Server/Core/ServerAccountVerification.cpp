/*
 * Handles what the master server says about the players' accounts and passes the outcome to the
 * clients. A profile is matched to its player by session key; an account that another player holds
 * gets the newcomer removed, otherwise his name, rights and record are updated and everybody is
 * told. The other handlers ask unverified clients for their addresses again and take in new
 * account records.
 */
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/Account.h"
#include "Veltrane/Shared/Core/DisconnectNotice.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PlayerAccountManager.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Packet;
using nuvra::core::Singleton;
using nuvra::network::NetworkMessage;
using shared::core::MessageType;
using shared::core::PlayerAccountManager;
using shared::world::Player;
using shared::world::World;

constexpr unsigned int ADMINISTRATOR = 0;

PlayerAccountManager& getAccounts() { return Singleton<PlayerAccountManager>::getInstance(); }

Packet makeAccountInUseNotice() {
    NUVRA_LOG(Singleton<nuvra::core::StringManager>::getInstance().get("lAccountInUse"));
    Packet notice;
    notice << shared::core::DisconnectNotice{"lServerInfo", {"lAccountInUse", {}}};
    return notice;
}

}  // namespace

void Server::handleProfile(NetworkMessage& message) {
    boost::uuids::uuid sessionKey;
    message >> sessionKey;
    int found = getAccounts().findBySessionKey(sessionKey);
    World& world = Singleton<World>::getInstance();
    // The sign is tested before the cast, as a negative result means that no record has this key.
    // An answer for a player who is gone is dropped.
    Player* player = found >= 0 ? world.getPlayer(static_cast<unsigned int>(found)) : nullptr;
    if (player == nullptr) {
        return;
    }
    auto playerID = static_cast<unsigned int>(found);

    // Read over a copy of the player's record, which keeps his session key.
    shared::core::PlayerAccount record = getAccounts().getPlayerAccount(playerID);
    std::string accountName;
    message >> record >> accountName;
    // The search runs over the stored records, before the new one is written. Another player's
    // identifier means the account is in use, the player's own means that he had it already and
    // has rejoined, and a negative result means a first join.
    int holder = getAccounts().findByAccountID(record.accountID);
    if (holder >= 0 && static_cast<unsigned int>(holder) != playerID) {
        // His client is told why before he is removed.
        sendToPlayer(playerID, MessageType::Disconnect, makeAccountInUseNotice());
        disconnectPlayer(playerID, false);
        return;
    }
    bool rejoined = holder >= 0;

    // The master server's spelling of the account name replaces the one of the Join.
    player->setName(accountName);
    bool pooled = Singleton<nuvra::system::ArgumentManager>::getInstance().isSet("max-instances");
    bool hostsServer = record.accountID == Singleton<shared::core::Account>::getInstance().getID();
    // The owner of the server's own account becomes administrator; in a pool it is whoever is
    // verified while there is no administrator.
    if (player->getType() != ADMINISTRATOR && (hostsServer || (pooled && !world.hasAdministrator()))) {
        player->setType(ADMINISTRATOR);
        NUVRA_LOG(player->getName(true) + " is an administrator.");
    }

    sendToAll(MessageType::Players, world.getSerializer().serializePlayers(-1));
    // Stored only now, so a refused profile leaves the record untouched. The rating changes and
    // the count below need it in place; during a game the rating changes are left as they are.
    getAccounts().getPlayerAccount(playerID) = record;
    if (world.getTurn() == 0) {
        updateRatingChanges();
    }
    sendToAll(MessageType::PlayerAccounts, getAccounts().serializePlayerAccounts(-1));
    sendToAll(MessageType::Refresh);
    if (getAccounts().countPlayerAccounts() == 1) {
        markInstanceBusy();
    }

    sendToPlayer(playerID, MessageType::Authenticated, Packet());
    announce({rejoined ? "lPlayerRejoined" : "lPlayerJoined", {player->getName(true)}});
}

void Server::handleAddressQuery(NetworkMessage&) {
    // Only the clients whose accounts are not verified yet are asked again.
    for (unsigned int playerID = 0; playerID < PLAYERS; ++playerID) {
        // An empty slot has no account either, but sendToPlayer sends nothing where no connection
        // is recorded.
        if (getAccounts().getPlayerAccount(playerID).accountID == 0) {
            sendToPlayer(playerID, MessageType::AddressRequest, Packet());
        }
    }
}

void Server::handlePlayerAccounts(NetworkMessage& message) {
    getAccounts().deserializePlayerAccounts(message);
    // Worked out after the new records are read and before they are sent, so that the clients get
    // matching rating changes.
    updateRatingChanges();
    sendToAll(MessageType::PlayerAccounts, getAccounts().serializePlayerAccounts(-1));
    sendToAll(MessageType::Refresh);
}

}  // namespace veltrane::server::core
