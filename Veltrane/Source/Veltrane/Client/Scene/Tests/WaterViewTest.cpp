/*
 * Checks how the water drifts with time, where its squares land on the screen and what OpenGL
 * state a draw leaves behind. The drift is tested on bare WaterView objects without a fixture,
 * while the drawing tests take the view from the shared world scene and read pixels or GL bindings
 * back after drawWater(). World, shader and camera live in shared singletons, so a test changes
 * them first and draws afterwards.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "SceneEffectsFixture.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Client/Scene/WaterView.h"
#include "Veltrane/Client/Scene/WorldScene.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

const Pixel MAGENTA{255, 0, 255};

// The water offset runs through one cycle in 75000 ms and the sky offset in 150000 ms. So 50000 ms
// give 2/3 and 1/3, while 250000 ms are 3 1/3 and 1 2/3 cycles, of which the fractions 1/3 and 2/3
// remain.
TEST(WaterViewOffsetTest, DriftWithTimeAndStayWithinOneWhileTheEnvironmentalEffectsAreOn) {
    nuvra::core::StringManager& settings = Singleton<nuvra::core::StringManager>::getInstance();
    settings.set("vEnvironmentalEffects", true);
    struct Case {
        unsigned int elapsed;
        float water;
        float sky;
    };
    // 300000 ms land both on 1 exactly, which is not wrapped to 0.
    for (const Case& step : {Case{50000, 2.0f / 3, 1.0f / 3}, Case{300000, 1, 1}, Case{0, 0, 0},
                             Case{250000, 1.0f / 3, 2.0f / 3}}) {
        // A fresh view for each case, because the offsets carry over from one update to the next.
        WaterView water;
        water.update(step.elapsed);
        EXPECT_NEAR(water.getWaterOffset(), step.water, 1e-6) << step.elapsed;
        EXPECT_NEAR(water.getSkyOffset(), step.sky, 1e-6) << step.elapsed;
    }
    WaterView water;
    water.update(37500);
    // No time passes here, so the offsets have to stay where 37500 ms put them, at a half and a
    // quarter of a cycle.
    water.update(0);
    EXPECT_FLOAT_EQ(water.getWaterOffset(), 0.5f);
    EXPECT_FLOAT_EQ(water.getSkyOffset(), 0.25f);
    EXPECT_TRUE(water.isUpdateEnabled());

    settings.set("vEnvironmentalEffects", false);
    // With the effects still on, these 10000 ms would move the offsets to about 0.633 and 0.317.
    // Unchanged values show that the view follows the setting after its construction too.
    water.update(10000);
    EXPECT_FLOAT_EQ(water.getWaterOffset(), 0.5f);
    EXPECT_FLOAT_EQ(water.getSkyOffset(), 0.25f);
    // A plain TEST has no TearDown, so the changed setting is dropped here together with the
    // singletons.
    nuvra::core::SingletonManager::getInstance().destroyAll();
}

class WaterViewTest : public SceneEffectsFixture {
protected:
    static WaterView& water() { return *Singleton<WorldScene>::getInstance().getWaterView(); }
    ScreenImage drawWater() {
        // The view is rendered without the scene's own render(), so the camera has to be made
        // current by hand.
        const nuvra::scene::ScopedCamera filming(Singleton<WorldScene>::getInstance().getCamera());
        glClearColor(0, 0, 0, 1);
        // Clearing the depth too keeps an earlier picture from hiding the water, and black tells
        // undrawn pixels from drawn ones.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        water().render();
        return readPixels();
    }
    // Where a territory's square has its centre on the screen.
    static Vector squareCentre(const Territory& territory) {
        return Singleton<WorldScene>::getInstance().getViewFrustum()->project(territory.getWorldPosition() -
                                                                              Vector(0, 0, WaterView::depth));
    }
    static bool onScreen(const Vector& point) {
        return point.getX() >= 0 && point.getX() < WIDTH && point.getY() >= 0 && point.getY() < HEIGHT;
    }
    static GLint boundOn(unsigned int unit) {
        // This unit stays the active one afterwards, so a test that asks for the active unit must
        // do so before its first call of boundOn().
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint texture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        return texture;
    }
    static GLuint handleOf(const std::string& texture) {
        return Singleton<nuvra::video::TextureManager>::getInstance().get(texture).getHandle();
    }
    // In place of "glsWater": every fragment of every square, in one colour.
    void useFlatWater() {
        writeFile("Data/Shaders/Flat.gls", "VertexShader = Textured.vert\nFragmentShader = Flat.frag\n");
        writeFile("Data/Shaders/Flat.frag", "void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n");
        Singleton<nuvra::video::ShaderManager>::getInstance().add(
            "glsWater", new nuvra::video::Shader("glsWater", path("Data/Shaders/Flat.gls")));
    }
};

TEST_F(WaterViewTest, DrawsASquareUnderEveryTerritoryInViewAndNoneElsewhere) {
    useFlatWater();
    const ScreenImage inView = drawWater();
    inView.savePNG(test::screenshotPath("WaterViewSquares"));
    int drawn = 0;
    int dry = 0;
    for (const Territory* territory : world().getTerritories()) {
        const Vector centre = squareCentre(*territory);
        // Both conditions are needed: a territory can pass the culling with its centre off the
        // screen, where there is no pixel to read.
        if (!Singleton<CullCalculator>::getInstance().isVisible(territory->getID()) || !onScreen(centre)) {
            continue;
        }
        // Land and lake alike: the ground is what hides the water.
        dry += territory->getTerrain() != 0 ? 1 : 0;
        ++drawn;
        EXPECT_EQ(inView.at(static_cast<int>(centre.getX()), static_cast<int>(centre.getY())), MAGENTA)
            << territory->getKey();
    }
    // Without these minimums the loop would also pass if it had skipped every territory, or had
    // met lakes alone.
    EXPECT_GT(drawn, 4);
    EXPECT_GT(dry, 0);

    // The camera over a corner of the map the culling did not let in.
    const Territory* hidden = territoryOutOfView();
    WorldScene& scene = Singleton<WorldScene>::getInstance();
    // The camera looks forward as well as down, so it stands 2.5 rows short of the territory to
    // bring it onto the screen. Just the frustum is updated below, not the culling, so the
    // territory still counts as out of view and its square must be missing.
    scene.getCamera()->setPosition(world().getWorldPosition(hidden->getPosition() - Vector(0, 2.5f, 0)) +
                                   WorldScene::cameraOffset);
    {
        const nuvra::scene::ScopedCamera filming(scene.getCamera());
        scene.getViewFrustum()->update();
    }
    const Vector centre = squareCentre(*hidden);
    ASSERT_TRUE(onScreen(centre));
    EXPECT_EQ(drawWater().at(static_cast<int>(centre.getX()), static_cast<int>(centre.getY())),
              (Pixel{0, 0, 0}));
}

TEST_F(WaterViewTest, BindsItsTexturesDownToUnitZeroAndLeavesNoArrayOrShader) {
    world().setClimate(2);
    createWorld(WORLD_SEED);
    water().build();
    drawWater();
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // Unit 0 is bound last.
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(boundOn(5), static_cast<GLint>(handleOf("tHeightmap")));
    EXPECT_EQ(boundOn(4), static_cast<GLint>(handleOf("tTropicalSky")));
    for (unsigned int unit = 0; unit < 4; ++unit) {
        EXPECT_EQ(boundOn(unit), static_cast<GLint>(handleOf("tWater" + std::to_string(unit)))) << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    for (unsigned int unit = 0; unit < 3; ++unit) {
        // Each client texture unit has its own enable flag for texture coordinates, so the unit is
        // selected before the query.
        glClientActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << unit;
    }
    glClientActiveTexture(GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    // Starts at -1 so that a query that wrote nothing could not pass for "no program".
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);

    const GLhandleARB shader =
        Singleton<nuvra::video::ShaderManager>::getInstance().get("glsWater").getProgram();
    GLfloat level = 0;
    glGetUniformfv(shader, glGetUniformLocation(shader, "relativeHeight"), &level);
    EXPECT_FLOAT_EQ(level, 0.125f);
    EXPECT_FLOAT_EQ(WaterView::getRelativeHeight(), 0.125f);
}

}  // namespace
}  // namespace veltrane::client::scene
