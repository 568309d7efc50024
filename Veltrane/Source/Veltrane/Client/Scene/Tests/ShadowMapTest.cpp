/*
 * Renders the shadow pass of the game's scene into a 1024 by 1024 texture and checks the outcome
 * against OpenGL's own state, the light camera's box and the texels read back. The tests work on
 * shared singletons, so a change to camera, settings or settlements holds for the rest of a test.
 * Shadows are switched first, then renderPass sets camera, culling and light and runs the pass;
 * only after that do the helpers have a texture matrix and texels to work with. World points are
 * followed into the texture through the matrix on texture unit one.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/MaterialEntityManager.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "SceneEffectsFixture.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/SettlementView.h"
#include "Veltrane/Client/Scene/ShadowMap.h"
#include "Veltrane/Client/Scene/StreetView.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Client/Scene/WorldScene.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Matrix;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using veltrane::test::ScreenImage;

// Width and height of the shadow targets in texels. It also turns texture coordinates into columns
// and rows and the light's box into texel sizes, so it has to equal the size ShadowMap gives its
// textures.
constexpr int TARGET = 1024;

ShadowMap& shadowMap() { return Singleton<ShadowMap>::getInstance(); }
WorldScene& scene() { return Singleton<WorldScene>::getInstance(); }
nuvra::video::TextureManager& textures() { return Singleton<nuvra::video::TextureManager>::getInstance(); }

// GL_TEXTURE_MATRIX answers for the active unit, so unit one is made active for the read. Unit
// zero is active on return, whichever was active before.
Matrix unitOneTextureMatrix() {
    Matrix matrix;
    glActiveTexture(GL_TEXTURE1);
    glGetFloatv(GL_TEXTURE_MATRIX, matrix.getData());
    glActiveTexture(GL_TEXTURE0);
    return matrix;
}

// What the pass may change, read back with glGet.
struct PassState {
    std::array<GLint, 4> viewport;
    GLint frameBuffer;
    GLint program;
    GLint cullFace;
    GLboolean depthTest;
    Matrix projection;
    Matrix modelView;
    // The matrix of texture unit one, not of the unit that happens to be active.
    Matrix texture;
    // Compares the floats exactly, without a tolerance: a matrix that was recomputed and came out
    // slightly different counts as changed. The matrices are compared through copies of their 16
    // elements.
    bool operator==(const PassState& other) const {
        return viewport == other.viewport && frameBuffer == other.frameBuffer && program == other.program &&
               cullFace == other.cullFace && depthTest == other.depthTest &&
               std::vector<float>(projection.getData(), projection.getData() + 16) ==
                   std::vector<float>(other.projection.getData(), other.projection.getData() + 16) &&
               std::vector<float>(modelView.getData(), modelView.getData() + 16) ==
                   std::vector<float>(other.modelView.getData(), other.modelView.getData() + 16) &&
               std::vector<float>(texture.getData(), texture.getData() + 16) ==
                   std::vector<float>(other.texture.getData(), other.texture.getData() + 16);
    }
};

// The projection and modelview read here are those of the camera in force, so two states can be
// compared only when both are read under the same camera.
PassState readPassState() {
    PassState state{};
    glGetIntegerv(GL_VIEWPORT, state.viewport.data());
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &state.frameBuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &state.program);
    glGetIntegerv(GL_CULL_FACE_MODE, &state.cullFace);
    state.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetFloatv(GL_PROJECTION_MATRIX, state.projection.getData());
    glGetFloatv(GL_MODELVIEW_MATRIX, state.modelView.getData());
    state.texture = unitOneTextureMatrix();
    return state;
}

// The shadow pass of the generated world's scene, under the world scene's
// camera, culling and light as its frame sets them.
class ShadowMapTest : public SceneEffectsFixture {
protected:
    // The define is set before the build so that the shaders are compiled with the new SHADOWS
    // value, and the materials are updated last, when the new shaders exist. setShadows alone
    // would leave shaders that are already built as they were.
    static void switchShadows(bool on) {
        setShadows(on);
        Singleton<nuvra::video::ShaderManager>::getInstance().build();
        nuvra::scene::MaterialEntityManager& materials =
            Singleton<nuvra::scene::MaterialEntityManager>::getInstance();
        materials.updateShaders();
        materials.updateTextures();
    }
    // Runs the pass and hands the state after it to the check, inside the frame.
    static void renderPass(const std::function<void()>& afterwards = [] {}) {
        const nuvra::scene::ScopedCamera filming(scene().getCamera());
        scene().getViewFrustum()->update();
        Singleton<CullCalculator>::getInstance().update();
        scene().updateLight();
        shadowMap().render();
        afterwards();
    }
    // The only settlement of the world: a large city in the middle of the view.
    static Territory* largeCityInView() {
        Territory* city = landInView();
        for (Territory* territory : world().getTerritories()) {
            territory->setSettlement(territory == city ? 2 : 0);
        }
        scene().getSettlementView()->build();
        scene().getStreetView()->build();
        return city;
    }
    // Where the world point lies in the shadow texture, by the texture
    // matrix of the last pass.
    static Vector shadowCoordinates(const Vector& world) {
        const nuvra::scene::ScopedCamera filming(scene().getCamera());
        Matrix modelView;
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView.getData());
        const Vector projected = unitOneTextureMatrix() * (modelView * world);
        return projected / projected.getW();
    }
    static std::vector<std::uint8_t> shadowTexels() {
        return getTexels(textures().get("tShadowMapColor").getHandle());
    }
    // Red value of the texel under the coordinates, which must be at least 0 and below 1. With
    // (0.5, 0.25) the column is 512 and the row 256, so the index is 4 * (256 * 1024 + 512) =
    // 1050624.
    static int texelAt(const std::vector<std::uint8_t>& texels, const Vector& coordinates) {
        const int column = static_cast<int>(coordinates.getX() * TARGET);
        const int row = static_cast<int>(coordinates.getY() * TARGET);
        return texels[4 * (static_cast<std::size_t>(row) * TARGET + column)];
    }
    // Counts the texels whose red is above zero, stepping over four bytes for each; the other
    // channels play no part.
    static long litTexels(const std::vector<std::uint8_t>& texels) {
        long lit = 0;
        for (std::size_t texel = 0; texel < texels.size(); texel += 4) {
            lit += texels[texel] > 0 ? 1 : 0;
        }
        return lit;
    }
    // The frame the light camera was fitted in, before its snap: at the
    // scene light, depth along its direction, then its side and up vectors.
    static Vector inLightFrame(const Vector& world) {
        Matrix fitted = shadowMap().getCamera().getTransformation();
        fitted.setColumn(3, scene().getLight()->getPosition());
        return fitted.getRigidInverse() * world;
    }
};

TEST_F(ShadowMapTest, OffItChangesNothing) {
    setShadows(false);
    const nuvra::scene::ScopedCamera filming(scene().getCamera());
    glActiveTexture(GL_TEXTURE1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // A matrix that is not the identity, so that a pass that reset it or loaded its own would be
    // noticed.
    glTranslatef(3, 4, 5);
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
    const PassState before = readPassState();
    shadowMap().render();
    EXPECT_FALSE(shadowMap().isRendering());
    EXPECT_TRUE(readPassState() == before);
    // Matrices are stored by columns, so element 12 is the x translation, the 3 set above.
    EXPECT_FLOAT_EQ(unitOneTextureMatrix()[12], 3);
}

TEST_F(ShadowMapTest, OwnsItsTargetsAtTheirSizesAlsoAfterAModeChange) {
    // The first round checks the targets as loaded, the second those present after the mode change
    // at the first round's end. Textures are looked up anew in each round, so no reference is kept
    // across the change.
    for (int round = 0; round < 2; ++round) {
        for (const char* name : {"tShadowMapColor", "tShadowMapBuffer"}) {
            const nuvra::video::Texture& target = textures().get(name);
            EXPECT_EQ(target.getSize(), Vector(TARGET, TARGET, 0, 1)) << name;
            EXPECT_EQ(getLevelParameter(target.getHandle(), 0, GL_TEXTURE_WIDTH), TARGET) << name;
            EXPECT_EQ(getLevelParameter(target.getHandle(), 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB16F_ARB)
                << name;
            EXPECT_EQ(getParameter(target.getHandle(), GL_TEXTURE_MIN_FILTER), GL_LINEAR) << name;
        }
        const nuvra::video::Texture& depth = textures().get("tShadowMapDepth");
        EXPECT_EQ(getLevelParameter(depth.getHandle(), 0, GL_TEXTURE_HEIGHT), TARGET);
        EXPECT_GT(getLevelParameter(depth.getHandle(), 0, GL_TEXTURE_DEPTH_SIZE), 0);
        EXPECT_EQ(getParameter(depth.getHandle(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        // Both the completeness check and the attachment queries below answer for the bound frame
        // buffer, so it stays bound until they are done.
        Singleton<nuvra::video::FBOManager>::getInstance().get("fboShadowMap").bind();
        EXPECT_TRUE(nuvra::video::FBO::isComplete());
        GLint color = 0;
        GLint depthAttached = 0;
        glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &color);
        glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &depthAttached);
        EXPECT_EQ(color, static_cast<GLint>(textures().get("tShadowMapColor").getHandle()));
        EXPECT_EQ(depthAttached, static_cast<GLint>(depth.getHandle()));
        nuvra::video::FBO::unbind();
        display().setMode(std::string("800x600x0"));
    }

    // Another shadow map takes the names over, and takes them along when it goes.
    { const ShadowMap another; }
    for (const char* name : {"tShadowMapColor", "tShadowMapBuffer", "tShadowMapDepth"}) {
        EXPECT_EQ(textures().find(name), nullptr) << name;
    }
    EXPECT_EQ(Singleton<nuvra::video::FBOManager>::getInstance().find("fboShadowMap"), nullptr);
}

TEST_F(ShadowMapTest, FitsTheLightsBoxToTheVisibleGroundWithMarginsByTheZoom) {
    switchShadows(true);
    for (const float zoom : {1.0f, 0.5f}) {
        scene().getCamera()->setZoom(zoom);
        // The pass has to run before inLightFrame is used below, since it fits the light camera
        // for this zoom.
        renderPass();
        // The ground under the screen's corners, as the pass found it.
        const nuvra::scene::ScopedCamera filming(scene().getCamera());
        scene().getViewFrustum()->update();
        // Starts beyond any corner, so the first point replaces both bounds on each axis.
        Vector low(1e9f, 1e9f, 1e9f);
        Vector high(-1e9f, -1e9f, -1e9f);
        for (const Vector& corner :
             {Vector(0, 0), Vector(WIDTH, 0), Vector(WIDTH, HEIGHT), Vector(0, HEIGHT)}) {
            IntersectionCalculator& picking = Singleton<IntersectionCalculator>::getInstance();
            // The ray goes through the screen's corner, and the point where it meets height 0 is a
            // corner of the visible ground.
            picking.setRayFromScreen(corner);
            const Vector point = inLightFrame(picking.getPointAtGroundHeight(0));
            for (unsigned int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], point[axis]);
                high[axis] = std::max(high[axis], point[axis]);
            }
        }
        const nuvra::scene::OrthographicCamera& light = shadowMap().getCamera();
        // Each bound rounded to whole units: within one of the exact sum.
        EXPECT_NEAR(light.getFar() - light.getNear(), high.getX() - low.getX() + 5000 * zoom, 1) << zoom;
        EXPECT_NEAR(light.getRight() - light.getLeft(), high.getY() - low.getY() + 100 * zoom, 1) << zoom;
        // The box is symmetric about the light's axis, so the farther side decides. With z from
        // -200 to 300 at zoom 1, vertical is 350 and the height 700. The tolerance is 2 because a
        // rounding of the half height counts twice.
        const float vertical = std::max(std::abs(high.getZ()), std::abs(low.getZ())) + 50 * zoom;
        EXPECT_NEAR(std::abs(light.getBottom() - light.getTop()), 2 * vertical, 2) << zoom;
        EXPECT_EQ(light.getBottom(), -light.getTop());
    }
}

TEST_F(ShadowMapTest, TheLightMovesInWholeTexelsAndMapsTheGroundInViewIntoItsTexture) {
    switchShadows(true);
    renderPass();
    // A reference into the shadow map, so after each later pass it shows the new fit. The texel
    // sizes and the rotation are taken once, from this first pass.
    const nuvra::scene::OrthographicCamera& light = shadowMap().getCamera();
    const float texelWidth = (light.getRight() - light.getLeft()) / TARGET;
    const float texelHeight = std::abs(light.getBottom() - light.getTop()) / TARGET;
    const Matrix rotation = light.getTransformation().getRotation();
    // The light's position in its own axes, without the fixed offset: y and z are then the values
    // that move in whole texels.
    const auto snapped = [&] {
        return rotation.getRigidInverse() * (light.getPosition() - WorldScene::lightOffset);
    };
    const Vector first = snapped();
    // std::remainder gives the signed distance to the nearest multiple, so a value just below one
    // passes as well. With texels 2 wide, 7.999 gives -0.001, where fmod would give 1.999.
    EXPECT_NEAR(std::remainder(first.getY(), texelWidth), 0, texelWidth * 1e-3f);
    EXPECT_NEAR(std::remainder(first.getZ(), texelHeight), 0, texelHeight * 1e-3f);

    // The light's own target under the screen's centre, not yet snapped.
    const Vector target =
        rotation.getRigidInverse() * (scene().getLight()->getPosition() - WorldScene::lightOffset);
    // Distance to the next texel border. With texels 2 wide and the target at 7.5 it is (3 + 1) *
    // 2 - 7.5 = 0.5, and half of that moves the target to 7.75, still between 6 and 8.
    const float sideRoom = (std::floor(target.getY() / texelWidth) + 1) * texelWidth - target.getY();
    const Vector position = scene().getCamera()->getPosition();
    // Within the same texel: the same light position.
    scene().getCamera()->setPosition(position + rotation * Vector(0, sideRoom / 2, 0, 0));
    renderPass();
    EXPECT_NEAR((snapped() - first).length(), 0, 1e-2f);
    // Three texels on: three texels on.
    scene().getCamera()->setPosition(position + rotation * Vector(0, 3 * texelWidth, 0, 0));
    renderPass();
    EXPECT_NEAR(snapped().getY() - first.getY(), 3 * texelWidth, texelWidth * 1e-2f);
    EXPECT_NEAR(snapped().getZ(), first.getZ(), texelHeight * 1e-2f);

    // The ground on the screen lies inside the texture.
    int onScreen = 0;
    for (const Territory* territory : world().getTerritories()) {
        // Ground outside the screen need not be covered by the light's box, so those territories
        // are left out.
        const Vector pixel = scene().getViewFrustum()->project(territory->getWorldPosition());
        if (pixel.getX() < 0 || pixel.getX() >= WIDTH || pixel.getY() < 0 || pixel.getY() >= HEIGHT) {
            continue;
        }
        ++onScreen;
        const Vector coordinates = shadowCoordinates(territory->getWorldPosition());
        for (unsigned int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(coordinates[axis], 0) << territory->getKey() << " " << axis;
            EXPECT_LE(coordinates[axis], 1) << territory->getKey() << " " << axis;
        }
    }
    // Makes sure that the loop above checked a fair number of territories and did not pass by
    // skipping them.
    EXPECT_GT(onScreen, 10);
    // The view's upper corners lie farther from the light's axis than its
    // lower ones: the box is given with its bottom above its top.
    EXPECT_GT(light.getBottom(), light.getTop());
}

TEST_F(ShadowMapTest, ALargeCityAndThePlantsCastIntoTheTextureAndTheStateIsTheFramesAfterwards) {
    // Without plants the city is the only thing expected to cast, which the empty texels near the
    // texture's corners rely on.
    Singleton<nuvra::core::StringManager>::getInstance().set("vVegetation", false);
    const Territory* city = largeCityInView();
    switchShadows(true);
    // These checks run inside the frame, while the scene camera is still current.
    renderPass([&] {
        EXPECT_FALSE(shadowMap().isRendering());
        GLint cullFace = 0;
        glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
        EXPECT_EQ(cullFace, GL_BACK);
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        const nuvra::scene::MaterialEntityManager& materials =
            Singleton<nuvra::scene::MaterialEntityManager>::getInstance();
        EXPECT_TRUE(materials.isShaderEnabled());
        EXPECT_TRUE(materials.isTextureEnabled());
        EXPECT_EQ(nuvra::scene::Camera::getCurrent(), scene().getCamera());
        std::array<GLint, 4> viewport{};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, WIDTH, HEIGHT}));
        GLint frameBuffer = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &frameBuffer);
        EXPECT_EQ(frameBuffer, 0);
    });
    const std::vector<std::uint8_t> cityOnly = shadowTexels();
    mapPicture("tShadowMapColor").savePNG(test::screenshotPath("ShadowMapLargeCity"));
    // A point ten units above the ground at the city's centre; its texel has to be clearly lit,
    // not just above zero.
    EXPECT_GT(texelAt(cityOnly, shadowCoordinates(city->getWorldPosition() + Vector(0, 0, 10))), 64);
    // Nothing casts far from the city.
    EXPECT_EQ(texelAt(cityOnly, Vector(0.02f, 0.02f, 0)), 0);
    EXPECT_EQ(texelAt(cityOnly, Vector(0.98f, 0.98f, 0)), 0);

    Singleton<nuvra::core::StringManager>::getInstance().set("vVegetation", true);
    // Same camera and city as before, so the additional lit texels come from the plants.
    renderPass();
    EXPECT_GT(litTexels(shadowTexels()), litTexels(cityOnly));
}

TEST_F(ShadowMapTest, AMissingCutOutShaderFailsTheFrame) {
    switchShadows(true);
    // Removed after switchShadows, whose build comes first, so the shader is gone when the pass
    // asks for it.
    Singleton<nuvra::video::ShaderManager>::getInstance().remove("glsShadowMapAlpha");
    EXPECT_NE(failureOf([] { renderPass(); }).find("\"glsShadowMapAlpha\" does not exist."),
              std::string::npos);
    EXPECT_EQ(countLogLines("Error: \"glsShadowMapAlpha\" does not exist."), 1);
}

TEST_F(ShadowMapTest, TheGroundBesideALargeCityDarkensWithShadows) {
    const Territory* city = largeCityInView();
    switchShadows(false);
    // The two pictures differ in the shadow switch alone: the city is placed before both, and the
    // camera is not moved between them.
    const ScreenImage unshadowed = drawScene();
    switchShadows(true);
    const ScreenImage shadowed = drawScene();
    shadowed.savePNG(test::screenshotPath("ShadowMapShadowedGround"));
    // The light stands to the -x side, so the shadow falls towards +x.
    const Vector centre = scene().getViewFrustum()->project(city->getWorldPosition());
    long before = 0;
    long after = 0;
    // Sums red, green and blue over 80 by 40 pixels to the right of the city's centre. Only the
    // totals are compared, so single pixels may stay as they are or get brighter.
    for (int y = static_cast<int>(centre.getY()) - 20; y < static_cast<int>(centre.getY()) + 20; ++y) {
        for (int x = static_cast<int>(centre.getX()); x < static_cast<int>(centre.getX()) + 80; ++x) {
            before += unshadowed.at(x, y).red + unshadowed.at(x, y).green + unshadowed.at(x, y).blue;
            after += shadowed.at(x, y).red + shadowed.at(x, y).green + shadowed.at(x, y).blue;
        }
    }
    EXPECT_LT(after, before);
}

}  // namespace
}  // namespace veltrane::client::scene
