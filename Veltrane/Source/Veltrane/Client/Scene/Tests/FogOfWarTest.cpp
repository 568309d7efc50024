#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "LandedGame.h"
#include "Nuvra/Scene/OrthographicCamera.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/ViewFrustum.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/ManualTicks.h"
#include "Support/NearVectors.h"
#include "Support/ScreenImage.h"
#include "TerrainFixture.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/FogOfWarMapBuilder.h"
#include "Veltrane/Client/Scene/FogOfWarView.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Player;
using shared::world::Territory;
using shared::world::World;
using veltrane::test::ScreenImage;

constexpr float LEVEL_CLOSE = 1e-5f;
// A blot's weight of 0.5 and 1.0, as the map's bytes hold them.
constexpr int HALF_BRIGHT = 128;
constexpr int BRIGHT = 255;
constexpr int BYTE_CLOSE = 2;

World& fogWorld() { return Singleton<World>::getInstance(); }

GLint integerState(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

int texelAt(const ScreenImage& map, const Vector& position) {
    return map.at(static_cast<int>(position.getX()), static_cast<int>(position.getY())).red;
}

// The brightest texels' middle: where an actor's blot lies on a map whose
// territories are all fogged.
Vector brightCentre(const ScreenImage& map) {
    double x = 0;
    double y = 0;
    long count = 0;
    for (int row = 0; row < map.getHeight(); ++row) {
        for (int column = 0; column < map.getWidth(); ++column) {
            if (map.at(column, row).red > 200) {
                x += column + 0.5;
                y += row + 0.5;
                ++count;
            }
        }
    }
    return count == 0 ? Vector(-1, -1, 0)
                      : Vector(static_cast<float>(x / count), static_cast<float>(y / count), 0);
}

// The fog-of-war map of the generated world of 10 x 10 territories, whose
// local player "Sky Owl" sees what each test gives him, under the world
// scene's camera over the world's middle.
class FogOfWarTest : public TerrainFixture {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 0);
        TerrainFixture::SetUp();
        addLocalPlayer();
        Singleton<Ground>::getInstance().build();
        // The scene's frustum and picking ray, which the actors' blots are found with.
        WorldScene& scene = Singleton<WorldScene>::getInstance();
        scene.getCamera()->setPosition(fogWorld().getWorldPosition(Vector(5, 4)) + WorldScene::cameraOffset);
        scene.updateProjection();
        builder = std::make_unique<FogOfWarMapBuilder>();
        builder->build();
    }

    void addLocalPlayer() {
        for (unsigned int slot = 0; slot < 8; ++slot) {
            fogWorld().setSlot(slot, World::OPEN);
        }
        local = fogWorld().createPlayer(0, "Sky Owl", -1);
        fogWorld().setLocalPlayerID(0);
    }
    static Territory* territoryAt(float column, float row) {
        return fogWorld().getTerritoryAt(Vector(column, row, 0, 1));
    }
    void see(const std::vector<Territory*>& territories) {
        local->clearVisibleTerritories();
        local->addVisibleTerritories(Player::TerritorySet(territories.begin(), territories.end()));
        builder->updateVisibility();
    }
    // The terrain's surface flat at that height, 0 to 1.
    static void layTerrainFlat(float height) {
        Heightfield& field = *Singleton<Ground>::getInstance().getHeightfield();
        for (float y = 0; y < field.getSize().getY(); ++y) {
            for (float x = 0; x < field.getSize().getX(); ++x) {
                field.setHeight(Vector(x, y, 0, 1), height);
            }
        }
    }
    ScreenImage drawnMap() {
        builder->render();
        return mapPicture("tFogOfWarMap");
    }
    int centreOf(const ScreenImage& map, const Territory* territory) const {
        return texelAt(map, builder->getMapPosition(territory->getPosition()));
    }
    float levelOf(const Territory* territory) const { return builder->getFogLevels()[territory->getID()]; }

    Player* local = nullptr;
    std::unique_ptr<FogOfWarMapBuilder> builder;
};

