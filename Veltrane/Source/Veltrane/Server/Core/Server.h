#pragma once

#include <boost/date_time/posix_time/ptime.hpp>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Nuvra/Core/CountdownTimer.h"
#include "Nuvra/Network/NetworkMessage.h"
#include "Nuvra/System/FrameLimiter.h"
#include "Veltrane/Server/Core/PlayerConnections.h"
#include "Veltrane/Shared/Core/LanguageText.h"
#include "Veltrane/Shared/Core/PlayerAccount.h"
#include "Veltrane/Shared/Core/StatisticsReport.h"

namespace veltrane::shared::world {
class Player;
}

namespace veltrane::server::core {

// The game server of one process: its state, its timers and the order of work
// in each pass of the main loop. States: IDLE until init, STARTING until the
// TCP server listens (or fails), RUNNING while clients and the master server
// are served, QUITTING once the loop is to end after the current pass.
//
// Every message is handled by the one handler its type has in the clients'
// or the master server's table; types without a handler are dropped.
class Server {
public:
    enum State : unsigned int { IDLE = 0, STARTING = 1, RUNNING = 2, QUITTING = 3 };

    // Player identifiers 0 to 7, as many as the world seats; a joined
    // player's identifier is also his client's connection identifier.
    static constexpr unsigned int PLAYERS = 8;
    // The two connection slots above the players' never hold a player.
    static constexpr unsigned int CONNECTION_SLOTS = PLAYERS + 2;
    // The master server's connection of the TCP client.
    static constexpr unsigned int MASTER_SERVER = 1;

    Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The whole life of the server: init, the loop until QUITTING, quit.
    void run();
    void init();
    // The queued messages of this pass; taken only while RUNNING.
    void communicate();
    // The timed work of one pass.
    void update(unsigned int elapsed);
    // Tells every client, closes every connection and empties the world.
    void quit();
    // Milliseconds since the previous call; 0 on the first.
    static unsigned int getElapsedTime();
    // With "no-dedicated", takes the process registry's server slot.
    void registerProcess();

    void communicateClient();
    void communicateMasterServer();
    // Removes a player, or holds a human whose connection was lost in a
    // running game.
    void disconnectPlayer(unsigned int playerID, bool connectionLost);
    // Empties the world and fills the lobby from the settings.
    void resetLobby();
    // Cancels a running start countdown; with clearReady nobody is ready after it.
    void stopCountdown(bool clearReady);
    // Generates the world of a starting game.
    void createWorld();
    // The batch of a new world for one connection, or -1 for every one.
    void sendNewWorld(int target);
    // The lobby for a joining player; everybody learns of his slot.
    void sendLobbyState(unsigned int playerID, int slot);
    void sendToSpectators(unsigned short type, const nuvra::core::Packet& packet) const;
    bool areAllPlayersReady() const;
    // With "max-instances": the name of the game gets this instance's number.
    void applyInstanceName();
    // Re-reads the settings file, then renames the game and resets the lobby.
    void reloadSettings();
    // With "max-instances": the first verified account makes the instance busy
    // and another instance waits for players.
    void markInstanceBusy();
    // With "max-instances": the last human has left; the lobby still follows.
    void markInstanceIdle();
    // Ends the turn: the world processes it and every client gets its own
    // view; the turn after a finished game takes everybody to the lobby.
    void processTurn();
    // One client's batch of the world (-1: every client's); the diplomacy
    // only when asked for. Everybody gets the frame and the players.
    void sendWorldState(int target, bool withDiplomacy);
    void sendTurnTimer(int target);
    void sendOperations(int target);
    void sendUnits(int target);
    void sendEvents(int target);
    void sendVisibleTerritories(int target);
    void sendAllies(int target);
    void sendCeasedFireAndSharedRadar(int target);
    // To spectators after every turn, to everybody once the game is over.
    void sendStatistics(int target);
    // To every other player allied with him both ways.
    void sendToAllies(int playerID, unsigned short type, const nuvra::core::Packet& packet) const;
    // Ends a game: the held players go, and everybody is back in the lobby.
    void backToLobby();
    // The reports to the master server: the game listing, and with "ranked"
    // the accounts of a game back in the lobby and the result of a game over.
    void sendGameListing();
    void sendRankedReport();
    void reportStatistics();
    // What the account of that player stands to win and lose; 0 without "ranked".
    void updateRatingChange(unsigned int playerID);
    // The same for every account of a player who is not a spectator.
    void updateRatingChanges();

