#pragma once

#include <boost/date_time/posix_time/ptime.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "Nuvra/Core/CountdownTimer.h"
#include "Nuvra/Network/NetworkMessage.h"
#include "Nuvra/System/FrameLimiter.h"
#include "Veltrane/Shared/Core/PlayerAccount.h"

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

    // Player identifiers 0 to 7, as many as the world seats; a player's
    // identifier is also his client's connection identifier.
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
    // Removes a player, or closes a connection that has none.
    void disconnectPlayer(unsigned int playerID, bool connectionLost);
    // Empties the world and fills the lobby from the settings.
    void resetLobby();
    // Cancels a running start countdown; with clearReady nobody is ready after it.
    void stopCountdown(bool clearReady);
    // Generates the world of a starting game.
    void createWorld();
    // The batch of a new world for one connection, or -1 for every one.
    void sendNewWorld(int target);
    // The lobby for a joining client; everybody learns of his slot.
    void sendLobbyState(unsigned int connectionID, int slot);
    void sendToSpectators(unsigned short type, const nuvra::core::Packet& packet);
    bool areAllPlayersReady() const;

    unsigned int getState() const { return state; }
    unsigned short getPort() const { return port; }

private:
    using MessageHandler = void (Server::*)(nuvra::network::NetworkMessage& message);
    using MessageTable = std::unordered_map<unsigned short, MessageHandler>;

    static const MessageTable& getClientMessageTable();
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

    // The answers to a join, from the player id on.
    void welcomePlayer(shared::world::Player& player, const boost::uuids::uuid& sessionKey);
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

    // The pass while STARTING: the TCP server's answer to init.
    void awaitListening();
    void enterLobby();
    void connectMasterServer();
    // The steps of a pass while RUNNING; a step that ends the server ends
    // the pass.
    bool checkVersion();
    void updateReconnectionTimers(unsigned int elapsed);
    void updateHostTimer(unsigned int elapsed);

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
    // When the current game's world was made.
    boost::posix_time::ptime startTime;
    unsigned int state;
    nuvra::system::FrameLimiter frameLimiter;
    // Milliseconds counted in the current turn while the limit is counted.
    unsigned int turnTime;
    bool turnTimerRunning;
};

}  // namespace veltrane::server::core
