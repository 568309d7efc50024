/*
 * Puts each widget test under a root that is built after the fixture's own set-up and destroyed
 * before its tear-down, and checks the GL state a drawing leaves.
 */
#include "Nuvra/GUI/Tests/WidgetTest.h"

#include <GL/glew.h>

#include <vector>

namespace nuvra::gui::test {

void WidgetTest::SetUp() {
    GUIFixture::SetUp();
    root = std::make_unique<GUI>(GUI::RENDER);
}

void WidgetTest::TearDown() {
    root.reset();
    GUIFixture::TearDown();
}

void WidgetTest::expectCleanState() {
    GLfloat color[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(std::vector<GLfloat>(color, color + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

}  // namespace nuvra::gui::test
