#pragma once

#include <algorithm>
#include <string>

#include "Nuvra/Core/Logger.h"

namespace nuvra::system {

// A fixed-size message digest held in an object. T is the byte array of the
// digest (a boost::array of unsigned char).
template <class T>
class Hash {
public:
    virtual ~Hash() {}

    const T& getData() const { return data; }

    // Takes the digest from its raw bytes. Longer input has its first bytes
    // taken; shorter input leaves the digest as it was, since there is not
    // enough of it to fill the digest.
    void setData(const std::string& bytes) {
        if (bytes.size() != data.size()) {
            NUVRA_WARNING("Sizes do not match.");
            if (bytes.size() < data.size()) {
                return;
            }
        }
        std::copy_n(bytes.begin(), data.size(), data.begin());
    }

    virtual void compute(const std::string& input) = 0;

protected:
    T data{};
};

}  // namespace nuvra::system
