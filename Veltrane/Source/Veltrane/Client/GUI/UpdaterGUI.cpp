/*
 * Builds the updater window's GUI root around its one screen, which starts transparent.
 */
#include "Veltrane/Client/GUI/UpdaterGUI.h"

#include "Veltrane/Client/GUI/UpdaterScreen.h"

namespace veltrane::client::gui {

// The updater reference is bound before the screen is made, because the screen's constructor calls
// getUpdater() and starts the updater.
UpdaterGUI::UpdaterGUI(shared::core::Updater& updater)
    : GUI(INPUT | RENDER), updater(updater), updaterScreen(std::make_unique<UpdaterScreen>(*this)) {
    add(updaterScreen.get());
    updaterScreen->setAlpha(0);
    setScreen(updaterScreen.get());
    getFrameLimiter().setFrameRate(FRAME_RATE);
}

UpdaterGUI::~UpdaterGUI() {
    remove(updaterScreen.get());
    updaterScreen.reset();
}

}  // namespace veltrane::client::gui
