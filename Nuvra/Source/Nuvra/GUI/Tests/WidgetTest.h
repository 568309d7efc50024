#pragma once

#include <memory>

#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"
#include "Nuvra/Video/Renderer.h"

namespace nuvra::gui::test {

// Widgets drawn on black in the 640 x 480 window of an installation that
// holds the test font, under a root, so that they can fade.
class WidgetTest : public GUIFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string windowMode() const override { return INITIAL_MODE; }

    static video::Renderer& renderer() { return core::Singleton<video::Renderer>::getInstance(); }
    void clear() { renderer().clear(GL_COLOR_BUFFER_BIT); }
    // What a drawing leaves behind: opaque white and no client array switched on.
    static void expectCleanState();

private:
    std::unique_ptr<GUI> root;
};

}  // namespace nuvra::gui::test
