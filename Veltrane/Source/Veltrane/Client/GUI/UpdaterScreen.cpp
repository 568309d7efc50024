#include "Veltrane/Client/GUI/UpdaterScreen.h"

#include "Nuvra/System/QuitSignal.h"
#include "Veltrane/Client/GUI/UpdaterGUI.h"
#include "Veltrane/Shared/Core/Updater.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Vector;

const Vector ORIGIN(0, 0, 0, 1);
const Vector PICTURE_SIZE(512, 384, 0, 1);
// The status line's box, kept this far inside the bottom and the sides.
constexpr float STATUS_MARGIN = 10;
constexpr float STATUS_HEIGHT = 64;
constexpr float STATUS_TEXT_SIZE = 16;

// A log line begins with its time stamp, which ends at the first blank.
std::string withoutTimeStamp(const std::string& line) {
    const std::size_t blank = line.find(' ');
    return blank == std::string::npos ? line : line.substr(blank + 1);
}

}  // namespace

UpdaterScreen::UpdaterScreen(UpdaterGUI& gui) : gui(gui) {
    setAlwaysUpdated(true);
    background = std::make_unique<nuvra::gui::Image>(ORIGIN, PICTURE_SIZE, "tUpdater");
    add(background.get());
    const Vector& size = getSize();
    status = std::make_unique<nuvra::gui::Label>(
        Vector(STATUS_MARGIN, size.getY() - STATUS_HEIGHT - STATUS_MARGIN, 0, 1), nuvra::video::Text(""),
        Vector(size.getX() - 2 * STATUS_MARGIN, STATUS_HEIGHT, 0, 1), nuvra::gui::Label::CENTRED,
        STATUS_TEXT_SIZE);
    status->setWordWrap(true);
    add(status.get());
    gui.getUpdater().runThreaded();
}

UpdaterScreen::~UpdaterScreen() {
    remove(status.get());
    remove(background.get());
}

void UpdaterScreen::update(unsigned int elapsedMilliseconds) {
    const std::vector<std::string> lines = feed.takeNewLines();
    // Only the last line of a pass stays to be seen. Shown as plain text: a
    // line may quote a name from a downloaded file list, whose backslashes
    // must not be read as colour markup.
    if (!lines.empty()) {
        status->setText(nuvra::video::Text(withoutTimeStamp(lines.back())), false);
    }
    if (gui.isQuitting() || nuvra::system::QuitSignal::isRequested()) {
        // The window was closed, or SIGINT or SIGTERM came, while the updater
        // works: nothing is saved.
        shared::core::Updater::endProcess();
    }
    if (gui.getUpdater().getStatus() == 0) {
        gui.setQuitting(true);
        return;
    }
    Screen::update(elapsedMilliseconds);
}

}  // namespace veltrane::client::gui
