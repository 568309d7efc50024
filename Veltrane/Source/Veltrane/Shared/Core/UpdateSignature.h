#pragma once

#include <string>

namespace veltrane::shared::core {

// The publisher's signature on a program file that an update delivers: a
// trailer of 72 bytes at the end of the file, the Ed25519 signature over every
// byte before the trailer, then the 8 bytes "VLTSIG01". The trailer is part of
// the published file, so the update lists name the checksums of signed files,
// and programs and libraries run with it as they run without.
class UpdateSignature {
public:
    // Whether the file ends in a trailer whose signature checks against the
    // Ed25519 public key in the PEM file. A file, key or trailer that cannot
    // be read is not valid.
    static bool verify(const std::string& file, const std::string& publicKeyFile);
    // Appends the trailer made with the Ed25519 private key in the PEM file.
    // False, with a warning, when the key cannot be read or the file cannot be
    // read, signed or written.
    static bool append(const std::string& file, const std::string& privateKeyFile);
};

}  // namespace veltrane::shared::core
