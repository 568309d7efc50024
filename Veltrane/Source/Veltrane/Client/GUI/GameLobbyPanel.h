#pragma once

#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// Where a joined game is prepared: its slots, rules, chat and start. So far the
// panel of its size and title, which the menu screen places.
class GameLobbyPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 615;
    static constexpr float HEIGHT = 425;

    GameLobbyPanel();
};

}  // namespace veltrane::client::gui
