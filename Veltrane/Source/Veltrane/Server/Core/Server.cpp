/*
 * Runs the game server's main loop, with its start and its end. Each pass reads the queued
 * messages, advances the timers, waits for the frame and looks for a quit signal. The state field
 * steers this: init leaves STARTING, awaitListening leads to RUNNING once the TCP server listens,
 * and a step that ends the server sets QUITTING, so that the loop stops after the pass and quit
 * does the closing. Messages reach their handlers through one table for the clients and another
 * for the master server.
 */
#include "Veltrane/Server/Core/Server.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/Network/TCPServer.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/Clock.h"
#include "Nuvra/System/Process.h"
#include "Nuvra/System/QuitSignal.h"
#include "Veltrane/Server/Core/ServerInstancesControl.h"
#include "Veltrane/Shared/Core/CommunicationEndpoint.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/ProcessControl.h"
#include "Veltrane/Shared/Core/Version.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Singleton;
using nuvra::network::NetworkMessage;
using nuvra::network::TCPClient;
using nuvra::network::TCPServer;
using shared::core::MessageType;

constexpr unsigned int EVERY_CONNECTION = nuvra::network::TCPCommunicator::ANY_CONNECTION;
constexpr unsigned int FRAME_RATE = 30;
constexpr unsigned int COUNTDOWN_START = 5;
// Milliseconds, like the times below: an idle instance and a player lost during a game both get
// 300000, which is five minutes.
constexpr unsigned int COUNTDOWN_TICK = 1000;
constexpr unsigned int IDLE_TIME = 300000;
constexpr unsigned int RECONNECTION_TIME = 300000;
constexpr unsigned int HOST_TIME = 5000;
constexpr unsigned int MASTER_SERVER_PERIOD = 5000;

bool isOptionSet(const std::string& name) {
    return Singleton<nuvra::system::ArgumentManager>::getInstance().isSet(name);
}

nuvra::core::CountdownTimer makeTimer(unsigned int milliseconds, bool active) {
    nuvra::core::CountdownTimer timer(milliseconds);
    // A new timer is already running, so one that must wait for its moment is stopped here.
    if (!active) {
        timer.stop();
    }
    return timer;
}

// A port that does not fit 16 bits is refused like text that is no number,
// rather than listening on the port it wraps to. source names where the
// operator gave it: the option or the setting.
unsigned short toPort(const std::string& text, const std::string& source) {
    unsigned short port = 0;
    if (!nuvra::core::parseText(text, port)) {
        NUVRA_USER_ERROR("Invalid value \"" + text + "\" for " + source +
                         ": expected a port number from 0 to 65535.");
    }
    return port;
}

unsigned int getCurrentProcessID() {
    return static_cast<unsigned int>(nuvra::system::Process::getCurrentPid());
}

}  // namespace

// The idle timer runs from the start only with "max-instances", the host timer only with
// "no-dedicated". The countdown, master-server and reconnection timers stay stopped until they are
// needed.
Server::Server()
    : countdown(COUNTDOWN_START),
      countdownTimer(makeTimer(COUNTDOWN_TICK, false)),
      idleTimer(makeTimer(IDLE_TIME, isOptionSet("max-instances"))),
      reconnectionTimers(PLAYERS, makeTimer(RECONNECTION_TIME, false)),
      name(Singleton<nuvra::core::StringManager>::getInstance().get("gServerName")),
      hostTimer(makeTimer(HOST_TIME, isOptionSet("no-dedicated"))),
      masterServerTimer(makeTimer(MASTER_SERVER_PERIOD, false)),
      port(0),
      statisticsSent(false),
      state(IDLE),
      turnTime(0),
      turnTimerRunning(false) {
    frameLimiter.setFrameRate(FRAME_RATE);
}

void Server::run() {
    init();
    while (state != QUITTING) {
        communicate();
        update(getElapsedTime());
        frameLimiter.wait();
        // Checked after the wait, so that a signal which came during it ends the loop without
        // another pass of messages and timers.
        quitOnSignal();
    }
    quit();
}

