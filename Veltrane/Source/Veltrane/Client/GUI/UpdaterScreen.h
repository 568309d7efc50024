#pragma once

#include <memory>

#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Screen.h"
#include "Veltrane/Client/GUI/LogLineFeed.h"

namespace veltrane::client::gui {

class UpdaterGUI;

// The updater window's one screen: its picture and, below, the latest line
// of the log without its time stamp, while the updater works on its own
// thread. It ends the window's loop once the updater is done, and the
// program when the window is closed.
class UpdaterScreen : public nuvra::gui::Screen {
public:
    // Collects the log's lines from here on and starts the updater's thread.
    explicit UpdaterScreen(UpdaterGUI& gui);
    ~UpdaterScreen() override;

    // Once a pass on the main thread.
    void update(unsigned int elapsedMilliseconds) override;

    nuvra::gui::Label& getStatusLabel() const { return *status; }

private:
    UpdaterGUI& gui;
    std::unique_ptr<nuvra::gui::Image> background;
    std::unique_ptr<nuvra::gui::Label> status;
    // Last, so that the logger lets go of its list first when the screen goes.
    LogLineFeed feed;
};

}  // namespace veltrane::client::gui
