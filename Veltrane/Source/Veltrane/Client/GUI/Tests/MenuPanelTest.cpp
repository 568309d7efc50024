/*
 * Sets up a menu panel with English texts and drives it by hand: updates come from pass(), which
 * gives the root a fixed step of time, and keys from press(). open() relies on pass(), so a test
 * looks at the panel only after its fade.
 */
#include "Veltrane/Client/GUI/Tests/MenuPanelTest.h"

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/StringManager.h"
#include "Support/BuildPaths.h"

namespace veltrane::client::gui::test {

void MenuPanelTest::SetUp() {
    ControlTest::SetUp();
    auto& strings = nuvra::core::Singleton<nuvra::core::StringManager>::getInstance();
    strings.setFromFile(veltrane::test::sourcePath("Data/Languages/English.lng"), nullptr);
    strings.set("pAccountName", "Sky Owl");
}

void MenuPanelTest::open(nuvra::gui::Component& component) {
    component.setShown(true, true);
    // Four passes of the default 100 milliseconds give the fade 400.
    pass(4);
}

void MenuPanelTest::pass(int count, unsigned int elapsedMilliseconds) {
    for (int index = 0; index < count; ++index) {
        root->update(elapsedMilliseconds);
    }
}

void MenuPanelTest::press(SDLKey key) {
    deliver(GUIFixture::key(SDL_KEYDOWN, key));
    deliver(GUIFixture::key(SDL_KEYUP, key));
}

void MenuPanelTest::screenshot(const std::string& name) {
    draw();
    saveScreenshot(name);
}

std::vector<std::string> linesOf(const nuvra::video::Text& text) {
    std::vector<std::string> lines;
    for (const nuvra::video::Text::Line& line : text.getLines()) {
        std::ostringstream characters;
        // Each line becomes a Text of its own, so one line's characters cannot run into the next.
        characters << nuvra::video::Text(line);
        lines.push_back(characters.str());
    }
    return lines;
}

}  // namespace veltrane::client::gui::test
