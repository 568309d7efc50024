#include "Veltrane/Client/GUI/InfoPanel.h"

#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

InfoPanel::InfoPanel()
    : Panel(nuvra::core::Vector(0, 0), nuvra::core::Vector(WIDTH, HEIGHT), languageText("lInfo")) {}

}  // namespace veltrane::client::gui
