#pragma once

#include <boost/uuid/uuid.hpp>
#include <string>

#include "Nuvra/Core/Packet.h"
#include "Nuvra/System/SHA256.h"
#include "Veltrane/Shared/Core/VersionBytes.h"

namespace veltrane::shared::core {

// The answer to the master server's Challenge. A game server's log-in
// (ServerLogin) is these fields; a client's (Login) adds its platform text.
struct LoginRequest {
    VersionBytes version;
    std::string accountName;
    nuvra::system::SHA256 proof;

    // passwordHashText is the Base64 text of the account's password hash.
    static LoginRequest create(const std::string& accountName, const std::string& passwordHashText,
                               const boost::uuids::uuid& challenge);
};

// The stored password hash, stretched and bound to the challenge's text: what
// the master server checks against the digest it keeps.
nuvra::system::SHA256 createLoginProof(const std::string& passwordHashText,
                                       const boost::uuids::uuid& challenge);

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const LoginRequest& request);
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, LoginRequest& request);

// The payloads of Login (with this build's platform) and ServerLogin.
nuvra::core::Packet writeLogin(const LoginRequest& request);
nuvra::core::Packet writeServerLogin(const LoginRequest& request);

}  // namespace veltrane::shared::core
