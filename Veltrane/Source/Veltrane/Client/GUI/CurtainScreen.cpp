#include "Veltrane/Client/GUI/CurtainScreen.h"

#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Video/Display.h"

namespace veltrane::client::gui {

namespace {

const nuvra::core::Vector ORIGIN(0, 0, 0, 1);

const nuvra::core::Vector& virtualResolution() {
    return nuvra::core::Singleton<nuvra::video::Display>::getInstance().getVirtualResolution();
}

}  // namespace

CurtainScreen::CurtainScreen()
    : Container(ORIGIN, virtualResolution()),
      black(std::make_unique<nuvra::gui::Image>(ORIGIN, virtualResolution(), "tBlack")) {
    add(black.get());
    setShown(false, true);
    setAlpha(0);
    setFadeTime(FADE_TIME);
}

CurtainScreen::~CurtainScreen() { remove(black.get()); }

void CurtainScreen::changeScreen(nuvra::gui::Component* leaving, nuvra::gui::Component* showing) {
    if ((leaving != nullptr && !leaving->isShown()) || (showing != nullptr && showing->isShown())) {
        return;
    }
    from = leaving;
    to = showing;
    setShown(true, true);
    if (from != nullptr) {
        getGUI().limitElapsedTime(FADE_STEP, FADE_TIME);
    } else {
        setAlpha(1);
    }
}

void CurtainScreen::update(unsigned int elapsedMilliseconds) {
    Container::update(elapsedMilliseconds);
    if (!isShown() || getAlpha() != 1) {
        return;
    }
    if (from != nullptr && from->isShown()) {
        from->setShown(false, true);
        from->setAlpha(0);
    }
    if (to != nullptr && !to->isShown()) {
        to->setShown(true, true);
        to->setAlpha(1);
        setShown(false, true);
        getGUI().limitElapsedTime(FADE_STEP, FADE_TIME);
    }
}

void CurtainScreen::setSize(const nuvra::core::Vector& value) {
    Container::setSize(value);
    black->setSize(value);
}

}  // namespace veltrane::client::gui
