#include "Veltrane/Client/GUI/UpdaterScreen.h"

#include <cstdlib>

#include "Nuvra/Core/Logger.h"
#include "Veltrane/Client/GUI/UpdaterGUI.h"
#include "Veltrane/Shared/Core/Updater.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Vector;

nuvra::core::Logger& logger() { return nuvra::core::Singleton<nuvra::core::Logger>::getInstance(); }

}  // namespace

UpdaterScreen::UpdaterScreen(UpdaterGUI& gui) : gui(gui) {
    setAlwaysUpdated(true);
    const Vector& size = getSize();
    status = std::make_unique<nuvra::gui::Label>(Vector(10, size.getY() - 74, 0, 1), nuvra::video::Text(""),
                                                 Vector(size.getX() - 20, 64, 0, 1), 4, 16);
    status->setWordWrap(true);
    add(status.get());
    logger().setOutputList(&lines);
    gui.getUpdater().runThreaded();
}

UpdaterScreen::~UpdaterScreen() {
    logger().setOutputList(nullptr);
    remove(status.get());
}

void UpdaterScreen::update(unsigned int elapsedMilliseconds) {
    const std::list<std::string> logged = logger().copyOutputList();
    if (logged.size() > shownLines) {
        // Only the last line of a pass stays to be seen; the time stamp ends at the first blank.
        const std::string& line = logged.back();
        const std::size_t blank = line.find(' ');
        status->setText(nuvra::video::Text(blank == std::string::npos ? line : line.substr(blank + 1)), true);
        shownLines = logged.size();
    }
    if (gui.isQuitting()) {
        // The window was closed while the updater works: nothing is saved.
        std::_Exit(0);
    }
    if (gui.getUpdater().getStatus() == 0) {
        gui.setQuitting(true);
        return;
    }
    Screen::update(elapsedMilliseconds);
}

}  // namespace veltrane::client::gui
