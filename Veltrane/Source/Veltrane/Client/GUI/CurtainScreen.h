#pragma once

#include <memory>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Screen.h"

namespace veltrane::client::gui {

// A black curtain over the whole window, the one way from one screen to the
// other: it fades in over the screen that is left, swaps the screens while it
// is opaque and fades out over the new one. Each fade counts at most 17 ms a
// pass, so a slow pass never makes it jump.
class CurtainScreen : public nuvra::gui::Screen, public nuvra::core::Singleton<CurtainScreen> {
public:
    static constexpr unsigned int FADE_TIME = 250;
    static constexpr unsigned int FADE_STEP = 17;

    // Hidden, transparent, as large as the display's virtual resolution.
    CurtainScreen();
    ~CurtainScreen() override;

    // Refused when from is given and hidden, or to is already shown. Without
    // a screen to leave the curtain is opaque at once.
    void changeScreen(nuvra::gui::Screen* from, nuvra::gui::Screen* to);
    // Swaps the screens once the curtain is opaque, and logs "Curtain lifted."
    // once it has faded out over the new screen: the first moment the whole
    // screen is seen.
    void update(unsigned int elapsedMilliseconds) override;
    // The curtain always covers the window.
    void setSize(const nuvra::core::Vector& value) override;

private:
    std::unique_ptr<nuvra::gui::Image> black;
    nuvra::gui::Screen* from = nullptr;
    nuvra::gui::Screen* to = nullptr;
    // Fading out over the screen it swapped in.
    bool lifting = false;
};

}  // namespace veltrane::client::gui
