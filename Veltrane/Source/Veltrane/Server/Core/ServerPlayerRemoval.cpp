/*
 * Removes a player for good: from the world, from his connection and from his account record, and
 * then updates those who stay. In a running game he surrenders before he is removed. If
 * endsWithDeparture says that his leaving ends things, the method stops there and sends no update.
 */
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Network/TCPServer.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/LanguageText.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PlayerAccountManager.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Packet;
using nuvra::core::Singleton;
using nuvra::network::TCPServer;
using shared::core::MessageType;
using shared::world::Player;
using shared::world::World;

}  // namespace

// The ID must belong to a player who is in the world. Name and roles are copied out first, because
// the pointer must not be used after removePlayer.
void Server::terminatePlayer(unsigned int playerID) {
    World& world = Singleton<World>::getInstance();
    const Player* player = world.getPlayer(playerID);
    std::string playerName = player->getName(true);
    bool computer = player->isComputer();
    bool administrator = player->isAdministrator();
    // Taken before the surrender and the removal can change the answer. A spectator who leaves a
    // running game gives false, so his account is not kept and no outcome is sent. A computer
    // player gives true, but only the outcome follows for him.
    bool playing = world.getTurn() != 0 && !player->isSpectator();

    // A removed player's timer must never fire for a later player of that id.
    reconnectionTimers[playerID].stop();
    reconnectionTimers[playerID].reset();
    // In the lobby nobody holds a territory yet, so the victory check of a
    // surrender would defeat everybody who stays.
    if (world.getTurn() != 0) {
        world.surrenderPlayer(playerID);
    }
    world.removePlayer(playerID);
    logPlayerSlots("Server destroy player.");

    if (!computer) {
        // A held player's connection is gone already.
        int connectionID = playerConnections.detach(playerID);
        if (connectionID != PlayerConnections::NONE) {
            Singleton<TCPServer>::getInstance().disconnectAfterWrites(
                static_cast<unsigned int>(connectionID));
        }
        announce({"lPlayerTerminated", {playerName}});

        auto& accounts = Singleton<shared::core::PlayerAccountManager>::getInstance();
        // Who leaves a running game has lost it.
        if (playing) {
            // This stores a copy, so it has to come before the reset below empties the record.
            departedAccounts.push_back(accounts.getPlayerAccount(playerID));
        }
        accounts.getPlayerAccount(playerID).reset();
        sendToAll(MessageType::PlayerAccounts, accounts.serializePlayerAccounts(static_cast<int>(playerID)));
        stopCountdown(true);
    }
    if (endsWithDeparture(administrator)) {
        return;
    }

    sendToAll(MessageType::WorldUpdateBegin);
    sendToAll(MessageType::Players, world.getSerializer().serializePlayers(-1));
    if (playing) {
        sendDepartureOutcome();
    }
    sendToAll(MessageType::Refresh);
    sendToAll(MessageType::WorldUpdateEnd);
}

// The index is the player ID and a free slot is a null pointer. With players 0 and 2 in three
// slots the log reads taken, empty, taken.
void Server::logPlayerSlots(const std::string& heading) const {
    NUVRA_DEBUG(heading);
    const std::vector<Player*>& players = Singleton<World>::getInstance().getPlayers();
    for (unsigned int id = 0; id < players.size(); ++id) {
        NUVRA_DEBUG("World player slot " + nuvra::core::toString(id) + ": " +
                    (players[id] != nullptr ? "taken." : "empty."));
    }
}

}  // namespace veltrane::server::core
