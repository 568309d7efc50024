/*
 * Checks the terrain meshes, first as data and then as pixels. The data tests build the ground's
 * height field and then a view with one mesh per territory, and compare vertices, texture
 * coordinates and indices with the samples they come from. The drawing test loads the whole scene,
 * renders the ground under the scene's camera and compares frames taken with shadows off, with
 * shadows on and in another climate. The height field has to be built before the meshes, and the
 * culling has to be updated before it is asked what is visible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Scene/MaterialEntityManager.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Support/ManualTicks.h"
#include "TerrainFixture.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundMesh.h"
#include "Veltrane/Client/Scene/GroundView.h"
#include "Veltrane/Client/Scene/ShadowMap.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using shared::world::World;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

// 9 x 9 = 81 vertices, so a list with three floats for each vertex holds 243.
constexpr unsigned int VERTICES = GroundMesh::verticesPerSide * GroundMesh::verticesPerSide;

// The ground meshes of the generated world, drawn through the world scene's
// camera, culling and maps.
class GroundMeshTest : public TerrainFixture {
protected:
    void SetUp() override {
        // OpenAL Soft reads this variable when it chooses its output, so it is set before the base
        // set-up; the null driver lets the tests run without a sound device.
        setenv("ALSOFT_DRIVERS", "null", 1);
        TerrainFixture::SetUp();
        installSplashPictures();
    }

    static WorldScene& scene() { return Singleton<WorldScene>::getInstance(); }
    static World& world() { return Singleton<World>::getInstance(); }
    static Ground& ground() { return Singleton<Ground>::getInstance(); }
    static nuvra::video::Mesh& meshOf(const Territory& territory) {
        return Singleton<nuvra::video::MeshManager>::getInstance().get("mshGround" + territory.getKey());
    }
    // Where a vertex of the territory's mesh lies in the world.
    static Vector vertexAt(const GroundMesh& mesh, unsigned int i, unsigned int j) {
        const std::vector<float>& vertices = meshOf(*mesh.getTerritory()).getVertices();
        // Vertices are stored row by row with three floats each: (8, 0) starts at 24 and (0, 1) at
        // 27. They are relative to the mesh's position, which is added to reach the world.
        const std::size_t index = 3 * (GroundMesh::verticesPerSide * j + i);
        return mesh.getPosition() + Vector(vertices[index], vertices[index + 1], vertices[index + 2]);
    }

    // The world loaded and its maps drawn, in a window of 1024 x 768, the
    // splash's holds passed at once.
    void loadScene() {
        // visibleCentres, pixelAt and the pixel comparison below count on exactly this size, so a
        // change here has to be made there too.
        display().setMode(std::string("1024x768x0"));
        const ManualTicks ticks;
        scene().load();
        scene().renderMaps();
        scene().updateProjection();
    }
    // The ground view alone under the scene's camera, after the frame's culling.
    ScreenImage drawGround() {
        const nuvra::scene::ScopedCamera filming(scene().getCamera());
        // The order matters: culling works from the current frustum, and the meshes answer
        // isVisible from the culling. A stale step would draw the territories of an earlier camera
        // position.
        scene().getViewFrustum()->update();
        Singleton<CullCalculator>::getInstance().update();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Hills overlap on the screen, so nearer ground has to win whatever the order in which the
        // meshes are drawn. The test is switched off again after the draw.
        glEnable(GL_DEPTH_TEST);
        scene().getGroundView()->render();
        glDisable(GL_DEPTH_TEST);
        return readPixels();
    }
    // The projected centres of the territories in view that fall inside the window.
    static std::vector<Vector> visibleCentres() {
        std::vector<Vector> centres;
        for (const Territory* territory : world().getTerritories()) {
            // Uses the culling and the frustum that the last drawGround left behind, so it has to
            // follow a drawing with the same camera.
            if (!Singleton<CullCalculator>::getInstance().isVisible(territory->getID())) {
                continue;
            }
            const Vector seen =
                scene().getViewFrustum()->project(ground().getSurfacePoint(territory->getPosition()));
            // A territory can be in view while its centre is off the screen; reading a pixel there
            // would fall outside the image.
            if (seen.getX() >= 0 && seen.getX() < 1024 && seen.getY() >= 0 && seen.getY() < 768) {
                centres.push_back(seen);
            }
        }
        return centres;
    }
    // Two pixels below the point: a far hill's top may lie on its own outline.
    static Pixel pixelAt(const ScreenImage& frame, const Vector& point) {
        // The clamp keeps the shifted row inside the image: a point at row 766 would give 768 and
        // reads row 767 instead.
        return frame.at(static_cast<int>(point.getX()), std::min(static_cast<int>(point.getY()) + 2, 767));
    }
};

TEST_F(GroundMeshTest, EachTerritoryGetsNineByNineVerticesOverItsSamplesMeetingItsNeighbours) {
    ground().build();
    GroundView view;
    view.build();
    ASSERT_EQ(view.getMeshes().size(), world().getTerritories().size());
    const Heightfield& field = *ground().getHeightfield();
    const float width = field.getSize().getX();
    const float height = field.getSize().getY();
    for (const GroundMesh* mesh : view.getMeshes()) {
        const Territory& territory = *mesh->getTerritory();
        SCOPED_TRACE(territory.getKey());
        EXPECT_EQ(mesh->getMeshName(), "mshGround" + territory.getKey());
        EXPECT_EQ(mesh->getPosition(), territory.getWorldPosition());
        const nuvra::video::Mesh& shape = meshOf(territory);
        EXPECT_EQ(shape.getMode(), static_cast<GLenum>(GL_QUADS));
        ASSERT_EQ(shape.getVertices().size(), 3 * VERTICES);
        ASSERT_EQ(shape.getNormals().size(), 3 * VERTICES);
        // 8 x 8 quads with four indices each make 256.
        ASSERT_EQ(shape.getIndices().size(), 256u);
        ASSERT_EQ(shape.getTextureCoordinates().size(), 3u);
        EXPECT_TRUE(shape.getTangents().empty());
        // Each row has 9 vertices, so the vertex below number 1 is number 10. The first quad runs
        // 0, 1, 10, 9 around its outline and the next one starts a column further on.
        EXPECT_EQ(std::vector<unsigned short>(shape.getIndices().begin(), shape.getIndices().begin() + 8),
                  (std::vector<unsigned short>{0, 1, 10, 9, 1, 2, 11, 10}));
        // The corner sample: odd rows start 4 samples further right.
        const bool odd = static_cast<int>(territory.getPosition().getY()) % 2 != 0;
        // For the territory at (3, 5) this gives (28, 40): 8 x 3 + 4 for the odd row, and 8 x 5.
        const Vector corner(8 * territory.getPosition().getX() + (odd ? 4 : 0),
                            8 * territory.getPosition().getY(), 0, 1);
        for (unsigned int j = 0; j < GroundMesh::verticesPerSide; ++j) {
            for (unsigned int i = 0; i < GroundMesh::verticesPerSide; ++i) {
                const Vector sample = corner + Vector(static_cast<float>(i), static_cast<float>(j), 0);
                const Vector vertex = vertexAt(*mesh, i, j);
                // Every sample lies at world (32 x column + 428, 32 x row + 428).
                ASSERT_NEAR(vertex.getX(), 32 * sample.getX() + 428, 1e-3f) << i << ", " << j;
                ASSERT_NEAR(vertex.getY(), 32 * sample.getY() + 428, 1e-3f) << i << ", " << j;
                // Heights from 0 to 1 become world heights from -24 to 72; a sample of 0.5 lies at
                // 24.
                ASSERT_NEAR(vertex.getZ(), field.getHeight(sample) * 96 - 24, 1e-4f) << i << ", " << j;
                // Texture coordinates take two floats a vertex, so pair / 2 is the vertex number
                // again when the normals are read below.
                const std::size_t pair = 2 * (GroundMesh::verticesPerSide * j + i);
                const std::vector<float>& map = shape.getTextureCoordinates()[2];
                // The third set spans the whole field, with its second coordinate running against
                // the rows: on a field 80 samples high, row 20 maps to 0.75.
                ASSERT_NEAR(map[pair], sample.getX() / width, 1e-5f) << i << ", " << j;
                ASSERT_NEAR(map[pair + 1], 1 - sample.getY() / height, 1e-5f) << i << ", " << j;
                ASSERT_FLOAT_EQ(shape.getTextureCoordinates()[0][pair], i / 8.0f);
                // The second set moves half a texture to the right on odd rows, as far as those
                // rows themselves are shifted: 4 of 8 samples.
                ASSERT_FLOAT_EQ(shape.getTextureCoordinates()[1][pair], i / 8.0f + (odd ? 0.5f : 0));
                ASSERT_FLOAT_EQ(shape.getTextureCoordinates()[1][pair + 1], 1 - j / 8.0f);
                ASSERT_EQ(shape.getNormals()[3 * (pair / 2) + 2], field.getNormal(sample).getZ());
            }
        }
    }
    // Right-hand neighbours share their border column.
    const GroundMesh& left = *view.getMeshes()[world().getTerritoryIndexAt(Vector(3, 5, 0, 1))];
    // The left mesh ends at sample 28 + 8 = 36 and the right one starts at 8 x 4 + 4 = 36. The
    // comparison is exact because the smallest difference could open a visible crack between them.
    const GroundMesh& right = *view.getMeshes()[world().getTerritoryIndexAt(Vector(4, 5, 0, 1))];
    for (unsigned int j = 0; j < GroundMesh::verticesPerSide; ++j) {
        EXPECT_EQ(vertexAt(left, 8, j), vertexAt(right, 0, j)) << j;
    }
    // The buffer holds the positions first, as OpenGL reads them.
    const nuvra::video::Mesh& shape = meshOf(*left.getTerritory());
    std::vector<float> buffered(3 * VERTICES);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, shape.getBuffer());
    glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, static_cast<GLsizeiptrARB>(buffered.size() * sizeof(float)),
                          buffered.data());
    // While a buffer stays bound, OpenGL takes vertex pointers as offsets into it, so the binding
    // is cleared before other code draws.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    EXPECT_EQ(buffered, shape.getVertices());
}

TEST_F(GroundMeshTest, ASecondMeshOfATerritoryReplacesTheFirstAndTheEntityTakesItsMeshAlong) {
    ground().build();
    Territory& territory = *world().getTerritories()[7];
    const std::string name = "mshGround" + territory.getKey();
    nuvra::video::MeshManager& meshes = Singleton<nuvra::video::MeshManager>::getInstance();
    auto mesh = std::make_unique<GroundMesh>(&territory);
    // The mesh is registered under its name once the entity is constructed, before build() has
    // filled it.
    const void* first = meshes.find(name);
    ASSERT_NE(first, nullptr);
    mesh->build();
    EXPECT_NE(meshes.find(name), nullptr);
    EXPECT_EQ(meshOf(territory).getIndices().size(), 256u);
    // Destroying the entity also removes its mesh from the manager, so a reference taken from
    // meshOf must not be kept beyond this point.
    mesh.reset();
    EXPECT_EQ(meshes.find(name), nullptr);

    GroundView view;
    view.build();
    // A second build has to replace the meshes of the first; if it added to them, the count would
    // be twice the number of territories.
    view.build();
    EXPECT_EQ(view.getMeshes().size(), world().getTerritories().size());
    view.clearMeshes();
    EXPECT_TRUE(view.getMeshes().empty());
    EXPECT_EQ(meshes.find(name), nullptr);
}

TEST_F(GroundMeshTest, TheVisibleTerritoriesShowTheirClimatesGroundAndTheShadowMapDarkensNothingYet) {
    loadScene();
    ASSERT_EQ(scene().getGroundView()->getMeshes().size(), world().getTerritories().size());
    // The camera over the world's middle, as the world screen centres it.
    scene().getCamera()->setPosition(world().getWorldPosition(Vector(4.5f, 2, 0, 1)) +
                                     WorldScene::cameraOffset);
    const ScreenImage unshadowed = drawGround();
    saveScreenshot("GroundMeshDrawn");
    const std::vector<Vector> centres = visibleCentres();
    // Guards the loop below, which would pass without checking anything if no centre were in view.
    ASSERT_GT(centres.size(), 10u);
    for (const Vector& centre : centres) {
        EXPECT_NE(pixelAt(unshadowed, centre), Pixel{}) << centre;
    }
    // Beyond the view, meshes answer as culling does.
    int culled = 0;
    for (const GroundMesh* mesh : scene().getGroundView()->getMeshes()) {
        const bool visible =
            Singleton<CullCalculator>::getInstance().isVisible(mesh->getTerritory()->getID());
        EXPECT_EQ(mesh->isVisible(), visible);
        culled += visible ? 0 : 1;
    }
    // Some territories have to be out of view, or the comparison above would have covered only the
    // visible answer.
    EXPECT_GT(culled, 0);

    // Nine units without shadows; the tenth, the shadow map, once they are on.
    const GroundMesh& mesh = *scene().getGroundView()->getMeshes().front();
    const std::string climate = world().getClimateName();
    const std::vector<std::string> units = {"tPlainsGroundMap",        "tMountainGroundMap",
                                            "t" + climate + "Ground0", "t" + climate + "Ground1",
                                            "t" + climate + "Ground2", "t" + climate + "Ground3",
                                            "t" + climate + "Ground4", "t" + climate + "Ground5",
                                            "t" + climate + "Ground6", ""};
    for (unsigned int unit = 0; unit < units.size(); ++unit) {
        EXPECT_EQ(mesh.getTexture(unit), units[unit]) << unit;
    }
    setShadows(true);
    // The shaders are built again after the switch, and the materials then pick up first their
    // shaders and then their textures. Only after this does unit 9 name the shadow map.
    Singleton<nuvra::video::ShaderManager>::getInstance().build();
    nuvra::scene::MaterialEntityManager& materials =
        Singleton<nuvra::scene::MaterialEntityManager>::getInstance();
    materials.updateShaders();
    materials.updateTextures();
    EXPECT_EQ(mesh.getTexture(9), "tShadowMapColor");
    const ScreenImage shadowed = drawGround();
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLuint ground = Singleton<nuvra::video::ShaderManager>::getInstance().get("glsGround").getProgram();
    GLint shadowUnit = -1;
    // A sampler uniform holds the number of its texture unit, so the value has to match the unit
    // at which the material lists the shadow map.
    glGetUniformiv(ground, glGetUniformLocation(ground, "shadowTexture"), &shadowUnit);
    EXPECT_EQ(shadowUnit, 9);
    long changed = 0;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const Pixel before = unshadowed.at(x, y);
            const Pixel after = shadowed.at(x, y);
            // Allows for rounding between the two programs: one level in red and one in green add
            // up to 2 and do not count, while 3 levels in either do.
            changed += std::abs(before.red - after.red) + std::abs(before.green - after.green) > 2 ? 1 : 0;
        }
    }
    EXPECT_EQ(changed, 0);

    // Another climate of the same terrain: other ground textures at the same places.
    setShadows(false);
    // Picks a climate that differs from the current one in either case: 1 becomes 2, and anything
    // else becomes 1.
    const unsigned int other = world().getClimate(true) == 1 ? 2 : 1;
    world().setClimate(other);
    world().resolveSettings();
    ASSERT_EQ(world().getClimate(true), other);
    materials.updateShaders();
    materials.updateTextures();
    const ScreenImage otherClimate = drawGround();
    saveScreenshot("GroundMeshOtherClimate");
    int differing = 0;
    for (const Vector& centre : centres) {
        // The camera and the terrain are those of the first frame, so the same centres can be
        // compared pixel by pixel.
        differing += pixelAt(otherClimate, centre) != pixelAt(unshadowed, centre) ? 1 : 0;
    }
    // More than half is enough, since two climates may look alike at a single pixel; with 11
    // centres at least 6 have to differ.
    EXPECT_GT(differing, static_cast<int>(centres.size()) / 2);
}

}  // namespace
}  // namespace veltrane::client::scene
