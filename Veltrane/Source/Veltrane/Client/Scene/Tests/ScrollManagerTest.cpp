#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "EndToEnd/LobbyServer.h"
#include "EndToEnd/WorldProbe.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/NearVectors.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using shared::world::World;
using veltrane::test::expectNear;

constexpr float WIDTH = 1024;
constexpr float HEIGHT = 768;

// The world scene in a window of 1024 x 768, as the world screen shows it.
class ScrollManagerTest : public nuvra::video::test::WindowTest {
protected:
    std::string windowMode() const override { return "1024x768x0"; }
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        WindowTest::SetUp();
        // What the water, the fog and the orders' lines draw with in every frame.
        Singleton<nuvra::video::ShaderManager>::getInstance().addDirectory(test::sourcePath("Data/Shaders/"));
        for (const std::string texture : {"Water0", "Water1", "Water2", "Water3", "ArcticSky", "DesertSky",
                                          "TropicalSky", "FogOfWarMask", "ShadowMask", "MovementLine"}) {
            Singleton<nuvra::video::TextureManager>::getInstance().add(
                "t" + texture, new nuvra::video::Texture(
                                   "t" + texture, test::sourcePath("Data/Textures/" + texture + ".png")));
        }
        // The layers over the whole view, which the settings switch, are not looked at.
        for (const char* layer : {"vShadows", "gGrid", "vBloom", "vDesaturation"}) {
            Singleton<nuvra::core::StringManager>::getInstance().set(layer, false);
        }
        // As the world screen makes it, before anything scrolls.
        scene();
    }

    static WorldScene& scene() { return Singleton<WorldScene>::getInstance(); }
    static ScrollManager& scrolling() { return Singleton<ScrollManager>::getInstance(); }
    // Where the picking ray through the window's centre meets the plane z = 0
    // once the scene has drawn a frame from where its camera stands.
    static Vector groundUnderWindowCentre() {
        scene().render();
        IntersectionCalculator& picking = Singleton<IntersectionCalculator>::getInstance();
        picking.setRayFromScreen(Vector(WIDTH / 2, HEIGHT / 2));
        return picking.getPointAtHeight(0);
    }
};

TEST_F(ScrollManagerTest, TheFocusPointIsTheGroundUnderTheScreensCentreAndTheFocusFacesTheCamera) {
    World& world = Singleton<World>::getInstance();
    world.setSize(4);
    world.resolveSettings();
    world.createGrid();
    const Vector& camera = scene().getCamera()->getPosition();
    // Where the scene put the camera, the focus point is the focus offset.
    const Vector underCentre = groundUnderWindowCentre();

    const Vector target(2300, 1900, 0);
    scrolling().scrollTo(target);
    // Camera position - cameraOffset + focus offset is the target.
    expectNear(camera - WorldScene::cameraOffset + underCentre, target, 0.01f);
    expectNear(groundUnderWindowCentre(), target, 0.01f);

    const nuvra::core::Entity& focus = scrolling().getFocus();
    EXPECT_EQ(focus.getPosition(), Vector(0, 0, 0));
    EXPECT_NEAR(focus.getDirection().length(), 1, 1e-5f);
    Vector towardsCamera = camera - target;
    expectNear(focus.getDirection(), towardsCamera.normalize(), 1e-4f);
    EXPECT_NEAR(focus.getSide() * focus.getDirection(), 0, 1e-5f);
    EXPECT_NEAR(focus.getUp() * focus.getDirection(), 0, 1e-5f);
}

TEST_F(ScrollManagerTest, OverARealGamesWorldEveryTerritoryWhoseCentreTheWindowShowsIsInView) {
    using namespace std::chrono_literals;
    test::LobbyServer game("wRuleSet = 3\nwSize = 4\n");
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    test::LobbyClient& host = game.join("Falcon");
    host.send(test::READY);
    // After the countdown the game runs, and a spectator may watch it.
    const std::vector<test::Frame> started = host.receiveThrough(test::AUTHENTICATED, 30s);
    ASSERT_TRUE(!started.empty() && started.back().type == test::AUTHENTICATED) << game.server.readLog();
    test::WorldProbe probe(game.server.getPort());
    ASSERT_TRUE(probe.watch("Probe")) << game.server.readLog();
    World& world = probe.getWorld();
    ASSERT_EQ(world.getDimensions(), Vector(18, 18, 0, 1));
    ASSERT_EQ(world.getTerritories().size(), 324u);

    const Vector centre = probe.getWorldCentre();
    scrolling().scrollTo(centre);
    expectNear(groundUnderWindowCentre(), centre, 0.01f);
    const CullCalculator& culling = Singleton<CullCalculator>::getInstance();
    const nuvra::scene::ViewFrustum& frustum = *scene().getViewFrustum();
    int shown = 0;
    for (const Territory* territory : world.getTerritories()) {
        const Vector seen = frustum.project(territory->getWorldPosition());
        if (seen.getX() < 0 || seen.getX() >= WIDTH || seen.getY() < 0 || seen.getY() >= HEIGHT ||
            seen.getZ() <= 0 || seen.getZ() >= 1) {
            continue;
        }
        ++shown;
        EXPECT_TRUE(culling.isVisible(territory->getID())) << territory->getPosition() << " at " << seen;
    }
    EXPECT_GT(shown, 12);
    for (unsigned int corner : {0u, 17u, 306u, 323u}) {
        EXPECT_FALSE(culling.isVisible(corner)) << corner;
    }
}

}  // namespace
}  // namespace veltrane::client::scene
