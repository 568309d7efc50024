#include "Veltrane/Client/GUI/LoginPanel.h"

#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

LoginPanel::LoginPanel()
    : Panel(nuvra::core::Vector(0, 0), nuvra::core::Vector(WIDTH, HEIGHT), languageText("lLogin")) {}

}  // namespace veltrane::client::gui
