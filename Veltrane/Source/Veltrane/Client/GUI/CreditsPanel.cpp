#include "Veltrane/Client/GUI/CreditsPanel.h"

#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

CreditsPanel::CreditsPanel()
    : Panel(nuvra::core::Vector(0, 0), nuvra::core::Vector(WIDTH, HEIGHT), languageText("lCredits")) {}

}  // namespace veltrane::client::gui
