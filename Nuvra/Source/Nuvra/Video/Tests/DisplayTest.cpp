#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/Tests/Support/ScriptedModeSource.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::video::test {
namespace {

using core::Singleton;
using core::Vector;
using veltrane::test::Pixel;

// What the mode change did to the resources, in order, across all managers.
std::vector<std::string> journal;

// Replaces destroy() and build() with a journal entry, so a mode change can be followed without
// real OpenGL objects. While Base's constructor or destructor runs, virtual calls reach Base's own
// versions, so making or deleting a resource writes nothing here.
template <class Base>
class JournaledResource : public Base {
public:
    template <class... Arguments>
    explicit JournaledResource(const Arguments&... arguments) : Base(arguments...) {}
    // The "this->" is needed: Base is a template parameter, so a bare getName() would not be
    // looked up in it.
    void destroy() override { journal.push_back("destroy " + this->getName()); }
    void build() override { journal.push_back("build " + this->getName()); }
};

// One resource in each manager that a mode change walks.
void registerJournaledResources() {
    // The journal is global and outlives a test, so entries of an earlier one have to go first.
    journal.clear();
    Singleton<FBOManager>::getInstance().add("fboFrame", new JournaledResource<FBO>("fboFrame", "", ""));
    const std::vector<float> none;
    Singleton<MeshManager>::getInstance().add(
        "mshGround", new JournaledResource<Mesh>("mshGround", GL_TRIANGLES, none, none, none));
    Singleton<TextureManager>::getInstance().add(
        "tFrame", new JournaledResource<Texture>("tFrame", true, Texture::RGBA, Texture::LINEAR));
    Singleton<ShaderManager>::getInstance().add("glsGround", new JournaledResource<Shader>("glsGround", ""));
}

// Building runs in exactly the reverse order of destroying. A frame buffer attaches textures when
// it is built, so it has to go before them and come back after them.
const std::vector<std::string> ONE_MODE_CHANGE = {"destroy fboFrame",  "destroy mshGround", "destroy tFrame",
                                                  "destroy glsGround", "build glsGround",   "build tFrame",
                                                  "build mshGround",   "build fboFrame"};

class DisplayTest : public WindowTest {
protected:
    // Clears to blue and draws a white quad from (10, 10) to (20, 30).
    void drawQuad() {
        // Sets the clear colour and leaves it changed. Tests that check the two-dimensional state
        // afterwards need a mode change in between.
        glClearColor(0, 0, 1, 1);
        display().clear();
        glColor4f(1, 1, 1, 1);
        // Untextured, whatever texture the mode change left bound.
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glVertex2f(10, 10);
        glVertex2f(20, 10);
        glVertex2f(20, 30);
        glVertex2f(10, 30);
        glEnd();
        // Switches texturing back on, as the display's two-dimensional state has it.
        glEnable(GL_TEXTURE_2D);
    }

    void expectQuadOnBlue() {
        veltrane::test::ScreenImage frame = readPixels();
        const long area = static_cast<long>(frame.getWidth()) * frame.getHeight();
        // The quad is 10 by 20, so 200 pixels. The same count over the whole frame proves there is
        // no white elsewhere; with the y axis upside down the quad would sit at the bottom and
        // fail here.
        EXPECT_EQ(frame.count(WHITE, 10, 10, 10, 20), 200);
        EXPECT_EQ(frame.count(WHITE), 200);
        EXPECT_EQ(frame.count(BLUE), area - 200);
    }

