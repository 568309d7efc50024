#include "Veltrane/Client/GUI/ClientGUI.h"

#include "Nuvra/Video/Display.h"
#include "Veltrane/Client/GUI/CurtainScreen.h"
#include "Veltrane/Client/GUI/MenuScreen.h"

namespace veltrane::client::gui {

ClientGUI::ClientGUI() : GUI(AUDIO | INPUT | NETWORK | RENDER) {
    using nuvra::core::Singleton;
    add(&Singleton<MenuScreen>::getInstance());
    CurtainScreen& curtain = Singleton<CurtainScreen>::getInstance();
    add(&curtain);
    curtain.changeScreen(nullptr, &Singleton<MenuScreen>::getInstance());
    // Decided once: a later change of the retrace setting needs a new root.
    const bool synchronized = nuvra::core::Singleton<nuvra::video::Display>::getInstance().isVerticalSync();
    getFrameLimiter().setFrameRate(synchronized ? SYNCHRONIZED_FRAME_RATE : 0);
}

}  // namespace veltrane::client::gui
