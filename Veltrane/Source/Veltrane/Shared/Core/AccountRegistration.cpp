/*
 * Builds a registration from the form's plain text and carries it through a packet. The password
 * is hashed on creation, so the record holds its digest and not its text. Writing and reading must
 * name the fields in the same order: version, account name, digest, e-mail.
 */
#include "Veltrane/Shared/Core/AccountRegistration.h"

#include "Veltrane/Shared/Core/DigestReading.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"

namespace veltrane::shared::core {

AccountRegistration AccountRegistration::create(const std::string& accountName, const std::string& password,
                                                const std::string& email) {
    // The version is not set below; it keeps what its own default construction gives it.
    AccountRegistration registration;
    registration.accountName = accountName;
    registration.passwordHash = createPasswordHash(accountName, password, "");
    registration.email = email;
    return registration;
}

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const AccountRegistration& registration) {
    return packet << registration.version << registration.accountName << registration.passwordHash
                  << registration.email;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, AccountRegistration& registration) {
    packet >> registration.version >> registration.accountName;
    return readDigest(packet, registration.passwordHash) >> registration.email;
}

}  // namespace veltrane::shared::core
