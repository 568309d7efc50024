/*
 * Handles the messages with which clients change the lobby. A handler first settles whether the
 * sender may do so, in handlePlayers by rules of its own and elsewhere through
 * findLobbyAdministrator, and does nothing once a game has a turn. It then changes the world or
 * the stored strings and sends the new state to the clients. A change of seats can remove players
 * and thereby end the server, so the two handlers that do this check the server's state after each
 * removal.
 */
#include <string>
#include <vector>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/InputPatterns.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PlayerAccountManager.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Packet;
using nuvra::core::Singleton;
using nuvra::core::StringManager;
using shared::core::MessageType;
using shared::world::Player;
using shared::world::World;

// A player's type, not to be confused with World::COMPUTER, which is the type of a slot.
constexpr unsigned int COMPUTER = 1;
const std::string DEFAULT_SERVER_NAME = "Veltrane Game";
const std::string DEFAULT_SERVER_PASSWORD = "";

// The rule set whose preset the settings as chosen match; custom otherwise.
unsigned int classifyRuleSet(const World& world) {
    // These four settings are common to the rule sets 0 and 2; a time limit of 3 also keeps them
    // apart from rule set 1, which needs 1.
    bool standardMatch = world.getMaxTurns() == 2 && !world.getDynamicAlliances() &&
                         !world.getPublicSpectatorChat() && world.getTurnTimeLimit() == 3;
    // Rule set 0 is rule set 2 with six more settings fixed, so it has to be tested first. If only
    // the size differs, say 4 instead of 5, the result is 2.
    if (standardMatch && world.getCivilization() == 1 && world.getClimate(false) == 3 &&
        world.getInvasionForce() == 1 && world.getLakeDensity(false) == 3 &&
        world.getMountainDensity(false) == 3 && world.getSize(false) == 5) {
        return 0;
    }
    if (world.getMaxTurns() == 2 && world.getTurnTimeLimit() == 1) {
        return 1;
    }
    return standardMatch ? 2 : 3;
}

// A client's Players packet may describe the client's own entry and, when
// he is an administrator, those of the computer players, whose lobby
// choices are his to make; never another human's. A record cut short has
// been reported by the packet.
bool describesOnlyWhatTheSenderChooses(Packet packet, const Player& sender) {
    // The packet is a copy, so reading it to the end leaves the caller's message unread for
    // deserializePlayers.
    const World& world = Singleton<World>::getInstance();
    while (packet) {
        // Only the id is judged; the other nine fields are read to reach the next entry.
        unsigned char id = 0;
        signed char slot = 0;
        std::string name;
        signed char team = 0;
        unsigned char empire = 0, type = 0, handicap = 0, state = 0, share = 0;
        bool ready = false;
        packet >> id >> slot >> name >> team >> empire >> type >> handicap >> state >> share >> ready;
        if (!packet.isValid()) {
            return false;
        }
        const Player* player = world.getPlayer(id);
        // An id without a player is treated like another human's. An administrator with id 0 may
        // describe himself and a computer player 5, but an entry for the human player 3 rejects
        // the list.
        bool computerOfTheHost = sender.isAdministrator() && player != nullptr && player->isComputer();
        if (id != sender.getID() && !computerOfTheHost) {
            NUVRA_WARNING("Player list with the entry of another player.");
            return false;
        }
    }
    return true;
}

// The ids of the players present now, for loops whose steps may remove players.
std::vector<unsigned int> getPlayerIDs() {
    std::vector<unsigned int> ids;
    for (const Player* player : Singleton<World>::getInstance().getPlayers()) {
        if (player != nullptr) {
            ids.push_back(player->getID());
        }
    }
    return ids;
}

// A text that breaks the rule is replaced, not refused: an invalid server name turns into
// "Veltrane Game".
std::string readChecked(nuvra::network::NetworkMessage& message, const boost::regex& rule,
                        const std::string& defaultValue) {
    std::string text;
    message >> text;
    return nuvra::core::matchRegex(text, rule) ? text : defaultValue;
}

}  // namespace

// Returns the sender only while he may change the lobby, otherwise null, so callers need no check
// of rights or turn of their own.
const Player* Server::findLobbyAdministrator(const nuvra::network::NetworkMessage& message) const {
    const Player* player = findSender(message);
    if (player == nullptr) {
        return nullptr;
    }
    // The lobby's rights belong to administrators alone.
    if (!player->isAdministrator()) {
        NUVRA_WARNING("Lobby settings from a player who is not an administrator.");
        return nullptr;
    }
    // Once a game runs, its rules and seats are fixed: a slot list would
    // bring defeated players back and make spectators play, settings would
    // change the turn limit under everybody.
    if (Singleton<World>::getInstance().getTurn() != 0) {
        NUVRA_WARNING("Lobby settings during a game.");
        return nullptr;
    }
    return player;
}

