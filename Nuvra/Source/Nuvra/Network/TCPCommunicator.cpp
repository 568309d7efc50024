#include "Nuvra/Network/TCPCommunicator.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <cstring>
#include <optional>

#include "Nuvra/Core/ExceptionManager.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Network/MessageType.h"

namespace nuvra::network {

namespace {

using Lock = boost::lock_guard<boost::recursive_mutex>;

bool isTransportNotice(unsigned short type) {
    return type >= MessageType::Connected && type <= MessageType::ServerStarted;
}

}  // namespace

TCPCommunicator::TCPCommunicator() : pingTimer(ioService) {
    // Requested first so the logger outlives the TCP client and server: their
    // destructors close connections and may still log a warning.
    core::Singleton<core::Logger>::getInstance();
}

TCPCommunicator::~TCPCommunicator() {}

void TCPCommunicator::sendMessage(unsigned short type, const core::Packet& data, unsigned int connectionID) {
    WriteBuffer frame(type, data);
    if (frame.getData().empty()) {
        return;
    }
    // The frame goes behind each target's unsent bytes at once, and a write
    // starts where none is running: it waits in no queue of its own for a
    // turn of the network thread, which may not run at all.
    Lock lock(mutex);
    for (Connection* connection : findTargets(connectionID)) {
        enqueue(connection, frame.getData());
    }
}

void TCPCommunicator::sendMessage(const NetworkMessage& message) {
    sendMessage(message.getType(), message, message.getReceiverID());
}

void TCPCommunicator::sendMessage(unsigned short type, const core::Packet& data, const std::string& host,
                                  unsigned short port) {
    Lock lock(mutex);
    unsigned int connectionID = findConnection(host, port);
    if (connectionID == ANY_CONNECTION) {
        NUVRA_WARNING("Not connected to \"" + host + ":" + core::toString(port) + "\".");
        return;
    }
    sendMessage(type, data, connectionID);
}

NetworkMessage TCPCommunicator::receiveMessage(unsigned int senderID) {
    // Polling loops ask far more often than messages come, and must not hold
    // up the network thread while they find nothing.
    if (receivedMessages.isEmpty()) {
        return NetworkMessage(0, core::Packet(), ANY_CONNECTION, ANY_CONNECTION);
    }
    // Taken without the communicator's lock, which the network thread holds
    // while it handles each read: waiting for it, or making it wait, costs
    // either thread a wake-up, and loses the processor on a busy machine.
    // Only a lost connection's last message and a paused one's reading need it.
    std::optional<ReceivedMessages::Entry> taken = receivedMessages.take(senderID);
    if (!taken) {
        return NetworkMessage(0, core::Packet(), ANY_CONNECTION, ANY_CONNECTION);
    }
    if (taken->last || taken->resumable) {
        Lock lock(mutex);
        if (taken->last) {
            disconnectLost(taken->senderID);
        }
        if (taken->resumable) {
            resumeReading(taken->senderID);
        }
    }
    return taken->makeMessage();
}

void TCPCommunicator::disconnectLost(unsigned int senderID) {
    if (autoDisconnect && closingConnections.count(senderID) > 0) {
        disconnect(static_cast<int>(senderID));
    }
}

void TCPCommunicator::resumeReading(unsigned int senderID) {
    Connection* connection = findInTable(senderID);
    if (connection == nullptr || !connection->readPaused || !connection->connected) {
        return;
    }
    connection->readPaused = false;
    receivedMessages.resume(senderID);
    // Reads start on the network thread.
    boost::asio::post(ioService, bindToConnection(connection, [this](Connection* connection) {
                          if (connection != nullptr) {
                              ++connection->pendingCompletions;
                              readMore(connection->getID(), connection);
                          }
                      }));
}

void TCPCommunicator::disconnect(int connectionID) {
    Lock lock(mutex);
    if (connectionID < -1 ||
        (connectionID >= 0 && static_cast<unsigned int>(connectionID) >= connections.size())) {
        return;
    }
    unsigned int slot = static_cast<unsigned int>(connectionID);
    if (connectionID != -1 && connections[slot] == nullptr) {
        return;
    }
    if (connectionID == -1 || !isAnyOtherSlotTaken(slot)) {
        cleanup();
        if (connectionID == -1) {
            while (!drainingConnections.empty()) {
                closeDrained(drainingConnections.back());
            }
        }
        signalIfNoWrites();
        return;
    }
    closeSocket(slot, connections[slot]);
    deleteConnection(connections[slot]);
    connections[slot] = nullptr;
    receivedMessages.remove(slot);
    closingConnections.erase(slot);
    signalIfNoWrites();
}

void TCPCommunicator::disconnectAfterWrites(unsigned int connectionID) {
    Lock lock(mutex);
    Connection* connection = findInTable(connectionID);
    if (connection == nullptr || !connection->connected) {
        disconnect(static_cast<int>(connectionID));
        return;
    }
    // Everything sent to it before is among its unsent bytes already.
    connections[connectionID] = nullptr;
    receivedMessages.remove(connectionID);
    closingConnections.erase(connectionID);
    connection->draining = true;
    drainingConnections.push_back(connection);
    boost::asio::post(ioService, bindToConnection(connection, [this](Connection* connection) {
                          if (connection != nullptr) {
                              drain(connection);
                          }
                      }));
}

void TCPCommunicator::changeConnectionID(unsigned int oldID, unsigned int newID) {
    Lock lock(mutex);
    if (oldID >= connections.size() || newID >= connections.size()) {
        NUVRA_WARNING("Invalid connection ID.");
        return;
    }
    if (oldID == newID) {
        return;
    }
    disconnect(static_cast<int>(newID));
    Connection* connection = connections[oldID];
    connections[oldID] = nullptr;
    connections[newID] = connection;
    if (connection != nullptr) {
        connection->setID(newID);
    }
    receivedMessages.changeSender(oldID, newID);
    // The mark travels with the connection; left behind it would spare
    // whatever takes the old identifier next its shutdown.
    if (closingConnections.erase(oldID) > 0) {
        closingConnections.insert(newID);
    }
}

void TCPCommunicator::flush() {
    boost::unique_lock<boost::recursive_mutex> lock(mutex);
    writesFinished.wait_for(lock, boost::chrono::milliseconds(pingTimeout.count()),
                            [this] { return pendingWrites == 0; });
}

unsigned short TCPCommunicator::getRemotePort(unsigned int connectionID) {
    Lock lock(mutex);
    Connection* connection = findInTable(connectionID);
    if (connection == nullptr) {
        NUVRA_WARNING("Invalid connection ID.");
        return 0;
    }
    boost::system::error_code error;
    unsigned short port = connection->getPort(error);
    if (error) {
        NUVRA_WARNING(error.message());
    }
    return port;
}

unsigned short TCPCommunicator::getLocalPort(unsigned int connectionID) {
    Lock lock(mutex);
    Connection* connection = findInTable(connectionID);
    if (connection == nullptr) {
        NUVRA_WARNING("Invalid connection ID.");
        return 0;
    }
    boost::system::error_code error;
    boost::asio::ip::tcp::endpoint local = connection->socket.local_endpoint(error);
    if (error) {
        NUVRA_WARNING(error.message());
        return 0;
    }
    return local.port();
}

std::string TCPCommunicator::getRemoteHost(unsigned int connectionID) {
    Lock lock(mutex);
    Connection* connection = findInTable(connectionID);
    if (connection == nullptr) {
        NUVRA_WARNING("Invalid connection ID.");
        return "";
    }
    boost::system::error_code error;
    std::string host = connection->getHost(error);
    if (error) {
        NUVRA_WARNING(error.message());
    }
    return host;
}

void TCPCommunicator::quit() {
    {
        Lock lock(mutex);
        try {
            pingTimer.cancel();
        } catch (const boost::system::system_error& failure) {
            NUVRA_WARNING(failure.what());
        }
        disconnect(-1);
        work.reset();
    }
    ioService.stop();
    if (networkThread.joinable()) {
        networkThread.join();
    }
    // Closing the sockets aborted their writes; the completions that the
    // stopped thread left behind still have to release their buffers.
    ioService.restart();
    ioService.poll();
}

void TCPCommunicator::setAutoDisconnect(bool value) { autoDisconnect = value; }

bool TCPCommunicator::getAutoDisconnect() const { return autoDisconnect; }

bool TCPCommunicator::isAnyConnected() {
    Lock lock(mutex);
    return std::any_of(connections.begin(), connections.end(), [](const Connection* connection) {
        return connection != nullptr && connection->connected;
    });
}

void TCPCommunicator::queueConnectionLost(Connection* connection) {
    unsigned int connectionID = connection->getID();
    receivedMessages.addLast(
        NetworkMessage(MessageType::ConnectionLost, core::Packet(), ANY_CONNECTION, connectionID));
    closingConnections.insert(connectionID);
    connection->connected = false;
}

void TCPCommunicator::handleRead(const boost::system::error_code& error, unsigned int slot,
                                 Connection* connection) {
    Lock lock(mutex);
    ReceivedMessages::Frames none;
    if (handleFrames(error, slot, connection, none)) {
        ++connection->pendingCompletions;
        readMore(slot, connection);
    }
}

bool TCPCommunicator::handleFrames(const boost::system::error_code& error, unsigned int& slot,
                                   Connection* connection, ReceivedMessages::Frames& frames) {
    // A connection removed here, by a disconnect or at the end, has its
    // outstanding read end aborted: there is nothing left to hand on.
    if (connection == nullptr) {
        return false;
    }
    if (!connection->draining) {
        slot = locate(slot, connection);
    }
    if (slot == ANY_CONNECTION) {
        NUVRA_DEBUG("Shouldn't happen.");
        return false;
    }
    if (connection->host.empty() || connection->port == 0) {
        connection->rememberPeer();
    }
    // A peer being let go is still read, so that nothing left unread turns
    // its close into a reset; what it says is dropped.
    if (!connection->draining) {
        dispatchAll(frames, connection);
    }
    if (error) {
        if (!connection->draining) {
            queueConnectionLost(connection);
        }
        return false;
    }
    return true;
}

void TCPCommunicator::handlePingDeadline(const boost::system::error_code& error) {
    if (error) {
        return;
    }
    Lock lock(mutex);
    sendMessage(MessageType::Ping, core::Packet(), ANY_CONNECTION);
    // A fixed rate: the time spent here does not shift the next ping.
    pingTimer.expires_at(pingTimer.expiry() + pingInterval);
    pingTimer.async_wait([this](const boost::system::error_code& error) { handlePingDeadline(error); });
}

void TCPCommunicator::handlePingTimeoutDeadline(const boost::system::error_code& error,
                                                Connection* connection) {
    if (error) {
        return;
    }
    Lock lock(mutex);
    // A pong that re-armed the deadline just as it expired cannot cancel the
    // completion any more; the expiry tells.
    if (connection == nullptr || !connection->connected ||
        connection->pingTimeoutDeadline.expiry() > std::chrono::steady_clock::now()) {
        return;
    }
    if (connection->draining) {
        closeDrained(connection);
        return;
    }
    try {
        connection->socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both);
    } catch (const boost::system::system_error& failure) {
        NUVRA_WARNING(failure.what());
    }
    queueConnectionLost(connection);
}