void Server::quitOnSignal() {
    if (state != QUITTING && nuvra::system::QuitSignal::isRequested()) {
        NUVRA_LOG(std::string("Quitting on ") + nuvra::system::QuitSignal::getSignalName() + "...");
        state = QUITTING;
    }
}

void Server::init() {
    resetLobby();
    auto& arguments = Singleton<nuvra::system::ArgumentManager>::getInstance();
    unsigned short listeningPort =
        arguments.isSet("port")
            ? toPort(arguments.getValue("port"), "--port")
            : toPort(Singleton<nuvra::core::StringManager>::getInstance().get("gServerPort"), "gServerPort");
    if (isOptionSet("max-instances")) {
        const unsigned int slot = Singleton<ServerInstancesControl>::getInstance().getSlot();
        // The sum is an unsigned int and goes through toPort again, so it cannot wrap: 65535 with
        // slot 1 gives 65536, which is refused instead of becoming port 0. With 4000 and slot 2
        // the port is 4002, and an error would speak of instance 3.
        listeningPort = toPort(nuvra::core::toString(listeningPort + slot),
                               "the port of instance " + nuvra::core::toString(slot + 1));
        applyInstanceName();
    }
    NUVRA_LOG("Using port " + nuvra::core::toString(listeningPort) + "...");
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    tcpServer.init(listeningPort, CONNECTION_SLOTS, arguments.isSet("loopback-only"));
    // A lost connection stays until its player has been dealt with.
    tcpServer.setAutoDisconnect(false);
    // Whether the port could be opened is not known yet; the TCP server reports it in a message
    // that awaitListening takes.
    state = STARTING;
}

void Server::communicate() {
    // While STARTING the queue is left alone, because the TCP server's answer in it is meant for
    // awaitListening.
    if (state != RUNNING) {
        return;
    }
    communicateClient();
    communicateMasterServer();
}

void Server::update(unsigned int elapsed) {
    if (state == STARTING) {
        awaitListening();
    } else if (state == RUNNING) {
        // An outdated server in the lobby skips the timers, so the start countdown goes no
        // further.
        if (checkVersion()) {
            return;
        }
        updateTurnTimer(elapsed);
        updateMasterServerTimer(elapsed);
        updateCountdown(elapsed);
        updateReconnectionTimers(elapsed);
        updateHostTimer(elapsed);
        if (isOptionSet("max-instances")) {
            updateIdleTimer(elapsed);
        }
    }
}

void Server::quit() {
    TCPClient& tcpClient = Singleton<TCPClient>::getInstance();
    // What is still queued for the master server goes out before its connection is closed.
    tcpClient.flush();
    tcpClient.disconnect(MASTER_SERVER);

    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    nuvra::core::Packet notice;
    notice << std::string("lServerInfo") << std::string("lServerShutDown");
    // The order matters: the notice is queued, flushed, and only then are the connections closed,
    // or the clients would not learn why they lost the server.
    tcpServer.sendMessage(MessageType::Disconnect, notice, EVERY_CONNECTION);
    tcpServer.flush();
    tcpServer.quit();

    Singleton<shared::world::World>::getInstance().clear(false);
    if (isOptionSet("no-dedicated")) {
        Singleton<shared::core::ProcessControl>::getInstance().removeServer(getCurrentProcessID());
    }
    state = IDLE;
}

unsigned int Server::getElapsedTime() {
    static unsigned int previous = Singleton<nuvra::system::Clock>::getInstance().getTicks();
    unsigned int now = Singleton<nuvra::system::Clock>::getInstance().getTicks();
    unsigned int elapsed = now >= previous ? now - previous : 0xFFFFFFFF - previous + now;
    previous = now;
    return elapsed;
}

void Server::registerProcess() {
    if (!isOptionSet("no-dedicated")) {
        return;
    }
    if (!Singleton<shared::core::ProcessControl>::getInstance().addServer(getCurrentProcessID())) {
        NUVRA_LOG("Maximum number of servers running.");
        state = QUITTING;
    }
}

