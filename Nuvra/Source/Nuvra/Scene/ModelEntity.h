#pragma once

#include <list>
#include <string>
#include <utility>

#include "Nuvra/Core/Matrix.h"
#include "Nuvra/Scene/MaterialEntity.h"
#include "Nuvra/Video/FrameMap.h"

namespace nuvra::scene {

// Draws a model of the model registry with its material: each part is the
// mesh registered under the part's name ("mshTurret"), placed by its own
// matrix relative to the entity. Idle, the parts stand in the model's rest
// pose; with animations queued, every update samples the front animation of
// the queue at the entity's animation time and draws that pose. Placed as a
// mesh entity is, and updated by its container from the start, also while
// it is invisible.
class ModelEntity : public MaterialEntity {
public:
    // What happens when an animation reaches its end.
    enum PlayMode : unsigned int {
        // It leaves the queue and the next one starts; with none left, the rest pose returns.
        ONCE = 0,
        // It wraps and plays again.
        LOOP = 1,
        // Its last pose stays until the queue is cleared.
        HOLD = 2,
    };

    // An empty model name draws nothing and needs no registry entry; a name
    // the registry lacks is its error.
    ModelEntity(const core::Vector& position, const std::string& model);

    // Takes the new model's rest pose unless animations are queued.
    void setModel(const std::string& name);
    const std::string& getModelName() const { return model; }

    // At the back of the queue; the pose changes at the next update only.
    void queueAnimation(const std::string& animation, unsigned int mode);
    // The time goes back to 0; a queue that held animations is emptied and the
    // rest pose returns, while an idle entity keeps its pose.
    void clearAnimations();
    // Whether anything is queued, played or held.
    bool hasAnimations() const { return !animations.empty(); }
    // Whether the current animation's name holds the text ("Move" for "anmUnit0Move").
    bool isAnimationPlaying(const std::string& text) const;
    // Milliseconds into the current animation.
    unsigned int getTime() const { return time; }
    // The current pose: each part's matrix relative to the entity.
    video::FrameMap& getPartTransformations() { return partTransformations; }

    // Advances the front animation. The update that carries a played-once
    // animation past its end removes it and shows its first pose while
    // another follows, or the rest pose at once when none does.
    void update(unsigned int elapsedMilliseconds) override;
    // The parts in name order; nothing at all while drawing is off.
    void render() override;
    // About the entity's position: the farthest reach of any part's mesh
    // sphere as the pose places it, times the largest scale component; 0
    // without parts.
    float getBoundingRadius() const override;
    // The part's world matrix, entity x part; the identity for a part the pose lacks.
    virtual core::Matrix getPartTransformation(const std::string& part) const;

private:
    // The model's rest pose, only while the queue is empty and a model is named.
    void resetPose();

    unsigned int time = 0;
    std::list<std::pair<std::string, unsigned int>> animations;
    video::FrameMap partTransformations;
    std::string model;
};

}  // namespace nuvra::scene
