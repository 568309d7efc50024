/*
 * Listens on the loopback address and turns each accepted socket into a connection of the
 * communicator it derives from. One accept is outstanding at a time: its handler puts the
 * connection into the table, starts it and asks for the next. The handler runs on the network
 * thread and shares the table with the base class under the mutex.
 */
#include "MasterServer/ConnectionAcceptor.h"

#include <algorithm>
#include <boost/asio/error.hpp>

#include "Nuvra/Core/Logger.h"

namespace veltrane::master {

namespace {

using Lock = boost::lock_guard<boost::recursive_mutex>;
using boost::asio::ip::tcp;

}  // namespace

ConnectionAcceptor::ConnectionAcceptor(unsigned short port) : acceptor(ioService) {
    tcp::endpoint endpoint(boost::asio::ip::address_v4::loopback(), port);
    acceptor.open(endpoint.protocol());
    // Must be set before bind() to have an effect on it.
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    Lock lock(mutex);
    // The first accept is queued before the thread starts, since an I/O service without work
    // returns from its run at once.
    acceptNext();
    startNetworkThread();
}

ConnectionAcceptor::~ConnectionAcceptor() {
    {
        // The lock ends before quit(), because the aborted accept's handler takes the same mutex.
        // That handler leaves pendingConnection alone, so it is deleted here.
        Lock lock(mutex);
        boost::system::error_code ignored;
        acceptor.close(ignored);
    }
    quit();
    delete pendingConnection;
}

// Asks the socket, so a port given as 0 comes back as the one the system picked.
unsigned short ConnectionAcceptor::getPort() const { return acceptor.local_endpoint().port(); }

void ConnectionAcceptor::networkThreadMain() { runIOService(); }

void ConnectionAcceptor::acceptNext() {
    pendingConnection = new Connection(ioService, 0);
    acceptor.async_accept(pendingConnection->socket,
                          [this](const boost::system::error_code& error) { handleAccept(error); });
}

void ConnectionAcceptor::handleAccept(const boost::system::error_code& error) {
    Lock lock(mutex);
    // A handler that was already queued when the acceptor closed carries no abort error, hence the
    // second test.
    if (error == boost::asio::error::operation_aborted || !acceptor.is_open()) {
        return;
    }
    if (error) {
        NUVRA_WARNING(error.message());
        delete pendingConnection;
    } else {
        auto freeSlot = std::find(connections.begin(), connections.end(), nullptr);
        // The index is taken before push_back(), which can invalidate the iterator. With slots {A,
        // null, C} it is 1; with {A, B} it is 2 and the table grows.
        unsigned int slot = static_cast<unsigned int>(freeSlot - connections.begin());
        if (freeSlot == connections.end()) {
            connections.push_back(nullptr);
        }
        // The table takes over the pointer here, and acceptNext() then overwrites
        // pendingConnection.
        Connection* connection = pendingConnection;
        connection->setID(slot);
        connections[slot] = connection;
        // Kept, so that the peer's address can be told after it has gone.
        connection->rememberPeer();
        boost::system::error_code optionError;
        connection->socket.set_option(tcp::no_delay(true), optionError);
        startConnection(connection);
    }
    acceptNext();
}

}  // namespace veltrane::master
