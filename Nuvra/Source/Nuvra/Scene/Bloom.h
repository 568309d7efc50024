#pragma once

namespace nuvra::scene {

// A glow over the frame, run between the post-effect manager's beginFrame
// and endFrame: the current texture reduced into the centre of
// "tBloomSmall", blurred along x into "tBloomSmallBlur1" and along y into
// "tBloomSmallBlur2" with seven samples a texel apart, enlarged back to the
// whole of "tBloomBlur", and screen-blended over the unblurred input into
// "tBloomResult", which becomes current. Brightness and contrast shape the
// blurred layer: its colour less the contrast, at least 0, times the
// brightness. The five display-sized textures stay registered when the bloom
// goes; a new bloom replaces them.
class Bloom {
public:
    Bloom();

    // Every texture and shader is looked up first: a missing name is its
    // registry's error, thrown before anything is drawn. Every pass blends
    // into its target with the blending in force.
    void render();

    float getBrightness() const { return brightness; }
    void setBrightness(float value) { brightness = value; }
    float getContrast() const { return contrast; }
    void setContrast(float value) { contrast = value; }
    float getScale() const { return scale; }
    // The reduced image's width and height as a fraction of the screen's; it
    // sits centred, from (1 - scale) / 2 to (1 + scale) / 2 on both axes.
    void setScale(float value);

private:
    float brightness = 0.6f;
    float contrast = 0.15f;
    float scale = 0.25f;
    float regionMin = 0.375f;
    float regionMax = 0.625f;
};

}  // namespace nuvra::scene
