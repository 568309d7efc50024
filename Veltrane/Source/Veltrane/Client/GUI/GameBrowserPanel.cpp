#include "Veltrane/Client/GUI/GameBrowserPanel.h"

#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

// Hidden and transparent until a menu shows it.
GameBrowserPanel::GameBrowserPanel()
    : Panel(nuvra::core::Vector(0, 0), nuvra::core::Vector(WIDTH, HEIGHT), languageText("lGameBrowser")) {
    setShown(false, false);
    setAlpha(0);
}

}  // namespace veltrane::client::gui
