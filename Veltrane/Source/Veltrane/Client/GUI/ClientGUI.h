#pragma once

#include <string>

#include "Nuvra/GUI/GUI.h"

namespace veltrane::client::gui {

// The client's GUI root once the updater has finished, whose loop is the
// client's main loop: every system of the loop runs, at 59 passes a second
// while the display waits for the vertical retrace and unlimited otherwise,
// as the display was set up when the root was made. It holds the world
// screen, the menu screen and the curtain in front of both, which reveals the
// menu screen first, and answers the global hot keys before any component
// sees them.
class ClientGUI : public nuvra::gui::GUI {
public:
    // Passes a second in step with the vertical retrace.
    static constexpr unsigned int SYNCHRONIZED_FRAME_RATE = 59;

    // Made after the display, whose settings it reads.
    ClientGUI();

    // The hot keys on their key-down events, then the root's own handling:
    // Print Screen or Ctrl+P takes a screenshot (a PNG with left Alt held),
    // left Alt+Return switches between full screen and window, F6, F7 and F8
    // reload the shaders, textures and models, F9 renders the world's maps.
    bool handleInput() override;
    // SIGINT or SIGTERM quits as closing the window does, then the tree's update.
    void update(unsigned int elapsedMilliseconds) override;

private:
    bool handleHotKey();
    void switchFullScreen();
    // The notice goes to the world's chat log, read when the chat is next seen.
    void addNotice(const std::string& notice);
};

}  // namespace veltrane::client::gui
