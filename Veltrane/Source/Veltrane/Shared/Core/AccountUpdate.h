#pragma once

#include <boost/uuid/uuid.hpp>
#include <string>

#include "Nuvra/Core/Packet.h"
#include "Nuvra/System/SHA256.h"

namespace veltrane::shared::core {

// A change of the logged-in account (UpdateAccount): proof of the current
// password, the new password's stored digest and the e-mail address. Both
// digests travel also when no new password was given.
struct AccountUpdate {
    nuvra::system::SHA256 proof;
    bool newPasswordGiven = false;
    nuvra::system::SHA256 newPasswordHash;
    std::string email;

    // The proof is bound to the session key, the challenge of the log-in.
    static AccountUpdate create(const std::string& accountName, const std::string& currentPassword,
                                const std::string& newPassword, const std::string& email,
                                const boost::uuids::uuid& sessionKey);
};

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const AccountUpdate& update);
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, AccountUpdate& update);

}  // namespace veltrane::shared::core
