#pragma once

#include <string>

#include "Nuvra/System/SHA256.h"

namespace veltrane::shared::core {

// Rounds of re-hashing that make guessing a password expensive.
inline constexpr unsigned int PASSWORD_STRETCH_COUNT = 64000;

// SHA-256 of the name (with its case), the build's salt and the password.
nuvra::system::SHA256 hashPassword(const std::string& name, const std::string& password);
// The hash re-hashed over its 32 raw bytes PASSWORD_STRETCH_COUNT times; a
// non-empty extra text is then bound to it: SHA-256 of the raw bytes and the text.
nuvra::system::SHA256 stretchPasswordHash(nuvra::system::SHA256 hash, const std::string& extra);
nuvra::system::SHA256 createPasswordHash(const std::string& name, const std::string& password,
                                         const std::string& extra);

}  // namespace veltrane::shared::core
