#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "MenuBackdropFixture.h"
#include "Nuvra/Scene/Camera.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Veltrane/Client/Scene/LogoView.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

constexpr int CENTRE_X = 512;
constexpr int CENTRE_Y = 132;

class LogoViewTest : public MenuBackdropFixture {
protected:
    ScreenImage draw(LogoView& logo) {
        clearFrame();
        logo.render();
        return readPixels();
    }
    // A texture of that many texels in a row, each R, G, B, A.
    static void replaceTexture(const std::string& name, const std::vector<std::uint8_t>& texels) {
        using nuvra::video::Texture;
        auto* texture = new Texture(name, Vector(static_cast<float>(texels.size() / 4), 1, 0, 1),
                                    Texture::RGBA, Texture::NEAREST);
        texture->upload(texels.data());
        Singleton<nuvra::video::TextureManager>::getInstance().add(name, texture);
    }
    // In place of the smoke: each layer only as its quad's left and right
    // edges, 4 pixels wide, in red with its "layer" in green.
    void useEdgeSmoke() {
        writeFile("Data/Shaders/Edges.gls", "VertexShader = Textured.vert\nFragmentShader = Edges.frag\n");
        writeFile("Data/Shaders/Edges.frag",
                  "uniform float offset;\nuniform int layer;\nvarying vec2 coordinate;\n"
                  "void main() {\n"
                  "    float width = 1280.0 * offset;\n"
                  "    if (min(coordinate.x, 1.0 - coordinate.x) * width > 4.0) discard;\n"
                  "    gl_FragColor = vec4(1.0, float(layer) / 3.0, 0.0, 1.0);\n"
                  "}\n");
        writeFile("Data/Shaders/Textured.vert",
                  nuvra::video::Shader::loadSource(test::sourcePath("Data/Shaders/Textured.vert")));
        Singleton<nuvra::video::ShaderManager>::getInstance().add(
            "glsSmoke", new nuvra::video::Shader("glsSmoke", path("Data/Shaders/Edges.gls")));
    }
    // Where the layer's right edge is drawn at its phase.
    static int rightEdge(float offset) { return static_cast<int>(std::lround(CENTRE_X + 640 * offset - 2)); }
};

TEST_F(LogoViewTest, TheLayersStartEvenlySpreadAndComeBackInFifteenAndTwentyTwoAndAHalfSeconds) {
    LogoView logo;
    ASSERT_EQ(logo.getOffsets().size(), 8u);
    for (unsigned int layer = 0; layer < 8; ++layer) {
        EXPECT_NEAR(logo.getOffsets()[layer], layer / 7.0f, 1e-6) << layer;
        EXPECT_EQ(logo.getColors()[layer], layer % 2 == 0 ? nuvra::core::Color(1, 0.25f, 0.125f, 1)
                                                          : nuvra::core::Color(0.5f, 0.125f, 0.0675f, 1));
    }
    // Layer 0 has no size, layer 7 its whole 1280 x 512.
    EXPECT_EQ(logo.getOffsets()[0] * 1280, 0);
    EXPECT_EQ(logo.getOffsets()[7] * 1280, 1280);

    const std::vector<float> start = logo.getOffsets();
    struct Case {
        unsigned int elapsed;
        // Which layers are back where they started.
        bool evenBack;
        bool oddBack;
    };
    for (const Case& step : {Case{15000, true, false}, Case{22500, false, true}, Case{45000, true, true}}) {
        SCOPED_TRACE(step.elapsed);
        LogoView later;
        later.update(step.elapsed);
        for (unsigned int layer = 1; layer < 7; ++layer) {
            const bool back = std::abs(later.getOffsets()[layer] - start[layer]) < 1e-4;
            EXPECT_EQ(back, layer % 2 == 0 ? step.evenBack : step.oddBack) << layer;
        }
    }
    // Full-grown, it starts again from almost nothing at once.
    logo.update(100);
    EXPECT_LT(logo.getOffsets()[7], 0.01f);
    EXPECT_GT(logo.getOffsets()[7], 0);
    EXPECT_NEAR(logo.getOffsets()[6], 6.0f / 7 + 100.0f / 15000, 1e-5);
    EXPECT_TRUE(logo.isUpdateEnabled());
}

