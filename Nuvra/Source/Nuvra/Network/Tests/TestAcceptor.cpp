/*
 * Accepts loopback connections into slots chosen by the test and gives access to the
 * communicator's protected state. acceptInto prepares a connection and starts an asynchronous
 * accept; handleAccept completes it on the network thread, moves it into the connection table and
 * starts it. Test calls and the handler share that state under the communicator's recursive mutex.
 */
#include "TestAcceptor.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Nuvra/Network/MessageType.h"
#include "Polling.h"

namespace nuvra::network::test {

namespace {

using Lock = boost::lock_guard<boost::recursive_mutex>;
using boost::asio::ip::tcp;

}  // namespace

// Port 0 lets the system choose. The real port and the ping times are stored before the network
// thread starts.
TestAcceptor::TestAcceptor(std::chrono::milliseconds pingInterval, std::chrono::milliseconds pingTimeout)
    : acceptor(ioService, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0)) {
    port = acceptor.local_endpoint().port();
    setPingTimes(pingInterval, pingTimeout);
    Lock lock(mutex);
    startNetworkThread();
}

// Closing the acceptor cancels an outstanding accept, whose handler then sees an error. The lock
// ends before quit because that handler needs the same mutex, and quit runs here, while the
// members the handler uses still exist.
TestAcceptor::~TestAcceptor() {
    {
        Lock lock(mutex);
        boost::system::error_code ignored;
        acceptor.close(ignored);
    }
    quit();
    pending.reset();
}

void TestAcceptor::acceptInto(unsigned int slot) {
    Lock lock(mutex);
    // The accept keeps a reference to this socket, so pending must stay in place until the handler
    // has run. Call this again only after the earlier accept has ended.
    pending = std::make_unique<Connection>(ioService, slot);
    acceptor.async_accept(
        pending->socket, [this, slot](const boost::system::error_code& error) { handleAccept(error, slot); });
}

void TestAcceptor::reserveSlot(unsigned int slot) {
    Lock lock(mutex);
    place(slot, new Connection(ioService, slot));
}

void TestAcceptor::queueNotice(unsigned short type) {
    Lock lock(mutex);
    receivedMessages.add(NetworkMessage(type, core::Packet(), ANY_CONNECTION, ANY_CONNECTION));
}

void TestAcceptor::setSendBufferSize(int size) {
    Lock lock(mutex);
    sendBufferSize = size;
}

bool TestAcceptor::hasConnection(unsigned int slot) {
    Lock lock(mutex);
    // A slot past the end of the table counts as empty.
    return slot < connections.size() && connections[slot] != nullptr;
}

std::size_t TestAcceptor::countQueued(std::optional<unsigned short> type) {
    Lock lock(mutex);
    std::vector<unsigned short> types = receivedMessages.getTypes();
    return std::count_if(types.begin(), types.end(),
                         [&](unsigned short queued) { return !type || queued == *type; });
}

unsigned int TestAcceptor::getPendingWrites() {
    Lock lock(mutex);
    return pendingWrites;
}

void TestAcceptor::networkThreadMain() { runIOService(); }

void TestAcceptor::handleAccept(const boost::system::error_code& error, unsigned int slot) {
    Lock lock(mutex);
    // A closed acceptor also ends up here, with the accept cancelled.
    if (error || pending == nullptr) {
        pending.reset();
        return;
    }
    // Ownership passes from pending to the connection table.
    Connection* connection = pending.release();
    place(slot, connection);
    // Turns off Nagle's algorithm, so small frames are sent without waiting for more data.
    connection->socket.set_option(tcp::no_delay(true));
    if (sendBufferSize > 0) {
        connection->socket.set_option(boost::asio::socket_base::send_buffer_size(sendBufferSize));
    }
    // Comes last, so the connection is in its slot and has its options before any traffic starts.
    startConnection(connection);
}

void TestAcceptor::place(unsigned int slot, Connection* connection) {
    if (slot >= connections.size()) {
        // Slot 2 in an empty table gives three entries, with 0 and 1 null.
        connections.resize(slot + 1, nullptr);
    }
    if (connections[slot] != nullptr) {
        throw std::logic_error("slot " + std::to_string(slot) + " is taken");
    }
    connections[slot] = connection;
}

std::unique_ptr<RawPeer> connectPeer(TestAcceptor& acceptor, unsigned int slot, int receiveBufferSize) {
    acceptor.acceptInto(slot);
    auto peer = std::make_unique<RawPeer>(acceptor.getPort(), receiveBufferSize);
    // Takes the Connected message off the queue, so a test's own reads start after it.
    std::optional<NetworkMessage> connected = waitForMessage(acceptor, slot);
    if (!connected || *connected != MessageType::Connected) {
        throw std::runtime_error("no Connected message for slot " + std::to_string(slot));
    }
    return peer;
}

}  // namespace nuvra::network::test
