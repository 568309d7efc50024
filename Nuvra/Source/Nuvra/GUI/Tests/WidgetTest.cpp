#include "Nuvra/GUI/Tests/WidgetTest.h"

#include <GL/glew.h>

#include <cstdint>
#include <vector>

#include "Nuvra/Video/TextureManager.h"

namespace nuvra::gui::test {

void WidgetTest::SetUp() {
    CellFontTest::SetUp();
    root = std::make_unique<GUI>(GUI::RENDER);
}

void WidgetTest::TearDown() {
    root.reset();
    CellFontTest::TearDown();
}

void WidgetTest::expectCleanState() {
    GLfloat color[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(std::vector<GLfloat>(color, color + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

void WidgetTest::addPlainTexture(const std::string& name, int width, int height,
                                 const veltrane::test::Pixel& colour) {
    std::vector<std::uint8_t> samples;
    for (int index = 0; index < width * height; ++index) {
        samples.insert(samples.end(), {colour.red, colour.green, colour.blue});
    }
    const std::string file = "Data/Textures/" + name + ".png";
    writeImage(file, width, height, veltrane::test::PNGLayout::RGB, samples);
    core::Singleton<video::TextureManager>::getInstance().add(name, new video::Texture(name, path(file)));
}

}  // namespace nuvra::gui::test
