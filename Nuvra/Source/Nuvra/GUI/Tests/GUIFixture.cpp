#include "Nuvra/GUI/Tests/GUIFixture.h"

namespace nuvra::gui::test {

void EventLog::listenTo(Component& component, const std::string& label) {
    labels[&component] = label.empty() ? "" : label + ":";
    component.connect(this);
}

void EventLog::receive(const core::Message& message) {
    events.push_back(labels[message.getSender()] + message.getName());
}

std::vector<std::string> EventLog::take() {
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
}

std::vector<std::string> namesOf(const std::list<Component*>& children) {
    std::vector<std::string> names;
    for (const Component* child : children) {
        names.push_back(dynamic_cast<const Named&>(*child).getName());
    }
    return names;
}

void GUIFixture::SetUp() {
    WindowTest::SetUp();
    display().setMode("1024x768x0");
    // Mesa's software driver takes the window's new size at the next swap.
    display().swapBuffers();
    drainEvents();
}

bool GUIFixture::deliver(GUI& root, const SDL_Event& event) {
    SDL_Event pushed = event;
    EXPECT_EQ(SDL_PushEvent(&pushed), 0) << SDL_GetError();
    display().pumpEvents();
    // The queue was empty, so the pushed event comes first.
    EXPECT_TRUE(display().nextEvent());
    EXPECT_EQ(display().getEvent()->type, event.type);
    return root.handleInput();
}

SDL_Event GUIFixture::motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    return event;
}

SDL_Event GUIFixture::button(Uint8 type, Uint8 number) {
    SDL_Event event{};
    event.type = type;
    event.button.button = number;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event GUIFixture::key(Uint8 type, SDLKey symbol) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = symbol;
    event.key.keysym.unicode = static_cast<Uint16>(symbol);
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

}  // namespace nuvra::gui::test
