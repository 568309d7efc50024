#pragma once

#include "Veltrane/Client/Scene/ExplosionSequence.h"

namespace veltrane::client::scene {

// One of the many small explosions of a battle: 2 to 3 seconds of one of the
// sheets "tClusterExplosion0" to "tClusterExplosion2" (8 x 4 frames) on a
// quad s wide and 2 s high, s from 50 to 75, within 0.4 of the territory's
// centre along the columns, sounding one of "sBattle0" to "sBattle9".
class ClusterExplosionSequence : public ExplosionSequence {
public:
    static const Kind kind;

    explicit ClusterExplosionSequence(unsigned int territoryID) : ExplosionSequence(territoryID, kind) {}
};

}  // namespace veltrane::client::scene
