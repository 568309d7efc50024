/*
 * Holds the one set of figures from which each sequence of this class is constructed.
 */
#include "Veltrane/Client/Scene/NuclearExplosionSequence.h"

namespace veltrane::client::scene {

const ExplosionSequence::Kind NuclearExplosionSequence::kind = {
    2500, 3000, "tNuclearExplosion", 0, 8, 8, 200, 250, 1, 0.2f, "sMegaExplosion", 0};

}  // namespace veltrane::client::scene