TEST_F(LogoViewTest, TheEvenLayersLieUnderTheEmblemAndTheOddOnesBetweenItAndTheTitle) {
    useEdgeSmoke();
    // The emblem all blue; the title green on its left half and clear on its right.
    replaceTexture("tLogoEagle", {0, 0, 255, 255});
    replaceTexture("tLogoTitle", {0, 255, 0, 255, 0, 0, 0, 0});
    LogoView logo;
    const ScreenImage shown = draw(logo);
    shown.savePNG(test::screenshotPath("LogoViewLayerEdges"));
    const std::vector<float>& offsets = logo.getOffsets();
    const Pixel BLUE{0, 0, 255};
    const Pixel GREEN{0, 255, 0};
    // Green is the layer uniform, i modulo 4, in thirds.
    const auto layerEdge = [](unsigned int layer) {
        return Pixel{255, static_cast<std::uint8_t>(std::lround(255 * (layer % 4) / 3.0)), 0};
    };
    // Layer 1's right edge lies on the emblem, over it, where the title is clear; its left edge under the
    // title.
    EXPECT_EQ(shown.at(rightEdge(offsets[1]), CENTRE_Y), layerEdge(1));
    EXPECT_EQ(shown.at(2 * CENTRE_X - rightEdge(offsets[1]), CENTRE_Y), GREEN);
    // Layer 2's edges lie under the emblem.
    EXPECT_EQ(shown.at(rightEdge(offsets[2]), CENTRE_Y), BLUE);
    // Beyond the emblem each layer shows.
    for (unsigned int layer : {3u, 4u, 5u}) {
        EXPECT_EQ(shown.at(rightEdge(offsets[layer]), CENTRE_Y), layerEdge(layer)) << layer;
    }
    EXPECT_EQ(shown.at(rightEdge(offsets[4]) + 20, CENTRE_Y), (Pixel{0, 0, 0}));
    // The emblem's 512 x 256 about (512, 132), drawn with its texture alone.
    EXPECT_EQ(shown.at(CENTRE_X + 250, CENTRE_Y - 126), BLUE);
    EXPECT_EQ(shown.at(CENTRE_X + 250, CENTRE_Y - 130), (Pixel{0, 0, 0}));
    EXPECT_EQ(shown.at(CENTRE_X + 250, CENTRE_Y + 126), BLUE);
    EXPECT_EQ(shown.at(CENTRE_X + 250, CENTRE_Y + 130), (Pixel{0, 0, 0}));
    EXPECT_EQ(nuvra::scene::Camera::getCurrent(), nullptr);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
}

TEST_F(LogoViewTest, ShowsTheTitleAboutItsCentreAndFailsWithoutTheSmoke) {
    LogoView logo;
    const ScreenImage shown = draw(logo);
    shown.savePNG(test::screenshotPath("LogoView"));
    long lit = 0;
    for (int y = CENTRE_Y - 100; y < CENTRE_Y + 100; ++y) {
        for (int x = CENTRE_X - 200; x < CENTRE_X + 200; ++x) {
            const Pixel pixel = shown.at(x, y);
            lit += pixel.red + pixel.green + pixel.blue > 150 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 2000);
    EXPECT_EQ(shown.at(CENTRE_X, HEIGHT - 20), (Pixel{0, 0, 0}));

    Singleton<nuvra::video::TextureManager>::getInstance().remove("tSmoke");
    const std::string failure = failureOf([&] { logo.render(); });
    EXPECT_NE(failure.find("\"tSmoke\" does not exist."), std::string::npos) << failure;
    EXPECT_EQ(countLogLines(": Error: \"tSmoke\" does not exist."), 1);
    EXPECT_EQ(nuvra::scene::Camera::getCurrent(), nullptr);
}

}  // namespace
}  // namespace veltrane::client::scene
