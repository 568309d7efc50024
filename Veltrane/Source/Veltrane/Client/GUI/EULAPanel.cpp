#include "Veltrane/Client/GUI/EULAPanel.h"

#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

// Hidden and transparent until a menu shows it.
EULAPanel::EULAPanel()
    : Panel(nuvra::core::Vector(0, 0), nuvra::core::Vector(WIDTH, HEIGHT), languageText("lEULA")) {
    setShown(false, false);
    setAlpha(0);
}

}  // namespace veltrane::client::gui
