#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <string>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Network/TCPCommunicator.h"

namespace nuvra::network {

// The listening side of the transport: a fixed table of connection slots, each
// accepted connection placed into the lowest empty one, whose index is its
// identifier. Besides the communicator's messages it queues Connected for
// every accepted connection, ServerStarted once it listens and ServerFailed
// when its network thread fails. While every slot is taken no accept is
// pending; removing a connection resumes accepting.
class TCPServer : public TCPCommunicator, public core::Singleton<TCPServer> {
public:
    TCPServer();
    ~TCPServer() override;

    // Shuts down a previous listener, then listens on the port (127.0.0.1 only
    // with loopbackOnly, else every local address) on a new network thread.
    void init(unsigned short port, unsigned int connectionCount, bool loopbackOnly);
    // Closes the listener, cancels a pending accept and stops the thread.
    void quit();
    // Closes one connection (-1: every one) and resumes accepting.
    void disconnect(int connectionID);
    // As the communicator's, resuming accepting into the emptied slot.
    void disconnectAfterWrites(unsigned int connectionID);
    // As the communicator's, resuming accepting when an automatic disconnect
    // emptied a slot.
    NetworkMessage receiveMessage(unsigned int senderID);
    void changeConnectionID(unsigned int oldID, unsigned int newID);

    // The listening socket's local port and dotted address ("0.0.0.0" when
    // bound to every address); a socket error is thrown as a system error.
    unsigned short getLocalPort();
    std::string getLocalAddress();

    // Queues one of the server's own notices (empty packet, any receiver).
    void post(unsigned short type, unsigned int senderID);

protected:
    void networkThreadMain() override;
    void handleAccept(const boost::system::error_code& error);

private:
    // Listens and starts an accept into a new pending connection when the
    // listener is open, none is pending and a slot is empty.
    void resumeAccepting();
    void startAccept();
    // The debug listing of the slots; skipped for large tables.
    void logSlots(const std::string& heading);
    bool hasEmptySlot() const;
    // Closes the pending connection's socket and accepts into it again.
    void acceptAgain();

    boost::asio::ip::tcp::acceptor acceptor;
    Connection* pendingConnection = nullptr;
    bool loopbackOnly = false;
    unsigned short port = 0;
};

}  // namespace nuvra::network
