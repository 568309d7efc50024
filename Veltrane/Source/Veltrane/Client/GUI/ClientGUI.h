#pragma once

#include "Nuvra/GUI/GUI.h"

namespace veltrane::client::gui {

// The client's GUI root once the updater has finished, whose loop is the
// client's main loop: every system of the loop runs, at 59 passes a second
// while the display waits for the vertical retrace and unlimited otherwise,
// as the display was set up when the root was made.
class ClientGUI : public nuvra::gui::GUI {
public:
    // Passes a second in step with the vertical retrace.
    static constexpr unsigned int SYNCHRONIZED_FRAME_RATE = 59;

    // Made after the display, whose settings it reads.
    ClientGUI();
};

}  // namespace veltrane::client::gui
