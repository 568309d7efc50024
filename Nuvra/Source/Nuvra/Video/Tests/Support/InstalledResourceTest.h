#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Support/ScreenImage.h"
#include "Support/TemporaryDirectory.h"

namespace nuvra::video::test {

// A window test in a temporary installation whose Binaries/ folder is the
// working directory, so that "../Data/Textures/", "../Data/Shaders/" and
// "../ModData/Shaders/" name its folders, as they do for the client.
class InstalledResourceTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The absolute path of a file or folder of the installation ("Data/Textures/Rock.png").
    std::string path(const std::string& relative) const { return installation / relative; }
    void writeFile(const std::string& relative, const std::string& contents) const;
    // An image of 8-bit samples, rows from the top, tightly packed.
    void writeImage(const std::string& relative, int width, int height, veltrane::test::PNGLayout layout,
                    const std::vector<std::uint8_t>& samples,
                    const std::vector<veltrane::test::Pixel>& palette = {}) const;
    // Two by two pixels: red top-left, green top-right, blue bottom-left, white bottom-right.
    void writeFourColourSquare(const std::string& relative) const;

    // What OpenGL holds for a texture object, asked on the active unit, whose
    // binding is put back afterwards so that the textures' bind cache stays true.
    static GLint getParameter(GLuint texture, GLenum parameter);
    static GLfloat getFloatParameter(GLuint texture, GLenum parameter);
    static GLint getLevelParameter(GLuint texture, GLint level, GLenum parameter);
    // Level 0 as R, G, B, A bytes, rows from texel row 0.
    static std::vector<std::uint8_t> getTexels(GLuint texture);

private:
    veltrane::test::TemporaryDirectory installation;
    std::string previousDirectory;
};

}  // namespace nuvra::video::test
