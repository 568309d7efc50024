/*
 * Keeps one map of part placements as the model's current pose. While animations are queued,
 * update overwrites the map with a sample of the front one; when the queue is empty, resetPose
 * refills it from the model registry. Drawing, the bounding radius and the part lookup read only
 * that map, so they agree on the pose last written.
 */
#include "Nuvra/Scene/ModelEntity.h"

#include <algorithm>

#include "Nuvra/Scene/PlacedDrawing.h"
#include "Nuvra/Video/AnimationManager.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/ModelManager.h"

namespace nuvra::scene {

using core::Singleton;
using core::Vector;

ModelEntity::ModelEntity(const Vector& position, const std::string& model)
    : MaterialEntity(position, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)), model(model) {
    setUpdateEnabled(true);
    resetPose();
}

void ModelEntity::setModel(const std::string& name) {
    model = name;
    // With animations queued this leaves the pose alone; the new name is then read when the queue
    // runs empty.
    resetPose();
}

void ModelEntity::queueAnimation(const std::string& animation, unsigned int mode) {
    // The time needs no reset here: both ways of emptying the queue set it to 0 and an idle update
    // does not advance it, so a first animation starts at its beginning.
    animations.emplace_back(animation, mode);
}

void ModelEntity::clearAnimations() {
    time = 0;
    if (!animations.empty()) {
        animations.clear();
        resetPose();
    }
}

bool ModelEntity::isAnimationPlaying(const std::string& text) const {
    // An empty text is found in every name, so it gives true whenever something is queued.
    return !animations.empty() && animations.front().first.find(text) != std::string::npos;
}

void ModelEntity::resetPose() {
    if (animations.empty() && !model.empty()) {
        partTransformations = Singleton<video::ModelManager>::getInstance().get(model).getMeshes();
    }
}

void ModelEntity::update(unsigned int elapsedMilliseconds) {
    if (animations.empty()) {
        return;
    }
    time += elapsedMilliseconds;
    const unsigned int mode = animations.front().second;
    // The registry's, so it stays valid when its queue entry goes.
    const video::Animation& animation =
        Singleton<video::AnimationManager>::getInstance().get(animations.front().first);
    const unsigned int duration = animation.getDuration();
    // A time equal to the duration is not past the end yet, so the final pose can still be
    // sampled.
    if (time > duration) {
        switch (mode) {
            case ONCE:
                // The overshoot is dropped, so the next animation starts at 0 and not part of the
                // way in.
                time = 0;
                animations.pop_front();
                if (animations.empty()) {
                    resetPose();
                    return;
                }
                break;
            case LOOP:
                // The overshoot is kept so that the loop runs evenly: with a duration of 1000, a
                // time of 1020 becomes 20.
                time -= duration;
                break;
            case HOLD:
                // Clamping at each update also keeps the time from growing while the pose is held.
                time = duration;
                break;
            default:
                break;
        }
    }
    partTransformations = animation.getFrame(time);
}

void ModelEntity::render() {
    if (!isDrawEnabled()) {
        return;
    }
    beginMaterial();
    {
        // The parts' matrices are multiplied onto this one. The inner block ends its life, and so
        // pops its matrix, before endMaterial.
        const PlacedDrawing entity(getTransformation());
        for (const auto& [part, placement] : partTransformations) {
            // The temporary dies at the end of the statement, so one part's matrix is popped
            // before the next is pushed.
            PlacedDrawing(placement).drawMesh(part);
        }
    }
    endMaterial();
}

float ModelEntity::getBoundingRadius() const {
    const video::MeshManager& meshes = Singleton<video::MeshManager>::getInstance();
    float radius = 0;
    for (const auto& [part, placement] : partTransformations) {
        const core::Sphere& sphere = meshes.get(part).getBoundingSphere();
        // Elements 12 to 14 are the placement's translation. A part moved by (3, 4, 0), with a
        // sphere of radius 2 centred on 0, reaches 5 + 2 = 7; an entity scale of (1, 2, 1) makes
        // that 14.
        const Vector reach = Vector(placement[12], placement[13], placement[14]) + sphere.getCenter();
        radius = std::max(radius, reach.length() + sphere.getRadius());
    }
    const Vector& scale = getScale();
    return radius * std::max({scale.getX(), scale.getY(), scale.getZ()});
}

core::Matrix ModelEntity::getPartTransformation(const std::string& part) const {
    const auto placement = partTransformations.find(part);
    return placement == partTransformations.end() ? core::Matrix() : getTransformation() * placement->second;
}

}  // namespace nuvra::scene
