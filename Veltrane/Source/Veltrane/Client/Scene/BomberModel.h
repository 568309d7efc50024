#pragma once

#include <memory>

#include "Nuvra/Scene/ModelTransformer.h"
#include "Veltrane/Client/Scene/ExplosionEmitter.h"
#include "Veltrane/Client/Scene/PlasmaEmitter.h"
#include "Veltrane/Client/Scene/UnitModel.h"

namespace veltrane::client::scene {

// The model of a bomber (unit type 2): it flies at 7 height-field samples a
// second trailing plasma from its body while it moves or holds its course,
// explodes once as it dies, and idles with one idle animation after another.
class BomberModel : public UnitModel {
public:
    explicit BomberModel(unsigned int id);
    // The explosion emitter leaves the effect view and goes, then the plasma emitter.
    ~BomberModel() override;

    const PlasmaEmitter& getPlasmaEmitter() const { return *plasmaEmitter; }
    const ExplosionEmitter& getExplosionEmitter() const { return *explosionEmitter; }

    // An idle animation follows whenever the queue has run empty.
    void update(unsigned int elapsedMilliseconds) override;

protected:
    void onStateChanged(unsigned int previousState) override;

private:
    std::unique_ptr<PlasmaEmitter> plasmaEmitter;
    std::unique_ptr<ExplosionEmitter> explosionEmitter;
    nuvra::scene::ModelTransformer bodyTransformer;
};

}  // namespace veltrane::client::scene
