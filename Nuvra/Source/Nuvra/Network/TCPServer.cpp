/*
 * Runs a listening socket whose accepts complete on the network thread while other threads call
 * the public methods, all under one recursive mutex. One unslotted connection at a time waits in
 * pendingConnection: startAccept offers its socket, and handleAccept moves it into the lowest
 * empty slot and offers a fresh one while a slot remains empty. When the table is full the chain
 * stops, so the methods that may empty a slot call the communicator first and resumeAccepting
 * afterwards. Start and failure reach the owner as queued messages rather than as exceptions.
 */
#include "Nuvra/Network/TCPServer.h"

#include <algorithm>
#include <memory>

#include "Nuvra/Core/ExceptionManager.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Network/MessageType.h"

namespace nuvra::network {

namespace {

using Lock = boost::lock_guard<boost::recursive_mutex>;
using boost::asio::ip::tcp;

// Above this many slots a listing per accept would flood the log.
constexpr std::size_t LISTED_SLOTS = 99;

}  // namespace

TCPServer::TCPServer() : acceptor(ioService) {}

TCPServer::~TCPServer() { quit(); }

// The previous run is shut down before the mutex is taken, because quit must not wait for the
// network thread while this thread holds the lock. If no thread can be created, the caller learns
// of it from a queued ServerFailed message and not from an exception.
void TCPServer::init(unsigned short port, unsigned int connectionCount, bool loopbackOnly) {
    quit();
    Lock lock(mutex);
    this->port = port;
    this->loopbackOnly = loopbackOnly;
    connections.resize(connectionCount, nullptr);
    try {
        startNetworkThread();
    } catch (const boost::thread_resource_error& failure) {
        NUVRA_WARNING(failure.what());
        post(MessageType::ServerFailed, ANY_CONNECTION);
    }
}

// Works in two passes around the communicator's quit, which runs unlocked because the network
// thread's handlers need the same mutex. Clearing pendingConnection in the first pass makes a late
// handleAccept return before it touches the socket. The second pass deals with an accept begun in
// between.
void TCPServer::quit() {
    // Deleted only once the stopped I/O service has run the completions that
    // still refer to its socket.
    std::unique_ptr<Connection> abandoned;
    {
        Lock lock(mutex);
        boost::system::error_code error;
        if (acceptor.is_open()) {
            acceptor.close(error);
            if (error) {
                NUVRA_WARNING(error.message());
            }
        }
        if (pendingConnection != nullptr) {
            if (pendingConnection->socket.is_open()) {
                pendingConnection->socket.shutdown(tcp::socket::shutdown_both, error);
                if (error) {
                    NUVRA_WARNING(error.message());
                }
                pendingConnection->socket.close(error);
                if (error) {
                    NUVRA_WARNING(error.message());
                }
            }
            abandoned.reset(pendingConnection);
            pendingConnection = nullptr;
        }
    }
    TCPCommunicator::quit();
    // A network thread that had only just started may have begun to listen
    // and accept after the listener was closed above; its accept is aborted
    // here, and its connection freed once that completion has run.
    Lock lock(mutex);
    if (acceptor.is_open()) {
        boost::system::error_code ignored;
        acceptor.close(ignored);
        // A stopped I/O service runs no handlers until it is restarted. The poll then delivers the
        // aborted accept on this thread, where handleAccept can lock again only because the mutex
        // is recursive.
        ioService.restart();
        ioService.poll();
    }
    // Frees the connection kept from the first pass and takes over the one found now, which is
    // deleted when the function returns.
    abandoned.reset(pendingConnection);
    pendingConnection = nullptr;
}

void TCPServer::disconnect(int connectionID) {
    Lock lock(mutex);
    TCPCommunicator::disconnect(connectionID);
    resumeAccepting();
    logSlots("TCPServer disconnect.");
}

void TCPServer::disconnectAfterWrites(unsigned int connectionID) {
    Lock lock(mutex);
    TCPCommunicator::disconnectAfterWrites(connectionID);
    resumeAccepting();
    logSlots("TCPServer disconnect.");
}

NetworkMessage TCPServer::receiveMessage(unsigned int senderID) {
    Lock lock(mutex);
    NetworkMessage message = TCPCommunicator::receiveMessage(senderID);
    resumeAccepting();
    return message;
}

void TCPServer::changeConnectionID(unsigned int oldID, unsigned int newID) {
    Lock lock(mutex);
    TCPCommunicator::changeConnectionID(oldID, newID);
    resumeAccepting();
}

// With port 0 given to init the system picks the port, and this is how to learn which one.
unsigned short TCPServer::getLocalPort() {
    Lock lock(mutex);
    return acceptor.local_endpoint().port();
}

std::string TCPServer::getLocalAddress() {
    Lock lock(mutex);
    return acceptor.local_endpoint().address().to_string();
}

void TCPServer::post(unsigned short type, unsigned int senderID) {
    Lock lock(mutex);
    receivedMessages.add(NetworkMessage(type, core::Packet(), ANY_CONNECTION, senderID));
}

void TCPServer::networkThreadMain() {
    try {
        {
            // The lock covers opening, binding and listening as one step, so no other thread sees
            // a half-prepared listener. It ends before run, which would otherwise keep every other
            // method blocked while the service works.
            Lock lock(mutex);
            if (!acceptor.is_open()) {
                acceptor.open(tcp::v4());
            }
            // Has to be set before bind to have an effect; it allows binding again while old
            // connections on the port are still winding down.
            acceptor.set_option(tcp::acceptor::reuse_address(true));
            auto address =
                loopbackOnly ? boost::asio::ip::address_v4::loopback() : boost::asio::ip::address_v4::any();
            acceptor.bind(tcp::endpoint(address, port));
            // With no slots the port is bound but nothing listens on it, and ServerStarted is
            // queued all the same.
            if (!connections.empty()) {
                acceptor.listen(boost::asio::socket_base::max_listen_connections);
                startAccept();
            }
            post(MessageType::ServerStarted, ANY_CONNECTION);
        }
        ioService.run();
    } catch (const boost::system::system_error& failure) {
        Lock lock(mutex);
        NUVRA_WARNING(failure.what());
        // Closed first: listening on a socket that never bound would take a
        // port of the system's choice.
        boost::system::error_code ignored;
        acceptor.close(ignored);
        // With the acceptor closed, the resumeAccepting inside this call returns at once instead
        // of listening again.
        disconnect(-1);
        post(MessageType::ServerFailed, ANY_CONNECTION);
    } catch (const std::exception& exception) {
        core::ExceptionManager::getInstance().handle(exception);
    }
}

void TCPServer::handleAccept(const boost::system::error_code& error) {
    Lock lock(mutex);
    // Gone after quit; an aborted accept belongs to a closing listener.
    if (pendingConnection == nullptr || error == boost::asio::error::operation_aborted) {
        return;
    }
    Connection* connection = pendingConnection;
    if (error) {
        acceptAgain();
        return;
    }
    boost::system::error_code setupError;
    tcp::endpoint remote = connection->socket.remote_endpoint(setupError);
    if (!setupError) {
        connection->socket.set_option(tcp::no_delay(true), setupError);
    }
    if (setupError) {
        // A peer that reset at once; the slot goes to the next one.
        NUVRA_WARNING(setupError.message());
        acceptAgain();
        return;
    }
    // The index of the lowest empty slot: with slots taken, empty, taken it is 1. A full table
    // would give the table's size, which is no valid index, so accepting may go on only while a
    // slot is empty.
    auto slot = static_cast<unsigned int>(std::find(connections.begin(), connections.end(), nullptr) -
                                          connections.begin());
    connections[slot] = connection;
    // The table holds the connection from here on. Without this reset startAccept would offer the
    // same socket again, and quit would delete a connection that is in use.
    pendingConnection = nullptr;
    logSlots("TCPServer accept: " + remote.address().to_string());
    connection->setID(slot);
    startConnection(connection);
    if (hasEmptySlot()) {
        startAccept();
    }
}

// Call with the mutex held. If listening fails, no accept is pending, and the next disconnect,
// received message or change of identifier tries again.
void TCPServer::resumeAccepting() {
    if (!acceptor.is_open() || pendingConnection != nullptr || !hasEmptySlot()) {
        return;
    }
    boost::system::error_code error;
    acceptor.listen(boost::asio::socket_base::max_listen_connections, error);
    if (error) {
        NUVRA_WARNING(error.message());
        return;
    }
    startAccept();
}

// Reuses a pending connection left by acceptAgain and creates one otherwise. The completion
// handler keeps a bare pointer to the server, so the server must outlive it; quit sees to that.
void TCPServer::startAccept() {
    if (pendingConnection == nullptr) {
        pendingConnection = new Connection(ioService, 0);
    }
    acceptor.async_accept(pendingConnection->socket,
                          [this](const boost::system::error_code& error) { handleAccept(error); });
}

void TCPServer::logSlots(const std::string& heading) {
    // A table of 99 slots is still listed, one of 100 is not.
    if (connections.size() > LISTED_SLOTS) {
        return;
    }
    NUVRA_DEBUG(heading);
    for (unsigned int slot = 0; slot < connections.size(); ++slot) {
        NUVRA_DEBUG("TCPServer connection slot " + core::toString(slot) +
                    (connections[slot] != nullptr ? ": taken." : ": empty."));
    }
}

bool TCPServer::hasEmptySlot() const {
    return std::find(connections.begin(), connections.end(), nullptr) != connections.end();
}

// The socket must be closed first, since an accept into an open socket fails.
void TCPServer::acceptAgain() {
    boost::system::error_code ignored;
    pendingConnection->socket.close(ignored);
    startAccept();
}

}  // namespace nuvra::network
