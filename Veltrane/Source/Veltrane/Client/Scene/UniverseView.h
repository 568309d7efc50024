#pragma once

#include <list>
#include <memory>
#include <string>

#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/Component.h"
#include "Nuvra/Scene/ModelEntity.h"

namespace veltrane::client::scene {

// The sky of the menus: the model "mdlUniverse" with the shader
// "glsUniverse", whose two star and two nebula layers drift at four slow
// rates, and short lightning bolts flashing at random places. Every frame the
// live bolts are painted into the 2048 x 1024 texture "tMenuLightning"
// (frame buffer "fboMenuLightning"), which the sky reads on unit 2, so the
// sky costs the same however many bolts there are.
class UniverseView : public nuvra::scene::Component {
public:
    // One flashing bolt.
    struct Lightning {
        // Recomputed every update; 0 when spawned.
        float alpha = 0;
        // The peak alpha, 0.75 to 0.90.
        float intensity = 0;
        unsigned int remaining = 0;
        // 750 to 1250 ms.
        unsigned int duration = 0;
        // Its centre in the lightning texture's pixels.
        nuvra::core::Vector position;
        // About the z axis, in degrees.
        float angle = 0;
        // Half the side of its square, in texture pixels.
        float size = 0;
        // "tLightning0" to "tLightning4".
        std::string texture;
    };

    static constexpr unsigned int lightningWidth = 2048;
    static constexpr unsigned int lightningHeight = 1024;

    // Registers the lightning texture and frame buffer anew.
    UniverseView();
    ~UniverseView() override;

    // The bolts age and at most one new one comes; then the layers drift.
    void update(unsigned int elapsedMilliseconds) override;
    // The bolts into their texture, then the sky.
    void render() override;

    const std::list<Lightning>& getLightnings() const { return lightnings; }
    unsigned int getLightningTimer() const { return lightningTimer; }
    nuvra::scene::ModelEntity& getModel() { return *model; }

private:
    void updateLightning(unsigned int elapsedMilliseconds);
    void updateOffsets(unsigned int elapsedMilliseconds);
    void spawnLightning();
    void renderLightning();
    // The bolts, each with its texture on unit 0.
    void drawLightning();
    // The window's viewport, clear colour and projection again.
    void finishLightning();

    std::list<Lightning> lightnings;
    float nebulaOffset0 = 0;
    float nebulaOffset1 = 0.5f;
    // Until the next bolt; the first update spawns one.
    unsigned int lightningTimer = 0;
    std::unique_ptr<nuvra::scene::ModelEntity> model;
    float starOffset0 = 0;
    float starOffset1 = 0.5f;
};

}  // namespace veltrane::client::scene
