#pragma once

#include <string>

namespace veltrane::shared::core {

// The publisher's signature on a file that an update delivers, a program
// file or a file list: a trailer of 72 bytes at the end of the file, the
// Ed25519 signature over every byte before the trailer, then the 8 bytes
// "VLTSIG01". The trailer is part of the published file, so the update lists
// name the checksums of signed files, and programs and libraries run with it
// as they run without.
class UpdateSignature {
public:
    // Whether the file ends in a trailer whose signature checks against the
    // Ed25519 public key in the PEM file. A file, key or trailer that cannot
    // be read is not valid.
    static bool verify(const std::string& file, const std::string& publicKeyFile);
    // The same for bytes in memory, as a downloaded list arrives.
    static bool verifyContent(const std::string& content, const std::string& publicKeyFile);
    // The bytes before the trailer of signed content.
    static std::string removeTrailer(const std::string& content);
    // Whether the PEM file holds an Ed25519 private key that can sign.
    static bool isSigningKey(const std::string& privateKeyFile);
    // Signs the file with the Ed25519 private key in the PEM file: the
    // trailer is appended, or replaces the one the file already ends in, so
    // that signing twice, or again with a new key, leaves one trailer. False,
    // with a warning, when the key cannot be read or the file cannot be
    // read, signed or written.
    static bool append(const std::string& file, const std::string& privateKeyFile);
};

}  // namespace veltrane::shared::core
