/*
 * Builds the answer to a log-in challenge and carries it through packets. LoginRequest::create has
 * createLoginProof decode the stored hash text, stretch it and bind it to the challenge, so the
 * proof changes with the challenge and the hash itself is not sent. The write functions then put
 * the finished request into a payload.
 */
#include "Veltrane/Shared/Core/LoginRequest.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/System/Base64.h"
#include "Veltrane/Shared/Core/DigestReading.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"
#include "Veltrane/Shared/Core/Platform.h"

namespace veltrane::shared::core {

LoginRequest LoginRequest::create(const std::string& accountName, const std::string& passwordHashText,
                                  const boost::uuids::uuid& challenge) {
    LoginRequest request;
    request.accountName = accountName;
    request.proof = createLoginProof(passwordHashText, challenge);
    return request;
}

nuvra::system::SHA256 createLoginProof(const std::string& passwordHashText,
                                       const boost::uuids::uuid& challenge) {
    nuvra::system::SHA256 passwordHash;
    passwordHash.setData(nuvra::system::Base64::decode(passwordHashText));
    // The challenge goes in as its text, not as its 16 raw bytes, so both sides must format the
    // uuid alike to reach the same digest.
    return stretchPasswordHash(passwordHash, nuvra::core::toString(challenge));
}

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const LoginRequest& request) {
    return packet << request.version << request.accountName << request.proof;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, LoginRequest& request) {
    packet >> request.version >> request.accountName;
    return readDigest(packet, request.proof);
}

nuvra::core::Packet writeLogin(const LoginRequest& request) {
    nuvra::core::Packet packet;
    // The platform goes last, so a reader can take the LoginRequest first and the platform after
    // it.
    packet << request << PLATFORM;
    return packet;
}

nuvra::core::Packet writeServerLogin(const LoginRequest& request) {
    nuvra::core::Packet packet;
    packet << request;
    return packet;
}

}  // namespace veltrane::shared::core
