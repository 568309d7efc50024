#pragma once

#include <string>

#include "Nuvra/Core/Singleton.h"

namespace nuvra::scene {

// The frame of the full-screen effects that run after a scene is drawn and
// before the frame is shown. beginFrame copies the window into "tFrame",
// switches to a pixel projection (origin at the lower-left corner, y up) and
// binds "fboFrame", to which each effect attaches its own target texture;
// endFrame draws the current texture over the window and puts the camera's
// projection back. Each effect reads the current texture, draws its result
// into a texture of its own and makes that current, so effects chain in the
// order they run. The texture and the frame buffer belong to their
// registries, which rebuild them at every mode change: the manager holds
// names only and looks them up on every use.
class PostEffectManager : public core::Singleton<PostEffectManager> {
public:
    // Registers "tFrame" (display-sized, linear, no mipmaps) and "fboFrame"
    // (nothing attached), replacing any of those names.
    PostEffectManager();

    // A name missing from its registry is the registry's error, thrown
    // before anything after the lookup happens.
    void beginFrame();
    // Draws with the blending in force: what the current texture's alpha
    // leaves of the window shows through.
    void endFrame();

    const std::string& getTexture() const { return texture; }
    void setTexture(const std::string& name) { texture = name; }
    const std::string& getFBOName() const { return frameFBO; }

private:
    std::string frameTexture = "tFrame";
    std::string frameFBO = "fboFrame";
    std::string texture = frameTexture;
};

}  // namespace nuvra::scene