unsigned int TCPCommunicator::findConnection(const std::string& host, unsigned short port) {
    Lock lock(mutex);
    for (unsigned int slot = 0; slot < connections.size(); ++slot) {
        Connection* connection = connections[slot];
        if (connection == nullptr) {
            continue;
        }
        boost::system::error_code error;
        if (connection->getPort(error) == port && !error && connection->getHost(error) == host && !error) {
            return slot;
        }
    }
    return ANY_CONNECTION;
}

void TCPCommunicator::cleanup() {
    for (unsigned int slot = 0; slot < connections.size(); ++slot) {
        if (connections[slot] != nullptr) {
            closeSocket(slot, connections[slot]);
            deleteConnection(connections[slot]);
            connections[slot] = nullptr;
        }
    }
    receivedMessages.clear();
    closingConnections.clear();
}

unsigned int TCPCommunicator::findSlot(Connection* connection) {
    Lock lock(mutex);
    auto found = std::find(connections.begin(), connections.end(), connection);
    return found == connections.end() ? ANY_CONNECTION
                                      : static_cast<unsigned int>(found - connections.begin());
}

void TCPCommunicator::startConnection(Connection* connection) {
    connection->connected = true;
    armPingTimeoutDeadline(connection);
    handleRead(boost::system::error_code(), connection->getID(), connection);
    // Last: the message may be taken at once, without the lock, and whoever
    // takes it finds the peer's address remembered.
    receivedMessages.add(
        NetworkMessage(MessageType::Connected, core::Packet(), ANY_CONNECTION, connection->getID()));
}

