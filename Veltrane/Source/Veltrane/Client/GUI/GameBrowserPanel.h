#pragma once

#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// The games the master server lists, to join one or create one. So far the
// panel of its size and title, which the menu screen places.
class GameBrowserPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 390;
    static constexpr float HEIGHT = 375;

    GameBrowserPanel();
};

}  // namespace veltrane::client::gui
