#pragma once

#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// The first menu: single player, multiplayer, settings, news, credits and quitting. So far the
// panel of its size and title, which the menu screen places.
class MainMenuPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 200;
    static constexpr float HEIGHT = 205;

    MainMenuPanel();
};

}  // namespace veltrane::client::gui
