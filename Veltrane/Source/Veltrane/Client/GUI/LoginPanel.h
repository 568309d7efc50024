#pragma once

#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// The log-in to the master server. So far the
// panel of its size and title, which the menu screen places.
class LoginPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 350;
    static constexpr float HEIGHT = 225;

    LoginPanel();
};

}  // namespace veltrane::client::gui