    // Compares everything a mode change has to set up for drawing in window pixels, by asking
    // OpenGL and SDL and not only the display's own getters.
    void expectTwoDimensionalState(int width, int height) {
        SCOPED_TRACE(display().getMode());
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLint source = 0, destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(source, GL_SRC_ALPHA);
        EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
        GLfloat clearColor[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        // The parentheses around the expected vector are needed, since the macro would otherwise
        // split its arguments at the commas inside the braces.
        EXPECT_EQ(std::vector<GLfloat>(clearColor, clearColor + 4), (std::vector<GLfloat>{0, 0, 0, 1}));
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, width, height}));
        GLfloat projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        // Listed column by column, as glGetFloatv returns it. With width 640, x 0 maps to -1 and x
        // 640 to 2 / 640 * 640 - 1 = 1; y 0 maps to 1 and the height to -1, which puts the origin
        // at the top left.
        const std::vector<GLfloat> ortho = {2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, -1, 0,
                                            -1,           1, 0, 1};
        for (int element = 0; element < 16; ++element) {
            EXPECT_FLOAT_EQ(projection[element], ortho[element]) << "projection element " << element;
        }
        GLfloat modelView[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        for (int element = 0; element < 16; ++element) {
            // Elements 0, 5, 10 and 15 are the diagonal, so this expects the identity.
            EXPECT_FLOAT_EQ(modelView[element], element % 5 == 0 ? 1.0f : 0.0f)
                << "model-view element " << element;
        }
        GLint matrixMode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        EXPECT_EQ(matrixMode, GL_MODELVIEW);
        EXPECT_EQ(display().getResolution(), Vector(width, height, 0, 1));
        EXPECT_EQ(display().getVirtualResolution(), Vector(width, height, 0, 1));
        EXPECT_EQ(display().getVirtualScale(), Vector(1, 1, 0, 1));
        int delay = 0, interval = 0;
        // SDL keeps these keyboard settings apart from OpenGL's state: repeat after 500
        // milliseconds, then every 30.
        SDL_GetKeyRepeat(&delay, &interval);
        EXPECT_EQ(delay, 500);
        EXPECT_EQ(interval, 30);
        // An argument of -1 only asks for the setting and leaves it as it is.
        EXPECT_EQ(SDL_EnableUNICODE(-1), 1);
    }

    // The depth belongs to the screen the tests run on, so expectations take it from the display
    // instead of a fixed number.
    std::string desktopDepth() { return core::toString(display().getDesktopBitsPerPixel()); }
};

TEST_F(DisplayTest, ZerosTakeTheDesktopsSizeAndDepth) {
    EXPECT_EQ(display().getDesktopResolution(), Vector(1280, 1024, 0, 1));
    display().setMode("0x0x0");
    EXPECT_EQ(display().getMode(), "1280x1024x" + desktopDepth());
    EXPECT_EQ(SDL_GetVideoSurface()->w, 1280);
    EXPECT_EQ(SDL_GetVideoSurface()->h, 1024);

    // Each zero stands for itself: the width and depth come from the desktop while the height of
    // 600 is kept.
    display().setMode("0x600x0");
    EXPECT_EQ(display().getResolution(), Vector(1280, 600, 0, 1));
    EXPECT_EQ(SDL_GetVideoSurface()->h, 600);
}

TEST_F(DisplayTest, ARefusedModeChangesNothing) {
    // The present 640x480 is below this minimum and still stays; the limit is held against modes
    // asked for later.
    display().setMinimumResolution(Vector(800, 600, 0, 1));
    registerJournaledResources();
    struct Case {
        const char* mode;
        const char* failure;
    };
    // The first mode is tall enough but too narrow, and one short side is enough to refuse it. In
    // the second, 12 is too narrow as well, yet the failed cast is what gets reported, so the text
    // is read in full before sizes are compared. The third lacks its depth, which leaves an empty
    // string to cast.
    const Case cases[] = {
        {"640x700x32",
         "Minimum resolution requirements (800x600) have not been met by given resolution (640x700)."},
        {"12xabcx32", "Casting of \"abc\" failed."},
        {"1024x768", "Casting of \"\" failed."},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.mode);
        EXPECT_NE(failureOf([&] { display().setMode(refused.mode); }).find(refused.failure),
                  std::string::npos);
        EXPECT_EQ(display().getMode(), "640x480x" + desktopDepth());
        // The refusal has to come before the first destroy(), or the resources would be lost with
        // no new mode to build them for.
        EXPECT_TRUE(journal.empty());
        EXPECT_EQ(SDL_GetVideoSurface()->w, 640);
        drawQuad();
        expectQuadOnBlue();
    }
    // Only the first case got as far as the size check.
    EXPECT_EQ(countLogLines("Minimum resolution requirements (800x600)"), 1);

    display().setMode("800x600x32");
    EXPECT_EQ(display().getMode(), "800x600x32");
    display().setMinimumResolution(Vector(1024, 720, 0, 1));
    // Zeros are filled in before the comparison: "0x500x0" becomes 1280x500, and its height is
    // what fails.
    EXPECT_NE(failureOf([&] { display().setMode("0x500x0"); })
                  .find("Minimum resolution requirements (1024x720) have not been met by given resolution "
                        "(1280x500)."),
              std::string::npos);
    // Exactly the minimum is accepted.
    display().setMode("1024x720x32");
    EXPECT_EQ(display().getMode(), "1024x720x32");
}

