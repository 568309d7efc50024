#pragma once

#include "Veltrane/Client/Scene/ExplosionSequence.h"

namespace veltrane::client::scene {

// The one large explosion of an explosion event: 2.5 to 3 seconds of
// "tNuclearExplosion" (8 x 8 frames) on a square quad of 200 to 250, within
// 0.2 of the territory's centre along the columns, sounding "sMegaExplosion".
class NuclearExplosionSequence : public ExplosionSequence {
public:
    static const Kind kind;

    explicit NuclearExplosionSequence(unsigned int territoryID) : ExplosionSequence(territoryID, kind) {}
};

}  // namespace veltrane::client::scene
