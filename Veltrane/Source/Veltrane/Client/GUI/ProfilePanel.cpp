#include "Veltrane/Client/GUI/ProfilePanel.h"

#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

ProfilePanel::ProfilePanel()
    : Panel(nuvra::core::Vector(0, 0), nuvra::core::Vector(WIDTH, HEIGHT), languageText("lProfile")) {}

}  // namespace veltrane::client::gui
