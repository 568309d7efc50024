/*
 * Chooses the master server's host when constructed and resolves its address on first use.
 */
#include "Veltrane/Shared/Core/CommunicationEndpoint.h"

#include "Nuvra/Network/HostResolver.h"
#include "Nuvra/System/ArgumentManager.h"

namespace veltrane::shared::core {

CommunicationEndpoint::CommunicationEndpoint()
    : CommunicationEndpoint(VELTRANE_MASTER_HOST, VELTRANE_DEVELOPMENT_MASTER_HOST) {}

// The option is read just once, so the command line must be parsed before the first use of this
// singleton.
CommunicationEndpoint::CommunicationEndpoint(const std::string& publicHost,
                                             const std::string& developmentHost)
    : host(nuvra::core::Singleton<nuvra::system::ArgumentManager>::getInstance().isSet("development")
               ? developmentHost
               : publicHost) {}

CommunicationEndpoint::~CommunicationEndpoint() {}

std::string& CommunicationEndpoint::getHost() { return host; }

std::string& CommunicationEndpoint::getAddress() {
    // An empty address means not resolved yet. Once it is filled, a host changed through getHost()
    // is not looked up again.
    if (address.empty()) {
        address = nuvra::network::resolveHost(host, PORT);
    }
    return address;
}

}  // namespace veltrane::shared::core
