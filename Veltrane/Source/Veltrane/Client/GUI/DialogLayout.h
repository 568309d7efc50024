#pragma once

#include "Nuvra/Core/Vector.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Component.h"

namespace veltrane::client::gui {

// Where the menus' dialog panels put their parts: the content fills the
// panel under the title bar, 10 units from the sides and 40 from the bottom,
// where the buttons stand in a row, 5 units apart, the last one's bottom-right
// corner 10 units inside the panel's.
struct DialogLayout {
    static constexpr float MARGIN = 10;
    static constexpr float BUTTON_SPACING = 5;

    static nuvra::core::Vector contentPosition() { return nuvra::core::Vector(MARGIN, 35); }
    static nuvra::core::Vector contentSize(const nuvra::core::Vector& panelSize) {
        return panelSize - nuvra::core::Vector(2 * MARGIN, 75, 0, 0);
    }
    // The button of the row counted from the right, 0 being the last one; all
    // of the row's buttons have the width.
    static nuvra::core::Vector buttonPosition(const nuvra::core::Vector& panelSize, unsigned int fromRight,
                                              float width = nuvra::gui::Component::DEFAULT_SIZE.getX()) {
        const float height = nuvra::gui::Component::DEFAULT_SIZE.getY();
        return nuvra::core::Vector(panelSize.getX() - MARGIN - width - fromRight * (width + BUTTON_SPACING),
                                   panelSize.getY() - MARGIN - height);
    }
    // O, Return and keypad Enter.
    static void addAcceptKeys(nuvra::gui::Button& button) {
        button.addShortcut(SDLK_o);
        button.addShortcut(SDLK_RETURN);
        button.addShortcut(SDLK_KP_ENTER);
    }
    // C and Escape.
    static void addCancelKeys(nuvra::gui::Button& button) {
        button.addShortcut(SDLK_c);
        button.addShortcut(SDLK_ESCAPE);
    }
};

}  // namespace veltrane::client::gui