    unsigned int getState() const { return state; }
    unsigned short getPort() const { return port; }
    const std::vector<shared::core::PlayerAccount>& getDepartedAccounts() const { return departedAccounts; }

private:
    using MessageHandler = void (Server::*)(nuvra::network::NetworkMessage& message);
    using MessageTable = std::unordered_map<unsigned short, MessageHandler>;

    static const MessageTable& getClientMessageTable();
    // A message of the clients' table that only a joined client may send.
    static bool needsPlayer(unsigned short type);
    // The joined player a message comes from; nullptr for a peer that has not joined.
    shared::world::Player* findSender(const nuvra::network::NetworkMessage& message) const;
    static const MessageTable& getMasterServerMessageTable();
    void dispatch(const MessageTable& table, nuvra::network::NetworkMessage& message);

    // The TCP server's own notice; the clients' messages.
    void handleServerFailed(nuvra::network::NetworkMessage& message);
    void handleConnected(nuvra::network::NetworkMessage& message);
    void handleConnectionLost(nuvra::network::NetworkMessage& message);
    void handleDisconnect(nuvra::network::NetworkMessage& message);
    void handleJoin(nuvra::network::NetworkMessage& message);
    void handleChat(nuvra::network::NetworkMessage& message);
    void handleReady(nuvra::network::NetworkMessage& message);
    // A peer that has not joined has only its connection to lose.
    void handleDeparture(unsigned int connectionID, bool connectionLost);

    // The answers to a join, from the player id on, once his connection is recorded.
    void welcomePlayer(shared::world::Player& player, const boost::uuids::uuid& sessionKey);
    // The held player of that name, nullptr when nobody of that name is held.
    shared::world::Player* findHeldPlayer(const std::string& name) const;
    // Tells the client why, then closes its connection.
    void refuseJoin(unsigned int connectionID, const std::string& reason);
    // Everybody is ready in the lobby.
    void startGame();
    void startCountdown();
    void announceCountdown();
    void updateCountdown(unsigned int elapsed);
    // Takes the player out of the world and tells everybody.
    void terminatePlayer(unsigned int playerID);
    void logPlayerSlots(const std::string& heading) const;

    // The lobby's and the game's messages of joined players.
    void handlePlayers(nuvra::network::NetworkMessage& message);
    void handleSettings(nuvra::network::NetworkMessage& message);
    void handleRuleSet(nuvra::network::NetworkMessage& message);
    void handleServerName(nuvra::network::NetworkMessage& message);
    void handleServerPassword(nuvra::network::NetworkMessage& message);
    void handleSlots(nuvra::network::NetworkMessage& message);
    void handleCeasedFire(nuvra::network::NetworkMessage& message);
    void handleSharedRadar(nuvra::network::NetworkMessage& message);
    void handleUnitTargets(nuvra::network::NetworkMessage& message);
    void handleOperationTargets(nuvra::network::NetworkMessage& message);
    void handleSurrender(nuvra::network::NetworkMessage& message);
    void handleWorldStateRequest(nuvra::network::NetworkMessage& message);

