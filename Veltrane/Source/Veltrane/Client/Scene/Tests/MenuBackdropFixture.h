#pragma once

#include <string>

#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Support/ScreenImage.h"

namespace veltrane::client::scene {

// A 1024 x 768 window with what the menus' backdrop reads: its models, its
// textures and the game's shaders, and bump mapping, bloom and desaturation off.
class MenuBackdropFixture : public nuvra::video::test::InstalledResourceTest {
protected:
    static constexpr int WIDTH = 1024;
    static constexpr int HEIGHT = 768;

    void SetUp() override;
    std::string windowMode() const override { return "1024x768x0"; }

    // Cleared to opaque black with its depth, as a frame begins.
    static void clearFrame();
    // The uniform's value in the registered shader's program.
    static float floatUniform(const std::string& shader, const std::string& name);
    static int intUniform(const std::string& shader, const std::string& name);
};

}  // namespace veltrane::client::scene
