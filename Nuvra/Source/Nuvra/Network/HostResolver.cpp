/*
 * Turns a host into IPv4 text through one resolver shared by all calls, with a failed lookup
 * giving an empty string.
 */
#include "Nuvra/Network/HostResolver.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "Nuvra/Core/LexicalCast.h"

namespace nuvra::network {

namespace {

// The lookups are synchronous, so this service is never run.
boost::asio::io_context resolverService;
// Declared after its service because statics in one file are initialised in order and this one is
// built from it.
boost::asio::ip::tcp::resolver resolver(resolverService);

}  // namespace

std::string resolveHost(const std::string& host, unsigned short port) {
    try {
        auto results = resolver.resolve(boost::asio::ip::tcp::v4(), host, core::toString(port));
        if (results.empty()) {
            return "";
        }
        return results.begin()->endpoint().address().to_string();
    } catch (const boost::system::system_error&) {
        return "";
    }
}

}  // namespace nuvra::network
