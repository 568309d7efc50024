/*
 * One constant table of figures is all that sets this explosion apart from its base.
 */
#include "Veltrane/Client/Scene/ClusterExplosionSequence.h"

namespace veltrane::client::scene {

const ExplosionSequence::Kind ClusterExplosionSequence::kind = {
    2000, 3000, "tClusterExplosion", 3, 8, 4, 50, 75, 2, 0.4f, "sBattle", 10};

}  // namespace veltrane::client::scene
