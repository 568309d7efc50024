#include "Nuvra/Video/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Nuvra/Core/ConfigReader.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Pose.h"

namespace nuvra::video {

namespace {

using core::Matrix;
using core::Vector;

// Far beyond any animation's need (the game's have at most 25 key frames), and
// the bound on what a file's count may make the loader allocate.
constexpr unsigned int MAXIMUM_KEY_FRAMES = 10000;

// Moves a part from its rest pose (rest rotation and origin) to the pose: it
// turns about the origin by the rotation from the rest orientation to the
// pose's and carries the origin to the pose's position, so that the result
// times the rest transformation is the pose's transformation.
Matrix relativeToRest(const Pose& pose, const Matrix& restRotation, const Vector& restOrigin) {
    Matrix result = pose.getRotation() * restRotation.getTransposed();
    Vector translation = pose.getPosition() - result * restOrigin;
    translation.setW(1);
    result.setColumn(3, translation);
    return result;
}

// Rows 0 to 2 of every column move by the weight from one to the other; row 3 stays the first's.
Matrix interpolate(const Matrix& from, const Matrix& to, float weight) {
    Matrix result = from;
    for (unsigned int column = 0; column < 4; ++column) {
        for (unsigned int row = 0; row < 3; ++row) {
            result.set(row, column, (1 - weight) * from.get(row, column) + weight * to.get(row, column));
        }
    }
    return result;
}

}  // namespace

Animation::Animation(const std::string& name, const std::string& file) : core::Resource(name, file) {
    Animation::load();
}

void Animation::load() {
    const std::string& file = getFileName();
    core::ConfigReader reader(file);
    if (!reader.isOpen()) {
        NUVRA_WARNING("Could not open animation file \"" + file + "\".");
        return;
    }

    const MeshManager& registry = core::Singleton<MeshManager>::getInstance();
    std::string lastSection, meshName;
    Matrix restRotation;
    Vector restOrigin(0, 0, 0, 1);
    std::string key, value, section, name, index;
    while (reader.isGood()) {
        reader.getNextEntry(key, value, section, name, index);
        if (section.empty()) {
            continue;
        }
        if (section == "Header") {
            if (key == "Frames") {
                const unsigned int count = core::toUnsignedInt(value);
                if (count > MAXIMUM_KEY_FRAMES) {
                    NUVRA_WARNING(describeInvalidEntry(key, file));
                } else {
                    frames.assign(count, FrameMap());
                }
            } else if (key == "FrameRate") {
                frameRate = core::toUnsignedInt(value);
            }
            continue;
        }
        if (section != lastSection) {
            lastSection = section;
            meshName = registry.getPrefix() + section;
            const Matrix& rest = registry.get(meshName).getTransformation();
            restRotation = rest.getRotation();
            restOrigin = Vector(rest[12], rest[13], rest[14], 1);
        }
        const unsigned int keyFrame = core::toUnsignedInt(index);
        Pose pose;
        if (keyFrame >= frames.size() || !pose.read(value)) {
            NUVRA_WARNING(describeInvalidEntry(key, file));
            continue;
        }
        frames[keyFrame][meshName] = relativeToRest(pose, restRotation, restOrigin);
    }
    // Whole milliseconds, truncated, counted in integers: a floating-point
    // quotient loses one now and then (201 frames at 25 a second gave 8039).
    duration = frameRate == 0
                   ? 0
                   : static_cast<unsigned int>(static_cast<std::uint64_t>(frames.size()) * 1000 / frameRate);
}

FrameMap Animation::getFrame(unsigned int time) const {
    if (frames.empty()) {
        return FrameMap();
    }
    if (duration == 0) {
        return frames.front();
    }
    const std::size_t count = frames.size();
    const std::uint64_t moment = time % (static_cast<std::uint64_t>(duration) + 1);
    const double position = static_cast<double>(moment) / duration * static_cast<double>(count - 1);
    const std::size_t first = std::min(static_cast<std::size_t>(std::floor(position)), count - 1);
    const auto weight = static_cast<float>(position - static_cast<double>(first));
    const FrameMap& from = frames[first];
    const FrameMap& to = frames[(first + 1) % count];

    FrameMap frame;
    for (const auto& [mesh, matrix] : from) {
        const auto next = to.find(mesh);
        frame.emplace_hint(frame.end(), mesh,
                           next == to.end() ? matrix : interpolate(matrix, next->second, weight));
    }
    return frame;
}

}  // namespace nuvra::video
