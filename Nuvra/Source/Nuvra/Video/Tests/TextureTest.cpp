/*
 * Builds textures from image files, from memory and as empty render targets, then checks them by
 * asking OpenGL for parameters and texels or by drawing them and reading the frame. The tests
 * write their images below Data/Textures and load them through the same path with "../" in front.
 * Binding goes through a cache of texture units, so helpers such as boundOn and activeUnit query
 * OpenGL directly and show whether a bind really reached it. Textures owned by the manager also
 * follow changes of the display mode and can be loaded again.
 */
#include <GL/glew.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/Texture.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::video::test {
namespace {

using core::Singleton;
using core::Vector;
using veltrane::test::Pixel;
using veltrane::test::PNGLayout;

const Pixel ORANGE{255, 128, 0};

class TextureTest : public InstalledResourceTest {
protected:
    Renderer& renderer() { return Singleton<Renderer>::getInstance(); }

    // The red and blue pixel of a 24-bit bitmap, whose bytes lie in memory as B, G, R.
    void writeBitmap(const std::string& relative) const {
        SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        ASSERT_NE(image, nullptr);
        auto* pixels = static_cast<Uint8*>(image->pixels);
        const Uint32 red = SDL_MapRGB(image->format, 255, 0, 0);
        const Uint32 blue = SDL_MapRGB(image->format, 0, 0, 255);
        // Stores the low byte first: red maps to 0xFF0000 and gives the bytes 0, 0, 255.
        for (int byte = 0; byte < 3; ++byte) {
            pixels[byte] = static_cast<Uint8>(red >> (8 * byte));
            pixels[3 + byte] = static_cast<Uint8>(blue >> (8 * byte));
        }
        ASSERT_EQ(SDL_SaveBMP(image, path(relative).c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(image);
    }

    static GLint getInteger(GLenum state) {
        GLint value = 0;
        glGetIntegerv(state, &value);
        return value;
    }

    // The texture object OpenGL has on the unit; the active unit stays.
    static GLint boundOn(unsigned int unit) {
        const GLint active = getInteger(GL_ACTIVE_TEXTURE);
        glActiveTextureARB(GL_TEXTURE0_ARB + unit);
        const GLint bound = getInteger(GL_TEXTURE_BINDING_2D);
        glActiveTextureARB(static_cast<GLenum>(active));
        return bound;
    }

    // OpenGL reports the active unit as GL_TEXTURE0 plus its index.
    static GLint activeUnit() { return getInteger(GL_ACTIVE_TEXTURE) - GL_TEXTURE0; }
};

TEST_F(TextureTest, ImagesOfEveryLayoutDrawTheirColoursFromTheTopLeft) {
    // One pixel of the frame and the colour expected there.
    struct Probe {
        int x;
        int y;
        Pixel expected;
    };
    // How to write one image, what the texture should report after loading it, and where it is
    // drawn and probed. The drawn rectangles do not overlap, so a single frame serves for every
    // case.
    struct Case {
        const char* file;
        std::function<void(const std::string&)> write;
        Texture::FORMAT format;
        Vector size;
        bool powerOfTwo;
        Vector position;
        Vector drawnSize;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"Square.png",
         [&](const std::string& file) { writeFourColourSquare(file); },
         Texture::RGB,
         Vector(2, 2),
         true,
         Vector(100, 50),
         Vector(64, 64),
         {{101, 51, RED},
          {162, 51, GREEN},
          {101, 112, BLUE},
          {162, 112, WHITE},
          {99, 51, BLACK},
          {164, 51, BLACK}}},
        // Rows of 9 bytes padded to 12, as OpenGL expects them.
        {"Stripe.png",
         [&](const std::string& file) {
             writeImage(file, 3, 1, PNGLayout::RGB, {255, 0, 0, 0, 255, 0, 0, 0, 255});
         },
         Texture::RGB,
         Vector(3, 1),
         false,
         Vector(0, 0),
         Vector(30, 10),
         {{5, 5, RED}, {15, 5, GREEN}, {25, 5, BLUE}}},
        {"Palette.png",
         [&](const std::string& file) {
             // The pixels are indices into the palette: 2, 0, 1 select purple, yellow and teal.
             // The texture is expected to be RGBA although the palette holds no alpha here.
             writeImage(file, 3, 1, PNGLayout::PALETTE, {2, 0, 1}, {YELLOW, TEAL, PURPLE});
         },
         Texture::RGBA,
         Vector(3, 1),
         false,
         Vector(0, 200),
         Vector(30, 10),
         {{5, 205, PURPLE}, {15, 205, YELLOW}, {25, 205, TEAL}}},
        // The transparent pixel is white, so that only blending hides it.
        {"Alpha.png",
         [&](const std::string& file) {
             writeImage(file, 2, 1, PNGLayout::RGBA, {255, 128, 0, 255, 255, 255, 255, 0});
         },
         Texture::RGBA,
         Vector(2, 1),
         true,
         Vector(0, 300),
         Vector(20, 10),
         {{5, 305, ORANGE}, {15, 305, BLACK}}},
        {"Bitmap.bmp",
         [&](const std::string& file) { writeBitmap(file); },
         Texture::RGBA,
         Vector(2, 1),
         true,
         Vector(0, 400),
         Vector(20, 10),
         {{5, 405, RED}, {15, 405, BLUE}}},
    };
    display().clear();
    // Drawing switches both arrays off even when they were on.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Keeps the textures alive until the end of the test.
    std::vector<std::unique_ptr<Texture>> textures;
    for (const Case& image : cases) {
        SCOPED_TRACE(image.file);
        const std::string file = std::string("Data/Textures/") + image.file;
        // The file has to be there first, since the constructor loads it.
        image.write(file);
        textures.push_back(std::make_unique<Texture>(image.file, "../" + file));
        Texture& texture = *textures.back();
        EXPECT_EQ(texture.getFormat(), image.format);
        EXPECT_EQ(texture.getSize(), image.size);
        EXPECT_EQ(texture.isPowerOfTwo(), image.powerOfTwo);
        // Without interpolation every enlarged pixel keeps its plain colour up to its edge, so the
        // probes can compare exactly.
        texture.setFilter(Texture::NEAREST);
        renderer().drawTexture(texture, image.position, image.drawnSize);
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        // Drawing leaves the texture bound on unit 0.
        EXPECT_EQ(boundOn(0), static_cast<GLint>(texture.getHandle()));
    }
    EXPECT_EQ(countLogLines("Warning"), 0);
    const veltrane::test::ScreenImage frame = readPixels();
    for (const Case& image : cases) {
        SCOPED_TRACE(image.file);
        for (const Probe& probe : image.probes) {
            EXPECT_EQ(frame.at(probe.x, probe.y), probe.expected) << probe.x << ", " << probe.y;
        }
    }
    saveScreenshot("TexturesOfEveryLayout");
}

TEST_F(TextureTest, MipmapsOnlyForPowersOfTwo) {
    writeImage("Data/Textures/Wide.png", 100, 60, PNGLayout::RGB,
               std::vector<std::uint8_t>(100 * 60 * 3, 128));
    writeImage("Data/Textures/Even.png", 64, 32, PNGLayout::RGB, std::vector<std::uint8_t>(64 * 32 * 3, 128));
    writeImage("Data/Textures/Dot.png", 1, 1, PNGLayout::RGB, {1, 2, 3});
    // 100 and 60 are no powers of two, so this texture gets plain linear filtering and no smaller
    // levels. OpenGL reports width 0 for a level that was never defined.
    Texture wide("tWide", "../Data/Textures/Wide.png");
    Texture even("tEven", "../Data/Textures/Even.png");
    Texture dot("tDot", "../Data/Textures/Dot.png");

    EXPECT_FALSE(wide.isPowerOfTwo());
    EXPECT_EQ(getParameter(wide.getHandle(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(getParameter(wide.getHandle(), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(getLevelParameter(wide.getHandle(), 1, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(getParameter(wide.getHandle(), GL_TEXTURE_WRAP_S), GL_REPEAT);

    EXPECT_TRUE(even.isPowerOfTwo());
    EXPECT_EQ(getParameter(even.getHandle(), GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // Level 1 halves both sides: 64 by 32 becomes 32 by 16.
    EXPECT_EQ(getLevelParameter(even.getHandle(), 1, GL_TEXTURE_WIDTH), 32);
    EXPECT_EQ(getLevelParameter(even.getHandle(), 1, GL_TEXTURE_HEIGHT), 16);
    // With mipmaps present the nearest filter also chooses the nearest level. Switching them off
    // afterwards keeps the filter and drops only its mipmap part.
    even.setFilter(Texture::NEAREST);
    EXPECT_EQ(getParameter(even.getHandle(), GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(getParameter(even.getHandle(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    even.setMipmapping(false);
    EXPECT_EQ(getParameter(even.getHandle(), GL_TEXTURE_MIN_FILTER), GL_NEAREST);

    // 1 counts as a power of two, so the mipmap filter applies even though a single pixel has no
    // smaller level.
    EXPECT_TRUE(dot.isPowerOfTwo());
    EXPECT_EQ(getParameter(dot.getHandle(), GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
}

TEST_F(TextureTest, ImageTexturesTakeTheAnisotropyLevelAndRenderTargetsNone) {
    // The test fails where the extension is absent; it is not skipped.
    ASSERT_TRUE(GLEW_EXT_texture_filter_anisotropic);
    writeImage("Data/Textures/Dot.png", 1, 1, PNGLayout::RGB, {1, 2, 3});
    // The level is static and applies to textures built afterwards. A value below 1 results in 1,
    // the least that OpenGL allows.
    Texture::setAnisotropicFiltering(0.5f);
    Texture below("tBelow", "../Data/Textures/Dot.png");
    EXPECT_FLOAT_EQ(getFloatParameter(below.getHandle(), GL_TEXTURE_MAX_ANISOTROPY_EXT), 1.0f);

    Texture::setAnisotropicFiltering(4.0f);
    Texture image("tImage", "../Data/Textures/Dot.png");
    Texture target("tTarget", Vector(4, 4), Texture::RGBA, Texture::LINEAR);
    EXPECT_FLOAT_EQ(getFloatParameter(image.getHandle(), GL_TEXTURE_MAX_ANISOTROPY_EXT), 4.0f);
    EXPECT_FLOAT_EQ(getFloatParameter(target.getHandle(), GL_TEXTURE_MAX_ANISOTROPY_EXT), 1.0f);
    // Uploaded textures keep their level until they are built again.
    EXPECT_FLOAT_EQ(getFloatParameter(below.getHandle(), GL_TEXTURE_MAX_ANISOTROPY_EXT), 1.0f);
    // Building again uploads the image with the level in force now, so 1 becomes 4.
    below.build();
    EXPECT_FLOAT_EQ(getFloatParameter(below.getHandle(), GL_TEXTURE_MAX_ANISOTROPY_EXT), 4.0f);
    // The static level outlives this test, so it is set back for those that follow.
    Texture::setAnisotropicFiltering(1.0f);
}

TEST_F(TextureTest, RenderTargetsAreEmptyAndClamped) {
    // A target gets no mipmaps, even at 128 by 64 where an image would. It is clamped at its edges
    // where an image repeats.
    Texture sized("tSized", Vector(128, 64), Texture::RGBA, Texture::NEAREST);
    EXPECT_EQ(sized.getSize(), Vector(128, 64));
    EXPECT_TRUE(sized.isPowerOfTwo());
    EXPECT_EQ(getLevelParameter(sized.getHandle(), 0, GL_TEXTURE_WIDTH), 128);
    EXPECT_EQ(getLevelParameter(sized.getHandle(), 0, GL_TEXTURE_HEIGHT), 64);
    EXPECT_EQ(getLevelParameter(sized.getHandle(), 1, GL_TEXTURE_WIDTH), 0);
    for (GLenum parameter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER}) {
        EXPECT_EQ(getParameter(sized.getHandle(), parameter), GL_NEAREST);
    }
    for (GLenum parameter : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
        EXPECT_EQ(getParameter(sized.getHandle(), parameter), GL_CLAMP_TO_EDGE);
    }
    // 128 * 64 pixels of 4 bytes, all zero: the storage is cleared and not left undefined.
    EXPECT_EQ(getTexels(sized.getHandle()), std::vector<std::uint8_t>(128 * 64 * 4, 0));

    Texture floats("tFloats", Vector(16, 16), Texture::RGB_FLOAT, Texture::LINEAR);
    EXPECT_EQ(getLevelParameter(floats.getHandle(), 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB16F_ARB);
    Texture depth("tDepth", Vector(16, 16), Texture::DEPTH, Texture::NEAREST);
    EXPECT_GT(getLevelParameter(depth.getHandle(), 0, GL_TEXTURE_DEPTH_SIZE), 0);

    // With false in place of a size the texture starts at 0 by 0 and gets its storage from
    // allocate. The next test passes true to follow the display.
    Texture unsized("tUnsized", false, Texture::RGBA, Texture::LINEAR);
    EXPECT_EQ(unsized.getSize(), Vector(0, 0));
    unsized.allocate(Vector(8, 4));
    EXPECT_EQ(getLevelParameter(unsized.getHandle(), 0, GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(getLevelParameter(unsized.getHandle(), 0, GL_TEXTURE_HEIGHT), 4);
}

TEST_F(TextureTest, ADisplaySizedTargetFollowsTheModeAndTakesCopiesOfTheFrame) {
    TextureManager& textures = Singleton<TextureManager>::getInstance();
    // Added to the manager so that the change of mode below reaches it.
    textures.add("tFrame", new Texture("tFrame", true, Texture::RGBA, Texture::LINEAR));
    const Texture& frame = textures.get("tFrame");
    EXPECT_EQ(frame.getSize(), Vector(640, 480));
    EXPECT_EQ(getLevelParameter(frame.getHandle(), 0, GL_TEXTURE_WIDTH), 640);
    display().setMode("800x600x0");
    // The reference taken before the change still serves, but the handle is asked for again each
    // time, since the texture may have a new OpenGL object.
    EXPECT_EQ(frame.getSize(), Vector(800, 600));
    EXPECT_EQ(getLevelParameter(frame.getHandle(), 0, GL_TEXTURE_WIDTH), 800);
    EXPECT_EQ(getLevelParameter(frame.getHandle(), 0, GL_TEXTURE_HEIGHT), 600);

    // A colour gradient, so that every copied pixel tells where it came from.
    const float corners[] = {0, 0, 800, 0, 800, 600, 0, 600};
    const float colors[] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1};
    renderer().setTexturing(false);
    renderer().setVertexPointer(corners, 2);
    renderer().setColorPointer(colors, 4);
    renderer().drawArrays(GL_QUADS, 4);
    // Takes back the pointers to the local arrays and restores texturing. The colour is set again
    // because OpenGL leaves the current colour undefined after drawing with a colour array.
    renderer().setColorPointer(nullptr, 4);
    renderer().setVertexPointer(nullptr, 2);
    renderer().setTexturing(true);
    renderer().setColor(core::Color(1, 1, 1, 1));

    // The fractions are cut off, not rounded: the copy covers 99 by 50 pixels from (10, 20).
    textures.get("tFrame").copyFramebuffer(Vector(10.7f, 20.2f), Vector(99.9f, 50));
    std::vector<std::uint8_t> window(99 * 50 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads the same rectangle straight from the frame, in the same OpenGL coordinates, as the
    // reference.
    glReadPixels(10, 20, 99, 50, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    const std::vector<std::uint8_t> texels = getTexels(frame.getHandle());
    // Mismatches are counted, so a wrong copy gives one failure and not one for each byte.
    long differences = 0;
    for (int row = 0; row < 50; ++row) {
        for (int column = 0; column < 99; ++column) {
            for (int channel = 0; channel < 3; ++channel) {
                // The texture's rows are 800 pixels long and those of the window 99, so the same
                // pixel has a different offset in each. Alpha is not compared.
                differences +=
                    texels[(row * 800 + column) * 4 + channel] != window[(row * 99 + column) * 4 + channel];
            }
        }
    }
    EXPECT_EQ(differences, 0);
    // Nothing beyond the truncated rectangle.
    EXPECT_EQ(texels[99 * 4], 0);
    EXPECT_EQ(texels[50 * 800 * 4], 0);
    // Two black images would also be equal, so this makes sure that something was copied.
    EXPECT_NE(texels[0] + texels[1] + texels[2], 0);
}

TEST_F(TextureTest, TheBindCacheSkipsRepeatedBindsAndForgetsDestroyedTextures) {
    writeFourColourSquare("Data/Textures/Square.png");
    Texture first("tFirst", "../Data/Textures/Square.png");
    Texture second("tSecond", "../Data/Textures/Square.png");

    first.bind(0);
    // Moving the active unit away makes a skipped bind visible: the second bind of the same
    // texture leaves unit 3 active, whereas a real one would switch back to 0.
    renderer().setActiveTexture(3);
    first.bind(0);
    EXPECT_EQ(activeUnit(), 3);
    // Another texture on the same unit is no repetition and has to reach OpenGL.
    second.bind(0);
    EXPECT_EQ(activeUnit(), 0);
    EXPECT_EQ(boundOn(0), static_cast<GLint>(second.getHandle()));
    first.bind(0);
    EXPECT_EQ(boundOn(0), static_cast<GLint>(first.getHandle()));

    // Parameters go to this texture even when another unit was made active since.
    second.bind(3);
    EXPECT_EQ(activeUnit(), 3);
    // Unit 3 is active with the second texture on it. The wrap mode must go to the first texture,
    // and unit 3 must still hold the second one afterwards.
    first.setWrap(Texture::CLAMP);
    EXPECT_EQ(getParameter(first.getHandle(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(getParameter(first.getHandle(), GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(getParameter(second.getHandle(), GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(boundOn(3), static_cast<GLint>(second.getHandle()));

    // Destroying forgets every unit, for a texture without OpenGL object too.
    writeFile("Data/Textures/Broken.png", "no image");
    Texture broken("tBroken", "../Data/Textures/Broken.png");
    ASSERT_EQ(broken.getHandle(), 0u);
    // Each texture is bound on two units and then destroyed. With unit 5 active, a new bind has to
    // switch to its unit; if the cache still remembered the texture, the bind would be skipped and
    // 5 would stay.
    for (Texture* texture : {&second, &broken}) {
        SCOPED_TRACE(texture->getName());
        texture->bind(0);
        texture->bind(3);
        texture->destroy();
        EXPECT_EQ(texture->getHandle(), 0u);
        for (unsigned int unit : {0u, 3u}) {
            renderer().setActiveTexture(5);
            texture->bind(unit);
            EXPECT_EQ(activeUnit(), static_cast<GLint>(unit));
        }
    }

    // Units beyond the cache always reach OpenGL.
    ASSERT_GE(getInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 17);
    first.bind(16);
    // The same trick as above with the opposite result: the repeated bind is not skipped, so unit
    // 16 becomes active again.
    renderer().setActiveTexture(2);
    first.bind(16);
    EXPECT_EQ(activeUnit(), 16);
    EXPECT_EQ(boundOn(16), static_cast<GLint>(first.getHandle()));
}

TEST_F(TextureTest, BadImagesWarnAndLeaveEmptyTextures) {
    TextureManager& textures = Singleton<TextureManager>::getInstance();
    textures.add("tMissing", new Texture("tMissing", "../Data/Textures/Missing.png"));
    // The expected warning ends with the library's current error text, so it is compared before
    // another image is loaded.
    EXPECT_EQ(countLogLines("Warning: Could not load from file \"../Data/Textures/Missing.png\": " +
                            std::string(IMG_GetError())),
              1);
    EXPECT_NE(std::string(IMG_GetError()), "");
    const Texture& missing = textures.get("tMissing");
    EXPECT_EQ(missing.getHandle(), 0u);
    display().clear();
    // Drawing a texture without an OpenGL object must not fail.
    renderer().drawTexture(missing, Vector(0, 0), Vector(32, 32));
    // Resetting the mode gives the texture an OpenGL object, but the file is still absent, so size
    // and level 0 stay empty.
    display().resetMode();
    EXPECT_NE(missing.getHandle(), 0u);
    EXPECT_EQ(missing.getSize(), Vector(0, 0));
    EXPECT_EQ(getLevelParameter(missing.getHandle(), 0, GL_TEXTURE_WIDTH), 0);

    const std::string garbage = "these bytes are no image";
    // Bytes in memory have no path, so the warning names the texture.
    Texture bad("tBad", garbage.data(), static_cast<unsigned int>(garbage.size()));
    EXPECT_EQ(countLogLines("Warning: Could not load \"tBad\" from memory: " + std::string(IMG_GetError())),
              1);
    EXPECT_EQ(bad.getHandle(), 0u);

    // Extensions compare exactly.
    writeFourColourSquare("Data/Textures/Rock.PNG");
    writeFourColourSquare("Data/Textures/Square.png");
    // Square.png becomes "tSquare", while the upper-case extension of Rock.PNG keeps that file
    // out.
    textures.addDirectory("../Data/Textures/");
    EXPECT_EQ(textures.get("tSquare").getFormat(), Texture::RGB);
    EXPECT_NE(failureOf([&] { textures.get("tRock"); }).find("\"tRock\" does not exist."), std::string::npos);
}

TEST_F(TextureTest, ImagesInMemoryAndReloadsDecodeTheirMediumAgain) {
    writeFourColourSquare("Data/Textures/Square.png");
    const std::string bytes = veltrane::test::readWholeFile(path("Data/Textures/Square.png"));
    Texture inMemory("tInMemory", bytes.data(), static_cast<unsigned int>(bytes.size()));
    EXPECT_EQ(inMemory.getFormat(), Texture::RGB);
    // The texels are read back with four components, so each of the RGB image's four pixels comes
    // with alpha 255.
    EXPECT_EQ(getTexels(inMemory.getHandle()), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0,
                                                                          0, 255, 255, 255, 255, 255, 255}));

    TextureManager& textures = Singleton<TextureManager>::getInstance();
    textures.addDirectory("../Data/Textures/");
    // Replaces the file after it was first loaded. The new size and format show up only if load
    // decodes the file again.
    writeImage("Data/Textures/Square.png", 1, 1, PNGLayout::RGBA, {10, 20, 30, 40});
    textures.load();
    const Texture& reloaded = textures.get("tSquare");
    EXPECT_EQ(reloaded.getFormat(), Texture::RGBA);
    EXPECT_EQ(reloaded.getSize(), Vector(1, 1));
    EXPECT_EQ(getTexels(reloaded.getHandle()), (std::vector<std::uint8_t>{10, 20, 30, 40}));
}

}  // namespace
}  // namespace nuvra::video::test
