#include "Veltrane/Client/GUI/ManageAccountPanel.h"

#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

ManageAccountPanel::ManageAccountPanel()
    : Panel(nuvra::core::Vector(0, 0), nuvra::core::Vector(WIDTH, HEIGHT), languageText("lManageAccount")) {}

}  // namespace veltrane::client::gui
