#pragma once

#include <string>

#include "Nuvra/Core/Singleton.h"

namespace veltrane::shared::core {

// The master server: its host name, a build setting, and the address that
// name resolves to, looked up once per run.
class CommunicationEndpoint : public nuvra::core::Singleton<CommunicationEndpoint> {
public:
    // The development host with the option "development", else the public host.
    CommunicationEndpoint();
    CommunicationEndpoint(const std::string& publicHost, const std::string& developmentHost);
    ~CommunicationEndpoint() override;

    std::string& getHost();
    // Resolves on the calling thread the first time; a failed lookup leaves the
    // address empty, so the next call tries again.
    std::string& getAddress();

    static constexpr unsigned short PORT = 5120;

private:
    std::string host;
    std::string address;
};

}  // namespace veltrane::shared::core
