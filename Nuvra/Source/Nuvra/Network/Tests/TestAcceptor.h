#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <memory>
#include <optional>

#include "Nuvra/Network/TCPCommunicator.h"
#include "RawPeer.h"

namespace nuvra::network::test {

// A communicator that accepts on 127.0.0.1 into the slots the test names,
// set up the way every communicator sets up its connections. Unless a test
// asks for keep-alive, pings are too far apart to show up.
class TestAcceptor : public TCPCommunicator {
public:
    explicit TestAcceptor(std::chrono::milliseconds pingInterval = std::chrono::hours(1),
                          std::chrono::milliseconds pingTimeout = std::chrono::hours(2));
    ~TestAcceptor() override;

    unsigned short getPort() const { return port; }
    // The next connection goes into that slot.
    void acceptInto(unsigned int slot);
    // Puts a connection that is not up into the slot.
    void reserveSlot(unsigned int slot);
    // Queues a notice that belongs to no connection.
    void queueNotice(unsigned short type);
    // Gives the accepted sockets a small send buffer, so that writes wait for
    // the peer to read.
    void setSendBufferSize(int size);

    bool hasConnection(unsigned int slot);
    // The queued messages, or those of one type.
    std::size_t countQueued(std::optional<unsigned short> type = std::nullopt);
    unsigned int getPendingWrites();

protected:
    void networkThreadMain() override;

private:
    void handleAccept(const boost::system::error_code& error, unsigned int slot);
    void place(unsigned int slot, Connection* connection);

    boost::asio::ip::tcp::acceptor acceptor;
    std::unique_ptr<Connection> pending;
    unsigned short port = 0;
    int sendBufferSize = 0;
};

// A raw peer accepted into that slot, once its Connected message is taken.
std::unique_ptr<RawPeer> connectPeer(TestAcceptor& acceptor, unsigned int slot, int receiveBufferSize = 0);

}  // namespace nuvra::network::test
