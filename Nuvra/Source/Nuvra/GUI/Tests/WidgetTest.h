#pragma once

#include <memory>

#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Tests/Support/CellFontTest.h"

namespace nuvra::gui::test {

// Widgets drawn on black in the 640 x 480 window of an installation that
// holds the test font, under a root, so that they can fade.
class WidgetTest : public video::test::CellFontTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static video::Renderer& renderer() { return core::Singleton<video::Renderer>::getInstance(); }
    void clear() { renderer().clear(GL_COLOR_BUFFER_BIT); }
    // What a drawing leaves behind: opaque white and no client array switched on.
    static void expectCleanState();
    // A texture of the side filled with one colour, registered under the name.
    void addPlainTexture(const std::string& name, int width, int height, const veltrane::test::Pixel& colour);

private:
    std::unique_ptr<GUI> root;
};

}  // namespace nuvra::gui::test