TEST_F(DisplayTest, EveryModeChangeLeavesTheTwoDimensionalState) {
    // The mode set by the fixture is checked first, then a new mode and a reset, each after the
    // state was spoilt.
    expectTwoDimensionalState(640, 480);
    // Drawing may change the state; the next mode change sets it again.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(1, 0, 0, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    display().setMode("800x600x0");
    expectTwoDimensionalState(800, 600);
    glEnable(GL_MULTISAMPLE);
    glDisable(GL_TEXTURE_2D);
    SDL_EnableKeyRepeat(0, 0);
    SDL_EnableUNICODE(0);
    // A reset sets the present mode again, so the size stays 800x600 while the changed switches
    // and SDL's key settings return.
    display().resetMode();
    expectTwoDimensionalState(800, 600);
}

TEST_F(DisplayTest, DrawsInWindowPixelsFromTheTopLeftAcrossModeResets) {
    drawQuad();
    expectQuadOnBlue();
    saveScreenshot("DisplayQuad");

    // Registered after the window's own mode was set, so the journal starts with the first reset
    // below.
    registerJournaledResources();
    display().resetMode();
    display().resetMode();
    std::vector<std::string> twice = ONE_MODE_CHANGE;
    twice.insert(twice.end(), ONE_MODE_CHANGE.begin(), ONE_MODE_CHANGE.end());
    // Two resets in a row are two complete rounds: everything is built again before the next round
    // destroys it.
    EXPECT_EQ(journal, twice);
    // The resources stay registered under their names; a reset only has them destroyed and built.
    EXPECT_EQ(Singleton<FBOManager>::getInstance().get("fboFrame").getName(), "fboFrame");
    EXPECT_EQ(Singleton<MeshManager>::getInstance().get("mshGround").getName(), "mshGround");
    EXPECT_EQ(Singleton<TextureManager>::getInstance().get("tFrame").getName(), "tFrame");
    EXPECT_EQ(Singleton<ShaderManager>::getInstance().get("glsGround").getName(), "glsGround");
    drawQuad();
    expectQuadOnBlue();
}

TEST_F(DisplayTest, ListsTheFullScreenModesAtLeastAsLargeAsTheMinimum) {
    ScriptedModeSource modes;
    modes.offerModes({{1600, 1200}, {1280, 720}, {1024, 768}, {640, 480}});
    // Setting the minimum also lists the modes anew, which is why no listModes() call is needed
    // before the check below. 1280x720 meets the height exactly and stays, 640x480 goes.
    display().setMinimumResolution(Vector(1024, 720, 0, 1));
    const std::string depth = desktopDepth();
    EXPECT_EQ(std::vector<std::string>(display().getModes().begin(), display().getModes().end()),
              (std::vector<std::string>{"1024x768x" + depth, "1280x720x" + depth, "1600x1200x" + depth}));

    display().addMode("1024x720x32");
    display().addMode("1024x720x32");
    // The three listed modes and one added mode; adding the same text again makes no second entry.
    EXPECT_EQ(display().getModes().size(), 4u);
    EXPECT_EQ(display().getModes().count("1024x720x32"), 1u);
    // The list is made afresh from what is on offer, so a mode added by hand is dropped even
    // though it meets the minimum.
    display().setMinimumResolution(Vector(1024, 720, 0, 1));
    EXPECT_EQ(display().getModes().count("1024x720x32"), 0u);

    modes.offerAnySize();
    // Called directly this time, because a change in what is offered does not reach the list by
    // itself. When any size will do there are no particular modes to name, so the list is empty.
    display().listModes();
    EXPECT_TRUE(display().getModes().empty());
}

