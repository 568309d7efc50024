#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <string>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Network/TCPCommunicator.h"

namespace nuvra::network {

// The client side of the transport: outgoing connections under identifiers
// that the caller chooses. The outcome of each attempt arrives in the receive
// queue as Connected or ConnectionLost with the identifier as sender. The
// network thread starts with the first connect and ends with the client.
class TCPClient : public TCPCommunicator, public core::Singleton<TCPClient> {
public:
    TCPClient();
    ~TCPClient() override;

    // Starts an attempt and returns at once; a connection that already holds
    // the identifier is closed first, without a message.
    void connect(const std::string& host, unsigned short port, unsigned int connectionID);
    // The identifier holds a connection that is not up: connecting, or failed
    // or lost and not yet removed.
    bool isConnecting(unsigned int connectionID);
    bool isConnected(unsigned int connectionID);
    // Repeats connect for an existing connection, -1 for every one.
    void reconnect(int connectionID);

protected:
    void networkThreadMain() override;
    // Completions of a lookup and of one attempt. A completion whose slot no
    // longer holds the connection it was started for is dropped.
    void handleResolve(const boost::system::error_code& error,
                       boost::asio::ip::tcp::resolver::iterator endpoints, unsigned int slot,
                       Connection* connection);
    void handleConnect(const boost::system::error_code& error,
                       boost::asio::ip::tcp::resolver::iterator endpoints, unsigned int slot,
                       Connection* connection);

private:
    static constexpr unsigned int INITIAL_SLOTS = 8;

    bool isCurrent(unsigned int slot, Connection* connection);
    // Tries the next address and advances endpoints past it.
    void connectToNext(boost::asio::ip::tcp::resolver::iterator endpoints, unsigned int slot,
                       Connection* connection);

    boost::asio::ip::tcp::resolver resolver;
};

}  // namespace nuvra::network
