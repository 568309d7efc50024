#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/GUI/Tests/GUIFixture.h"

namespace nuvra::gui::test {

// The events of the given names that a listener hears from the components
// it listens to (all of them when no name is given), each with what the test
// reads off the widget at that moment: "Clicked pressed=1".
class EventProbe : public core::Messenger {
public:
    using Reading = std::function<std::string()>;

    explicit EventProbe(std::vector<std::string> heard = {}, Reading reading = nullptr)
        : heard(std::move(heard)), reading(std::move(reading)) {}
    void receive(const core::Message& message) override;
    // The events so far, forgotten here.
    std::vector<std::string> take();

private:
    std::vector<std::string> heard;
    Reading reading;
    std::vector<std::string> events;
};

// The text of the engine's exception the call throws, or "" when it throws none.
std::string thrownBy(const std::function<void()>& call);

// The interface's controls under a root that takes input, on the 1024 x 768
// window, with the shipped skins and the built-in font (the test font stays
// registered under its own name, for measuring). Events go through SDL's
// queue and the root's input handling one at a time.
class ControlTest : public GUIFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    bool deliver(const SDL_Event& event) { return GUIFixture::deliver(*root, event); }
    bool moveTo(int x, int y) { return deliver(motion(x, y)); }
    // A left button press and release where the pointer is.
    void click();
    // A key press and release with the character the key types.
    void type(SDLKey symbol, Uint16 character);
    static SDL_Event keyWithCharacter(Uint8 type, SDLKey symbol, Uint16 character);
    // Carries out the requests the components posted.
    void dispatch() { root->dispatchMessages(); }

    // Clears the frame and draws the root's tree, without the root's own
    // boxes and without showing the frame, so that it can be read back.
    void draw();

    std::unique_ptr<InspectableGUI> root;
};

}  // namespace nuvra::gui::test
