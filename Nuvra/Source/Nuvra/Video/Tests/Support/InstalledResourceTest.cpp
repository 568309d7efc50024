/*
 * Gives each test its own folder tree on disk and ways to fill it and to ask OpenGL what became of
 * a texture. SetUp builds the tree and enters it before the window opens, and TearDown undoes this
 * in reverse. The texture queries all pass through withTextureBound, so they need the window's
 * context.
 */
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"

#include <filesystem>
#include <functional>

namespace nuvra::video::test {

namespace {

// Runs the query with the texture bound on the active unit, then binds back what was there.
void withTextureBound(GLuint texture, const std::function<void()>& query) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    query();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

}  // namespace

void InstalledResourceTest::SetUp() {
    for (const char* folder :
         {"Binaries", "Data/Textures", "Data/Shaders", "ModData/Textures", "ModData/Shaders"}) {
        // Missing parents are created too, so "Data" and "ModData" need no entries of their own.
        std::filesystem::create_directories(path(folder));
    }
    // Remembered before the change below, since TearDown returns to it.
    previousDirectory = std::filesystem::current_path().string();
    std::filesystem::current_path(path("Binaries"));
    WindowTest::SetUp();
}

void InstalledResourceTest::TearDown() {
    // The singletons go while Binaries is still the working directory. The directory is left next,
    // before the fixture's destruction also destroys the temporary installation.
    WindowTest::TearDown();
    std::filesystem::current_path(previousDirectory);
}

void InstalledResourceTest::writeFile(const std::string& relative, const std::string& contents) const {
    installation.writeFile(relative, contents);
}

void InstalledResourceTest::writeImage(const std::string& relative, int width, int height,
                                       veltrane::test::PNGLayout layout,
                                       const std::vector<std::uint8_t>& samples,
                                       const std::vector<veltrane::test::Pixel>& palette) const {
    // Only a pointer is handed on, without a length, so samples must hold every sample that the
    // size and layout call for: 2 x 2 in RGB needs 12.
    veltrane::test::writePNG(path(relative), width, height, layout, samples.data(), palette);
}

void InstalledResourceTest::writeFourColourSquare(const std::string& relative) const {
    writeImage(relative, 2, 2, veltrane::test::PNGLayout::RGB,
               {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
}

GLint InstalledResourceTest::getParameter(GLuint texture, GLenum parameter) {
    // OpenGL leaves the output alone when it rejects a query, so a bad parameter yields this 0.
    GLint value = 0;
    withTextureBound(texture, [&] { glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value); });
    return value;
}

GLfloat InstalledResourceTest::getFloatParameter(GLuint texture, GLenum parameter) {
    GLfloat value = 0;
    withTextureBound(texture, [&] { glGetTexParameterfv(GL_TEXTURE_2D, parameter, &value); });
    return value;
}

GLint InstalledResourceTest::getLevelParameter(GLuint texture, GLint level, GLenum parameter) {
    GLint value = 0;
    withTextureBound(texture, [&] { glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value); });
    return value;
}

std::vector<std::uint8_t> InstalledResourceTest::getTexels(GLuint texture) {
    const auto width = static_cast<std::size_t>(getLevelParameter(texture, 0, GL_TEXTURE_WIDTH));
    const auto height = static_cast<std::size_t>(getLevelParameter(texture, 0, GL_TEXTURE_HEIGHT));
    // Sized from level 0 at 4 bytes a texel, as glGetTexImage takes no buffer length: a 2 x 2
    // texture fills 16 bytes.
    std::vector<std::uint8_t> texels(width * height * 4);
    withTextureBound(texture, [&] {
        // Keeps rows unpadded. With an alignment of 8, a row of 3 texels would take 16 bytes
        // instead of 12 and overrun the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    });
    return texels;
}

}  // namespace nuvra::video::test
