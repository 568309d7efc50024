#include "Veltrane/Client/GUI/GameLobbyPanel.h"

#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

GameLobbyPanel::GameLobbyPanel()
    : Panel(nuvra::core::Vector(0, 0), nuvra::core::Vector(WIDTH, HEIGHT), languageText("lGameLobby")) {}

}  // namespace veltrane::client::gui
