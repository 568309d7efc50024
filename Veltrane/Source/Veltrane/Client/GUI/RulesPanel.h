#pragma once

#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// The rules of the game being prepared in the lobby. So far the
// panel of its size and title, which the menu screen places.
class RulesPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 390;
    static constexpr float HEIGHT = 320;

    RulesPanel();
};

}  // namespace veltrane::client::gui
