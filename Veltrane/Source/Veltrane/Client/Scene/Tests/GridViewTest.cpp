/*
 * Draws the map's hexagon grid alone over white and reads the pixels back to see where its lines
 * fall. The tests switch the grid through the gGrid setting, render it under the world scene's
 * camera, project a world point to the screen and search the pixels around it for a dark line. A
 * copy of the OpenGL line state shows what the drawing leaves behind for whatever is drawn next.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Renderer.h"
#include "SceneEffectsFixture.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/GridView.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Client/Scene/WorldScene.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using veltrane::test::ScreenImage;

struct LineState {
    GLboolean texturing;
    GLboolean smoothing;
    GLfloat width;
    GLfloat color[4];
};

// Asks OpenGL itself, so the comparison rests on the state that drawing really uses and not on
// what the renderer remembers.
LineState readLineState() {
    LineState state{};
    state.texturing = glIsEnabled(GL_TEXTURE_2D);
    state.smoothing = glIsEnabled(GL_LINE_SMOOTH);
    glGetFloatv(GL_LINE_WIDTH, &state.width);
    glGetFloatv(GL_CURRENT_COLOR, state.color);
    return state;
}

class GridViewTest : public SceneEffectsFixture {
protected:
    static WorldScene& scene() { return Singleton<WorldScene>::getInstance(); }
    static GridView& grid() { return *scene().getGridView(); }
    static void setGrid(bool on) { Singleton<nuvra::core::StringManager>::getInstance().set("gGrid", on); }
    // The grid alone over white, blended as the world scene leaves it.
    ScreenImage drawGrid() {
        const nuvra::scene::ScopedCamera filming(scene().getCamera());
        // The grid's lines are black with a low alpha, so without blending they would come out
        // solid and miss the brightness band tested below.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        grid().render();
        return readPixels();
    }
    static Vector onScreen(const Vector& world) { return scene().getViewFrustum()->project(world); }
    // The lowest red level within 3 pixels of the point.
    static int darkestNear(const ScreenImage& image, const Vector& point) {
        int darkest = 255;
        // Searches 7 by 7 pixels, which absorbs the rounding of the projected point and the
        // thinness of the line. A plain white patch gives 255. The point has to lie at least 3
        // pixels inside the image.
        for (int y = static_cast<int>(point.getY()) - 3; y <= static_cast<int>(point.getY()) + 3; ++y) {
            for (int x = static_cast<int>(point.getX()) - 3; x <= static_cast<int>(point.getX()) + 3; ++x) {
                darkest = std::min(darkest, static_cast<int>(image.at(x, y).red));
            }
        }
        return darkest;
    }
};

TEST_F(GridViewTest, TracesTheNegativeXHalfOfAHexagon) {
    const nuvra::video::Mesh& mesh = Singleton<nuvra::video::MeshManager>::getInstance().get("mshGrid");
    // Four points make three edges, running from x = 0 out to -128 and back. A hexagon's positive
    // x half is left to its neighbours, whose own negative x edges lie there.
    EXPECT_EQ(mesh.getVertices(), (std::vector<float>{0, -176, 24, -128, -80, 24, -128, 80, 24, 0, 176, 24}));
    EXPECT_EQ(mesh.getMode(), static_cast<GLenum>(GL_LINE_STRIP));
    ASSERT_EQ(grid().getGridMeshes().size(), world().getTerritories().size());
    const Territory* territory = world().getTerritories()[7];
    EXPECT_EQ(grid().getGridMeshes()[7]->getPosition(), territory->getWorldPosition());
    EXPECT_EQ(grid().getGridMeshes()[7]->getMeshName(), "mshGrid");
}

TEST_F(GridViewTest, OffLeavesTheRendererAsItWas) {
    setGrid(false);
    Singleton<nuvra::video::Renderer>::getInstance().setLineWidth(3);
    // Neither the colour nor the width of 3 is a usual default, so a reset to white or to width 1
    // would fail the comparison below.
    Singleton<nuvra::video::Renderer>::getInstance().setColor({0.5f, 0.25f, 0.75f, 0.5f});
    const LineState before = readLineState();
    EXPECT_EQ(drawGrid().count({255, 255, 255}), static_cast<long>(WIDTH) * HEIGHT);
    const LineState after = readLineState();
    EXPECT_EQ(after.texturing, before.texturing);
    EXPECT_EQ(after.smoothing, before.smoothing);
    EXPECT_FLOAT_EQ(after.width, 3);
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_FLOAT_EQ(after.color[channel], before.color[channel]);
    }
    Singleton<nuvra::video::Renderer>::getInstance().setLineWidth(1);
}

TEST_F(GridViewTest, OnDrawsTheOutlinesInViewTwiceAndRestoresTheRenderer) {
    setGrid(true);
    const ScreenImage drawn = drawGrid();
    drawn.savePNG(test::screenshotPath("GridViewOutlines"));
    const LineState after = readLineState();
    EXPECT_TRUE(after.texturing);
    EXPECT_FALSE(after.smoothing);
    EXPECT_FLOAT_EQ(after.width, 1);
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_FLOAT_EQ(after.color[channel], 1);
    }
    // A territory's own middle edge, faint: 0.05 and 0.25 of black over white.
    const Territory* land = landInView();
    // Both passes together leave 255 x 0.95 x 0.75, about 182, which is inside the band; the 0.05
    // pass alone would leave about 242.
    const int edge = darkestNear(drawn, onScreen(land->getWorldPosition() + Vector(-128, 0, 24)));
    EXPECT_GE(edge, 150);
    EXPECT_LE(edge, 200);
    EXPECT_EQ(darkestNear(drawn, onScreen(land->getWorldPosition() + Vector(0, 0, 24))), 255);
}

TEST_F(GridViewTest, LeavesTheMapsPositiveXBorderOpen) {
    setGrid(true);
    const Vector& dimensions = world().getDimensions();
    const Vector lastColumn(dimensions.getX() - 1, 5);
    lookAt(lastColumn);
    const Territory* border = world().getTerritoryAt(Vector(lastColumn.getX(), lastColumn.getY(), 0, 1));
    // A culled territory would draw no outline, and the white on its open side would then prove
    // nothing.
    ASSERT_TRUE(Singleton<CullCalculator>::getInstance().isVisible(border->getID()));
    const ScreenImage drawn = drawGrid();
    EXPECT_LT(darkestNear(drawn, onScreen(border->getWorldPosition() + Vector(-128, 0, 24))), 230);
    // An inner territory would have this edge drawn by the next column, 256 units further on; the
    // last column has no such neighbour.
    EXPECT_EQ(darkestNear(drawn, onScreen(border->getWorldPosition() + Vector(128, 0, 24))), 255);
}

}  // namespace
}  // namespace veltrane::client::scene