void TCPCommunicator::startNetworkThread() {
    ioService.restart();
    armPingTimer();
    work = std::make_unique<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(
        ioService.get_executor());
    networkThread = boost::thread([this] { networkThreadMain(); });
}

void TCPCommunicator::runIOService() {
    try {
        ioService.run();
    } catch (const std::exception& exception) {
        core::ExceptionManager::getInstance().handle(exception);
    }
}

void TCPCommunicator::armPingTimeoutDeadline(Connection* connection) {
    connection->pingTimeoutDeadline.expires_after(pingTimeout);
    connection->pingTimeoutDeadline.async_wait(
        bindToConnection(connection, [this](Connection* connection, const boost::system::error_code& error) {
            handlePingTimeoutDeadline(error, connection);
        }));
}

void TCPCommunicator::setPingTimes(std::chrono::milliseconds interval, std::chrono::milliseconds timeout) {
    Lock lock(mutex);
    pingInterval = interval;
    pingTimeout = timeout;
}

std::vector<TCPCommunicator::Connection*> TCPCommunicator::findTargets(unsigned int connectionID) {
    std::vector<Connection*> targets;
    if (connectionID == ANY_CONNECTION) {
        std::copy_if(
            connections.begin(), connections.end(), std::back_inserter(targets),
            [](const Connection* connection) { return connection != nullptr && connection->connected; });
    } else if (Connection* connection = findInTable(connectionID);
               connection != nullptr && connection->connected) {
        targets.push_back(connection);
    }
    return targets;
}

