#include "Veltrane/Client/GUI/UpdaterGUI.h"

#include "Veltrane/Client/GUI/UpdaterScreen.h"

namespace veltrane::client::gui {

UpdaterGUI::UpdaterGUI(shared::core::Updater& updater)
    : GUI(INPUT | RENDER), updater(updater), updaterScreen(std::make_unique<UpdaterScreen>(*this)) {
    add(updaterScreen.get());
    updaterScreen->setAlpha(0);
    setScreen(updaterScreen.get());
    getFrameLimiter().setFrameRate(FRAME_RATE);
    // The screen's request to be updated every pass is carried out now, not
    // after the first pass: an updater done by then ends the loop before
    // anything is drawn.
    dispatchMessages();
}

UpdaterGUI::~UpdaterGUI() {
    remove(updaterScreen.get());
    updaterScreen.reset();
}

}  // namespace veltrane::client::gui
