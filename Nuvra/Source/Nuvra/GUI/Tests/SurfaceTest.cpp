/*
 * Checks how a surface stretches a 128 x 128 skin over its rectangle and a band of 6 pixels around
 * it, cut into nine pieces so that the corners keep their scale. The first test compares the
 * computed vertices and texture coordinates with tables; later ones render and read pixels back,
 * using a skin whose colours tell which texel was drawn. Others look at the texture settings and
 * the OpenGL state that rendering leaves behind, also after an error. ShippedSkinTest repeats the
 * drawing with the skins from the repository and saves pictures of them.
 */
#include <GL/glew.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Pane.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/GUI/Tests/WidgetTest.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Singleton;
using core::Vector;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;
using video::Texture;
using video::TextureManager;
using video::test::BLACK;
using video::test::WHITE;

// Makes the two generated arrays readable to the tests and takes over Surface's constructors.
class InspectableSurface : public Surface {
public:
    using Surface::Surface;
    using Surface::textureCoordinates;
    using Surface::vertices;
};

// Three pieces side by side, on the screen (relative to the corner) and in the skin.
struct Spans {
    // Four boundaries enclose three pieces, so piece i runs from entry i to entry i + 1.
    float edges[4];
    float texture[4];
};

// The nine quads row by row, each from the left, each from its top-left point clockwise.
std::vector<float> quadsOf(const Spans& columns, const Spans& rows, bool texture) {
    // The result holds 9 quads of 4 points with 2 values each, 72 floats, for the vertices and the
    // texture coordinates alike. Equal order in both is what pairs each point with its place in
    // the skin.
    std::vector<float> values;
    const float* x = texture ? columns.texture : columns.edges;
    const float* y = texture ? rows.texture : rows.edges;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            values.insert(values.end(), {x[column], y[row], x[column + 1], y[row], x[column + 1], y[row + 1],
                                         x[column], y[row + 1]});
        }
    }
    return values;
}

class SurfaceTest : public WidgetTest {
protected:
    // The coordinate-coded skin "tCoded": texel (x, y) is red 2x, green 2y,
    // blue 255 (so that texel (0, 0) differs from the black ground), opaque.
    void addCodedSkin() {
        std::vector<std::uint8_t> samples;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                // Twice 127 is 254, so the doubled coordinates still fit a byte and no two texels
                // share a colour.
                samples.insert(samples.end(), {static_cast<std::uint8_t>(2 * x),
                                               static_cast<std::uint8_t>(2 * y), 255, 255});
            }
        }
        writeImage("Data/Textures/Coded.png", 128, 128, veltrane::test::PNGLayout::RGBA, samples);
        textures().addDirectory("../Data/Textures/");
    }
    static TextureManager& textures() { return Singleton<TextureManager>::getInstance(); }
    static Pixel texel(int x, int y) {
        return Pixel{static_cast<std::uint8_t>(2 * x), static_cast<std::uint8_t>(2 * y), 255};
    }
};

TEST_F(SurfaceTest, TheNinePiecesKeepTheirCornersAtOneTexelAPixel) {
    struct Case {
        Vector size;
        Spans columns;
        Spans rows;
    };
    // One texel in texture coordinates. As a power of two it keeps products such as 114 * t exact,
    // which matters because the arrays are compared for equality.
    const float t = 1.0f / 128;
    // For a width of 60 the left piece runs from -6 to 8, 14 pixels showing texels 0 to 14, and
    // the right one from 52 to 66 showing 114 to 128. The middle piece stretches the remaining 100
    // texels over 44 pixels. A width of 12 leaves 6 for each corner, so the outer pieces show 12
    // texels.
    const std::vector<Case> cases = {
        // The standard corner of 8, the band of 6 outside.
        {Vector(60, 40),
         {{-6, 8, 52, 66}, {0, 14 * t, 114 * t, 1}},
         {{-6, 8, 32, 46}, {0, 14 * t, 114 * t, 1}}},
        // Narrower than two corners: each corner takes half, the middle column has no width.
        {Vector(12, 30),
         {{-6, 6, 6, 18}, {0, 12 * t, 116 * t, 1}},
         {{-6, 8, 22, 36}, {0, 14 * t, 114 * t, 1}}},
        // Exactly two corners: empty middle pieces.
        {Vector(16, 16),
         {{-6, 8, 8, 22}, {0, 14 * t, 114 * t, 1}},
         {{-6, 8, 8, 22}, {0, 14 * t, 114 * t, 1}}},
        // Nothing but the band.
        {Vector(0, 0), {{-6, 0, 0, 6}, {0, 6 * t, 122 * t, 1}}, {{-6, 0, 0, 6}, {0, 6 * t, 122 * t, 1}}},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(::testing::PrintToString(current.size));
        InspectableSurface surface(Vector(5, 7), current.size, "tCoded", Color::White);
        // The surface stands at (5, 7), yet the expected values start at -6: vertices are relative
        // to its corner.
        EXPECT_EQ(surface.vertices, quadsOf(current.columns, current.rows, false));
        EXPECT_EQ(surface.textureCoordinates, quadsOf(current.columns, current.rows, true));
    }

    InspectableSurface surface(Vector(0, 0), Vector(16, 16), "tCoded", Color::White);
    // A reallocation would move the data, so an unchanged address after the resize shows that the
    // same storage was reused.
    const float* storage = surface.vertices.data();
    surface.setSize(Vector(60, 40));
    EXPECT_EQ(surface.vertices, quadsOf(cases[0].columns, cases[0].rows, false));
    EXPECT_EQ(surface.textureCoordinates, quadsOf(cases[0].columns, cases[0].rows, true));
    // Rebuilt in the room reserved at construction.
    EXPECT_EQ(surface.vertices.data(), storage);

    // Skin and colour play no part in the geometry, so changing them must leave both arrays as
    // they were.
    const std::vector<float> vertices = surface.vertices;
    const std::vector<float> coordinates = surface.textureCoordinates;
    surface.setTexture("tOther");
    surface.setColor(Color::Red);
    EXPECT_EQ(surface.getTexture(), "tOther");
    EXPECT_EQ(surface.getColor(), Color::Red);
    EXPECT_EQ(surface.vertices, vertices);
    EXPECT_EQ(surface.textureCoordinates, coordinates);
}

