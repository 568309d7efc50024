#pragma once

#include <string>

#include "Nuvra/Core/Matrix.h"
#include "Nuvra/Core/Quaternion.h"
#include "Nuvra/Core/Vector.h"

namespace nuvra::video {

// A part's position and orientation as model origins and animation key frames
// write them: position x y z, the rotation quaternion x y z w, then three
// numbers that nothing needs and that are never read. The quaternion is used
// as written, without normalising.
class Pose {
public:
    // The numbers may be separated by any white space. False, and the pose
    // left as it was, when one of the first seven does not read.
    bool read(const std::string& value);

    const core::Vector& getPosition() const { return position; }
    // The quaternion's rotation matrix, without translation.
    core::Matrix getRotation() const;
    // The rotation with the position in elements 12, 13 and 14.
    core::Matrix getTransformation() const;

private:
    core::Vector position{0, 0, 0, 1};
    core::Quaternion rotation;
};

// The warning for an entry of a model or animation file that is skipped: a
// pose whose numbers do not read, a face or key frame that points nowhere.
std::string describeInvalidEntry(const std::string& key, const std::string& file);

}  // namespace nuvra::video
