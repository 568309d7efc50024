/*
 * Turns a name and password into a SHA-256 digest in two stages: one salted hash, then many rounds
 * over it with an optional extra text bound at the end. A caller that holds just the first hash
 * can run the second stage alone.
 */
#include "Veltrane/Shared/Core/PasswordHashing.h"

#include "Nuvra/Core/DigestConversion.h"

namespace veltrane::shared::core {

namespace {

// Shared by every program of the system: whatever verifies a hash uses it too.
const std::string SALT = "q8Lz!3vR#Tn6@pWe";

}  // namespace

nuvra::system::SHA256 hashPassword(const std::string& name, const std::string& password) {
    return nuvra::system::SHA256(name + SALT + password);
}

nuvra::system::SHA256 stretchPasswordHash(nuvra::system::SHA256 hash, const std::string& extra) {
    // Each round hashes the digest of the round before, so another count gives other results and
    // hashes stored earlier no longer match.
    for (unsigned int round = 0; round < PASSWORD_STRETCH_COUNT; ++round) {
        hash.compute(hash);
    }
    if (!extra.empty()) {
        hash.compute(nuvra::core::toRawString(hash.getData()) + extra);
    }
    return hash;
}

nuvra::system::SHA256 createPasswordHash(const std::string& name, const std::string& password,
                                         const std::string& extra) {
    return stretchPasswordHash(hashPassword(name, password), extra);
}

}  // namespace veltrane::shared::core
