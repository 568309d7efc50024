#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/IDObject.h"
#include "Nuvra/Network/FrameReader.h"
#include "Nuvra/Network/OutgoingBytes.h"

namespace nuvra::network {

// One TCP connection of a communicator; its identifier is its slot in the
// communicator's table. The communicator guards every field with its mutex.
class Connection : public core::IDObject {
public:
    Connection(boost::asio::io_context& ioService, unsigned int id);
    // Closes the socket, so that outstanding reads and writes end aborted, and
    // cancels the keep-alive deadline.
    ~Connection() override;

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The host given to connect, else the socket's peer address; "" with the
    // error set when the socket cannot tell.
    std::string getHost(boost::system::error_code& error) const;
    // The port given to connect, else the socket's peer port; 0 with the error
    // set when the socket cannot tell.
    unsigned short getPort(boost::system::error_code& error) const;
    // Keeps the peer's address and port where no host or port was given, so
    // that they can still be told after the peer has reset the connection.
    void rememberPeer();

    // Expires when the connection is retired. Completions bound to a
    // connection hold it, so that a removed connection is never mistaken for
    // a new one that happens to get the same address.
    std::weak_ptr<const void> watch() const;
    // Lets every watch expire: the connection has left its communicator's
    // table. The object stays until its last bound completion has run, as
    // the remaining steps of a read or write in progress still use the
    // socket and the buffer.
    void retire();
    bool isRetired() const { return !lifeline; }
    // Closes the socket and cancels the deadline, so that whatever is still
    // outstanding ends aborted.
    void close(boost::system::error_code& error);

    bool connected = false;
    boost::asio::steady_timer pingTimeoutDeadline;
    FrameReader reader;
    std::string host;
    unsigned short port = 0;
    boost::asio::ip::tcp::socket socket;
    // Frames waiting for this socket, in order; a write is sending the first
    // `writing` bytes. One write at a time keeps the bytes of two frames from
    // interleaving.
    OutgoingBytes outgoing;
    std::size_t writing = 0;
    // Counted among the communicator's pending writes: it has bytes unsent.
    bool pending = false;
    // Not read while its received messages hold too much.
    bool readPaused = false;
    // Out of the table; closed once its outgoing frames are written.
    bool draining = false;
    // Completions bound to this connection that have not run yet.
    unsigned int pendingCompletions = 0;

private:
    std::shared_ptr<const void> lifeline;
};

}  // namespace nuvra::network
