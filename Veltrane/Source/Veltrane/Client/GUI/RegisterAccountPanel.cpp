#include "Veltrane/Client/GUI/RegisterAccountPanel.h"

#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

RegisterAccountPanel::RegisterAccountPanel()
    : Panel(nuvra::core::Vector(0, 0), nuvra::core::Vector(WIDTH, HEIGHT), languageText("lRegisterAccount")) {
}

}  // namespace veltrane::client::gui
