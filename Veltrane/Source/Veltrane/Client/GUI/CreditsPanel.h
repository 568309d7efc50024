#pragma once

#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// Who made the game. So far the
// panel of its size and title, which the menu screen places.
class CreditsPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 330;
    static constexpr float HEIGHT = 280;

    CreditsPanel();
};

}  // namespace veltrane::client::gui