TCPCommunicator::Connection* TCPCommunicator::findInTable(unsigned int connectionID) {
    return connectionID < connections.size() ? connections[connectionID] : nullptr;
}

unsigned int TCPCommunicator::locate(unsigned int slot, Connection* connection) {
    if (connection == nullptr) {
        return ANY_CONNECTION;
    }
    return findInTable(slot) == connection ? slot : findSlot(connection);
}

void TCPCommunicator::readMore(unsigned int slot, Connection* connection) {
    connection->socket.async_read_some(
        connection->reader.prepare(), [this, slot, connection, alive = connection->watch()](
                                          const boost::system::error_code& error, std::size_t count) mutable {
            // Only this thread touches the reader, and a connection outlives
            // its completions: the frames are taken apart before the lock.
            connection->reader.commit(count);
            ReceivedMessages::Frames frames = connection->reader.takeFrames();
            bool readOn = false;
            {
                Lock lock(mutex);
                readOn = handleFrames(error, slot, alive.expired() ? nullptr : connection, frames);
                if (readOn && !connection->draining &&
                    receivedMessages.pauseBeyond(connection->getID(), MAXIMUM_QUEUED_BYTES)) {
                    connection->readPaused = true;
                    readOn = false;
                }
                if (readOn) {
                    ++connection->pendingCompletions;
                }
                finishCompletion(connection);
            }
            // The next read starts without the lock: the socket often holds
            // more already, and the read takes it at once, which the main
            // thread must not wait for. The counted completion keeps the
            // connection and its socket open until then; only shutting the
            // socket down may meet the read on the main thread, which the
            // system allows.
            if (readOn) {
                readMore(slot, connection);
            }
        });
}

