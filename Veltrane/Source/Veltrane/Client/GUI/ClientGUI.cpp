#include "Veltrane/Client/GUI/ClientGUI.h"

#include "Nuvra/Video/Display.h"

namespace veltrane::client::gui {

ClientGUI::ClientGUI() : GUI(AUDIO | INPUT | NETWORK | RENDER) {
    // Decided once: a later change of the retrace setting needs a new root.
    const bool synchronized = nuvra::core::Singleton<nuvra::video::Display>::getInstance().isVerticalSync();
    getFrameLimiter().setFrameRate(synchronized ? SYNCHRONIZED_FRAME_RATE : 0);
}

}  // namespace veltrane::client::gui
