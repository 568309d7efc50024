#pragma once

#include <string>

namespace nuvra::network {

// Looks a host up, blocking, and returns its first IPv4 address as dotted
// text, or "" when the lookup fails. An empty host is this machine.
std::string resolveHost(const std::string& host, unsigned short port);

}  // namespace nuvra::network
