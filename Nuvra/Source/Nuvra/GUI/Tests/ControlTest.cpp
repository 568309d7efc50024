#include "Nuvra/GUI/Tests/ControlTest.h"

#include <GL/glew.h>

#include <algorithm>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Tests/Support/BuiltInFont.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"

namespace nuvra::gui::test {

using core::Singleton;

void EventProbe::receive(const core::Message& message) {
    if (!heard.empty() && std::find(heard.begin(), heard.end(), message.getName()) == heard.end()) {
        return;
    }
    events.push_back(reading ? message.getName() + " " + reading() : message.getName());
}

std::vector<std::string> EventProbe::take() {
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
}

std::string thrownBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const core::Exception& exception) {
        return exception.what();
    }
    return "";
}

void ControlTest::SetUp() {
    GUIFixture::SetUp();
    video::test::registerBuiltInFont();
    Singleton<video::TextureManager>::getInstance().addDirectory(
        veltrane::test::sourcePath("Data/Textures/"));
    root = std::make_unique<InspectableGUI>(GUI::INPUT | GUI::RENDER);
}

void ControlTest::TearDown() {
    root.reset();
    GUIFixture::TearDown();
}

void ControlTest::click() {
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
}

void ControlTest::type(SDLKey symbol, Uint16 character) {
    deliver(keyWithCharacter(SDL_KEYDOWN, symbol, character));
    deliver(keyWithCharacter(SDL_KEYUP, symbol, 0));
}

SDL_Event ControlTest::keyWithCharacter(Uint8 type, SDLKey symbol, Uint16 character) {
    SDL_Event event = key(type, symbol);
    event.key.keysym.unicode = character;
    return event;
}

void ControlTest::draw() {
    Singleton<video::Renderer>::getInstance().clear(GL_COLOR_BUFFER_BIT);
    root->Container::render();
}

}  // namespace nuvra::gui::test
