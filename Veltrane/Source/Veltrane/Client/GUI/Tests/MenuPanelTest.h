#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "Nuvra/GUI/Component.h"
#include "Nuvra/GUI/Tests/ControlTest.h"
#include "Nuvra/Video/Text.h"

namespace veltrane::client::gui::test {

// A menu panel on the 1024 x 768 window under a root that takes input, with
// the shipped skins, textures and English texts, logged in as "Sky Owl".
class MenuPanelTest : public nuvra::gui::test::ControlTest {
protected:
    void SetUp() override;

    // Shows the component with notification and lets its fade end.
    void open(nuvra::gui::Component& component);
    // Updates of the root, which carry out the components' requests and fades.
    void pass(int count = 1, unsigned int elapsedMilliseconds = 100);
    // A key pressed and released.
    void press(SDLKey key);
    // Draws the tree and keeps the frame where a person can look at it.
    void screenshot(const std::string& name);
};

// The characters of each line, styles aside.
std::vector<std::string> linesOf(const nuvra::video::Text& text);

}  // namespace veltrane::client::gui::test
