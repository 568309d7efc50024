#pragma once

#include "Nuvra/Scene/Bloom.h"
#include "Nuvra/Scene/Component.h"
#include "Nuvra/Scene/Desaturation.h"

namespace veltrane::client::scene {

// The bloom and the desaturation over everything drawn before it, each while
// its setting ("vBloom", "vDesaturation") is on, read every frame: the frame
// is captured once, bloomed, then desaturated, and shown again. The world
// scene's and the menu scene's views share one bloom and one desaturation,
// which the world scene creates and destroys; a view drawn while they do not
// exist skips them.
class PostEffectView : public nuvra::scene::Component {
public:
    static constexpr float bloomBrightness = 0.6f;
    // The menu's backdrop is brighter than the world, so its bloom starts lower.
    static constexpr float menuBloomContrast = 0.015f;
    static constexpr float worldBloomContrast = 0.15f;

    explicit PostEffectView(bool menuMode);

    // Makes the shared effects anew.
    static void createEffects();
    static void destroyEffects();
    static nuvra::scene::Bloom* getBloom() { return bloom; }
    static nuvra::scene::Desaturation* getDesaturation() { return desaturation; }

    // With neither effect on (or none created) nothing is drawn and no state changes.
    void render() override;

    bool isMenuMode() const { return menuMode; }

private:
    bool menuMode;
    // Owned by the class.
    static nuvra::scene::Bloom* bloom;
    static nuvra::scene::Desaturation* desaturation;
};

}  // namespace veltrane::client::scene
