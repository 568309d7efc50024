/*
 * Puts the two pictures into the texture manager under fixed names when the object is made, then
 * builds every frame from those names, the manager's textures and the current step. Nothing of a
 * frame is kept: the screen is cleared, drawn and swapped on each call, so a changed step count or
 * logo flag shows at the next render.
 */
#include "Veltrane/Client/Core/Splash.h"

#include "Nuvra/Core/Color.h"
#include "Nuvra/System/Clock.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Shared/Core/Paths.h"

namespace veltrane::client::core {

namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::video::Texture;

const std::string LOGO = "tNuvraStudiosLogo";
const std::string DOT = "tLoadingDot";
const Color DONE(0.8f, 0.8f, 0.8f, 1);
const Color PENDING(0.2f, 0.2f, 0.2f, 1);

void addTexture(const std::string& name, const std::string& file) {
    const std::string path = shared::core::DATA_DIRECTORY + shared::core::TEXTURES_DIRECTORY + file;
    Singleton<nuvra::video::TextureManager>::getInstance().add(name, new Texture(name, path));
}

}  // namespace

Splash::Splash() {
    addTexture(LOGO, shared::core::MAKER_LOGO_FILE);
    addTexture(DOT, "LoadingDot.png");
}

void Splash::render(unsigned int step) {
    nuvra::video::Display& display = Singleton<nuvra::video::Display>::getInstance();
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    const nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    const Vector& screen = display.getVirtualResolution();
    display.clear();
    if (logoShown) {
        const Texture& logo = textures.get(LOGO);
        // With a 1280 x 1024 screen and a 64 x 32 logo this is (1216, 992) halved, so the corner
        // lands at (608, 496).
        const Vector corner = (screen - logo.getSize()) * 0.5f;
        renderer.drawTexture(logo, Vector(corner.getX(), corner.getY(), 0, 1), logo.getSize());
    }
    const Texture& dot = textures.get(DOT);
    Vector position(0, screen.getY() - dot.getSize().getY(), 0, 1);
    for (unsigned int i = 0; i < stepCount; ++i) {
        // Dots count from 0, so step 2 of 3 lights dots 0 and 1 and leaves dot 2 dim.
        renderer.setColor(i < step ? DONE : PENDING);
        renderer.drawTexture(dot, position, dot.getSize());
        position.setX(position.getX() + dot.getSize().getX());
    }
    // The colour stays set in the renderer; without this the next frame's logo, drawn with no
    // colour of its own, would be tinted by the last dot's grey.
    renderer.setColor(Color::White);
    display.swapBuffers();
    // The hold comes after the swap so that the finished frame is what stays visible. A step
    // beyond the count holds like the last one.
    if (step == 0 || step >= stepCount) {
        Singleton<nuvra::system::Clock>::getInstance().delay(HOLD_TIME);
    }
}

}  // namespace veltrane::client::core
