#pragma once

#include "Nuvra/Scene/Component.h"

namespace veltrane::client::scene {

// The bloom and the desaturation over everything drawn before it, under
// "vBloom" and "vDesaturation". The world scene's and the menu scene's views
// share one bloom and one desaturation, which the world scene creates and
// destroys. So far there are no effects to draw.
class PostEffectView : public nuvra::scene::Component {
public:
    // The menu's view takes a softer bloom than the world's.
    explicit PostEffectView(bool menuMode);

    // Makes the shared effects anew.
    static void createEffects();
    static void destroyEffects();

    bool isMenuMode() const { return menuMode; }

private:
    bool menuMode;
};

}  // namespace veltrane::client::scene
