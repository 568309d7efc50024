#pragma once

namespace nuvra::scene {

// Takes a third of the colour out of the frame, run between the post-effect
// manager's beginFrame and endFrame: one pass of "glsDesaturation" from the
// current texture into the display-sized "tDesaturationResult", which becomes
// current. The texture lives as long as the desaturation: the destructor
// removes the registry's texture of that name, whichever desaturation made it.
class Desaturation {
public:
    // Replaces a "tDesaturationResult" registered before.
    Desaturation();
    ~Desaturation();
    Desaturation(const Desaturation&) = delete;
    Desaturation& operator=(const Desaturation&) = delete;

    // The input, the target and the shader are looked up first: a missing
    // name is its registry's error, thrown before anything is drawn. The pass
    // blends into the target with the blending in force.
    void render();
};

}  // namespace nuvra::scene
