/*
 * Sets up the window, fonts and textures that interface tests run on, and turns test steps into
 * SDL events for a root. An event built by motion, button or key goes to deliver, which passes it
 * through SDL's queue and returns what the root's input handling answers. EventLog works in the
 * other direction, collecting what components announce until take hands it over.
 */
#include "Nuvra/GUI/Tests/GUIFixture.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::gui::test {

void EventLog::listenTo(Component& component, const std::string& label) {
    // The separator is stored with the label, so an unlabelled component logs the bare "Hovered"
    // and one labelled "A" logs "A:Hovered".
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
        // The cast is to a reference, so a child that is not Named throws std::bad_cast instead of
        // being left out.
        names.push_back(dynamic_cast<const Named&>(*child).getName());
    }
    return names;
}

void GUIFixture::SetUp() {
    // A loop that runs its audio step opens the mixer: never on real sound hardware.
    setenv("ALSOFT_DRIVERS", "null", 1);
    CellFontTest::SetUp();
    registerDefaultFont();
}

void GUIFixture::registerDefaultFont() {
    // The file is written first, so that the path given to the font names an existing file.
    writeFile("Data/Fonts/Default/ZeroThrees.fnt", fontText());
    core::Singleton<video::FontManager>::getInstance().add(
        video::Text::DEFAULT_FONT,
        new video::Font(video::Text::DEFAULT_FONT, path("Data/Fonts/Default/ZeroThrees.fnt")));
}

void GUIFixture::addPlainTexture(const std::string& name, int width, int height,
                                 const veltrane::test::Pixel& colour) {
    std::vector<std::uint8_t> samples;
    for (int index = 0; index < width * height; ++index) {
        // Three bytes per pixel to match the RGB layout: a 4 x 4 texture takes 48.
        samples.insert(samples.end(), {colour.red, colour.green, colour.blue});
    }
    const std::string file = "Data/Textures/" + name + ".png";
    writeImage(file, width, height, veltrane::test::PNGLayout::RGB, samples);
    core::Singleton<video::TextureManager>::getInstance().add(name, new video::Texture(name, path(file)));
}

bool GUIFixture::deliver(GUI& root, const SDL_Event& event) {
    SDL_Event pushed = event;
    // SDL wants a pointer it may write through, hence the copy. The checks are EXPECTs because
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(SDL_PushEvent(&pushed), 0) << SDL_GetError();
    display().pumpEvents();
    // The queue was empty, so the pushed event comes first.
    EXPECT_TRUE(display().nextEvent());
    EXPECT_EQ(display().getEvent()->type, event.type);
    return root.handleInput();
}

void GUIFixture::pointAt(GUI& root, int x, int y) {
    SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The window learns from the X server that the pointer entered it.
    do {
        // Draining also discards the motion caused by the warp, leaving the queue empty as deliver
        // needs it.
        drainEvents();
    } while ((SDL_GetAppState() & SDL_APPMOUSEFOCUS) == 0 && std::chrono::steady_clock::now() < deadline);
    // A failure here leaves this method alone; the calling test carries on.
    ASSERT_NE(SDL_GetAppState() & SDL_APPMOUSEFOCUS, 0) << "The pointer never entered the window.";
    deliver(root, motion(x, y));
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

SDL_Event GUIFixture::key(Uint8 type, SDLKey symbol, SDLMod modifiers) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = symbol;
    event.key.keysym.mod = modifiers;
    // Modifiers do not change the character: SDLK_a with shift held still carries 97, a small "a".
    event.key.keysym.unicode = static_cast<Uint16>(symbol);
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

void SkinnedRootTest::SetUp() {
    GUIFixture::SetUp();
    // The skins are registered before the root is made.
    addPlainTexture("tPane", 4, 4, video::test::WHITE);
    addPlainTexture("tHighlight", 4, 4, video::test::GREEN);
    root = std::make_unique<InspectableGUI>(GUI::INPUT | GUI::RENDER);
}

void SkinnedRootTest::TearDown() {
    root.reset();
    GUIFixture::TearDown();
}

}  // namespace nuvra::gui::test
