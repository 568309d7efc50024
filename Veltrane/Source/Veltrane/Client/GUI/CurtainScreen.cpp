/*
 * Runs a screen change as a small state machine driven by its own transparency. changeScreen()
 * stores the two screens and shows the curtain; update() then waits for full opacity, swaps them
 * and hides the curtain again. The lifting flag marks that last fade until it reaches zero.
 */
#include "Veltrane/Client/GUI/CurtainScreen.h"

#include "Nuvra/Core/Logger.h"
#include "Nuvra/GUI/GUI.h"

namespace veltrane::client::gui {

CurtainScreen::CurtainScreen()
    : black(std::make_unique<nuvra::gui::Image>(nuvra::core::Vector(0, 0, 0, 1), getSize(), "tBlack")) {
    add(black.get());
    setShown(false, true);
    setAlpha(0);
    setFadeTime(FADE_TIME);
}

CurtainScreen::~CurtainScreen() { remove(black.get()); }

void CurtainScreen::changeScreen(nuvra::gui::Screen* leaving, nuvra::gui::Screen* showing) {
    if ((leaving != nullptr && !leaving->isShown()) || (showing != nullptr && showing->isShown())) {
        return;
    }
    from = leaving;
    to = showing;
    setShown(true, true);
    if (from != nullptr) {
        // At 17 ms a pass at most, a fade of 250 ms takes at least 15 passes.
        getGUI().limitElapsedTime(FADE_STEP, FADE_TIME);
    } else {
        setAlpha(1);
    }
}

void CurtainScreen::update(unsigned int elapsedMilliseconds) {
    Screen::update(elapsedMilliseconds);
    // Hidden and transparent is also the curtain's resting state, so the flag is needed to report
    // the end of a fade once.
    if (lifting && !isShown() && getAlpha() == 0) {
        lifting = false;
        NUVRA_LOG("Curtain lifted.");
    }
    if (!isShown() || getAlpha() != 1) {
        return;
    }
    if (from != nullptr && from->isShown()) {
        from->setShown(false, true);
        from->setAlpha(0);
    }
    // Without a screen to show, the curtain stays opaque after hiding the old one.
    if (to != nullptr && !to->isShown()) {
        to->setShown(true, true);
        to->setAlpha(1);
        setShown(false, true);
        lifting = true;
        // The fade-out asks for its own limit, as the one set in changeScreen() was for the
        // fade-in.
        getGUI().limitElapsedTime(FADE_STEP, FADE_TIME);
    }
}

void CurtainScreen::setSize(const nuvra::core::Vector& value) {
    Screen::setSize(value);
    black->setSize(value);
}

}  // namespace veltrane::client::gui
