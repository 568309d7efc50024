#pragma once

#include <string>

namespace nuvra::gui {
class GUI;
}  // namespace nuvra::gui

namespace veltrane::client::gui {

// The end of every road into a game, once the game server's connection is
// up: the join request goes out with the player's empire, handicap and
// session key, the wait overlay says the game's information is coming, and
// the still hidden game lobby becomes the polled component; it shows itself
// once the server has taken the player in.
void handOverToLobby(nuvra::gui::GUI& gui, const std::string& serverPassword, const std::string& playerName);

}  // namespace veltrane::client::gui
