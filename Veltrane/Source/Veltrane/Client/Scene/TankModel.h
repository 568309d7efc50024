#pragma once

#include <memory>

#include "Veltrane/Client/Scene/ExplosionEmitter.h"
#include "Veltrane/Client/Scene/GroundUnitModel.h"

namespace veltrane::client::scene {

// The model of a tank (unit type 1): it drives at 3.5 height-field samples a
// second, churns up earth, dust or mud, and explodes once as it dies.
class TankModel : public GroundUnitModel {
public:
    explicit TankModel(unsigned int id);
    // The explosion emitter leaves the effect view and goes, then the ground emitter.
    ~TankModel() override;

    const ExplosionEmitter& getExplosionEmitter() const { return *explosionEmitter; }

protected:
    void onStateChanged(unsigned int previousState) override;

private:
    std::unique_ptr<ExplosionEmitter> explosionEmitter;
};

}  // namespace veltrane::client::scene
