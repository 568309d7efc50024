#pragma once

#include <list>
#include <memory>
#include <string>

#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Screen.h"

namespace veltrane::client::gui {

class UpdaterGUI;

// The updater window's one screen: the latest line of the log, without its
// time stamp, while the updater works on its own thread. It ends the window's
// loop once the updater is done, and the program when the window is closed.
class UpdaterScreen : public nuvra::gui::Screen {
public:
    // Starts the updater's thread; the log's lines are collected from here on.
    explicit UpdaterScreen(UpdaterGUI& gui);
    ~UpdaterScreen() override;

    void update(unsigned int elapsedMilliseconds) override;
    nuvra::gui::Label& getStatusLabel() const { return *status; }

private:
    UpdaterGUI& gui;
    std::unique_ptr<nuvra::gui::Label> status;
    // Filled by the logger from whichever thread logs, read through its copy.
    std::list<std::string> lines;
    std::size_t shownLines = 0;
};

}  // namespace veltrane::client::gui
