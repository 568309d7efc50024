#include "Veltrane/Client/GUI/MainMenuPanel.h"

#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

MainMenuPanel::MainMenuPanel()
    : Panel(nuvra::core::Vector(0, 0), nuvra::core::Vector(WIDTH, HEIGHT), languageText("lMainMenu")) {}

}  // namespace veltrane::client::gui
