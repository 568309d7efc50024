#pragma once

#include <boost/asio/ip/tcp.hpp>

#include "Nuvra/Network/TCPCommunicator.h"

namespace veltrane::master {

// The listening side of the transport, on the loopback address only: every
// accepted peer gets the lowest free connection identifier and a Connected
// message, and is framed, pinged and dropped like any connection.
class ConnectionAcceptor : public nuvra::network::TCPCommunicator {
public:
    // Port 0 lets the system pick a free port. A port that cannot be bound
    // throws boost::system::system_error.
    explicit ConnectionAcceptor(unsigned short port);
    ~ConnectionAcceptor() override;

    unsigned short getPort() const;

protected:
    void networkThreadMain() override;

private:
    // Accepts into a connection of its own, outside the table until it is up.
    void acceptNext();
    void handleAccept(const boost::system::error_code& error);

    boost::asio::ip::tcp::acceptor acceptor;
    Connection* pendingConnection = nullptr;
};

}  // namespace veltrane::master
