/*
 * Each constructor fixes the kind of source; fields it leaves out keep their defaults.
 */
#include "Nuvra/Core/Medium.h"

namespace nuvra::core {

Medium::Medium(const std::string& fileName) : fileName(fileName), type(FILE) {}

Medium::Medium(const void* data, unsigned int size) : type(MEMORY), data(data), size(size) {}

}  // namespace nuvra::core
