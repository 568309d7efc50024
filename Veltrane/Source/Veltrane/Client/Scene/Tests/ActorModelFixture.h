#pragma once

#include <vector>

#include "MountainWorldFixture.h"
#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/ViewFrustum.h"
#include "Support/ScreenImage.h"
#include "Veltrane/Client/Scene/ActorModel.h"
#include "Veltrane/Shared/World/Operation.h"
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
    // The local player's operation of that type standing in the middle of the grid cell.
    shared::world::Operation* addOperation(unsigned int type, const nuvra::core::Vector& cell);
    static void setSetting(const char* key, bool value);
    // Pixels of the colour's hue, a multiple of it within a tenth: where the
    // owner's colour tints a model's surface, whose own colours are greys and olives.
    // Drawn over black by a camera at the eye that looks at the target, y up.
    veltrane::test::ScreenImage drawModels(const std::vector<ActorModel*>& models,
                                           const nuvra::core::Vector& eye, const nuvra::core::Vector& target);
    static long countTinted(const veltrane::test::ScreenImage& image, const nuvra::core::Color& color);
    // Points the camera from the eye at the target, y up, and tells the
    // culling and the picking what it sees through the frustum.
    void viewFrom(const nuvra::core::Vector& eye, const nuvra::core::Vector& target);

    shared::world::Player* local = nullptr;
    shared::world::Player* other = nullptr;
    nuvra::scene::PerspectiveCamera camera{-0.3f, 0.3f, -0.3f, 0.3f, 1, 2000};
    nuvra::scene::ViewFrustum frustum;
};

}  // namespace veltrane::client::scene
