#pragma once

#include "MountainWorldFixture.h"
#include "Nuvra/Core/Vector.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Unit.h"

namespace veltrane::client::scene {

// The mountain world with the game's own models, animations, textures and
// shaders, the local player "Sky Owl" (empire 0, red) and "Heron" (empire 1,
// green), alliance colours and bump mapping off.
class ActorModelFixture : public MountainWorldFixture {
protected:
    static constexpr unsigned int TROOPER = 0;
    static constexpr unsigned int TANK = 1;
    static constexpr unsigned int BOMBER = 2;

    void SetUp() override;

    // A unit of that type and world state, standing at the grid cell and
    // having come there from the last cell, ordered to stay.
    shared::world::Unit* addUnit(unsigned int type, shared::world::Player* owner,
                                 const nuvra::core::Vector& cell, unsigned int worldState = 4,
                                 const nuvra::core::Vector& lastCell = {-1, -1});
    static void setSetting(const char* key, bool value);

    shared::world::Player* local = nullptr;
    shared::world::Player* other = nullptr;
};

}  // namespace veltrane::client::scene