    // To the connection of every joined player and spectator; a peer that has
    // not joined hears nothing of the game.
    void sendToAll(unsigned short type, const nuvra::core::Packet& packet = nuvra::core::Packet()) const;
    // To the player's connection; nothing for a computer player or a held one.
    void sendToPlayer(unsigned int playerID, unsigned short type, const nuvra::core::Packet& packet) const;
    // To the player of that identifier, or with -1 to everybody.
    void sendToTarget(int target, unsigned short type, const nuvra::core::Packet& packet) const;
    // Logs the text in this server's language and sends it to everybody.
    void announce(const shared::core::LanguageText& text) const;
    // The administrator who sent a lobby message that may change the lobby
    // now; nullptr, with a warning, for anybody else or during a game.
    const shared::world::Player* findLobbyAdministrator(const nuvra::network::NetworkMessage& message) const;
    // The lobby's answer to a change of the rules by the administrator.
    void sendChangedRules(const std::string& administratorName);
    // Counts the turn time limit; a turn that runs out is ended.
    void updateTurnTimer(unsigned int elapsed);
    // Holds a human lost from a running game and frees his connection's
    // slot; false when he is to go now.
    bool holdLostPlayer(unsigned int playerID);
    // A held player takes his place back with the key he joined with.
    void rejoinPlayer(shared::world::Player& player, unsigned int connectionID,
                      const boost::uuids::uuid& sessionKey);
    // The end of a hosting server whose host left, or of the game when no
    // human is left; false when the others are still to be told.
    bool endsWithDeparture(bool administrator);
    // The others' new view after a player left the running game.
    void sendDepartureOutcome();

    // The master server's messages: the log-in of the server's own account,
    // the verification of joining accounts and the master server's requests.
    void handleChallenge(nuvra::network::NetworkMessage& message);
    void handleLoginAccepted(nuvra::network::NetworkMessage& message);
    void handleLoginRefused(nuvra::network::NetworkMessage& message);
    void handleOutdatedVersion(nuvra::network::NetworkMessage& message);
    void handleMasterServerConnectionLost(nuvra::network::NetworkMessage& message);
    void handleProfile(nuvra::network::NetworkMessage& message);
    void handleAddressQuery(nuvra::network::NetworkMessage& message);
    void handlePlayerAccounts(nuvra::network::NetworkMessage& message);
    void handleNameChanged(nuvra::network::NetworkMessage& message);
    // Lists the game, or connects again, whenever the master-server timer has run out.
    void updateMasterServerTimer(unsigned int elapsed);
    // Sends the statistics kept while the master server was away, oldest first.
    void sendUnsentStatistics();

    // The pass while STARTING: the TCP server's answer to init.
    void awaitListening();
    void enterLobby();
    void connectMasterServer();
    // The steps of a pass while RUNNING; a step that ends the server ends
    // the pass.
    bool checkVersion();
    void updateReconnectionTimers(unsigned int elapsed);
    void updateHostTimer(unsigned int elapsed);
    // A surplus idle instance of a pool ends itself.
    void updateIdleTimer(unsigned int elapsed);
    // SIGINT or SIGTERM ends the server the way the game ends it.
    void quitOnSignal();

    // Announcements still to make in the lobby's start countdown.
    unsigned int countdown;
    nuvra::core::CountdownTimer countdownTimer;
    // Lets a surplus idle instance of a pool end itself.
    nuvra::core::CountdownTimer idleTimer;
    // By player identifier: how long a player lost during a game is held.
    std::vector<nuvra::core::CountdownTimer> reconnectionTimers;
    // Players who left the running game; losers in its statistics.
    std::vector<shared::core::PlayerAccount> departedAccounts;
    std::string name;
    // A server started for one hosting client ends unless one connects in time.
    nuvra::core::CountdownTimer hostTimer;
    // The game-listing reports and the reconnection attempts to the master server.
    nuvra::core::CountdownTimer masterServerTimer;
    unsigned short port;
    bool statisticsSent;
    // The master server takes reports only from a connection whose log-in it
    // has accepted; until then a report would be lost.
    bool masterServerLoggedIn = false;
    // When the current game's world was made.
    boost::posix_time::ptime startTime;
    unsigned int state;
    nuvra::system::FrameLimiter frameLimiter;
    // Milliseconds counted in the current turn while the limit is counted.
    unsigned int turnTime;
    bool turnTimerRunning;
    // While the return to the lobby removes the held players, their removal
    // must not return to the lobby once more.
    bool returningToLobby = false;
    // Statistics reports of games that ended while the master server was
    // away, each with the start of its game, until the next log-in.
    std::vector<std::pair<boost::posix_time::ptime, shared::core::StatisticsReport>> unsentStatistics;
    // The connection of each joined human; whom a message speaks for.
    PlayerConnections playerConnections;
};

}  // namespace veltrane::server::core
