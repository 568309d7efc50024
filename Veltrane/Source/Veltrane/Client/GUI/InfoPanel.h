#pragma once

#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// The news and the change log, beside the game browser. So far the
// panel of its size and title, which the menu screen places.
class InfoPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 290;
    static constexpr float HEIGHT = 375;

    InfoPanel();
};

}  // namespace veltrane::client::gui
