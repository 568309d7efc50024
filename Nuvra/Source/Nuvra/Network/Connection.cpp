/*
 * Answers who the peer is from the stored host and port first and from the live socket second, and
 * shuts socket and timer down together. Retiring only drops the token behind the watches; the
 * socket stays open until close or destruction. rememberPeer must run while the socket can still
 * name its peer.
 */
#include "Nuvra/Network/Connection.h"

namespace nuvra::network {

Connection::Connection(boost::asio::io_context& ioService, unsigned int id)
    : core::IDObject(id),
      pingTimeoutDeadline(ioService),
      socket(ioService),
      lifeline(std::make_shared<char>()) {}

Connection::~Connection() {
    // The overload taking an error keeps a failing close from throwing out of the destructor.
    boost::system::error_code ignored;
    close(ignored);
}

void Connection::retire() { lifeline.reset(); }

void Connection::close(boost::system::error_code& error) {
    socket.close(error);
    pingTimeoutDeadline.cancel();
}

std::string Connection::getHost(boost::system::error_code& error) const {
    // With a host stored, error stays as the caller passed it.
    if (!host.empty()) {
        return host;
    }
    boost::asio::ip::tcp::endpoint peer = socket.remote_endpoint(error);
    return error ? std::string() : peer.address().to_string();
}

unsigned short Connection::getPort(boost::system::error_code& error) const {
    if (port != 0) {
        return port;
    }
    boost::asio::ip::tcp::endpoint peer = socket.remote_endpoint(error);
    return error ? 0 : peer.port();
}

void Connection::rememberPeer() {
    boost::system::error_code error;
    boost::asio::ip::tcp::endpoint peer = socket.remote_endpoint(error);
    if (error) {
        return;
    }
    if (host.empty()) {
        host = peer.address().to_string();
    }
    if (port == 0) {
        port = peer.port();
    }
}

std::weak_ptr<const void> Connection::watch() const { return lifeline; }

}  // namespace nuvra::network
