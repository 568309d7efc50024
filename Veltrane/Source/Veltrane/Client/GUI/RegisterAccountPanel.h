#pragma once

#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// The registration of a new account with the master server. So far the
// panel of its size and title, which the menu screen places.
class RegisterAccountPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 355;
    static constexpr float HEIGHT = 280;

    RegisterAccountPanel();
};

}  // namespace veltrane::client::gui
