/*
 * Names a resource and hands its source to Medium; constructing one reads no data, and a name
 * alone leaves the source as NONE.
 */
#include "Nuvra/Core/Resource.h"

namespace nuvra::core {

Resource::Resource(const std::string& name) : name(name) {}

Resource::Resource(const std::string& name, const std::string& fileName) : Medium(fileName), name(name) {}

Resource::Resource(const std::string& name, const void* data, unsigned int size)
    : Medium(data, size), name(name) {}

}  // namespace nuvra::core
