/*
 * Tests the world scene as a whole: its camera and projection, the order of its views, loading
 * behind the splash, and what a frame does to the listener and the light. The fixture prepares an
 * installation and a seeded world, and the scene is created through its singleton on first use.
 * Probes hung into the scene's containers record what render, update and input reach, while
 * SplashHolds photographs the load each time the splash waits. Expected positions are worked out
 * from the camera's frame or fixed numbers, independently of the scene's own calculation.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "ContainerChildren.h"
#include "EndToEnd/WorldProjection.h"
#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/Packet.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/ManualTicks.h"
#include "Support/NearVectors.h"
#include "Support/ScreenImage.h"
#include "TerrainFixture.h"
#include "Veltrane/Client/Scene/ActorView.h"
#include "Veltrane/Client/Scene/DestructionManager.h"
#include "Veltrane/Client/Scene/EffectView.h"
#include "Veltrane/Client/Scene/ExplosionView.h"
#include "Veltrane/Client/Scene/FogOfWarMapBuilder.h"
#include "Veltrane/Client/Scene/FogOfWarView.h"
#include "Veltrane/Client/Scene/GridView.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundTopography.h"
#include "Veltrane/Client/Scene/GroundView.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Client/Scene/HeightmapBuilder.h"
#include "Veltrane/Client/Scene/MovementView.h"
#include "Veltrane/Client/Scene/PostEffectView.h"
#include "Veltrane/Client/Scene/SettlementNameView.h"
#include "Veltrane/Client/Scene/SettlementView.h"
#include "Veltrane/Client/Scene/ShadowMap.h"
#include "Veltrane/Client/Scene/StreetView.h"
#include "Veltrane/Client/Scene/VegetationView.h"
#include "Veltrane/Client/Scene/WaterView.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::scene::Camera;
using nuvra::scene::Component;
using nuvra::scene::Container;
using shared::world::World;
using veltrane::test::expectNear;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

constexpr float CLOSE = 1e-3f;

// Filled with -1 first, so that values OpenAL did not write stand out. The size must fit the
// parameter: 3 for a position, 6 for an orientation, which holds the forward vector followed by
// the up vector.
std::vector<float> listenerVector(ALenum parameter, std::size_t size) {
    std::vector<float> values(size, -1);
    alGetListenerfv(parameter, values.data());
    return values;
}

// Where the camera's ray through the middle of its window meets the plane
// z = 0, from the camera's frame and frustum alone.
Vector groundUnderScreenCentre(const Camera& camera) {
    // The window lies at distance 1 along the line of sight and sits off centre, above it, so the
    // middle ray leans upwards by the mean of bottom and top. Left and right are symmetric and add
    // nothing. The ray is then stretched until its z has used up the camera's height, which
    // requires that it points downwards.
    const float middle = (camera.getBottom() + camera.getTop()) / 2;
    const Vector ray = camera.getDirection() + camera.getUp() * middle;
    return camera.getPosition() + ray * (-camera.getPosition().getZ() / ray.getZ());
}

// A scene component that notes what reaches it.
class Probe : public Component {
public:
    // Adds itself to the parent, and the destructor takes it out again, so the parent must outlive
    // the probe and keeps no pointer to a dead one. Updates and input are switched on, so a count
    // that stays at 0 is the scene's doing and not the probe's.
    explicit Probe(Container& parent)
        : Component(Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)), parent(parent) {
        setUpdateEnabled(true);
        setInputEnabled(true);
        parent.add(this);
    }
    ~Probe() override { parent.remove(this); }

    bool handleInput() override {
        ++inputs;
        // Leaves the event untaken, so that a probe would not change who else receives it.
        return false;
    }
    void render() override {
        ++renders;
        // Kept for the test to compare, since the scene resets the current camera when its render
        // ends.
        cameraWhileRendered = Camera::getCurrent();
    }
    // Sums the time instead of counting calls, so a wrong duration shows as well as a missing
    // update.
    void update(unsigned int elapsed) override { updated += elapsed; }

    Container& parent;
    int inputs = 0;
    int renders = 0;
    unsigned int updated = 0;
    const Camera* cameraWhileRendered = nullptr;
};

// Time that the splash's holds do not spend, and a look at the screen and the
// ground at each hold, which the splash makes at its first and last step.
class SplashHolds : public ManualTicks {
public:
    struct Hold {
        ScreenImage screen;
        Vector groundSize;
    };

    explicit SplashHolds(std::function<ScreenImage()> capture) : capture(std::move(capture)) {}

    // The picture is taken during the hold, while the splash step is still on the screen. The
    // heightfield's size next to it tells whether the ground had been built by then.
    void delay(unsigned int milliseconds) override {
        ManualTicks::delay(milliseconds);
        holds.push_back({capture(), Singleton<Ground>::getInstance().getHeightfield()->getSize()});
    }

    std::function<ScreenImage()> capture;
    std::vector<Hold> holds;
};

// The world scene in a window over an installation with the generated
// height tiles, the ground's shaders and textures and the splash's pictures,
// its sound on OpenAL Soft's null device, and a world of 10 x 10 territories
// made from a seed.
class WorldSceneTest : public TerrainFixture {
protected:
    void SetUp() override {
        // OpenAL Soft reads this variable when it starts, so it has to be set before the base
        // fixture's set-up runs.
        setenv("ALSOFT_DRIVERS", "null", 1);
        TerrainFixture::SetUp();
        installSplashPictures();
    }

    static WorldScene& scene() { return Singleton<WorldScene>::getInstance(); }
    static nuvra::audio::Mixer& mixer() { return Singleton<nuvra::audio::Mixer>::getInstance(); }

    // The same world again through the territories' packet, with one byte of
    // a territory of land changed as a game server might send it.
    static void receiveTerritoriesWithVariation(unsigned char variation) {
        World& world = Singleton<World>::getInstance();
        std::string bytes = world.getSerializer().serializeTerritories().getData();
        std::size_t land = 0;
        // Terrain 0 is water. The search has no other end, so the world must contain at least one
        // territory of land.
        while (world.getTerritories()[land]->getTerrain() == 0) {
            ++land;
        }
        // A record: the u16 id, column, row, terrain, then the variation.
        bytes[land * 8 + 5] = static_cast<char>(variation);
        world.clearTerritories();
        nuvra::core::Packet packet(bytes);
        world.getSerializer().deserializeTerritories(packet);
        // Confirms that the byte changed was really the variation, should the layout of the record
        // ever move.
        ASSERT_EQ(world.getTerritories()[land]->getVariation(), variation);
    }

    // Lit and dark dots along the bottom edge, as the splash draws them at 1280 x 1024.
    static std::vector<bool> litDots(const ScreenImage& shown) {
        const Vector dot =
            Singleton<nuvra::video::TextureManager>::getInstance().get("tLoadingDot").getSize();
        std::vector<bool> lit;
        for (int index = 0; index < 3; ++index) {
            const Pixel centre = shown.at(static_cast<int>(dot.getX() * (index + 0.5f)),
                                          static_cast<int>(1024 - dot.getY() / 2));
            lit.push_back(centre.red > 128);
        }
        return lit;
    }

    // Counts the black pixels in the rectangle a centred logo would cover; a single pixel of
    // another colour makes the result false.
    static bool logoAreaIsBlack(const ScreenImage& shown) {
        const Vector logo =
            Singleton<nuvra::video::TextureManager>::getInstance().get("tNuvraStudiosLogo").getSize();
        const int width = static_cast<int>(logo.getX());
        const int height = static_cast<int>(logo.getY());
        return shown.count(Pixel{}, (1280 - width) / 2, (1024 - height) / 2, width, height) ==
               static_cast<long>(width) * height;
    }
};

TEST_F(WorldSceneTest, KeepsAWindowOfOneAndAHalfAboveTheLineOfSightAtEveryShapeOfTheDisplay) {
    struct Case {
        const char* mode;
        float right;
        float top;
    };
    display().setMode(std::string("1024x768x0"));
    WorldScene& world = scene();
    const Camera& camera = *world.getCamera();
    for (const Case& shape : {Case{"1024x768x0", 0.70711f, 1.31066f}, Case{"1280x720x0", 0.81650f, 1.16856f},
                              Case{"1000x1000x0", 0.61237f, 1.47474f}}) {
        SCOPED_TRACE(shape.mode);
        display().setMode(std::string(shape.mode));
        // A new display mode does not reach the camera by itself in this test; the projection is
        // worked out again on request.
        world.updateProjection();
        EXPECT_NEAR(camera.getLeft(), -shape.right, 1e-5f);
        EXPECT_NEAR(camera.getRight(), shape.right, 1e-5f);
        EXPECT_FLOAT_EQ(camera.getBottom(), 0.25f);
        EXPECT_NEAR(camera.getTop(), shape.top, 1e-5f);
        EXPECT_NEAR((camera.getRight() - camera.getLeft()) * (camera.getTop() - camera.getBottom()), 1.5f,
                    1e-5f);
        // Near 1 and far 2000 along the line of sight, as the frustum took them.
        const std::vector<Vector>& planes = world.getViewFrustum()->getPlanePoints();
        // The product of two vectors is their dot product, which gives the distance of a plane's
        // point along the line of sight.
        EXPECT_NEAR((planes[nuvra::scene::ViewFrustum::NEAR] - camera.getPosition()) * camera.getDirection(),
                    1, CLOSE);
        EXPECT_NEAR((planes[nuvra::scene::ViewFrustum::FAR] - camera.getPosition()) * camera.getDirection(),
                    2000, 0.5f);
    }
    // Working out the projection must not leave the scene's camera current.
    EXPECT_EQ(Camera::getCurrent(), nullptr);

    // The offset is 1000 long with y and z in the ratio 1 to 4, and the direction is the same
    // vector turned round, so the line of sight runs through the point that the offset is measured
    // from.
    expectNear(WorldScene::cameraOffset, Vector(0, -242.5356f, 970.1425f), CLOSE);
    expectNear(camera.getPosition(), WorldScene::cameraOffset, CLOSE);
    expectNear(camera.getDirection(), Vector(0, 242.5356f, -970.1425f) / 1000, 1e-6f);
    expectNear(camera.getUp(), Vector(0, 970.1425f, 242.5356f) / 1000, 1e-6f);
    // The light stands 10000 away, in the ratio 4 to 1 to 4.
    expectNear(WorldScene::lightOffset, Vector(-6963.106f, -1740.777f, 6963.106f), 0.01f);

    // The listener looks along the camera, at the audio library's scale, and
    // keeps what it was given once the scene stands.
    mixer().update();
    const Vector at = camera.getDirection() * 0.0025f;
    const Vector up = camera.getUp() * 0.0025f;
    const std::vector<float> orientation = listenerVector(AL_ORIENTATION, 6);
    const std::vector<float> expected = {at.getX(), at.getY(), at.getZ(), up.getX(), up.getY(), up.getZ()};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(orientation[i], expected[i], 1e-7f) << i;
    }
    // Gives the listener another orientation on purpose. If render() or updateProjection() set it
    // again from the camera, the x component below would not be 0.0025.
    mixer().setListenerOrientation(Vector(1, 0, 0), Vector(0, 0, 1));
    world.render();
    world.updateProjection();
    mixer().update();
    EXPECT_NEAR(listenerVector(AL_ORIENTATION, 6)[0], 0.0025f, 1e-7f);
    const Vector listener = mixer().getListenerPosition() * 0.0025f;
    const std::vector<float> position = listenerVector(AL_POSITION, 3);
    EXPECT_NEAR(position[0], listener.getX(), 1e-5f);
    EXPECT_NEAR(position[1], listener.getY(), 1e-5f);
    EXPECT_NEAR(position[2], listener.getZ(), 1e-5f);
}

// The children are drawn in list order, so this test pins down which view covers which. Moving a
// view in the scene's construction changes the picture and has to be matched here.
TEST_F(WorldSceneTest, DrawsItsViewsInTheirPassesInTheirOrder) {
    WorldScene& world = scene();
    // Copied into a vector because the children are kept in a list, which has no access by index.
    const std::vector<Component*> children(childrenOf(world).begin(), childrenOf(world).end());
    ASSERT_EQ(children.size(), 8u);
    EXPECT_EQ(children[0], &Singleton<ShadowMap>::getInstance());
    auto* opaque = dynamic_cast<nuvra::scene::OpaqueView*>(children[1]);
    auto* transparent = dynamic_cast<nuvra::scene::TransparentView*>(children[2]);
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(transparent, nullptr);
    const auto* postEffects = dynamic_cast<PostEffectView*>(children[3]);
    ASSERT_NE(postEffects, nullptr);
    EXPECT_FALSE(postEffects->isMenuMode());
    EXPECT_NE(dynamic_cast<FogOfWarView*>(children[4]), nullptr);
    EXPECT_NE(dynamic_cast<GridView*>(children[5]), nullptr);
    EXPECT_NE(dynamic_cast<SettlementNameView*>(children[6]), nullptr);
    EXPECT_EQ(children[7], &Singleton<DestructionManager>::getInstance());

    EXPECT_TRUE(opaque->isUpdateEnabled());
    EXPECT_TRUE(transparent->isUpdateEnabled());
    // The opaque pass holds ground, settlements and actors, in that order.
    EXPECT_EQ(childrenOf(*opaque), (std::list<Component*>{world.getGroundView(), world.getSettlementView(),
                                                          world.getActorView()}));
    // The blended views follow from the water up to the explosions, so what stands later is drawn
    // over what stands earlier.
    const std::vector<Component*> blended(childrenOf(*transparent).begin(), childrenOf(*transparent).end());
    ASSERT_EQ(blended.size(), 6u);
    EXPECT_NE(dynamic_cast<WaterView*>(blended[0]), nullptr);
    EXPECT_NE(dynamic_cast<StreetView*>(blended[1]), nullptr);
    EXPECT_EQ(blended[2], world.getVegetationView());
    EXPECT_EQ(blended[3], world.getMovementView());
    EXPECT_EQ(blended[4], &Singleton<EffectView>::getInstance());
    EXPECT_EQ(blended[5], world.getExplosionView());
    EXPECT_TRUE(Singleton<EffectView>::getInstance().isUpdateEnabled());
    EXPECT_TRUE(Singleton<DestructionManager>::getInstance().isUpdateEnabled());
    // Takes part in updates as a child of the scene but draws nothing itself.
    EXPECT_FALSE(Singleton<DestructionManager>::getInstance().isRenderEnabled());
}

// Watches one load from outside: the two holds show the state before and after the ground was
// built, and the render counts show that the maps are left for a later step.
TEST_F(WorldSceneTest, LoadsTheGroundBetweenTheSplashsDotsWithoutTheLogoAndDrawsNoMap) {
    display().setMode(std::string("1280x1024x0"));
    display().swapBuffers();
    WorldScene& world = scene();
    SplashHolds holds([] { return screen().captureScreen(); });
    world.load();
    // The first and the last step hold: the ground comes between them.
    ASSERT_EQ(holds.holds.size(), 2u);
    // Nothing has been built at the first hold, so the heightfield still has no extent.
    EXPECT_EQ(holds.holds[0].groundSize, Vector(0, 0, 0, 1));
    EXPECT_EQ(litDots(holds.holds[0].screen), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(logoAreaIsBlack(holds.holds[0].screen));
    // Ten territories of 8 samples make 80 each way, and the width gains 4 more because odd rows
    // are shifted by half a territory.
    EXPECT_EQ(holds.holds[1].groundSize, Vector(84, 80, 0, 1));
    EXPECT_EQ(litDots(holds.holds[1].screen), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(logoAreaIsBlack(holds.holds[1].screen));
    holds.holds[1].screen.savePNG(test::screenshotPath("WorldSceneLoaded"));
    EXPECT_EQ(world.getHeightmapBuilder().getRenderCount(), 0u);
    EXPECT_EQ(world.getFogOfWarMapBuilder().getRenderCount(), 0u);
    // The installation is complete, so a warning here would mean that the load looked for
    // something that is not there.
    EXPECT_EQ(countLogLines("Warning"), 0);
    // The topography, the maps' sizes and a ground mesh a territory, the maps still empty.
    EXPECT_EQ(Singleton<GroundTopography>::getInstance().getSize(), Vector(84, 80, 0, 1));
    EXPECT_EQ(world.getGroundView()->getMeshes().size(), 100u);
    for (const char* map : {"tHeightmap", "tPlainsGroundMap", "tMountainGroundMap"}) {
        const ScreenImage picture = mapPicture(map);
        // 336 x 320 are the 84 x 80 samples at four pixels each way, so this says that the whole
        // map is still empty.
        EXPECT_EQ(picture.count(Pixel{}), 336L * 320) << map;
    }

    // Each map builder has to run exactly once here, after which no map may be entirely black any
    // more.
    world.renderMaps();
    EXPECT_EQ(world.getHeightmapBuilder().getRenderCount(), 1u);
    EXPECT_EQ(world.getFogOfWarMapBuilder().getRenderCount(), 1u);
    for (const char* map : {"tHeightmap", "tPlainsGroundMap", "tMountainGroundMap"}) {
        EXPECT_LT(mapPicture(map).count(Pixel{}), 336L * 320) << map;
    }
    // A second load builds the ground anew.
    world.load();
    // Two holds from the first load and two from the second; index 3 is the last step of the
    // second one.
    EXPECT_EQ(holds.holds.size(), 4u);
    EXPECT_EQ(holds.holds[3].groundSize, Vector(84, 80, 0, 1));
}

// The first half covers a variation that has no tile of its own, which costs a warning and still
// loads to the end. The second half takes away the fallback as well, and then the load has to
// fail.
TEST_F(WorldSceneTest,
       AVariationWithoutATileLoadsFromTileZeroAndWithoutTileZeroTheLoadStopsBeforeItsThirdDot) {
    display().setMode(std::string("1280x1024x0"));
    WorldScene& world = scene();
    SplashHolds holds([] { return screen().captureScreen(); });
    receiveTerritoriesWithVariation(12);
    world.load();
    EXPECT_EQ(countLogLines("Warning: \"hfdGround12\" does not exist."), 1);
    EXPECT_EQ(holds.holds.size(), 2u);

    // Both the file and the entry already loaded have to go. With the file left, adding the
    // directory again would bring the tile back, and with the entry left the load would still find
    // it.
    std::filesystem::remove(path("Data/Heightfields/Ground0.hfd"));
    Singleton<HeightfieldManager>::getInstance().remove("hfdGround0");
    Singleton<HeightfieldManager>::getInstance().addDirectory("../Data/Heightfields/");
    const std::string failure = failureOf([&] { world.load(); });
    EXPECT_NE(failure.find("Error: \"hfdGround0\" does not exist."), std::string::npos) << failure;
    EXPECT_EQ(countLogLines("Error: \"hfdGround0\" does not exist."), 1);
    // Only the first step held: the second dot is the last drawn.
    ASSERT_EQ(holds.holds.size(), 3u);
    EXPECT_EQ(litDots(screen().captureScreen()), (std::vector<bool>{true, false, false}));
}

// Compares the scene with groundUnderScreenCentre(), which uses nothing but the camera. It also
// runs with the scene inactive, since that state stops updates and input but not drawing.
TEST_F(WorldSceneTest, EachFrameTheListenerAndTheLightStandOverTheGroundUnderTheScreensCentre) {
    display().setMode(std::string("1024x768x0"));
    WorldScene& world = scene();
    Camera& camera = *world.getCamera();
    Probe direct(world);
    // Sits two levels down, inside the transparent pass, to show that rendering reaches nested
    // views and not just direct children.
    Probe inTransparentPass(Singleton<EffectView>::getInstance());
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        world.setActive(active);
        // The two rounds use different x positions, so a listener or light left over from the
        // round before would be noticed.
        camera.setPosition(WorldScene::cameraOffset + Vector(active ? 1000.0f : 2500.0f, 700, 0));
        world.render();
        EXPECT_EQ(Camera::getCurrent(), nullptr);
        EXPECT_EQ(direct.cameraWhileRendered, &camera);
        const Vector ground = groundUnderScreenCentre(camera);
        EXPECT_NEAR(ground.getZ(), 0, CLOSE);
        expectNear(mixer().getListenerPosition(), ground, 0.05f);
        expectNear(world.getLight()->getPosition(), ground + WorldScene::lightOffset, 0.05f);
    }
    // Without the camera moved, the point lies ahead of the camera's own foot.
    camera.setPosition(WorldScene::cameraOffset);
    world.render();
    // The middle of the window is 0.78033 up, so the ray is about (0, 0.99957, -0.78088). From a
    // height of 970.14 it needs about 1242.4 times its length to reach the ground, which moves y
    // from -242.5 to about 999.3.
    EXPECT_NEAR(mixer().getListenerPosition().getY(), 999.3f, 0.5f);
    EXPECT_NEAR(mixer().getListenerPosition().getX(), 0, CLOSE);

    // The camera current before is current again after.
    nuvra::scene::PerspectiveCamera other(-1, 1, -1, 1, 1, 10);
    Camera::setCurrent(&other);
    world.render();
    EXPECT_EQ(Camera::getCurrent(), &other);
    // The camera is a local object, so it must not stay current after the test has ended.
    Camera::setCurrent(nullptr);
    // Two frames in the loop, one with the camera back at its offset and one under the other
    // camera make four.
    EXPECT_EQ(direct.renders, 4);
    EXPECT_EQ(inTransparentPass.renders, 4);
    EXPECT_EQ(world.getFogOfWarMapBuilder().getRenderCount(), 4u);
}

// The end-to-end tests aim at world points with their own WorldProjection. If that helper and the
// scene's camera drifted apart, those tests would aim at the wrong pixels, so the two are compared
// point by point.
TEST_F(WorldSceneTest, TheEndToEndTestsCameraShowsWorldPointsWhereTheScenesCameraDoes) {
    display().setMode(std::string("1024x768x0"));
    WorldScene& world = scene();
    // Where scrolling to that point puts the scene's camera: the ground under
    // the screen's centre is the point.
    const Vector centre(2300, 1900, 0);
    const test::WorldProjection projection(Vector(1024, 768), centre);
    world.getCamera()->setPosition(projection.getCameraPosition());
    world.render();
    // First makes sure that the camera position the helper worked out really puts the chosen point
    // under the screen's centre.
    expectNear(mixer().getListenerPosition(), centre, 0.05f);
    // Besides points on the plane z = 0 there are some above and below it, because an error in
    // height or perspective could stay hidden on flat ground.
    for (const Vector& point : {centre, Vector(1900, 1700, 0), Vector(2800, 2600, 72),
                                Vector(2000, 2300, -24), Vector(2310, 1500, 10)}) {
        const Vector seen = world.getViewFrustum()->project(point);
        const Vector worked = projection.project(point);
        EXPECT_NEAR(worked.getX(), seen.getX(), 0.5f) << point;
        EXPECT_NEAR(worked.getY(), seen.getY(), 0.5f) << point;
        EXPECT_NEAR(worked.getZ(), seen.getZ(), 1e-4f) << point;
    }
    const Vector middle = projection.project(centre);
    // Half of 1024 x 768, the window size the helper was given.
    EXPECT_NEAR(middle.getX(), 512, 0.5f);
    EXPECT_NEAR(middle.getY(), 384, 0.5f);
}

// The first update and event show that the probes are connected; without that, the unchanged
// values of the inactive scene would prove nothing.
TEST_F(WorldSceneTest, AnInactiveSceneUpdatesNothingAndTakesEveryEventWithoutPassingItOn) {
    WorldScene& world = scene();
    Probe direct(world);
    Probe inTransparentPass(Singleton<EffectView>::getInstance());
    world.update(16);
    EXPECT_EQ(direct.updated, 16u);
    EXPECT_EQ(inTransparentPass.updated, 16u);
    // The ground view takes every event the actor view leaves.
    EXPECT_TRUE(world.handleInput());

    world.setActive(false);
    world.update(16);
    // Still the 16 ms from the first update, directly in the scene as well as inside the effect
    // view.
    EXPECT_EQ(direct.updated, 16u);
    EXPECT_EQ(inTransparentPass.updated, 16u);
    // The inactive scene reports the event as taken, so whoever asks next does not get it either.
    EXPECT_TRUE(world.handleInput());
    // Input goes to the actor view and the ground view alone, never to the other children.
    world.setActive(true);
    EXPECT_TRUE(world.handleInput());
    // Covers the three events sent above, in the active and the inactive state, although both
    // probes have input switched on.
    EXPECT_EQ(direct.inputs, 0);
    EXPECT_EQ(inTransparentPass.inputs, 0);
}

}  // namespace
}  // namespace veltrane::client::scene
