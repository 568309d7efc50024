#pragma once

#include <GL/glew.h>
#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/ContextMenu.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Pane.h"
#include "Nuvra/Video/Tests/Support/CellFontTest.h"
#include "Support/ManualTicks.h"

namespace nuvra::gui::test {

// Something in a test's tree that a check can name.
class Named {
public:
    explicit Named(std::string name) : name(std::move(name)) {}
    virtual ~Named() = default;
    const std::string& getName() const { return name; }

private:
    std::string name;
};

// A component or container that records its walks in a shared journal
// ("A.render", "A.input", "A.update", "A.communicate"), consumes input when
// told to, runs the test's own steps in its input, drawing, update and
// communicate and, given a colour, draws its rectangle in that colour at its
// alpha with plain OpenGL.
template <class Base>
class Probe : public Base, public Named {
public:
    Probe(const std::string& name, const core::Vector& position, const core::Vector& size,
          std::vector<std::string>* journal = nullptr)
        : Base(position, size), Named(name), journal(journal) {}

    bool handleInput() override {
        note("input");
        const bool consumed = consumes;
        runStep(onInput);
        return consumed;
    }
    void render() override {
        note("render");
        if (!(color == core::Color::None)) {
            const core::Vector& corner = this->getAbsolutePosition();
            const core::Vector& extent = this->getSize();
            // Untextured, whatever the last drawing left bound.
            const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_2D);
            glColor4f(color.getR(), color.getG(), color.getB(), this->getAlpha());
            glBegin(GL_QUADS);
            glVertex2f(corner.getX(), corner.getY());
            glVertex2f(corner.getX() + extent.getX(), corner.getY());
            glVertex2f(corner.getX() + extent.getX(), corner.getY() + extent.getY());
            glVertex2f(corner.getX(), corner.getY() + extent.getY());
            glEnd();
            glColor4f(1, 1, 1, 1);
            if (textured == GL_TRUE) {
                glEnable(GL_TEXTURE_2D);
            }
        }
        Base::render();
        runStep(onRender);
    }
    void update(unsigned int elapsedMilliseconds) override {
        note("update");
        ++updates;
        elapsedTimes.push_back(elapsedMilliseconds);
        Base::update(elapsedMilliseconds);
        if (onUpdate) {
            onUpdate();
        }
    }
    void communicate() override {
        note("communicate");
        ++polls;
        if (onCommunicate) {
            onCommunicate();
        }
    }

    bool consumes = false;
    core::Color color = core::Color::None;
    // The input and drawing steps come last and may delete the probe.
    std::function<void()> onInput;
    std::function<void()> onRender;
    std::function<void()> onUpdate;
    std::function<void()> onCommunicate;
    int updates = 0;
    int polls = 0;
    std::vector<unsigned int> elapsedTimes;

private:
    // A copy runs, which outlives the probe should the step delete it.
    static void runStep(const std::function<void()>& step) {
        if (const std::function<void()> running = step) {
            running();
        }
    }
    void note(const std::string& walk) {
        if (journal != nullptr) {
            journal->push_back(getName() + "." + walk);
        }
    }

    std::vector<std::string>* journal;
};

using ComponentProbe = Probe<Component>;

class ContainerProbe : public Probe<Container> {
public:
    using Probe<Container>::Probe;
    using Container::components;
};

// A root whose queue and updaters a test can look at.
class InspectableGUI : public GUI {
public:
    explicit InspectableGUI(unsigned int systems = AUDIO | INPUT | NETWORK | RENDER) : GUI(systems) {}
    using GUI::components;
    using GUI::contextMenu;
    using GUI::cursor;
    using GUI::fpsLabel;
    using GUI::hintBackground;
    using GUI::hintBox;
    using GUI::hintLabel;
    using GUI::hintOffset;
    using GUI::lastScreenShot;
    using GUI::lastTicks;
    using GUI::messages;
    using GUI::updaters;
};

// Every event a listener gets from the components it listens to, the
// sender's label first: "A:Pressed".
class EventLog : public core::Messenger {
public:
    void listenTo(Component& component, const std::string& label = "");
    void receive(const core::Message& message) override;
    // The events so far, forgotten here.
    std::vector<std::string> take();

private:
    std::map<const core::Messenger*, std::string> labels;
    std::vector<std::string> events;
};

// The names of a container's children, back-most first.
std::vector<std::string> namesOf(const std::list<Component*>& children);

// The display's window at 1024 x 768 on the test's private X screen, in an
// installation whose test font also stands in for the interface's default
// font, and time that moves only when the test moves it.
class GUIFixture : public video::test::CellFontTest {
public:
    // Input events as the display delivers them, for fixtures of other windows too.
    static SDL_Event motion(int x, int y);
    static SDL_Event button(Uint8 type, Uint8 number);
    static SDL_Event key(Uint8 type, SDLKey symbol, SDLMod modifiers = KMOD_NONE);

protected:
    void SetUp() override;
    std::string windowMode() const override { return "1024x768x0"; }
    // The font the interface draws with: the test font, so that pixels name characters.
    virtual void registerDefaultFont();

    // A texture of the size filled with one colour, registered under the name.
    void addPlainTexture(const std::string& name, int width, int height, const veltrane::test::Pixel& colour);

    // Sends the event through SDL's queue, lets the display pump it and hands
    // it to the root's input handling, whose result this is.
    bool deliver(GUI& root, const SDL_Event& event);
    // Puts the system's pointer there, so that SDL sees it inside the window,
    // and lets the mouse follow it.
    void pointAt(GUI& root, int x, int y);

    ManualTicks ticks;
};

// An 800 x 600 root with input and drawing, whose skins are plain: "tPane"
// white and "tHighlight" green.
class SkinnedRootTest : public GUIFixture {
protected:
    std::string windowMode() const override { return "800x600x0"; }
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<InspectableGUI> root;
};

}  // namespace nuvra::gui::test
