#pragma once

#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// The change of the logged-in account's password and e-mail address. So far the
// panel of its size and title, which the menu screen places.
class ManageAccountPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 355;
    static constexpr float HEIGHT = 225;

    ManageAccountPanel();
};

}  // namespace veltrane::client::gui
