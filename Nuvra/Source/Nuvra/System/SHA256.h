#pragma once

#include <boost/array.hpp>
#include <ostream>
#include <string>

#include "Nuvra/Core/Packet.h"
#include "Nuvra/System/Hash.h"

namespace nuvra::system {

// A SHA-256 digest. Its text form is the Base64 of its 32 raw bytes.
class SHA256 : public Hash<boost::array<unsigned char, 32>> {
public:
    SHA256() = default;
    explicit SHA256(const std::string& input);
    ~SHA256() override {}

    void compute(const std::string& input) override;
    // The digest of the other digest's raw bytes; other may be this object.
    void compute(const SHA256& other);
};

std::ostream& operator<<(std::ostream& stream, const SHA256& digest);

// The 32 raw bytes, as the digest array's writer puts them.
nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const SHA256& digest);

}  // namespace nuvra::system
