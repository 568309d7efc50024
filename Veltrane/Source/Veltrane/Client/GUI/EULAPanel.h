#pragma once

#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// The agreement a player accepts before registering an account. So far the
// panel of its size and title, which the menu screen places.
class EULAPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 355;
    static constexpr float HEIGHT = 280;

    EULAPanel();
};

}  // namespace veltrane::client::gui
