#pragma once

#include <string>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/Vector.h"
#include "Support/ScreenImage.h"
#include "TerrainFixture.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/WorldEvent.h"

namespace veltrane::client::scene {

// The generated 10 x 10 world's scene loaded in a window of 1024 x 768, the
// camera over the world's middle, the weather off until a test switches it
// on, the players "Sky Owl" (local) and "Heron" and the first turn, and the
// mixer on OpenAL Soft's null output.
class SceneEffectsFixture : public TerrainFixture {
protected:
    static constexpr int WIDTH = 1024;
    static constexpr int HEIGHT = 768;

    void SetUp() override;
    std::string windowMode() const override { return "1024x768x0"; }

    static const nuvra::audio::Mixer::Playbacks& sounds();
    // Where the camera looks when the test starts.
    static nuvra::core::Vector middle();
    // A land territory in the middle of the view, away from the map's edge.
    static shared::world::Territory* landInView();
    // A territory the camera does not see.
    static shared::world::Territory* territoryOutOfView();
    // Appends a battle (type 5) or another event of the local player to the
    // world's events; the casualties list lost troopers, tanks and bombers.
    static shared::world::WorldEvent& addEvent(int type, shared::world::Territory* territory,
                                               unsigned int troopers = 0, unsigned int tanks = 0,
                                               unsigned int bombers = 0);
    // The world's events written as the game server writes them for the
    // local player and read back as the client reads them.
    static void receiveEvents();
    // The whole scene drawn once, as a frame draws it, and read back.
    veltrane::test::ScreenImage drawScene();

    shared::world::Player* local = nullptr;
    shared::world::Player* other = nullptr;
};

}  // namespace veltrane::client::scene