// Open to players without lobby rights too, because each of them sends his own entry. That is why
// the turn and the contents are checked here.
void Server::handlePlayers(nuvra::network::NetworkMessage& message) {
    World& world = Singleton<World>::getInstance();
    // During a game a seat decides who plays: a lobby entry must not bring a
    // defeated player or a spectator back into it.
    if (world.getTurn() != 0) {
        NUVRA_WARNING("Player list during a game.");
        return;
    }
    const Player* sender = findSender(message);
    if (sender == nullptr || !describesOnlyWhatTheSenderChooses(message, *sender)) {
        return;
    }
    // Reached only when the whole list has passed, so a list with one forbidden entry changes
    // nothing.
    world.getSerializer().deserializePlayers(message, false);
    for (unsigned int id : getPlayerIDs()) {
        Player* player = world.getPlayer(id);
        // Looked up again by id, since the removal of an earlier player may have changed the
        // world.
        if (player == nullptr || player->isComputer()) {
            continue;
        }
        // A human without a seat counts as sitting on a closed slot and is disconnected below, as
        // is one whose slot is meant for a computer player.
        unsigned int slotType = player->getSlot() < 0
                                    ? World::CLOSED
                                    : world.getSlot(static_cast<unsigned int>(player->getSlot()));
        if (slotType == World::OPEN) {
            player->setState(0, world.getTurn());
        } else if (slotType == World::SPECTATOR) {
            player->setState(2, world.getTurn());
        } else {
            disconnectPlayer(id, false);
            // The removal may have ended the server; there is then no lobby left to describe to
            // the clients.
            if (state == QUITTING) {
                return;
            }
        }
    }
    updateRatingChanges();
    stopCountdown(true);
    sendToAll(MessageType::Players, world.getSerializer().serializePlayers(-1));
    sendToAll(MessageType::PlayerAccounts,
              Singleton<shared::core::PlayerAccountManager>::getInstance().serializePlayerAccounts(-1));
    sendToAll(MessageType::Refresh);
}

void Server::handleSettings(nuvra::network::NetworkMessage& message) {
    const Player* administrator = findLobbyAdministrator(message);
    World& world = Singleton<World>::getInstance();
    // Settings that cannot be read end the handler before anything is saved or announced.
    if (administrator == nullptr || !world.getSerializer().deserializeSettings(message, true)) {
        return;
    }
    world.saveSettings();
    // Here the rule set follows from the settings, the reverse of handleRuleSet. Values that fit
    // no preset give 3.
    world.setRuleSet(classifyRuleSet(world));
    Singleton<StringManager>::getInstance().set("wRuleSet", world.getRuleSet());
    sendChangedRules(administrator->getName(true));
}

void Server::handleRuleSet(nuvra::network::NetworkMessage& message) {
    const Player* administrator = findLobbyAdministrator(message);
    if (administrator == nullptr) {
        return;
    }
    // Only the two lowest bits count in the comparison: a 7 is taken as 3 and changes nothing
    // while rule set 3 is in force.
    unsigned char ruleSet = 0;
    message >> ruleSet;
    World& world = Singleton<World>::getInstance();
    // Compared as the world keeps it, so that every client is told the same.
    if ((ruleSet & 3u) == world.getRuleSet()) {
        return;
    }
    // Must come before applyRuleSet, which gets no argument and works from the rule set that the
    // world holds.
    world.setRuleSet(ruleSet);
    Singleton<StringManager>::getInstance().set("wRuleSet", world.getRuleSet());
    world.applyRuleSet();
    sendChangedRules(administrator->getName(true));
}

// The common end of handleSettings and handleRuleSet: both send rule set and settings together,
// since a change to one can alter the other.
void Server::sendChangedRules(const std::string& administratorName) {
    World& world = Singleton<World>::getInstance();
    Packet ruleSet;
    ruleSet << static_cast<unsigned char>(world.getRuleSet());
    sendToAll(MessageType::RuleSet, ruleSet);
    sendToAll(MessageType::Settings, world.getSerializer().serializeSettings());
    // A start that is counting down began under the old rules, so it is called off.
    stopCountdown(true);
    sendToAll(MessageType::Players, world.getSerializer().serializePlayers(-1));
    sendToAll(MessageType::Refresh);
    Packet changed;
    changed << shared::core::LanguageText{"lChangedRules", {administratorName}};
    sendToAll(MessageType::InfoText, changed);
}