TEST_F(DisplayTest, ARefusedFullScreenModeFallsBackToTheDesktopAndThenToNoMultisampling) {
    ScriptedModeSource modes;
    // Two refusals use up the requested mode and the desktop's size, both with 8 samples; the
    // third request, without multisampling, succeeds.
    modes.refuseNextRequests(2);
    display().setFullScreen(true);
    display().setAntiAliasing(8);
    display().setMode("4000x3000x32");

    const std::string warning =
        "nuvra::video::Display::setMode(const nuvra::core::Vector&, unsigned int): "
        "Warning: Could not set video mode ";
    const std::string refusal = std::string(": ") + ScriptedModeSource::REFUSAL;
    const std::vector<std::string> expected = {
        warning + "4000x3000x32" + refusal, "Trying desktop resolution...",
        warning + "1280x1024x32" + refusal, "Trying without anti-aliasing..."};
    // The search for each text goes on from the line where the last one was found, so the four
    // have to appear in this order, with other lines allowed between them.
    auto line = getLogLines().begin();
    for (const std::string& text : expected) {
        line = std::find_if(line, getLogLines().end(), [&](const std::string& logged) {
            return logged.find(text) != std::string::npos;
        });
        // Must be an ASSERT, since a search from the end would make the remaining checks
        // meaningless.
        ASSERT_NE(line, getLogLines().end()) << text;
    }
    EXPECT_EQ(display().getMode(), "1280x1024x32");
    expectTwoDimensionalState(1280, 1024);
    ASSERT_EQ(modes.getRequests().size(), 3u);
    const auto& requests = modes.getRequests();
    EXPECT_EQ(requests[0].width, 4000);
    EXPECT_TRUE(requests[0].fullScreen);
    EXPECT_EQ(requests[0].multisampleSamples, 8);
    EXPECT_EQ(requests[1].width, 1280);
    EXPECT_EQ(requests[1].height, 1024);
    EXPECT_EQ(requests[1].multisampleBuffers, 1);
    EXPECT_EQ(requests[2].multisampleBuffers, 0);
    EXPECT_EQ(requests[2].multisampleSamples, 0);
    // The fallback gave up multisampling for that one request only. The setting is still 8, so the
    // reset below asks for it again.
    EXPECT_EQ(display().getAntiAliasing(), 8u);

    display().resetMode();
    // Guards the index 3 used below, the first request after the three of the fallback.
    ASSERT_GE(modes.getRequests().size(), 4u);
    EXPECT_EQ(modes.getRequests()[3].multisampleBuffers, 1);
    EXPECT_EQ(modes.getRequests()[3].multisampleSamples, 8);
}

// Neither fallback applies: the desktop's size is tried only for full screen, and there is no
// multisampling to drop. The first refusal therefore becomes an exception after a single request.
TEST_F(DisplayTest, ARefusedWindowedModeWithoutMultisamplingFailsAtOnce) {
    ScriptedModeSource modes;
    modes.refuseNextRequests(1);
    display().setFullScreen(false);
    display().setAntiAliasing(0);
    EXPECT_NE(failureOf([&] {
                  display().setMode("900x700x32");
              }).find(std::string("Could not set video mode 900x700x32: ") + ScriptedModeSource::REFUSAL),
              std::string::npos);
    EXPECT_EQ(countLogLines("Trying"), 0);
    EXPECT_EQ(modes.getRequests().size(), 1u);
}

TEST_F(DisplayTest, TakesCaptionGrabAndIcon) {
    display().setCaption("Veltrane Test");
    EXPECT_EQ(display().getCaption(), "Veltrane Test");
    // Looks for the title on the screen itself, so a caption that was merely stored would not
    // pass.
    EXPECT_TRUE(screen().findWindow("Veltrane Test"));
    display().setInputGrabbed(true);
    // SDL_GRAB_QUERY reports the grab without changing it.
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_ON);
    display().setInputGrabbed(false);
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_OFF);
    display().setIcon("Icon.png");
    EXPECT_EQ(countLogLines("Warning: Not yet implemented."), 1);
}

}  // namespace
}  // namespace nuvra::video::test