TEST_F(FogOfWarTest, LaysTheWorldOutWithAMarginOfFourCellsAndStartsFullyFogged) {
    EXPECT_EQ(builder->getMapSize(), Vector(888, 864, 0, 1));
    EXPECT_EQ(Singleton<nuvra::video::TextureManager>::getInstance().get("tFogOfWarMap").getSize(),
              Vector(888, 864, 0, 1));
    // Cell (0, 0) lies where the plain map has (4, 4); odd rows stay odd.
    EXPECT_EQ(builder->getMapPosition(Vector(0, 0)), Vector(216, 216, 0, 1));
    EXPECT_EQ(builder->getMapPosition(Vector(2, 1)), Vector(6.5f * 48 + 24, 5.5f * 48, 0, 1));
    EXPECT_EQ(builder->getVertices(), (std::vector<float>{-48, -48, 0, 48, -48, 0, 48, 48, 0, -48, 48, 0}));
    EXPECT_EQ(builder->getTextureCoordinates(), (std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(builder->getFogLevels(), std::vector<float>(100, 1.0f));
    EXPECT_TRUE(builder->getVisibleTerritories().empty());
}

TEST_F(FogOfWarTest, ASightChangeFadesOverFiveHundredMillisecondsAndNothingFadesBeforeTheFirstSight) {
    Territory* seen = territoryAt(4, 4);
    Territory* later = territoryAt(6, 3);
    Territory* never = territoryAt(2, 6);
    // Right after the build every territory is drawn at half brightness, and stays so.
    builder->update(300);
    EXPECT_EQ(builder->getFogLevels(), std::vector<float>(100, 1.0f));
    ScreenImage map = drawnMap();
    for (const Territory* territory : fogWorld().getTerritories()) {
        EXPECT_NEAR(centreOf(map, territory), territory->isEdge() ? 0 : HALF_BRIGHT, BYTE_CLOSE)
            << territory->getPositionText();
    }

    see({seen});
    EXPECT_EQ(builder->getVisibleTerritories().size(), 100u);
    EXPECT_EQ(
        std::count(builder->getVisibleTerritories().begin(), builder->getVisibleTerritories().end(), true),
        1);
    EXPECT_TRUE(builder->getVisibleTerritories()[seen->getID()]);
    builder->update(100);
    EXPECT_NEAR(levelOf(seen), 0.8f, LEVEL_CLOSE);
    EXPECT_NEAR(centreOf(drawnMap(), seen), (2 - 0.8f) * 0.5f * 255, BYTE_CLOSE);
    builder->update(500);
    EXPECT_EQ(levelOf(seen), 0);
    EXPECT_EQ(levelOf(never), 1);

    // A newly seen territory clears in one update of 600 ms; the one no longer seen fogs again.
    see({later});
    builder->update(600);
    EXPECT_EQ(levelOf(later), 0);
    EXPECT_EQ(levelOf(seen), 1);
    map = drawnMap();
    EXPECT_NEAR(centreOf(map, later), BRIGHT, BYTE_CLOSE);
    EXPECT_NEAR(centreOf(map, seen), HALF_BRIGHT, BYTE_CLOSE);
    see({});
    builder->update(100);
    EXPECT_NEAR(levelOf(later), 0.2f, LEVEL_CLOSE);
    builder->update(5000);
    for (const float level : builder->getFogLevels()) {
        ASSERT_EQ(level, 1);
    }
}

TEST_F(FogOfWarTest, WithoutALocalPlayerNothingIsSeenAndTheMapKeepsWhatItHeld) {
    see({territoryAt(4, 4)});
    builder->update(500);
    const ScreenImage before = drawnMap();
    ASSERT_NEAR(centreOf(before, territoryAt(4, 4)), BRIGHT, BYTE_CLOSE);

    fogWorld().setLocalPlayerID(7);
    builder->updateVisibility();
    EXPECT_EQ(builder->getVisibleTerritories(), std::vector<bool>(100, false));
    builder->update(500);
    EXPECT_EQ(levelOf(territoryAt(4, 4)), 1);
    const ScreenImage after = drawnMap();
    EXPECT_EQ(after.count(veltrane::test::Pixel{}), before.count(veltrane::test::Pixel{}));
    EXPECT_EQ(centreOf(after, territoryAt(4, 4)), centreOf(before, territoryAt(4, 4)));
}

TEST_F(FogOfWarTest, EdgesAndTheMarginStayBlackAndOverlappingBlotsKeepTheBrighter) {
    // Two neighbours in a row: the texel halfway between them holds the same
    // whether one of them or both are seen, the brighter blot and no sum.
    Territory* west = territoryAt(4, 4);
    Territory* east = territoryAt(5, 4);
    const Vector halfway =
        (builder->getMapPosition(west->getPosition()) + builder->getMapPosition(east->getPosition())) / 2;
    see({west});
    builder->update(500);
    ScreenImage map = drawnMap();
    const int oneSeen = texelAt(map, halfway);
    see({west, east});
    builder->update(500);
    map = drawnMap();
    map.savePNG(test::screenshotPath("FogOfWarMap"));
    EXPECT_GT(oneSeen, 20);
    EXPECT_NEAR(texelAt(map, halfway), oneSeen, 1);
    EXPECT_NEAR(centreOf(map, west), BRIGHT, BYTE_CLOSE);

    // The margin: four cells on every side, and the edge territories' middles.
    const int margin = 4 * 48;
    for (int y = 0; y < map.getHeight(); ++y) {
        for (int x = 0; x < map.getWidth(); ++x) {
            const bool inMargin = x < margin || y < margin || x >= map.getWidth() - margin - 24 ||
                                  y >= map.getHeight() - margin;
            if (inMargin) {
                ASSERT_EQ(map.at(x, y).red, 0) << x << ", " << y;
            }
        }
    }
    for (const Territory* territory : fogWorld().getTerritories()) {
        if (territory->isEdge()) {
            EXPECT_EQ(centreOf(map, territory), 0) << territory->getPositionText();
        }
    }
}

TEST_F(FogOfWarTest, EveryActorOnTheMapIsBlottedBrightWhereTheCameraSeesItOnTheFogsPlane) {
    // The terrain at height 24, the fog's plane: every blot lies straight above its actor.
    layTerrainFlat(0.5f);
    Territory* fogged = territoryAt(3, 3);
    Territory* clear = territoryAt(6, 5);
    shared::world::Unit* unit = fogWorld().createUnit(0, local, fogged);
    fogged->addUnit(unit, false, nullptr);
    unit->setOffset(Vector(0.25f, -0.125f));
    shared::world::Operation* operation = fogWorld().createOperation(1, local, clear);
    clear->addOperation(operation, false, nullptr);
    operation->setOffset(Vector(-0.25f, 0.25f));
    // In the reserve, off the map: no blot.
    local->addOperation(fogWorld().createOperation(0, local, nullptr));
    see({clear});
    builder->update(500);
    const ScreenImage flat = drawnMap();
    for (const shared::world::Actor* actor : std::vector<const shared::world::Actor*>{unit, operation}) {
        const Vector seen = builder->getActorGridPosition(*actor);
        veltrane::test::expectNear(seen, actor->getPosition(), 0.01f);
        EXPECT_NEAR(texelAt(flat, builder->getMapPosition(actor->getPosition())), BRIGHT, BYTE_CLOSE);
    }
    // Away from both, a fogged territory's own half brightness.
    EXPECT_NEAR(centreOf(flat, territoryAt(7, 7)), HALF_BRIGHT, BYTE_CLOSE);

    // On a mountain, 48 above the fog, the blot moves with the camera: it
    // lies where the line from the eye through the actor meets the plane z 24.
    layTerrainFlat(1);
    clear->removeOperation(operation);
    operation->setTerritory(nullptr);
    see({});
    builder->update(500);
    WorldScene& scene = Singleton<WorldScene>::getInstance();
    std::vector<Vector> blots;
    for (const Vector& focus : {Vector(2, 2), Vector(6, 7)}) {
        SCOPED_TRACE(focus);
        scene.getCamera()->setPosition(fogWorld().getWorldPosition(focus) + WorldScene::cameraOffset);
        scene.updateProjection();
        const Vector eye = scene.getCamera()->getPosition();
        const Vector surface = Singleton<Ground>::getInstance().getSurfacePoint(unit->getPosition());
        ASSERT_NEAR(surface.getZ(), 72, 1e-3f);
        const Vector onFog = eye + (surface - eye) * ((eye.getZ() - 24) / (eye.getZ() - surface.getZ()));
        const Vector grid = fogged->getPosition() + (onFog - fogged->getWorldPosition()) / 256;
        veltrane::test::expectNear(builder->getActorGridPosition(*unit), Vector(grid.getX(), grid.getY(), 0),
                                   0.002f);
        const Vector blot = brightCentre(drawnMap());
        veltrane::test::expectNear(blot, builder->getMapPosition(grid), 1);
        blots.push_back(blot);
    }
    // Relative to the grid, which stays where it is.
    EXPECT_GT((blots[1] - blots[0]).length(), 4);
}

TEST_F(FogOfWarTest, DrawingLeavesTheBlendingTheViewportAndTheCameraAsItFoundThem) {
    display().setMode(std::string("800x600x0"));
    nuvra::scene::PerspectiveCamera camera(-1, 1, -1, 1, 1, 100);
    nuvra::scene::Camera::setCurrent(&camera);
    see({territoryAt(4, 4)});
    builder->render();
    EXPECT_EQ(integerState(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
    EXPECT_EQ(integerState(GL_CURRENT_PROGRAM), 0);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 800, 600}));
    EXPECT_EQ(nuvra::scene::Camera::getCurrent(), &camera);
    EXPECT_EQ(integerState(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    nuvra::scene::Camera::setCurrent(nullptr);
}

TEST_F(FogOfWarTest, TerritoriesTheWorldGainedWithoutABuildAreDrawnFogged) {
    see({territoryAt(4, 4)});
    builder->update(500);
    // A world of 12 x 12 read without the scene being loaded again.
    createWorld(WORLD_SEED, 1);
    addLocalPlayer();
    see({territoryAt(5, 9), territoryAt(4, 4)});
    builder->update(500);
    const ScreenImage map = drawnMap();
    // The map keeps its size until the next build; identifier 113 had no fog level.
    ASSERT_EQ(map.getWidth(), 888);
    EXPECT_EQ(builder->getFogLevels().size(), 100u);
    EXPECT_EQ(territoryAt(5, 9)->getID(), 113u);
    EXPECT_NEAR(centreOf(map, territoryAt(5, 9)), HALF_BRIGHT, BYTE_CLOSE);
    EXPECT_NEAR(centreOf(map, territoryAt(4, 4)), BRIGHT, BYTE_CLOSE);
}

TEST_F(FogOfWarTest, ARealGamesSightClearsWhatTheServerSaysThePlayerSeesAndBlotsHisUnits) {
    fogWorld().clear(false);
    LandedGame game;
    // The server has said what Heron sees.
    ASSERT_TRUE(game.playUntilLanded());
    Player* heron = fogWorld().getLocalPlayer();
    ASSERT_NE(heron, nullptr);
    ASSERT_FALSE(heron->getVisibleTerritories().empty());
    Singleton<Ground>::getInstance().build();
    builder->build();
    builder->updateVisibility();
    builder->update(500);
    const ScreenImage map = drawnMap();
    map.savePNG(test::screenshotPath("FogOfWarMapOfARealGame"));

    // Every actor on the map has its bright blot, which reaches two cells across.
    std::vector<Vector> blots;
    for (const shared::world::Unit* unit : fogWorld().getUnits()) {
        if (unit != nullptr && unit->getTerritory() != nullptr) {
            blots.push_back(builder->getMapPosition(builder->getActorGridPosition(*unit)));
            EXPECT_NEAR(texelAt(map, blots.back()), BRIGHT, BYTE_CLOSE) << unit->getPosition();
        }
    }
    for (const shared::world::Operation* operation : fogWorld().getOperations()) {
        if (operation != nullptr && operation->getTerritory() != nullptr) {
            blots.push_back(builder->getMapPosition(builder->getActorGridPosition(*operation)));
        }
    }
    ASSERT_FALSE(blots.empty());
    long checked = 0;
    for (const Territory* territory : fogWorld().getTerritories()) {
        const Vector centre = builder->getMapPosition(territory->getPosition());
        const bool underABlot = std::any_of(blots.begin(), blots.end(), [&](const Vector& blot) {
            return std::abs(blot.getX() - centre.getX()) < 50 && std::abs(blot.getY() - centre.getY()) < 50;
        });
        if (territory->isEdge() || underABlot) {
            continue;
        }
        const bool seen = heron->getVisibleTerritories().count(const_cast<Territory*>(territory)) != 0;
        EXPECT_NEAR(centreOf(map, territory), seen ? BRIGHT : HALF_BRIGHT, BYTE_CLOSE)
            << territory->getPositionText();
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST_F(FogOfWarTest, TheWorldSceneFadesItsFogEveryFrameAndLaysItOverTheTerritoriesInView) {
    installSplashPictures();
    const ManualTicks splashHolds;
    WorldScene& scene = Singleton<WorldScene>::getInstance();
    scene.load();
    scene.renderMaps();
    Territory* watched = territoryAt(5, 6);
    Territory* neighbour = territoryAt(3, 6);
    // Where the fog over the two cells' middles shows.
    const auto frame = [&] {
        display().clear();
        scene.update(16);
        scene.render();
        return readPixels();
    };
    const auto fogAt = [&](const ScreenImage& shown, const Territory* territory) {
        const Vector pixel =
            scene.getViewFrustum()->project(territory->getWorldPosition() + Vector(0, 0, 24));
        const veltrane::test::Pixel seen =
            shown.at(static_cast<int>(pixel.getX()), static_cast<int>(pixel.getY()));
        return seen.red + seen.green + seen.blue;
    };
    scene.refresh();
    const ScreenImage fogged = frame();
    local->addVisibleTerritories({watched});
    scene.refresh();
    // A frame of 16 ms moves the fog by 0.032: the territory is not clear yet.
    ScreenImage shown = frame();
    EXPECT_NEAR(scene.getFogOfWarMapBuilder().getFogLevels()[watched->getID()], 1 - 0.032f, LEVEL_CLOSE);
    for (int frames = 1; frames < 32; ++frames) {
        shown = frame();
    }
    EXPECT_EQ(scene.getFogOfWarMapBuilder().getFogLevels()[watched->getID()], 0);
    saveScreenshot("FogOfWarInTheWorldScene");
    EXPECT_GT(fogAt(shown, watched), fogAt(fogged, watched) * 3 / 2 + 20);
    EXPECT_NEAR(fogAt(shown, neighbour), fogAt(fogged, neighbour), 6);
}

// The fog-of-war view over the generated world, the culling of a camera of the test's own.
class FogOfWarViewTest : public FogOfWarTest {
protected:
    // The camera current, the frustum taken and the culling done with it.
    void film(nuvra::scene::Camera& camera, const Vector& at, const Vector& target) {
        camera.setPosition(at);
        camera.lookAt(target, Vector(0, 1, 0));
        nuvra::scene::Camera::setCurrent(&camera);
        frustum.update();
        CullCalculator& culling = Singleton<CullCalculator>::getInstance();
        culling.setViewFrustum(&frustum);
        culling.update();
    }

    nuvra::scene::ViewFrustum frustum;
};

TEST_F(FogOfWarViewTest, GivesEveryCellOfTheGridAndItsMarginItsRectangleOfTheMapOnce) {
    createWorld(WORLD_SEED, 1);
    FogOfWarView view;
    EXPECT_EQ(view.getVertices(),
              (std::vector<float>{-128, -128, 0, 128, -128, 0, 128, 128, 0, -128, 128, 0}));
    EXPECT_TRUE(view.getCellTextureCoordinates().empty());
    for (int build = 0; build < 2; ++build) {
        view.build();
        ASSERT_EQ(view.getCellTextureCoordinates().size(), 20u * 20u);
    }
    const std::vector<std::vector<float>>& cells = view.getCellTextureCoordinates();
    const float width = 1 / 20.5f;
    const float height = 1 / 20.0f;
    // Cell (-4, -4) shows map cell (0, 0), its top row.
    const std::vector<float> first = {0, 1, width, 1, width, 1 - height, 0, 1 - height};
    // Cell (15, 15) shows map cell (19, 19), half a cell to the right in its odd row.
    const std::vector<float> last = {19.5f * width, height, 20.5f * width, height,
                                     20.5f * width, 0,      19.5f * width, 0};
    for (std::size_t corner = 0; corner < 8; ++corner) {
        EXPECT_NEAR(cells.front()[corner], first[corner], 1e-6f) << corner;
        EXPECT_NEAR(cells.back()[corner], last[corner], 1e-6f) << corner;
    }
    // Cell (-3, -3), in an odd row, is shifted by half a map cell too.
    EXPECT_NEAR(cells[1 * 20 + 1][0], 1.5f * width, 1e-6f);
}

TEST_F(FogOfWarViewTest, TheTilesShowTheMapAtHeightTwentyFourWhereTheWorldHasItsCells) {
    std::vector<Territory*> seen;
    for (Territory* territory : fogWorld().getTerritories()) {
        const Vector& cell = territory->getPosition();
        if (static_cast<int>(2 * cell.getX() + cell.getY()) % 3 == 0) {
            seen.push_back(territory);
        }
    }
    see(seen);
    builder->update(500);
    const ScreenImage map = drawnMap();
    FogOfWarView view;
    view.build();

    // Straight down over the world's corner, margin included, seeing only
    // what lies between the heights 20 and 30.
    const Vector centre = fogWorld().getWorldPosition(Vector(0.5f, 0.5f));
    nuvra::scene::OrthographicCamera camera(-640, 640, -480, 480, 970, 980);
    film(camera, centre + Vector(0, 0, 1000), centre);
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    // Over white, the fog's darkness shows the map's brightness.
    renderer.setClearColor(nuvra::core::Color::White);
    renderer.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    view.render();
    const ScreenImage shown = readPixels();
    saveScreenshot("FogOfWarView");
    renderer.setClearColor(nuvra::core::Color::Black);
    nuvra::scene::Camera::setCurrent(nullptr);
    EXPECT_EQ(integerState(GL_CURRENT_PROGRAM), 0);

    // A world point lies on the map at its offset from the map's first cell,
    // one map cell of 48 texels for 256 world units: odd rows are shifted alike.
    const Vector mapOrigin = fogWorld().getWorldPosition(Vector(-4.5f, -4.5f));
    int worst = 0;
    long sum = 0;
    long samples = 0;
    for (float y = centre.getY() - 900; y < centre.getY() + 900; y += 23) {
        for (float x = centre.getX() - 1200; x < centre.getX() + 1200; x += 29) {
            const Vector point(x, y, 24);
            const Vector pixel = frustum.project(point);
            const Vector texel = (point - mapOrigin) * (48.0f / 256);
            if (pixel.getX() < 1 || pixel.getY() < 1 || pixel.getX() > 638 || pixel.getY() > 478 ||
                texel.getX() < 0 || texel.getY() < 0) {
                continue;
            }
            const int difference =
                std::abs(shown.at(static_cast<int>(pixel.getX()), static_cast<int>(pixel.getY())).red -
                         texelAt(map, texel));
            worst = std::max(worst, difference);
            sum += difference;
            ++samples;
        }
    }
    ASSERT_GT(samples, 500);
    EXPECT_LE(worst, 24);
    EXPECT_LE(static_cast<double>(sum) / samples, 3.0);
    // The margin's black texels make it wholly dark.
    const Vector corner = frustum.project(fogWorld().getWorldPosition(Vector(-1, -1)) + Vector(0, 0, 24));
    EXPECT_LE(shown.at(static_cast<int>(corner.getX()), static_cast<int>(corner.getY())).red, 2);
}

TEST_F(FogOfWarViewTest, WithNoCellInViewTheShaderAndTheMapAreStillBoundAndReleased) {
    FogOfWarView view;
    view.build();
    // Looking away from the world: the culling sees no cell.
    nuvra::scene::PerspectiveCamera camera(-1, 1, -1, 1, 1, 100);
    film(camera, Vector(0, 0, 5000), Vector(0, 0, 10000));
    display().clear();
    view.render();
    EXPECT_EQ(readPixels().count(veltrane::test::Pixel{}), 640L * 480);
    nuvra::scene::Camera::setCurrent(nullptr);
    EXPECT_EQ(integerState(GL_CURRENT_PROGRAM), 0);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(integerState(GL_TEXTURE_BINDING_2D)),
              Singleton<nuvra::video::TextureManager>::getInstance().get("tFogOfWarMap").getHandle());
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    // The shader is looked up whatever is in view.
    Singleton<nuvra::video::ShaderManager>::getInstance().remove("glsFogOfWar");
    const std::string failure = failureOf([&] { view.render(); });
    EXPECT_NE(failure.find("\"glsFogOfWar\" does not exist."), std::string::npos) << failure;
}

}  // namespace
}  // namespace veltrane::client::scene
