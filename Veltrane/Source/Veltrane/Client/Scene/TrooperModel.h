#pragma once

#include <memory>

#include "Nuvra/Scene/ModelTransformer.h"
#include "Veltrane/Client/Scene/BloodEmitter.h"
#include "Veltrane/Client/Scene/GroundUnitModel.h"

namespace veltrane::client::scene {

// The model of a trooper (unit type 0): it walks at 3 height-field samples a
// second, kicks up snow, dust or grass, and bleeds from its torso as it dies.
class TrooperModel : public GroundUnitModel {
public:
    explicit TrooperModel(unsigned int id);
    // The blood emitter leaves the effect view and goes, then the ground emitter.
    ~TrooperModel() override;

    const BloodEmitter& getBloodEmitter() const { return *bloodEmitter; }

protected:
    // Dying: one burst of 150 drops within 300 ms, then the emitter's own
    // rate while the death lasts; in every other state no blood.
    void onStateChanged(unsigned int previousState) override;

private:
    std::unique_ptr<BloodEmitter> bloodEmitter;
    nuvra::scene::ModelTransformer torsoTransformer;
};

}  // namespace veltrane::client::scene