void TCPCommunicator::dispatchAll(ReceivedMessages::Frames& frames, Connection* connection) {
    std::size_t kept = 0;
    std::size_t pings = frames.pings;
    bool ponged = frames.pongs > 0;
    for (const auto& body : frames.bodies) {
        const char* first = frames.bytes.get() + body.first;
        // The type alone tells whether the frame is the transport's own.
        unsigned short type = NetworkMessage::readType(first, first + body.second);
        if (type == MessageType::Ping) {
            ++pings;
        } else if (type == MessageType::Pong) {
            ponged = true;
        } else if (isTransportNotice(type)) {
            // Only this side may report connections and servers; a peer's
            // copy would be taken for a local event.
            NUVRA_DEBUG("Dropped message of type " + core::toString(type) + " from connection " +
                        core::toString(connection->getID()) + ".");
        } else {
            frames.bodies[kept++] = body;
        }
    }
    frames.bodies.resize(kept);
    receivedMessages.addFrames(std::move(frames), connection->getID());
    // The keep-alive's frames of one read are dealt with at once, so that a
    // flood of them costs no work of its own per frame.
    if (ponged) {
        armPingTimeoutDeadline(connection);
    }
    answerPings(connection, pings);
}

void TCPCommunicator::answerPings(Connection* connection, std::size_t count) {
    static const std::string PONG = WriteBuffer(MessageType::Pong, core::Packet()).getData();
    if (count == 0 || !connection->connected) {
        return;
    }
    std::string pongs(count * PONG.size(), '\0');
    for (std::size_t offset = 0; offset < pongs.size(); offset += PONG.size()) {
        std::memcpy(pongs.data() + offset, PONG.data(), PONG.size());
    }
    enqueue(connection, pongs);
}

void TCPCommunicator::enqueue(Connection* connection, const std::string& frame) {
    if (connection->outgoing.size() + frame.size() > MAXIMUM_UNSENT_BYTES) {
        dropOverfullConnection(connection);
        return;
    }
    hold(connection, frame);
    if (connection->writing == 0) {
        startWrite(connection);
    }
}

void TCPCommunicator::hold(Connection* connection, const std::string& frame) {
    connection->outgoing.append(frame);
    if (!connection->pending) {
        connection->pending = true;
        ++pendingWrites;
    }
}

void TCPCommunicator::settle(Connection* connection) {
    if (connection->pending) {
        connection->pending = false;
        --pendingWrites;
        signalIfNoWrites();
    }
}

void TCPCommunicator::dropOverfullConnection(Connection* connection) {
    NUVRA_WARNING("Connection " + core::toString(connection->getID()) + " closed: more than " +
                  core::toString(MAXIMUM_UNSENT_BYTES) + " bytes unsent.");
    // The bytes being written go when the write fails on the shut-down socket.
    if (connection->writing == 0) {
        connection->outgoing.clear();
        settle(connection);
    }
    boost::system::error_code error;
    connection->socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, error);
    if (error) {
        NUVRA_WARNING(error.message());
    }
    queueConnectionLost(connection);
}