void Server::communicateClient() {
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    // Takes messages until the queue is empty. The sender is looked up anew for each one, so a
    // Join accepted here already counts for the messages behind it in the same pass.
    while (NetworkMessage message = tcpServer.receiveMessage(EVERY_CONNECTION)) {
        if (needsPlayer(message.getType()) && findSender(message) == nullptr) {
            NUVRA_WARNING("Message from a connection that has not joined.");
        } else {
            dispatch(getClientMessageTable(), message);
        }
    }
}

void Server::communicateMasterServer() {
    TCPClient& tcpClient = Singleton<TCPClient>::getInstance();
    while (NetworkMessage message = tcpClient.receiveMessage(MASTER_SERVER)) {
        dispatch(getMasterServerMessageTable(), message);
    }
}

void Server::dispatch(const MessageTable& table, NetworkMessage& message) {
    auto entry = table.find(message.getType());
    if (entry != table.end()) {
        (this->*entry->second)(message);
    }
}

void Server::awaitListening() {
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    // One message is taken in each pass; until one of the two answers comes, the state stays
    // STARTING and the next pass looks again.
    NetworkMessage message = tcpServer.receiveMessage(EVERY_CONNECTION);
    if (message == MessageType::ServerFailed) {
        NUVRA_LOG("Could not initialize server.");
        state = QUITTING;
    } else if (message == MessageType::ServerStarted) {
        // Read back from the TCP server, since with port 0 the system chooses the number and it is
        // known only now.
        port = tcpServer.getLocalPort();
        enterLobby();
    }
}

void Server::enterLobby() {
    if (isOptionSet("loopback-only")) {
        registerProcess();
    } else {
        connectMasterServer();
    }
    NUVRA_LOG("Complete.");
    NUVRA_LOG("Lobby entered.");
    // registerProcess sets QUITTING when no server slot is free, and RUNNING must not overwrite
    // that.
    if (state != QUITTING) {
        state = RUNNING;
    }
}

void Server::connectMasterServer() {
    TCPClient& tcpClient = Singleton<TCPClient>::getInstance();
    // A live connection restarts the timer and lists the game, an attempt under way is left alone,
    // and otherwise a new attempt begins. The log-in flag is cleared first, because a log-in
    // counts only for the connection that made it.
    if (tcpClient.isConnected(MASTER_SERVER)) {
        masterServerTimer.reset();
        sendGameListing();
    } else if (!tcpClient.isConnecting(MASTER_SERVER)) {
        masterServerLoggedIn = false;
        tcpClient.connect(Singleton<shared::core::CommunicationEndpoint>::getInstance().getAddress(),
                          shared::core::CommunicationEndpoint::PORT, MASTER_SERVER);
    }
}

// Returns true when the server is ending and the caller must drop the rest of the pass. Turn 0
// means the lobby; from turn 1 on the game goes on and the check is repeated in each pass.
bool Server::checkVersion() {
    // An outdated server finishes a running game and ends in the lobby.
    if (!Singleton<shared::core::Version>::getInstance().isOutdated() ||
        Singleton<shared::world::World>::getInstance().getTurn() != 0) {
        return false;
    }
    NUVRA_LOG(Singleton<nuvra::core::StringManager>::getInstance().get("lOutdatedVersion"));
    Singleton<TCPServer>::getInstance().sendMessage(MessageType::OutdatedVersion, nuvra::core::Packet(),
                                                    EVERY_CONNECTION);
    state = QUITTING;
    return true;
}

void Server::updateReconnectionTimers(unsigned int elapsed) {
    for (unsigned int playerID = 0; playerID < reconnectionTimers.size(); ++playerID) {
        reconnectionTimers[playerID].update(elapsed);
        if (reconnectionTimers[playerID].isExpired()) {
            // With false the player is removed for good; true would report a lost connection, for
            // which a player can be held.
            disconnectPlayer(playerID, false);
        }
    }
}

void Server::updateHostTimer(unsigned int elapsed) {
    hostTimer.update(elapsed);
    if (hostTimer.isExpired()) {
        state = QUITTING;
    }
}

}  // namespace veltrane::server::core
