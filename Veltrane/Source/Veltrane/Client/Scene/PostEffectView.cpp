/*
 * Runs a post-processing pass over what has been drawn so far: render reads the settings, opens a
 * frame, runs the effects that are on and closes the frame. The effects are static and shared by
 * all instances, so nothing shows before createEffects has run, and destroyEffects leaves null
 * pointers for render to test.
 */
#include "Veltrane/Client/Scene/PostEffectView.h"

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/PostEffectManager.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;

nuvra::scene::Bloom* PostEffectView::bloom = nullptr;
nuvra::scene::Desaturation* PostEffectView::desaturation = nullptr;

PostEffectView::PostEffectView(bool menuMode) : Component(originPlacement()), menuMode(menuMode) {}

void PostEffectView::createEffects() {
    // Frees an earlier pair first, so a repeated call does not leak it.
    destroyEffects();
    bloom = new nuvra::scene::Bloom();
    desaturation = new nuvra::scene::Desaturation();
}

void PostEffectView::destroyEffects() {
    delete desaturation;
    desaturation = nullptr;
    delete bloom;
    bloom = nullptr;
}

void PostEffectView::render() {
    const nuvra::core::StringManager& settings = Singleton<nuvra::core::StringManager>::getInstance();
    // An effect not created yet (a menu backdrop drawn before any world
    // scene) is left out of this frame.
    const bool blooming = settings.getBool("vBloom") && bloom != nullptr;
    const bool desaturating = settings.getBool("vDesaturation") && desaturation != nullptr;
    // Leaving before beginFrame keeps it paired with endFrame.
    if (!blooming && !desaturating) {
        return;
    }
    nuvra::scene::PostEffectManager& frame = Singleton<nuvra::scene::PostEffectManager>::getInstance();
    frame.beginFrame();
    if (blooming) {
        // Set every frame, because menu and world views share this bloom but differ in contrast.
        bloom->setBrightness(bloomBrightness);
        bloom->setContrast(menuMode ? menuBloomContrast : worldBloomContrast);
        bloom->render();
    }
    if (desaturating) {
        desaturation->render();
    }
    frame.endFrame();
}

}  // namespace veltrane::client::scene
