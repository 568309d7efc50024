/*
 * Parses a position and a quaternion from text and turns them into matrices, the full
 * transformation being the rotation matrix with its last column replaced.
 */
#include "Nuvra/Video/Pose.h"

#include <locale>
#include <sstream>

namespace nuvra::video {

bool Pose::read(const std::string& value) {
    std::istringstream numbers(value);
    // Keeps the point as decimal sign, whatever the global locale is.
    numbers.imbue(std::locale::classic());
    float x = 0, y = 0, z = 0, qx = 0, qy = 0, qz = 0, qw = 0;
    // Reading into locals leaves the members untouched on failure.
    if (!(numbers >> x >> y >> z >> qx >> qy >> qz >> qw)) {
        return false;
    }
    position = core::Vector(x, y, z, 1);
    rotation.set(qx, qy, qz, qw);
    return true;
}

core::Matrix Pose::getRotation() const {
    core::Matrix matrix;
    matrix.setRotation(rotation);
    return matrix;
}

core::Matrix Pose::getTransformation() const {
    core::Matrix matrix = getRotation();
    matrix.setColumn(3, position);
    return matrix;
}

std::string describeInvalidEntry(const std::string& key, const std::string& file) {
    return "Skipping invalid entry \"" + key + "\" in \"" + file + "\".";
}

}  // namespace nuvra::video
