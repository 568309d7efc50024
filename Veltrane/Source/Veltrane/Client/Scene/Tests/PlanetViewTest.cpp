/*
 * Checks the menu's turning planet and the glow around it by reading back shader uniforms, OpenGL
 * state and pixels. Time given to the view reaches the planet as an offset, and that value enters
 * the shader program when the material is begun. The glow is judged by drawing the planet once
 * alone and once with it, then comparing the two pictures pixel by pixel.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "MenuBackdropFixture.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/MaterialEntityManager.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Veltrane/Client/Scene/PlanetView.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

class PlanetViewTest : public MenuBackdropFixture {
protected:
    void SetUp() override {
        MenuBackdropFixture::SetUp();
        camera.setPosition(Vector(0, 0, 2));
    }
    // The planet alone, or with its glow, over black with the menu camera.
    ScreenImage draw(PlanetView& planets, bool glow) {
        // Makes the camera current until the function returns. It needs a name, as an unnamed
        // object would end at once and leave the drawing without a camera.
        const nuvra::scene::ScopedCamera filming(&camera);
        clearFrame();
        if (glow) {
            planets.render();
        } else {
            // The mesh by itself does not bring the depth test its view would provide, so it is
            // switched on around the call and off again for the next drawing.
            glEnable(GL_DEPTH_TEST);
            planets.getPlanetMesh().render();
            glDisable(GL_DEPTH_TEST);
        }
        return readPixels();
    }

    // From z 2 the half height of 0.5 at near distance 1 grows to 1 at the origin, and the half
    // width to 4/3.
    nuvra::scene::PerspectiveCamera camera{-2.0f / 3, 2.0f / 3, -0.5f, 0.5f, 1, 4};
};

TEST_F(PlanetViewTest, TurnsOnceIn240SecondsWithinZeroToOne) {
    struct Case {
        unsigned int elapsed;
        float offset;
    };
    // Landing on 1 is no wrap; two or more turns at once come back into (0, 1].
    for (const Case& step : {Case{240000, 1}, Case{120000, 0.5f}, Case{480000, 1}, Case{500000, 0.0833333f},
                             Case{1000000, 0.1666667f}}) {
        SCOPED_TRACE(step.elapsed);
        // A new view for each case, so that the offset starts from 0 and no turn carries over.
        PlanetView planets;
        planets.update(step.elapsed);
        PlanetMesh& planet = planets.getPlanetMesh();
        // The offset is elapsed time over 240000 with whole turns removed: 500000 is 2.0833 turns
        // and leaves 0.0833. Exactly two turns leave 1, not 0.
        EXPECT_NEAR(planet.getOffset(), step.offset, 1e-5);
        // Beginning the material uploads the offset, and the program keeps it after the end, so it
        // can be read back.
        planet.beginMaterial();
        planet.endMaterial();
        EXPECT_NEAR(floatUniform("glsPlanet", "offset"), step.offset, 1e-5);
    }
    PlanetView planets;
    const PlanetMesh& planet = planets.getPlanetMesh();
    EXPECT_EQ(planet.getMeshName(), "mshPlanet");
    EXPECT_EQ(planet.getDirection(), Vector(0, 0, 1));
    EXPECT_EQ(planet.getSide(), Vector(1, 0, 0));
    EXPECT_EQ(planet.getUp(), Vector(0, 1, 0));
    EXPECT_TRUE(planets.isUpdateEnabled());
    EXPECT_TRUE(planet.isUpdateEnabled());
    EXPECT_FALSE(planets.getAtmosphere().isUpdateEnabled());
}

TEST_F(PlanetViewTest, BumpMappingAddsTheNormalMapOnUnitOneWithTheNextMaterialUpdate) {
    // The program with its normal map, so that its sampler can be read back.
    nuvra::video::ShaderManager& shaders = Singleton<nuvra::video::ShaderManager>::getInstance();
    // The define has to be set before build(), because a program without the normal map has no
    // active textureNormal to query.
    shaders.setDefine("BUMPMAPPING", "1");
    shaders.build();
    PlanetView planets;
    PlanetMesh& planet = planets.getPlanetMesh();
    planet.beginMaterial();
    planet.endMaterial();
    EXPECT_EQ(planet.getTexture(0), "tPlanet");
    EXPECT_EQ(planet.getTexture(1), "");
    EXPECT_EQ(intUniform("glsPlanet", "texture"), 0);
    // Never set: a sampler's first value.
    EXPECT_EQ(intUniform("glsPlanet", "textureNormal"), 0);

    Singleton<nuvra::core::StringManager>::getInstance().set("vBumpMapping", true);
    nuvra::scene::MaterialEntityManager& materials =
        Singleton<nuvra::scene::MaterialEntityManager>::getInstance();
    // The changed setting alone does nothing to existing materials; these two calls apply it to
    // the shaders and textures, and beginning the material again uploads the new sampler unit.
    materials.updateShaders();
    materials.updateTextures();
    planet.beginMaterial();
    planet.endMaterial();
    EXPECT_EQ(planet.getTexture(0), "tPlanet");
    EXPECT_EQ(planet.getTexture(1), "tPlanetNormal");
    EXPECT_EQ(intUniform("glsPlanet", "texture"), 0);
    EXPECT_EQ(intUniform("glsPlanet", "textureNormal"), 1);
    // The mesh was changed in place, so references taken before the switch stay valid.
    EXPECT_EQ(&planet, &planets.getPlanetMesh());
}

TEST_F(PlanetViewTest, DrawsTheRedGlowOverThePlanetAndLeavesDepthTestAndMultisamplingOff) {
    PlanetView planets;
    const nuvra::scene::MeshEntity& atmosphere = planets.getAtmosphere();
    EXPECT_EQ(atmosphere.getMeshName(), "mshQuad");
    EXPECT_EQ(atmosphere.getTexture(0), "tAtmosphere");
    EXPECT_EQ(atmosphere.getScale(), Vector(0.83f, 0.83f, 1));

    const ScreenImage planet = draw(planets, false);
    // Runs with both states off and then on beforehand, as rendering must leave them off in either
    // case.
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        if (before) {
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_MULTISAMPLE);
        }
        const ScreenImage shown = draw(planets, true);
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));
        // Starts at -1 so that a query that writes nothing cannot pass for program 0.
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);
        if (!before) {
            shown.savePNG(test::screenshotPath("PlanetViewWithGlow"));
        }
        // The planet fills the middle; the glow reaches beyond its rim, red,
        // and lies over the planet's face too, where no depth hides it.
        const Pixel centre = planet.at(WIDTH / 2, HEIGHT / 2);
        EXPECT_GT(centre.red + centre.green + centre.blue, 0);
        long redBeyond = 0;
        long changedOnTheFace = 0;
        // Looks at every second pixel both ways, a quarter of the picture, so the limits of 500
        // below count samples.
        for (int y = 0; y < HEIGHT; y += 2) {
            for (int x = 0; x < WIDTH; x += 2) {
                const Pixel alone = planet.at(x, y);
                const Pixel glowing = shown.at(x, y);
                // The background is black, so any colour in the picture without glow marks the
                // planet.
                const bool planetHere = alone.red + alone.green + alone.blue > 0;
                // Red must be clear and dominant: 80, 15, 10 counts, as 80 exceeds 60, but 80, 25,
                // 10 does not.
                if (!planetHere && glowing.red > 40 && glowing.red > 4 * glowing.green &&
                    glowing.red > 4 * glowing.blue) {
                    ++redBeyond;
                }
                changedOnTheFace += planetHere && !(alone == glowing) ? 1 : 0;
            }
        }
        EXPECT_GT(redBeyond, 500);
        EXPECT_GT(changedOnTheFace, 500);
    }
}

}  // namespace
}  // namespace veltrane::client::scene
