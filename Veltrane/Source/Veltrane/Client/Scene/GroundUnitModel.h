#pragma once

#include <memory>

#include "Nuvra/Scene/GenericEmitter.h"
#include "Veltrane/Client/Scene/UnitModel.h"

namespace veltrane::client::scene {

// A unit that walks on the ground, the trooper or the tank: while it walks or
// marches in place it throws up what the world's climate lays on the ground
// (clods of its arctic or its tropical texture, or desert dust), and it
// fidgets with an idle animation after a random wait of up to 12 s, again and
// again.
class GroundUnitModel : public UnitModel {
public:
    // What the type kicks up, and from where behind and below its centre.
    struct GroundEffect {
        const char* arcticTexture;
        const char* tropicalTexture;
        float particleSize;
        // In the model's frame, along its heading and its up axis.
        float back;
        float down;
        // How far to either side of that point the particles start.
        float halfWidth;
    };

    const nuvra::scene::GenericEmitter& getGroundEmitter() const { return *groundEmitter; }

    void update(unsigned int elapsedMilliseconds) override;

protected:
    GroundUnitModel(unsigned int id, const GroundEffect& effect);
    // The ground emitter leaves the effect view and goes.
    ~GroundUnitModel() override;

    void onStateChanged(unsigned int previousState) override;

private:
    std::unique_ptr<nuvra::scene::GenericEmitter> groundEmitter;
    unsigned int idleDelay;
};

}  // namespace veltrane::client::scene
