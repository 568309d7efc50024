#pragma once

#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// The logged-in player's profile, beside the game browser. So far the
// panel of its size and title, which the menu screen places.
class ProfilePanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 290;
    static constexpr float HEIGHT = 375;

    ProfilePanel();
};

}  // namespace veltrane::client::gui
