/*
 * Hashes strings with OpenSSL's one-shot SHA-256 function and writes a digest to text streams as
 * Base64 and to packets as its data array.
 */
#include "Nuvra/System/SHA256.h"

#include <openssl/sha.h>

#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/System/Base64.h"

namespace nuvra::system {

SHA256::SHA256(const std::string& input) { compute(input); }

// The length is passed along with the pointer, so zero bytes inside the input are hashed too.
void SHA256::compute(const std::string& input) {
    ::SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(), data.data());
}

void SHA256::compute(const SHA256& other) {
    // The raw bytes are copied first, so other may be this digest.
    compute(nuvra::core::toRawString(other.getData()));
}

std::ostream& operator<<(std::ostream& stream, const SHA256& digest) {
    return stream << Base64::encode(nuvra::core::toRawString(digest.getData()));
}

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const SHA256& digest) {
    return packet << digest.getData();
}

}  // namespace nuvra::system
