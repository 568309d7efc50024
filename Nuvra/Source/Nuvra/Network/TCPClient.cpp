/*
 * Opens outgoing connections and follows each attempt to its outcome. connect fills the slot and
 * queues a lookup; handleResolve passes the addresses to connectToNext, and handleConnect either
 * starts the connection or goes back to connectToNext until no address is left, when
 * ConnectionLost is queued. The completions share the connection table with callers under a
 * recursive mutex, so that reconnect can call connect, and connect can call disconnect, with the
 * lock already held.
 */
#include "Nuvra/Network/TCPClient.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Network/MessageType.h"

namespace nuvra::network {

namespace {

using Lock = boost::lock_guard<boost::recursive_mutex>;
using boost::asio::ip::tcp;

}  // namespace

TCPClient::TCPClient() : resolver(ioService) { connections.resize(INITIAL_SLOTS, nullptr); }

// The network thread is joined here, while resolver and the base class's members, which its
// completions use, still exist.
TCPClient::~TCPClient() { quit(); }

void TCPClient::connect(const std::string& host, unsigned short port, unsigned int connectionID) {
    Lock lock(mutex);
    disconnect(static_cast<int>(connectionID));
    if (connectionID >= connections.size()) {
        connections.resize(connectionID + 1, nullptr);
    }
    // The table holds the connection from here on; disconnect takes it out and has it deleted.
    auto* connection = new Connection(ioService, connectionID);
    connections[connectionID] = connection;
    connection->host = host;
    connection->port = port;
    if (host.empty()) {
        // The platform would take no host name for this machine and log in to
        // whatever listens here.
        NUVRA_WARNING("Empty host name.");
        queueConnectionLost(connection);
    } else {
        resolver.async_resolve(
            tcp::v4(), host, core::toString(port),
            bindToConnection(connection, [this, connectionID](Connection* connection,
                                                              const boost::system::error_code& error,
                                                              const tcp::resolver::results_type& results) {
                handleResolve(error, results.begin(), connectionID, connection);
            }));
    }
    // A running thread serves later connects as well. On the first one, the lookup is queued
    // before the thread that runs it starts.
    if (networkThread.joinable()) {
        return;
    }
    try {
        startNetworkThread();
    } catch (const boost::thread_resource_error& failure) {
        NUVRA_WARNING(failure.what());
        disconnect(-1);
        // Added after disconnect(-1), which empties the queue, and with add rather than addLast,
        // as no connection is left to remove once the message is taken.
        receivedMessages.add(
            NetworkMessage(MessageType::ConnectionLost, core::Packet(), ANY_CONNECTION, connectionID));
    }
}

bool TCPClient::isConnecting(unsigned int connectionID) {
    Lock lock(mutex);
    return connectionID < connections.size() && connections[connectionID] != nullptr &&
           !connections[connectionID]->connected;
}

bool TCPClient::isConnected(unsigned int connectionID) {
    Lock lock(mutex);
    return connectionID < connections.size() && connections[connectionID] != nullptr &&
           connections[connectionID]->connected;
}

void TCPClient::reconnect(int connectionID) {
    Lock lock(mutex);
    auto reconnectSlot = [this](unsigned int slot) {
        boost::system::error_code ignored;
        // Host and port are copied out first, because connect deletes the connection they are read
        // from.
        std::string host = connections[slot]->getHost(ignored);
        unsigned short port = connections[slot]->getPort(ignored);
        connect(host, port, slot);
    };
    if (connectionID == -1) {
        for (unsigned int slot = 0; slot < connections.size(); ++slot) {
            if (connections[slot] != nullptr) {
                reconnectSlot(slot);
            }
        }
    } else if (connectionID >= 0 && static_cast<unsigned int>(connectionID) < connections.size() &&
               connections[connectionID] != nullptr) {
        reconnectSlot(static_cast<unsigned int>(connectionID));
    }
}

void TCPClient::networkThreadMain() { runIOService(); }

void TCPClient::handleResolve(const boost::system::error_code& error, tcp::resolver::iterator endpoints,
                              unsigned int slot, Connection* connection) {
    Lock lock(mutex);
    if (!isCurrent(slot, connection)) {
        return;
    }
    if (error) {
        NUVRA_WARNING(error.message());
        queueConnectionLost(connection);
        return;
    }
    // A default-constructed iterator marks the end of the addresses.
    if (endpoints == tcp::resolver::iterator()) {
        queueConnectionLost(connection);
        return;
    }
    connectToNext(endpoints, slot, connection);
}

void TCPClient::handleConnect(const boost::system::error_code& error, tcp::resolver::iterator endpoints,
                              unsigned int slot, Connection* connection) {
    Lock lock(mutex);
    if (!isCurrent(slot, connection)) {
        return;
    }
    if (!error) {
        // A peer that resets right away makes this fail; its read reports it.
        boost::system::error_code optionError;
        connection->socket.set_option(tcp::no_delay(true), optionError);
        if (optionError) {
            NUVRA_WARNING(optionError.message());
        }
        startConnection(connection);
        return;
    }
    // endpoints is already past the address that failed: with two addresses, the first failure
    // finds it at the second and tries that, and the second failure finds it at the end and gives
    // up.
    if (endpoints == tcp::resolver::iterator()) {
        queueConnectionLost(connection);
        return;
    }
    // A socket whose connect failed is not connected, so it is only closed.
    boost::system::error_code closeError;
    connection->socket.close(closeError);
    if (closeError) {
        NUVRA_WARNING(closeError.message());
    }
    // async_connect opens the closed socket again, for the protocol of the next address.
    connectToNext(endpoints, slot, connection);
}

bool TCPClient::isCurrent(unsigned int slot, Connection* connection) {
    // The slot alone is not enough: after a second connect under the same identifier it holds
    // another connection, which must not get the first one's outcome. The null test comes first,
    // as a null connection would match an empty slot.
    return connection != nullptr && slot < connections.size() && connections[slot] == connection;
}

void TCPClient::connectToNext(tcp::resolver::iterator endpoints, unsigned int slot, Connection* connection) {
    // Both callers have checked that endpoints is not at the end. It is advanced before the lambda
    // copies it, so that handleConnect receives the address to try next.
    tcp::endpoint address = *endpoints;
    ++endpoints;
    connection->socket.async_connect(
        address,
        bindToConnection(connection, [this, endpoints, slot](Connection* connection,
                                                             const boost::system::error_code& error) {
            handleConnect(error, endpoints, slot, connection);
        }));
}

}  // namespace nuvra::network