TEST_F(SurfaceTest, TheSkinIsDrawnOverTheRectangleAndItsBandAndTheStateIsLeftClean) {
    addCodedSkin();
    Surface surface(Vector(200, 100), Vector(60, 40), "tCoded", Color::White);
    clear();
    surface.render();
    const ScreenImage image = readPixels();
    saveScreenshot("SurfaceCodedSkin");
    struct Sample {
        int x;
        int y;
        Pixel expected;
    };
    // With its band the surface covers x 194 to 265 and y 94 to 145. Pixel (207, 107) lies 13 in
    // from the corner and shows texel 13 in both directions, while the four black samples sit one
    // pixel outside each edge.
    const std::vector<Sample> samples = {
        {194, 94, texel(0, 0)},    {207, 107, texel(13, 13)}, {265, 145, texel(127, 127)},
        {201, 94, texel(7, 0)},    {193, 100, BLACK},         {266, 100, BLACK},
        {230, 93, BLACK},          {230, 146, BLACK},         {265, 94, texel(127, 0)},
        {194, 145, texel(0, 127)},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(std::to_string(sample.x) + ", " + std::to_string(sample.y));
        EXPECT_EQ(image.at(sample.x, sample.y), sample.expected);
    }
    // The middle pieces stretch the skin's middle: along the top edge only u
    // changes, so green and blue stay those of texel row 0.
    EXPECT_LE(image.at(230, 94).green, 1);
    // The middle piece spans texels 14 to 114, whose red runs from 28 to 228.
    EXPECT_GT(image.at(230, 94).red, 28);
    EXPECT_LT(image.at(230, 94).red, 228);
    expectCleanState();

    // Sampled without mipmaps or anisotropy from then on.
    const Texture& skin = textures().get("tCoded");
    EXPECT_EQ(getParameter(skin.getHandle(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_FLOAT_EQ(getFloatParameter(skin.getHandle(), GL_TEXTURE_MAX_ANISOTROPY_EXT), 1.0f);
}

TEST_F(SurfaceTest, TheSkinsSettingsReachTheSkinAlsoWhileAnotherUnitIsActive) {
    addCodedSkin();
    // The setting in force when the other texture is created stays with it. It is back to 1 before
    // the skin is fetched, so the two can be told apart.
    Texture::setAnisotropicFiltering(4);
    writeFourColourSquare("Data/Textures/Square.png");
    Texture other("tSquareOnUnit1", "../Data/Textures/Square.png");
    Texture::setAnisotropicFiltering(1);
    Texture& skin = textures().get("tCoded");
    skin.bind(0);
    // Binding the other texture last leaves unit 1 active. OpenGL applies texture parameters to
    // the texture bound to the active unit, so a render that did not select the skin's unit first
    // would change this one.
    other.bind(1);
    const GLint otherFilter = getParameter(other.getHandle(), GL_TEXTURE_MIN_FILTER);
    ASSERT_EQ(otherFilter, GL_LINEAR_MIPMAP_LINEAR);

    Surface(Vector(10, 10), Vector(60, 40), "tCoded", Color::White).render();
    EXPECT_EQ(getParameter(skin.getHandle(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(getParameter(other.getHandle(), GL_TEXTURE_MIN_FILTER), otherFilter);
    EXPECT_FLOAT_EQ(getFloatParameter(other.getHandle(), GL_TEXTURE_MAX_ANISOTROPY_EXT), 4.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SurfaceTest, TheColoursAlphaIsMultipliedByTheFade) {
    addPlainTexture("tWhite", 128, 128, WHITE);
    // The two factors give 0.6 * 0.5 = 0.3, and 0.3 * 255 = 76.5. The tolerance below accepts
    // rounding to either 76 or 77.
    Surface surface(Vector(100, 100), Vector(60, 40), "tWhite", Color(1, 1, 1, 0.6f));
    surface.setAlpha(0.5f);
    clear();
    surface.render();
    const Pixel drawn = readPixels().at(130, 120);
    // 0.3 of white.
    EXPECT_NEAR(drawn.red, 76.5, 0.6);
    EXPECT_EQ(drawn.green, drawn.red);
    EXPECT_EQ(drawn.blue, drawn.red);
    expectCleanState();
}

TEST_F(SurfaceTest, ASkinThatNoTextureHasIsAnError) {
    // An unknown skin passes construction unnoticed; the name is looked up when the surface is
    // rendered.
    Surface surface(Vector(100, 100), Vector(60, 40), "tNone", Color::White);
    clear();
    EXPECT_THAT(failureOf([&] { surface.render(); }), ::testing::EndsWith("\"tNone\" does not exist."));
    // The error comes before anything is drawn, so the whole 640 x 480 screen is still black, and
    // the state must be restored on this path too.
    EXPECT_EQ(readPixels().count(BLACK), 640L * 480);
    expectCleanState();
}

// The skins the game ships, from the repository's data.
class ShippedSkinTest : public SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        textures().addDirectory(veltrane::test::sourcePath("Data/Textures/"));
    }
};

TEST_F(ShippedSkinTest, EverySkinLoadsAsA128By128RGBATexture) {
    for (const char* name : {"tPane", "tField", "tHighlight", "tBar", "tArrow", "tCross"}) {
        SCOPED_TRACE(name);
        const Texture& skin = textures().get(name);
        EXPECT_EQ(skin.getSize(), Vector(128, 128));
        EXPECT_EQ(skin.getFormat(), Texture::RGBA);
    }
    EXPECT_EQ(countLogLines("Warning"), 0);
}

TEST_F(ShippedSkinTest, APanesCornerShowsTheSkinsCornerTexels) {
    Pane pane(Vector(100, 80), Vector(300, 200));
    clear();
    pane.render();
    const ScreenImage image = readPixels();
    const std::vector<std::uint8_t> texels = getTexels(textures().get("tPane").getHandle());
    long mismatches = 0;
    // The 14 x 14 pixels are the outer band of 6 and the corner of 8, drawn one texel to a pixel.
    // The pane stands at (100, 80), so they begin at (94, 74).
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            // Rows are 128 texels long with 4 bytes each, the fourth being the alpha.
            const std::uint8_t* texel = &texels[(y * 128 + x) * 4];
            const Pixel pixel = image.at(94 + x, 74 + y);
            const std::uint8_t drawn[3] = {pixel.red, pixel.green, pixel.blue};
            for (int channel = 0; channel < 3; ++channel) {
                // Composed over black: the colour times its alpha.
                const double expected = texel[channel] * texel[3] / 255.0;
                // A colour of 200 with alpha 128 gives about 100.4. A difference of up to 1 is
                // left for rounding, and each channel beyond it adds one to the count.
                mismatches += std::abs(drawn[channel] - expected) > 1;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    expectCleanState();
}

TEST_F(ShippedSkinTest, PanesAndFieldsLookTheirPart) {
    // Taking the base class lets one check serve panes and fields.
    const auto show = [&](Surface& surface, const std::string& name) {
        clear();
        surface.render();
        EXPECT_EQ(surface.getTexture(), name);
        EXPECT_EQ(surface.getColor(), Color::White);
        // Their middle is drawn, their band reaches no further than 6 pixels.
        const ScreenImage image = readPixels();
        EXPECT_NE(image.at(320, 240), BLACK);
        // The surface starts at 40 and its band at 34, so the first 33 rows and columns must stay
        // black.
        EXPECT_EQ(image.count(BLACK, 0, 0, 640, 33), 640L * 33);
        EXPECT_EQ(image.count(BLACK, 0, 0, 33, 480), 33L * 480);
    };
    Pane pane(Vector(40, 40), Vector(560, 400));
    show(pane, "tPane");
    saveScreenshot("Pane");
    Field field(Vector(40, 40), Vector(560, 400));
    show(field, "tField");
    saveScreenshot("Field");

    // The four skins side by side, as a player meets them.
    clear();
    // Each call draws over the ones before, so the large pane comes first and highlights and bars
    // follow the fields they lie on. This part only produces a picture and checks no pixels.
    Pane(Vector(20, 20), Vector(600, 440)).render();
    Field(Vector(40, 60), Vector(260, 24)).render();
    Surface(Vector(40, 100), Vector(260, 20), "tHighlight", Color::White).render();
    Field(Vector(40, 140), Vector(260, 16)).render();
    Surface(Vector(40, 140), Vector(170, 16), "tBar", Color::White).render();
    Field(Vector(340, 60), Vector(260, 380)).render();
    Surface(Vector(346, 90), Vector(248, 20), "tHighlight", Color::White).render();
    Pane(Vector(40, 400), Vector(120, 20)).render();
    Pane(Vector(180, 400), Vector(120, 20)).render();
    saveScreenshot("Skins");
}

}  // namespace
}  // namespace nuvra::gui::test
