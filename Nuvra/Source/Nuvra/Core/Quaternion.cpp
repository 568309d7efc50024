/*
 * Replaces all four components at once, as given, without normalising them.
 */
#include "Nuvra/Core/Quaternion.h"

namespace nuvra::core {

void Quaternion::set(float x, float y, float z, float w) { *this = Quaternion(x, y, z, w); }

}  // namespace nuvra::core
