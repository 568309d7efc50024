/*
 * Builds an account change from plain text and carries it through a packet. Both operators must
 * keep the same order: proof, flag, new digest, e-mail.
 */
#include "Veltrane/Shared/Core/AccountUpdate.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Veltrane/Shared/Core/DigestReading.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"

namespace veltrane::shared::core {

AccountUpdate AccountUpdate::create(const std::string& accountName, const std::string& currentPassword,
                                    const std::string& newPassword, const std::string& email,
                                    const boost::uuids::uuid& sessionKey) {
    AccountUpdate update;
    // The session key's text goes into the hash, which ties the proof to that one challenge.
    update.proof = createPasswordHash(accountName, currentPassword, nuvra::core::toString(sessionKey));
    // Taken from the plain text, because the digest below is filled even when no new password was
    // given and cannot show the difference.
    update.newPasswordGiven = !newPassword.empty();
    update.newPasswordHash = createPasswordHash(accountName, newPassword, "");
    update.email = email;
    return update;
}

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const AccountUpdate& update) {
    return packet << update.proof << update.newPasswordGiven << update.newPasswordHash << update.email;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, AccountUpdate& update) {
    readDigest(packet, update.proof) >> update.newPasswordGiven;
    return readDigest(packet, update.newPasswordHash) >> update.email;
}

}  // namespace veltrane::shared::core
