#pragma once

#include <string>

#include "Nuvra/Core/Medium.h"

namespace nuvra::core {

// A named object that can read its data from its medium and make its runtime
// object from that data; both do nothing unless a resource class says so.
class Resource : public Medium {
public:
    explicit Resource(const std::string& name);
    Resource(const std::string& name, const std::string& fileName);
    Resource(const std::string& name, const void* data, unsigned int size);
    virtual ~Resource() = default;

    virtual void build() {}
    virtual void load() {}

    const std::string& getName() const { return name; }

private:
    std::string name;
};

}  // namespace nuvra::core
