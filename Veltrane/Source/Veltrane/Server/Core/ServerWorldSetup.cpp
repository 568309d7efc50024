/*
 * Takes the server from a lobby to a fresh world and brings single players up to date in either.
 * startCountdown announces the first number, updateCountdown announces the rest as countdownTimer
 * expires, and the expiry after the last number creates the world and sends it to everybody.
 * stopCountdown breaks this off. The countdown field carries the next number to announce between
 * these calls.
 */
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/System/ArgumentManager.h"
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
using shared::core::LanguageText;
using shared::core::MessageType;
using shared::world::World;

constexpr unsigned int COUNTDOWN_START = 5;
constexpr unsigned int NO_TURN_TIME_LIMIT = 5;
constexpr unsigned int ADMINISTRATOR = 0;

Packet makeInfoText(const LanguageText& text) {
    Packet packet;
    packet << text;
    return packet;
}

// The lobby's password is a secret of those with the lobby rights.
std::string getPasswordShownTo(unsigned int playerID) {
    const shared::world::Player* player = Singleton<World>::getInstance().getPlayer(playerID);
    // An unknown player and one without the rights get the same empty text, so the caller can send
    // the result without a check.
    if (player == nullptr || player->getType() != ADMINISTRATOR) {
        return "";
    }
    return Singleton<nuvra::core::StringManager>::getInstance().get("gServerPassword");
}

}  // namespace

void Server::startCountdown() {
    countdownTimer.reset();
    countdownTimer.start();
    countdown = COUNTDOWN_START;
    announceCountdown();
}

void Server::announceCountdown() {
    sendToAll(MessageType::InfoText, makeInfoText(shared::core::makeCountdownText(countdown)));
    // Lowered after the announcement, so countdown holds the next number to announce, and 0 means
    // that none is left.
    --countdown;
}

void Server::updateCountdown(unsigned int elapsed) {
    countdownTimer.update(elapsed);
    if (!countdownTimer.isExpired()) {
        return;
    }
    // startCountdown has announced 5 and left 4 here. Four expiries announce 4, 3, 2 and 1, and
    // the fifth finds 0 and makes the world.
    if (countdown != 0) {
        announceCountdown();
        countdownTimer.reset();
        return;
    }
    countdownTimer.stop();
    createWorld();
    sendNewWorld(-1);
}

void Server::stopCountdown(bool clearReady) {
    // With no countdown active, nothing is sent and the ready flags stay as they are, even if
    // clearReady is true.
    if (!countdownTimer.isActive()) {
        return;
    }
    countdownTimer.stop();
    sendToAll(MessageType::InfoText, makeInfoText({"lCountdownStopped", {}}));
    if (clearReady) {
        Singleton<World>::getInstance().setAllReady(false);
    }
}

void Server::createWorld() {
    NUVRA_LOG("Creating new world...");
    World& world = Singleton<World>::getInstance();
    world.createNewWorld(true);
    // updateTurnTimer ignores elapsed time until this flag is set, so a world with a limit has to
    // set it here for its first turn.
    if (world.getTurnTimeLimit() != NO_TURN_TIME_LIMIT) {
        turnTimerRunning = true;
    }
    startTime = boost::posix_time::microsec_clock::local_time();
    NUVRA_LOG("World created and entered.");
}

// The order matters to the receiver: territories can be read once the seed and the players are
// known, so they come last. A target of -1 addresses everybody, any other value is a player ID.
void Server::sendNewWorld(int target) {
    shared::world::Serializer& serializer = Singleton<World>::getInstance().getSerializer();
    sendToTarget(target, MessageType::GameStarting, Packet());
    sendToTarget(target, MessageType::Seed, serializer.serializeSeed());
    sendToTarget(target, MessageType::Players, serializer.serializePlayers(-1));
    sendToTarget(target, MessageType::Territories, serializer.serializeTerritories());
    if (target == -1) {
        sendToAll(MessageType::Authenticated);
        return;
    }
    // Until the master server has confirmed the account, the client waits for it.
    auto playerID = static_cast<unsigned int>(target);
    // An account ID of 0 stands for an account that is not confirmed yet.
    bool confirmed =
        Singleton<shared::core::PlayerAccountManager>::getInstance().getPlayerAccount(playerID).accountID !=
        0;
    sendToPlayer(playerID, confirmed ? MessageType::Authenticated : MessageType::Authenticating, Packet());
}

// Mixes two audiences: name, password, rule set and settings go to the newcomer alone, while the
// player list and the given slot go to everybody, since his arrival changes them.
void Server::sendLobbyState(unsigned int playerID, int slot) {
    World& world = Singleton<World>::getInstance();
    shared::world::Serializer& serializer = world.getSerializer();
    Packet packet;
    packet << name;
    sendToPlayer(playerID, MessageType::ServerName, packet);
    // The packet is reused, so without clearing it the password message would begin with the
    // server's name.
    packet.clear();
    packet << getPasswordShownTo(playerID);
    sendToPlayer(playerID, MessageType::ServerPassword, packet);
    packet.clear();
    packet << static_cast<unsigned char>(world.getRuleSet());
    sendToPlayer(playerID, MessageType::RuleSet, packet);
    sendToPlayer(playerID, MessageType::Settings, serializer.serializeSettings());
    sendToAll(MessageType::Players, serializer.serializePlayers(-1));
    sendToPlayer(playerID, MessageType::Slots, serializer.serializeSlots(-1));
    sendToAll(MessageType::Slots, serializer.serializeSlots(slot));
    // With this option the newcomer is let in at once, without the Authenticating step.
    if (Singleton<nuvra::system::ArgumentManager>::getInstance().isSet("loopback-only")) {
        sendToAll(MessageType::Refresh);
        sendToPlayer(playerID, MessageType::Authenticated, Packet());
    } else {
        // Only the newcomer waits while the master server verifies his account.
        sendToPlayer(playerID, MessageType::Authenticating, Packet());
    }
}

}  // namespace veltrane::server::core
