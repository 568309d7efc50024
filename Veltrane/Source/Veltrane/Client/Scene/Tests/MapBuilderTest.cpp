/*
 * Draws the ground's height map, plains map and mountain map into textures, then reads the texels
 * and the GL state back to check them. A test of a terrain first calls loadTerrain, which builds
 * the ground, then the topography, then the builders, and draws afterwards with renderMaps or a
 * single render. Some tests lay heights of their own over the generated ones, and must then build
 * again whatever depends on the heights before they draw. The ground, topography, world and
 * managers are singletons that the builders and the tests both reach, while the builders
 * themselves belong to the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "Nuvra/Core/Random.h"
#include "Nuvra/Scene/Camera.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/NearVectors.h"
#include "TerrainFixture.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundTopography.h"
#include "Veltrane/Client/Scene/HeightmapBuilder.h"
#include "Veltrane/Client/Scene/MountainGroundMapBuilder.h"
#include "Veltrane/Client/Scene/PlainsGroundMapBuilder.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

// GL fills the box with x, y, width and height in that order, so the expected arrays in the tests
// are written the same way.
std::array<GLint, 4> viewport() {
    std::array<GLint, 4> box{};
    glGetIntegerv(GL_VIEWPORT, box.data());
    return box;
}

GLint integerState(GLenum name) {
    // GL leaves the value untouched when it rejects the name, so a failed query reads -1 and
    // cannot pass for the 0 of an unbound frame buffer or program.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// The largest value of one channel over the picture, or over a square of it.
int channelMaximum(const ScreenImage& picture, int channel, int left = 0, int top = 0, int side = -1) {
    int maximum = 0;
    // A negative side means up to the picture's edge. Otherwise the square is clipped to the
    // picture: left 332 with side 10 in a width of 336 reads columns 332 to 335. A square wholly
    // outside leaves the maximum at 0, the same result as black texels.
    const int right = side < 0 ? picture.getWidth() : std::min(left + side, picture.getWidth());
    const int bottom = side < 0 ? picture.getHeight() : std::min(top + side, picture.getHeight());
    for (int y = std::max(top, 0); y < bottom; ++y) {
        for (int x = std::max(left, 0); x < right; ++x) {
            const Pixel pixel = picture.at(x, y);
            // Channel 0 is red, 1 is green and any other number reads blue.
            maximum = std::max(maximum, static_cast<int>(channel == 0   ? pixel.red
                                                         : channel == 1 ? pixel.green
                                                                        : pixel.blue));
        }
    }
    return maximum;
}

// The three map builders of the ground over the generated world's terrain.
class MapBuilderTest : public TerrainFixture {
protected:
    void SetUp() override {
        TerrainFixture::SetUp();
        // The builders are only created here. Their maps get the world's size in loadTerrain,
        // which a test has to call itself.
        heightmap = std::make_unique<HeightmapBuilder>();
        plains = std::make_unique<PlainsGroundMapBuilder>();
        mountains = std::make_unique<MountainGroundMapBuilder>();
    }

    // The terrain, its topography and the sizes of the maps, as a world's load makes them.
    void loadTerrain() {
        // The order matters: the topography sorts the ground's heights into cells, so the heights
        // must exist first, and the builders come last, when both are in place.
        ground().build();
        Singleton<GroundTopography>::getInstance().build();
        for (MapBuilder* builder : builders()) {
            builder->build();
        }
    }
    void renderMaps() {
        for (MapBuilder* builder : builders()) {
            builder->render();
        }
    }
    // Plain pointers for looping over the three through their common base. The fixture keeps
    // ownership, so they must not be deleted or outlive the test.
    std::vector<MapBuilder*> builders() const { return {heightmap.get(), plains.get(), mountains.get()}; }

    // Samples set one by one over the world's grid: the rows of the function's heights.
    template <typename Height>
    static void layHeights(Height height) {
        // Only the samples of the height field change here. The topography and the height map's
        // grid are not touched, so a test calls their build afterwards when it needs them to
        // follow the new heights.
        Heightfield& field = *ground().getHeightfield();
        for (float y = 0; y < field.getSize().getY(); ++y) {
            for (float x = 0; x < field.getSize().getX(); ++x) {
                field.setHeight(Vector(x, y, 0, 1), height(x, y));
            }
        }
    }

    // The four texels around a sample's vertex, whose mean is the vertex's grey.
    static float greyAtSample(const ScreenImage& picture, int x, int y) {
        // A sample's vertex lies on the corner where four texels meet, not in the middle of one.
        // Sample 10 is at map position 40, between texels 39 and 40, so the offsets are -1 and 0
        // on both axes. The sample must be at least 1 on each axis, or a texel at -1 would be
        // asked for.
        float sum = 0;
        for (const auto& [dx, dy] :
             {std::pair{-1, -1}, std::pair{0, -1}, std::pair{-1, 0}, std::pair{0, 0}}) {
            sum += picture.at(4 * x + dx, 4 * y + dy).red;
        }
        return sum / 4;
    }

    static Ground& ground() { return Singleton<Ground>::getInstance(); }
    static shared::world::World& world() { return Singleton<shared::world::World>::getInstance(); }

    std::unique_ptr<HeightmapBuilder> heightmap;
    std::unique_ptr<PlainsGroundMapBuilder> plains;
    std::unique_ptr<MountainGroundMapBuilder> mountains;
};

// Builds the maps for two world sizes in turn. With 4 texels to a sample, 336 x 320 texels are 84
// x 80 samples, and the larger world's 400 x 384 are 100 x 96. The second half also shows that the
// height grid's arrays are replaced by a further build and not appended to.
TEST_F(MapBuilderTest, SizesEveryMapForTheWorldAndBuildsTheHeightGridAnewEachTime) {
    loadTerrain();
    for (const MapBuilder* builder : builders()) {
        SCOPED_TRACE(builder->getName());
        EXPECT_EQ(builder->getMapSize(), Vector(336, 320, 0, 1));
        EXPECT_EQ(
            Singleton<nuvra::video::TextureManager>::getInstance().get("t" + builder->getName()).getSize(),
            Vector(336, 320, 0, 1));
        EXPECT_EQ(builder->getSampleSize(), Vector(4, 4, 0, 1));
    }
    // The quad reaches 4 texels, one sample, to each side of its centre. The edge at y -4 takes
    // texture coordinate 1 and the edge at y 4 takes 0, so the second coordinate runs against y.
    EXPECT_EQ(plains->getVertices(), (std::vector<float>{-4, -4, 0, 4, -4, 0, 4, 4, 0, -4, 4, 0}));
    EXPECT_EQ(plains->getTextureCoordinates(), (std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0}));
    renderMaps();
    // The map must hold something before the world grows. Otherwise the all-zero check after the
    // resize would pass even if old texels were kept.
    ASSERT_GT(channelMaximum(mapPicture("tHeightmap"), 0), 0);

    // A world of 12 x 12: the maps grow without a draw, all zero.
    createWorld(WORLD_SEED, 1);
    loadTerrain();
    for (const MapBuilder* builder : builders()) {
        SCOPED_TRACE(builder->getName());
        const ScreenImage picture = mapPicture("t" + builder->getName());
        EXPECT_EQ(picture.getWidth(), 400);
        EXPECT_EQ(picture.getHeight(), 384);
        EXPECT_EQ(picture.count(Pixel{}), 400L * 384);
    }
    // 100 x 96 samples: a vertex more along each axis, a quad less.
    heightmap->build();
    // The sides hold 100 + 1 and 96 + 1 vertices, 9797 in all, each with two position and four
    // colour values. The indices are four to a quad, and the largest must be the last vertex,
    // 9796.
    const std::size_t vertices = 101 * 97;
    EXPECT_EQ(heightmap->getVertices().size(), 2 * vertices);
    EXPECT_EQ(heightmap->getColors().size(), 4 * vertices);
    ASSERT_EQ(heightmap->getIndices().size(), 4u * 100 * 96);
    EXPECT_EQ(*std::max_element(heightmap->getIndices().begin(), heightmap->getIndices().end()),
              vertices - 1);
    for (std::size_t quad = 0; quad < heightmap->getIndices().size(); quad += 4) {
        // A quad starts at its corner of lowest column and row. That column stays below 100 and
        // that row below 96, so no quad wraps from the end of one row to the start of the next.
        // The third index is the opposite corner: one row of 101 vertices and one column further,
        // hence 102.
        const unsigned int first = heightmap->getIndices()[quad];
        ASSERT_LT(first % 101, 100u) << quad;
        ASSERT_LT(first / 101, 96u) << quad;
        ASSERT_EQ(heightmap->getIndices()[quad + 2], first + 102) << quad;
    }
    EXPECT_EQ(std::vector<float>(heightmap->getVertices().end() - 2, heightmap->getVertices().end()),
              (std::vector<float>{400, 384}));
}

// A cell is 32 texels wide and high, so column 3 of row 0 has its centre at 3 * 32 + 16 = 112. Row
// 1 adds half a cell, 16, which gives 128. A fractional row counts as the nearest whole one for
// that shift: 1.6 goes with row 2 and stays at 16, while 1.4 goes with row 1 and moves to 32. The
// y coordinate keeps the fraction, as in 1.6 * 32 + 16 = 67.2.
TEST_F(MapBuilderTest, PlacesAGridPositionAtItsCentreWithTheOddRowsHalfACellFurtherRight) {
    struct Case {
        Vector grid;
        Vector map;
    };
    for (const Case& position :
         {Case{Vector(3, 0, 0, 1), Vector(112, 16, 0, 1)}, Case{Vector(3, 1, 0, 1), Vector(128, 48, 0, 1)},
          Case{Vector(0, 1.6f, 0, 1), Vector(16, 67.2f, 0, 1)},
          Case{Vector(0, 1.4f, 0, 1), Vector(32, 60.8f, 0, 1)}}) {
        veltrane::test::expectNear(heightmap->getMapPosition(position.grid), position.map, 1e-4f);
    }
}

TEST_F(MapBuilderTest, AWorldWithoutTerritoriesBindsNoFrameBufferDrawsNothingAndKeepsTheViewport) {
    world().clear(false);
    ASSERT_TRUE(world().getTerritories().empty());
    // A rectangle that fits neither the window nor a map, so a render that set the viewport and
    // put back some default would be noticed. The maps are not built in this test and are still
    // 256 x 256.
    glViewport(10, 20, 300, 200);
    for (MapBuilder* builder : builders()) {
        builder->render();
        EXPECT_EQ(integerState(GL_FRAMEBUFFER_BINDING_EXT), 0);
        EXPECT_EQ(viewport(), (std::array<GLint, 4>{10, 20, 300, 200}));
        EXPECT_EQ(mapPicture("t" + builder->getName()).count(Pixel{}), 256L * 256);
    }
}

TEST_F(MapBuilderTest, TheHeightMapHoldsTheGreyLevelOfEverySampleAtItsMapPosition) {
    loadTerrain();
    renderMaps();
    const ScreenImage generated = mapPicture("tHeightmap");
    generated.savePNG(test::screenshotPath("MapBuilderHeightmap"));
    // Where the ground around a sample is gentle, the texels around its vertex
    // hold its grey; elsewhere the quads' triangles bend the blend between samples.
    const Heightfield& field = *ground().getHeightfield();
    int gentle = 0;
    for (const shared::world::Territory* territory : world().getTerritories()) {
        const Vector centre = ground().toHeightfieldPosition(territory->getPosition());
        const float height = field.getHeight(centre);
        float steepest = 0;
        // The steepest step to the eight neighbours decides whether the sample can be compared. A
        // difference above 0.04, about 10 grey levels of 255, takes it out.
        for (float dy = -1; dy <= 1; ++dy) {
            for (float dx = -1; dx <= 1; ++dx) {
                steepest = std::max(steepest, std::abs(field.getHeight(centre + Vector(dx, dy, 0)) - height));
            }
        }
        if (steepest > 0.04f) {
            continue;
        }
        ++gentle;
        const int x = static_cast<int>(centre.getX());
        const int y = static_cast<int>(centre.getY());
        EXPECT_NEAR(greyAtSample(generated, x, y), height * 255, 2) << x << ", " << y;
    }
    // Guards the loop above: if nearly every territory were skipped as too steep, the comparison
    // would prove nothing.
    EXPECT_GT(gentle, 20);

    // Mountains of the top height inside a ring of them, lakes elsewhere.
    layHeights([](float x, float y) { return x >= 24 && x < 56 && y >= 24 && y < 56 ? 1.0f : 0.0f; });
    // The grid is built again from the laid heights before it is drawn. Samples 24 to 55 are at
    // the top, so sample 40 lies well inside the block and must be white, and sample 12 lies well
    // outside it and must be black.
    heightmap->build();
    heightmap->render();
    const ScreenImage laid = mapPicture("tHeightmap");
    EXPECT_EQ(laid.at(4 * 40, 4 * 40), (Pixel{255, 255, 255}));
    EXPECT_EQ(laid.at(4 * 12, 4 * 12), Pixel{});
    EXPECT_EQ(integerState(GL_FRAMEBUFFER_BINDING_EXT), 0);
}

// Covers what a draw must put back and what it must repeat. The window's mode is set after the
// terrain is loaded, so its viewport of 1024 x 768 cannot be mistaken for that of a map. The first
// pictures are then compared with a second draw under the same seed and a third under another.
TEST_F(MapBuilderTest, GroundMapsRepeatForTheirSeedDifferForAnotherAndLeaveTheDrawingStateAsTheWindowHadIt) {
    loadTerrain();
    display().setMode(std::string("1024x768x0"));
    nuvra::scene::PerspectiveCamera camera(-1, 1, -1, 1, 1, 100);
    nuvra::scene::Camera::setCurrent(&camera);
    // Held by value, so that it still shows the matrix from before the draws when the sixteen
    // numbers are compared.
    const nuvra::core::Matrix projection =
        Singleton<nuvra::video::Renderer>::getInstance().getProjectionMatrix();
    renderMaps();
    EXPECT_EQ(integerState(GL_BLEND_EQUATION), GL_FUNC_ADD);
    EXPECT_EQ(integerState(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(integerState(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 1024, 768}));
    std::array<GLfloat, 4> clearColor{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor.data());
    EXPECT_EQ(clearColor, (std::array<GLfloat, 4>{0, 0, 0, 1}));
    EXPECT_EQ(nuvra::scene::Camera::getCurrent(), &camera);
    const nuvra::core::Matrix after = Singleton<nuvra::video::Renderer>::getInstance().getProjectionMatrix();
    EXPECT_TRUE(std::equal(after.getData(), after.getData() + 16, projection.getData()));
    // The camera is a local of this test, so the pointer to it is withdrawn before the ASSERT
    // checks below, which could leave the test early.
    nuvra::scene::Camera::setCurrent(nullptr);

    const ScreenImage plainsMap = mapPicture("tPlainsGroundMap");
    const ScreenImage mountainMap = mapPicture("tMountainGroundMap");
    plainsMap.savePNG(test::screenshotPath("MapBuilderPlainsGroundMap"));
    mountainMap.savePNG(test::screenshotPath("MapBuilderMountainGroundMap"));
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_GT(channelMaximum(plainsMap, channel), 0) << channel;
    }
    EXPECT_GT(channelMaximum(mountainMap, 0), 0);
    // Each draw ends seeded from the clock: what follows two draws differs.
    const unsigned int afterFirst = nuvra::core::getRandomInteger(1000000);
    renderMaps();
    const unsigned int afterSecond = nuvra::core::getRandomInteger(1000000);
    EXPECT_NE(afterFirst, afterSecond);
    for (const auto& [texture, first] :
         {std::pair{"tPlainsGroundMap", &plainsMap}, {"tMountainGroundMap", &mountainMap}}) {
        const ScreenImage again = mapPicture(texture);
        // The count of black texels covers the whole map, while the loop compares every third
        // texel on both axes, one in nine. The ASSERT stops at the first difference instead of
        // reporting thousands.
        EXPECT_EQ(again.count(Pixel{}), first->count(Pixel{})) << texture;
        for (int y = 0; y < again.getHeight(); y += 3) {
            for (int x = 0; x < again.getWidth(); x += 3) {
                ASSERT_EQ(again.at(x, y), first->at(x, y)) << texture << " " << x << ", " << y;
            }
        }
    }

    // The same terrain and topography under another seed: other blots.
    world().setSeed(WORLD_SEED + 1);
    // Nothing is built again here, so the seed alone accounts for a difference. For a map of 336 x
    // 320, more than 10752 texels have to change.
    plains->render();
    const ScreenImage reseeded = mapPicture("tPlainsGroundMap");
    long differing = 0;
    for (int y = 0; y < reseeded.getHeight(); ++y) {
        for (int x = 0; x < reseeded.getWidth(); ++x) {
            differing += reseeded.at(x, y) != plainsMap.at(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(differing, reseeded.getWidth() * reseeded.getHeight() / 10);
}

TEST_F(MapBuilderTest, OverlappingBlotsKeepTheLargerValueAndMountainsOfHeight045AFifthOfTheirWeight) {
    loadTerrain();
    layHeights([](float, float) { return 0.45f; });
    // The cells still describe the generated terrain until this call. Without it the draws would
    // place blots by the old types.
    Singleton<GroundTopography>::getInstance().build();
    renderMaps();
    const ScreenImage mountainMap = mapPicture("tMountainGroundMap");
    mountainMap.savePNG(test::screenshotPath("MapBuilderMountainsOfHeight045"));
    // Weights of 0.15 to 0.2 on every sample: a sum of the overlapping blots
    // would pass a fifth of the full value many times over.
    for (int channel = 0; channel < 2; ++channel) {
        // A fifth of 255 is 51, with 1 allowed for rounding. The lower bound of 30 stays under
        // 0.15 * 255, about 38, so a map left empty fails as well.
        EXPECT_LE(channelMaximum(mountainMap, channel), 52) << channel;
        EXPECT_GE(channelMaximum(mountainMap, channel), 30) << channel;
    }
    EXPECT_EQ(channelMaximum(mountainMap, 2), 0);
    EXPECT_EQ(mapPicture("tPlainsGroundMap").count(Pixel{}), 336L * 320);
}

TEST_F(MapBuilderTest, AThirdPlainsCellGetsNoBlotOfItsOwn) {
    loadTerrain();
    // Two plains cells in high mountains, each on a block of 2 x 2 samples,
    // ringed by cliffs: one becomes the second plains, the other the third.
    const auto plainsSample = [](float x, float y) {
        return (x == 20 || x == 21 || x == 60 || x == 61) && (y == 20 || y == 21);
    };
    layHeights([&](float x, float y) { return plainsSample(x, y) ? 0.3f : 0.9f; });
    GroundTopography& topography = Singleton<GroundTopography>::getInstance();
    topography.build();
    const GroundCell& left = topography.getCell(Vector(20, 20, 0, 1));
    const GroundCell& right = topography.getCell(Vector(60, 20, 0, 1));
    // Which of the two becomes the second plains is left open, so the sum is compared and the
    // positions are worked out from the left cell's type.
    ASSERT_EQ(left.getType() + right.getType(), GroundCell::PLAINS_SECOND + GroundCell::PLAINS_THIRD);
    renderMaps();
    const ScreenImage plainsMap = mapPicture("tPlainsGroundMap");
    const int secondX = left.getType() == GroundCell::PLAINS_SECOND ? 20 : 60;
    // The blocks start at samples 20 and 60, which add up to 80, so this gives the one that is not
    // the second.
    const int thirdX = 80 - secondX;
    // A blot reaches about 2.1 samples from the middle of its sample.
    EXPECT_GT(channelMaximum(plainsMap, 1, 4 * secondX, 4 * 20, 4), 0);
    // Seven samples each way, from three before the block's first to three after it. With the
    // third plains at 60 that is 57 up to 64, and a reach of 2.1 around samples 60 and 61 stays
    // inside, so any blot of the cell would be counted.
    EXPECT_EQ(plainsMap.count(Pixel{}, 4 * (thirdX - 3), 4 * (20 - 3), 4 * 7, 4 * 7), 28L * 28);
    EXPECT_EQ(channelMaximum(plainsMap, 0), 0);
    EXPECT_EQ(channelMaximum(plainsMap, 2), 0);
}

// With its shader gone the render fails midway, and the frame buffer, viewport and blend equation
// must still be those of the window. The error is to be logged once, not again on its way out.
TEST_F(MapBuilderTest, AMissingGroundMapShaderFailsTheDrawWithTheWindowBoundAgain) {
    loadTerrain();
    display().setMode(std::string("1024x768x0"));
    Singleton<nuvra::video::ShaderManager>::getInstance().remove("glsGroundmap");
    const std::string failure = failureOf([&] { plains->render(); });
    EXPECT_NE(failure.find("\"glsGroundmap\" does not exist."), std::string::npos) << failure;
    EXPECT_EQ(countLogLines("Error: \"glsGroundmap\" does not exist."), 1);
    EXPECT_EQ(integerState(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 1024, 768}));
    EXPECT_EQ(integerState(GL_BLEND_EQUATION), GL_FUNC_ADD);
}

}  // namespace
}  // namespace veltrane::client::scene
