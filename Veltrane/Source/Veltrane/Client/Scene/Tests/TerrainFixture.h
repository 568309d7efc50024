#pragma once

#include <string>

#include "Nuvra/Core/Vector.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Support/ScreenImage.h"

namespace veltrane::client::scene {

// A window over an installation with the game's own height tiles and what the
// ground, the cities, their streets and names, the vegetation, the water, the
// actors and their effects, the weather, the explosions, the fog, the orders'
// lines, the shadows and the post effects draw with (shaders, textures,
// models, animations and the language texts), shadows, bump mapping, the
// weather, the grid, bloom, desaturation and the alliance colours off and
// vegetation on as the settings may have them, and a world of 10 x 10
// territories made from a seed.
class TerrainFixture : public nuvra::video::test::InstalledResourceTest {
protected:
    static constexpr unsigned int WORLD_SEED = 4242;

    void SetUp() override;

    // Of the world size: 0 is 10 x 10 cells, 4 is 18 x 18.
    static void createWorld(unsigned int seed, unsigned int size = 0);
    static void setShadows(bool on);
    // The setting and the shaders' choice together, as the settings screen sets them.
    static void setBumpMapping(bool on);
    // For the tests that load the world scene, whose loading splash reads them.
    void installSplashPictures() const;
    // The whole world scene loaded as the world screen loads it, the splash's
    // holds passed at once.
    static void loadScene();
    // The screen's centre over the grid position, as the world screen centres
    // it, with the frame's culling and light.
    static void lookAt(const nuvra::core::Vector& grid);
    // A texture as a picture, its last texel row at the top: the way a map is
    // drawn, with map position (x, y) at picture pixel (x, y).
    static veltrane::test::ScreenImage mapPicture(const std::string& texture);
};

}  // namespace veltrane::client::scene
