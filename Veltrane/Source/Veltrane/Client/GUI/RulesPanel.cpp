#include "Veltrane/Client/GUI/RulesPanel.h"

#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

RulesPanel::RulesPanel()
    : Panel(nuvra::core::Vector(0, 0), nuvra::core::Vector(WIDTH, HEIGHT), languageText("lRules")) {}

}  // namespace veltrane::client::gui