void TCPCommunicator::startWrite(Connection* connection) {
    std::vector<boost::asio::const_buffer> bytes = connection->outgoing.getFront();
    connection->writing = boost::asio::buffer_size(bytes);
    auto completion = bindToConnection(
        connection, [this](Connection* connection, const boost::system::error_code& error,
                           std::size_t written) { finishWrite(connection, error, written); });
    // The write starts once the lock is released: it sends what the socket
    // takes at once, which callers queueing messages must not wait for. The
    // counted completion keeps the connection and its socket open until
    // then; only shutting the socket down may meet the write on the main
    // thread, which the system allows. Frames added meanwhile go behind the
    // bytes it sends.
    boost::asio::post(ioService,
                      [connection, bytes = std::move(bytes), completion = std::move(completion)]() mutable {
                          boost::asio::async_write(connection->socket, bytes, std::move(completion));
                      });
}

void TCPCommunicator::finishWrite(Connection* connection, const boost::system::error_code& error,
                                  std::size_t written) {
    // A removed connection's bytes go with it. A failed write is not
    // reported: the read side reports a broken connection.
    if (connection == nullptr) {
        return;
    }
    connection->writing = 0;
    if (error) {
        connection->outgoing.clear();
    } else {
        connection->outgoing.consume(written);
    }
    if (connection->draining) {
        drain(connection);
    } else if (connection->outgoing.isEmpty()) {
        settle(connection);
    } else {
        startWrite(connection);
    }
}

void TCPCommunicator::drain(Connection* connection) {
    if (connection->writing != 0) {
        return;
    }
    if (connection->outgoing.isEmpty()) {
        closeDrained(connection);
    } else {
        startWrite(connection);
    }
}

void TCPCommunicator::closeDrained(Connection* connection) {
    drainingConnections.erase(std::find(drainingConnections.begin(), drainingConnections.end(), connection));
    closeSocket(ANY_CONNECTION, connection);
    deleteConnection(connection);
    signalIfNoWrites();
}

void TCPCommunicator::signalIfNoWrites() {
    if (pendingWrites == 0) {
        writesFinished.notify_all();
    }
}

void TCPCommunicator::armPingTimer() {
    pingTimer.expires_after(pingInterval);
    pingTimer.async_wait([this](const boost::system::error_code& error) { handlePingDeadline(error); });
}

void TCPCommunicator::closeSocket(unsigned int slot, Connection* connection) {
    if (!connection->socket.is_open()) {
        return;
    }
    // The peer learns of the end at once; the socket itself is closed when
    // the connection is deleted.
    if (closingConnections.count(slot) == 0) {
        boost::system::error_code error;
        connection->socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, error);
        if (error) {
            NUVRA_WARNING(error.message());
        }
    }
}

void TCPCommunicator::deleteConnection(Connection* connection) {
    // Nobody waits for what a removed connection had unsent; the bytes go
    // with the connection, after the write's aborted completion.
    settle(connection);
    connection->retire();
    if (connection->pendingCompletions == 0) {
        closeAndDelete(connection);
        return;
    }
    // The remaining steps of a read or write in progress run on the network
    // thread outside the mutex, so the socket is closed there, between them.
    retiredConnections.emplace_back(connection);
    ++connection->pendingCompletions;
    boost::asio::post(ioService, [this, connection] {
        Lock lock(mutex);
        closeSocketOf(connection);
        finishCompletion(connection);
    });
}

void TCPCommunicator::closeAndDelete(Connection* connection) {
    closeSocketOf(connection);
    delete connection;
}

void TCPCommunicator::closeSocketOf(Connection* connection) {
    boost::system::error_code error;
    connection->close(error);
    if (error) {
        NUVRA_WARNING(error.message());
    }
}

void TCPCommunicator::finishCompletion(Connection* connection) {
    if (--connection->pendingCompletions > 0 || !connection->isRetired()) {
        return;
    }
    retiredConnections.erase(std::find_if(
        retiredConnections.begin(), retiredConnections.end(),
        [connection](const std::unique_ptr<Connection>& retired) { return retired.get() == connection; }));
}

bool TCPCommunicator::isAnyOtherSlotTaken(unsigned int slot) const {
    for (unsigned int index = 0; index < connections.size(); ++index) {
        if (index != slot && connections[index] != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace nuvra::network