void Server::handleServerName(nuvra::network::NetworkMessage& message) {
    if (findLobbyAdministrator(message) == nullptr) {
        return;
    }
    std::string text = readChecked(message, shared::core::ServerNamePattern, DEFAULT_SERVER_NAME);
    StringManager& strings = Singleton<StringManager>::getInstance();
    if (text == strings.get("gServerName")) {
        return;
    }
    strings.set("gServerName", text);
    // The name becomes the bare text; the number of a pooled instance is added only by
    // applyInstanceName.
    name = text;
    Packet packet;
    packet << name;
    sendToAll(MessageType::ServerName, packet);
}

void Server::handleServerPassword(nuvra::network::NetworkMessage& message) {
    if (findLobbyAdministrator(message) == nullptr) {
        return;
    }
    std::string text = readChecked(message, shared::core::ServerPasswordPattern, DEFAULT_SERVER_PASSWORD);
    StringManager& strings = Singleton<StringManager>::getInstance();
    // A password that stays the same is neither stored nor announced.
    if (text == strings.get("gServerPassword")) {
        return;
    }
    strings.set("gServerPassword", text);
    // The password is a secret of those with the lobby's rights; every
    // other player learns only that it changed.
    Packet shown;
    shown << text;
    Packet hidden;
    hidden << std::string();
    for (const Player* player : Singleton<World>::getInstance().getPlayers()) {
        if (player != nullptr) {
            sendToPlayer(player->getID(), MessageType::ServerPassword,
                         player->isAdministrator() ? shown : hidden);
        }
    }
}

void Server::handleSlots(nuvra::network::NetworkMessage& message) {
    if (findLobbyAdministrator(message) == nullptr) {
        return;
    }
    World& world = Singleton<World>::getInstance();
    // The new slot types are in the world from here on; the loop then brings the occupant of each
    // slot into line with them.
    world.getSerializer().deserializeSlots(message);
    StringManager& strings = Singleton<StringManager>::getInstance();
    const std::vector<unsigned int>& slots = world.getSlots();
    for (unsigned int slot = 0; slot < slots.size(); ++slot) {
        unsigned int type = world.getSlot(slot);
        strings.set("wSlot" + nuvra::core::toString(slot) + "Type", type);
        int occupant = world.getPlayerIDBySlot(slot);
        Player* player = occupant < 0 ? nullptr : world.getPlayer(static_cast<unsigned int>(occupant));
        bool computer = player != nullptr && player->isComputer();
        // A closed slot keeps nobody, an open or spectator slot keeps only a human, and a computer
        // slot keeps only a computer player.
        bool removed = player != nullptr &&
                       (type == World::CLOSED || (type == World::SPECTATOR && computer) ||
                        (type == World::COMPUTER && !computer) || (type == World::OPEN && computer));
        if (removed) {
            disconnectPlayer(player->getID(), false);
            if (state == QUITTING) {
                return;
            }
            // The removed player must not be touched again. The null also lets the step below fill
            // the seat in the same pass: a human on a slot that turns into a computer slot is
            // disconnected and replaced at once.
            player = nullptr;
        } else if (player != nullptr && type == World::SPECTATOR) {
            player->setState(2, world.getTurn());
        } else if (player != nullptr && type == World::OPEN) {
            player->setState(0, world.getTurn());
        }
        if (player == nullptr && type == World::COMPUTER && world.isSlotFree(slot)) {
            // A negative id means that no player number is free; the seat then stays empty, as it
            // does when createPlayer returns null.
            int id = world.getLastFreePlayerID();
            Player* created = id < 0 ? nullptr
                                     : world.createPlayer(static_cast<unsigned int>(id),
                                                          world.createComputerName(), static_cast<int>(slot));
            if (created != nullptr) {
                created->setType(COMPUTER);
            }
        }
    }
    updateRatingChanges();
    shared::world::Serializer& serializer = world.getSerializer();
    // Players and slots each show only half of the change, so both travel between one begin and
    // one end message.
    sendToAll(MessageType::WorldUpdateBegin);
    sendToAll(MessageType::Players, serializer.serializePlayers(-1));
    sendToAll(MessageType::Slots, serializer.serializeSlots(-1));
    sendToAll(MessageType::PlayerAccounts,
              Singleton<shared::core::PlayerAccountManager>::getInstance().serializePlayerAccounts(-1));
    sendToAll(MessageType::Refresh);
    sendToAll(MessageType::WorldUpdateEnd);
}

}  // namespace veltrane::server::core
