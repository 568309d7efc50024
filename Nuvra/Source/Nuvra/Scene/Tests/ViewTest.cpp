/*
 * Checks the render state that the opaque and transparent views set around their children, and the
 * picture the two passes make together. The state tests read OpenGL directly, once from inside a
 * probe child's render and once after the view returns. The picture test adds the opaque view to
 * the scene first, because the transparent pass depends on the depth that pass leaves. Its quads
 * overlap on screen at different depths, so single pixels tell which rule decided.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Nuvra/Scene/Camera.h"
#include "Nuvra/Scene/OpaqueView.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/Tests/Probe.h"
#include "Nuvra/Scene/Tests/SceneWindowTest.h"
#include "Nuvra/Scene/TransparentView.h"
#include "Nuvra/Video/Renderer.h"

namespace nuvra::scene::test {
namespace {

using core::Color;
using core::Vector;
using video::test::BLACK;
using video::test::BLUE;
using video::test::GREEN;
using video::test::RED;

struct RenderState {
    bool depthTest;
    bool multisampling;
    bool depthWrites;

    // Lets the tests compare a whole state at once, so an unexpected change in one flag fails too.
    bool operator==(const RenderState& other) const {
        return depthTest == other.depthTest && multisampling == other.multisampling &&
               depthWrites == other.depthWrites;
    }
};

// GoogleTest finds this through the type's namespace and prints named flags in a failure rather
// than raw bytes.
std::ostream& operator<<(std::ostream& stream, const RenderState& state) {
    return stream << "depth test " << state.depthTest << ", multisampling " << state.multisampling
                  << ", depth writes " << state.depthWrites;
}

// Asks OpenGL and not the renderer, so a setting that never reached the driver shows up as a
// mismatch.
RenderState readRenderState() {
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    return {glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, glIsEnabled(GL_MULTISAMPLE) == GL_TRUE,
            depthWrites == GL_TRUE};
}

// As the display leaves it after a mode change.
constexpr RenderState BETWEEN_PASSES{false, false, true};

using SceneViewTest = SceneWindowTest;

TEST_F(SceneViewTest, ViewsSetTheirPassesStateAroundTheChildrenAndUndoIt) {
    struct Case {
        const char* name;
        // A factory, so that each run starts with a fresh view without children.
        std::function<std::unique_ptr<View>()> make;
        RenderState during;
        RenderState after;
    };
    const Case cases[] = {
        {"opaque",
         [] { return std::make_unique<OpaqueView>(originPlacement()); },
         {true, true, true},
         {false, false, true}},
        {"transparent",
         [] { return std::make_unique<TransparentView>(originPlacement()); },
         {true, false, false},
         {false, false, true}},
    };
    video::Renderer& renderer = core::Singleton<video::Renderer>::getInstance();
    for (const Case& current : cases) {
        for (bool withChild : {true, false}) {
            SCOPED_TRACE(testing::Message() << current.name << (withChild ? " with a child" : " empty"));
            // From the state between passes the child sees what preRender set; an
            // empty view starts from that state, so that what postRender undoes shows.
            const RenderState before = withChild ? BETWEEN_PASSES : current.during;
            // The empty transparent view, for instance, starts with depth writes off and must end
            // with them on, which proves that postRender restored them.
            renderer.setDepthTest(before.depthTest);
            renderer.setMultisampling(before.multisampling);
            renderer.setDepthMask(before.depthWrites);
            std::unique_ptr<View> view = current.make();
            Probe child("A");
            // Stays empty unless the child is rendered, which tells a skipped child from one that
            // saw the wrong state.
            std::optional<RenderState> during;
            child.onRender = [&] { during = readRenderState(); };
            if (withChild) {
                view->add(&child);
            }
            view->render();
            EXPECT_EQ(readRenderState(), current.after);
            if (withChild) {
                // Dereferencing an empty optional is undefined, so the test stops here if the
                // child never ran.
                ASSERT_TRUE(during);
                EXPECT_EQ(*during, current.during);
            }
        }
    }
}

TEST_F(SceneViewTest, AViewItsParentDoesNotRenderLeavesTheStateAlone) {
    std::vector<std::string> journal;
    OpaqueView opaque(originPlacement());
    TransparentView transparent(originPlacement());
    Probe opaqueChild("O", &journal);
    Probe transparentChild("T", &journal);
    opaque.add(&opaqueChild);
    transparent.add(&transparentChild);
    opaque.setRenderEnabled(false);
    transparent.setRenderEnabled(false);
    Container scene(originPlacement());
    scene.add(&opaque);
    scene.add(&transparent);

    // Depth testing is on as a marker: either view's postRender would switch it off, so finding it
    // still on shows that neither ran.
    core::Singleton<video::Renderer>::getInstance().setDepthTest(true);
    scene.render();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(readRenderState(), (RenderState{true, false, true}));
}

// Under the camera of the test (the window (-1, 1, -0.75, 0.75) at distance
// 1), where the view-space point lands in the 1024 x 768 window, top-left origin.
veltrane::test::Pixel pixelAt(const veltrane::test::ScreenImage& image, float x, float y, float z) {
    // The camera looks down -z, so z must be negative; zero would divide by zero. For (1.2, 0,
    // -4.5) the column is 512 + 512 * 1.2 / 4.5, cut to 648, and the row is 384.
    const float distance = -z;
    const int column = static_cast<int>(512 + 512 * x / distance);
    const int row = static_cast<int>(384 - 384 * y / (0.75f * distance));
    return image.at(column, row);
}

TEST_F(SceneViewTest, TheTransparentPassHidesBehindTheOpaqueOneButNotBehindItself) {
    // Pure colours, as the window reads them back; the palette's are darker.
    const Color red(1, 0, 0, 1);
    const Color green(0, 1, 0, 1);
    const Color blue(0, 0, 1, 1);
    const Color yellow(1, 1, 0, 1);
    Probe solid("green");
    // At distance 5 this covers about columns 307 to 716 and rows 230 to 537, leaving the pixel
    // (100, 100) to the background.
    solid.quad = Quad{green, Vector(-2, -1.5f, -5), Vector(2, 1.5f, -5)};
    Probe first("red");
    first.quad = Quad{red, Vector(-1.5f, -0.5f, -4), Vector(0.5f, 0.5f, -4)};
    Probe second("blue");
    second.quad = Quad{blue, Vector(-0.5f, -0.5f, -4.5f), Vector(1.5f, 0.5f, -4.5f)};
    Probe hidden("yellow");
    // Nearer the edge than red and blue, so only green competes for its pixels.
    hidden.quad = Quad{yellow, Vector(-1, 0.8f, -6), Vector(1, 1.4f, -6)};

    OpaqueView opaque(originPlacement());
    opaque.add(&solid);
    TransparentView transparent(originPlacement());
    // The adding order is the drawing order: red before blue makes the nearer quad come first, and
    // yellow comes last, so only the depth test can keep it off green.
    for (Probe* child : {&first, &second, &hidden}) {
        transparent.add(child);
    }
    Container scene(originPlacement());
    scene.add(&opaque);
    scene.add(&transparent);

    PerspectiveCamera camera(-1, 1, -0.75f, 0.75f, 1, 100);
    Camera::setCurrent(&camera);
    display().clear();
    scene.render();
    saveScreenshot("SceneDepthPasses");

    const veltrane::test::ScreenImage image = readPixels();
    // Red wrote no depth, so blue, farther away and drawn later, covers it.
    EXPECT_EQ(pixelAt(image, 0, 0, -4.5f), BLUE);
    // Seen at blue's distance this point is x = -1.35, left of blue's edge at -0.5, so red stands
    // alone over green.
    EXPECT_EQ(pixelAt(image, -1.2f, 0, -4), RED);
    // Seen at red's distance this point is x = 1.07, beyond red's edge at 0.5.
    EXPECT_EQ(pixelAt(image, 1.2f, 0, -4.5f), BLUE);
    // Yellow lies behind green.
    EXPECT_EQ(pixelAt(image, 0, 1.1f, -6), GREEN);
    // Below both red and blue, this pixel shows the opaque quad unaffected by the second pass.
    EXPECT_EQ(pixelAt(image, 0, -1.2f, -5), GREEN);
    EXPECT_EQ(image.at(100, 100), BLACK);
}

}  // namespace
}  // namespace nuvra::scene::test
