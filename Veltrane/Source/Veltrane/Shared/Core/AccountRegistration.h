#pragma once

#include <string>

#include "Nuvra/Core/Packet.h"
#include "Nuvra/System/SHA256.h"
#include "Veltrane/Shared/Core/VersionBytes.h"

namespace veltrane::shared::core {

// A new account as the registration form sends it (RegisterAccount). The
// password hash is the stretched digest the master server keeps.
struct AccountRegistration {
    VersionBytes version;
    std::string accountName;
    nuvra::system::SHA256 passwordHash;
    std::string email;

    static AccountRegistration create(const std::string& accountName, const std::string& password,
                                      const std::string& email);
};

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const AccountRegistration& registration);
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, AccountRegistration& registration);

}  // namespace veltrane::shared::core
