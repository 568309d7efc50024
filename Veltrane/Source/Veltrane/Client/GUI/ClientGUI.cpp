/*
 * Builds the client's GUI tree and puts the hot keys in front of it. An input event is offered to
 * them first and reaches the base class only if none of them took it. Screenshots and reloads are
 * carried out on the spot and can leave a line in the world screen's chat log. The full-screen
 * switch starts from the stored settings and then makes the display, this root's size and both
 * settings panels follow them.
 */
#include "Veltrane/Client/GUI/ClientGUI.h"

#include <SDL.h>

#include <boost/format.hpp>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Input/Keyboard.h"
#include "Nuvra/System/QuitSignal.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/GUI/Cursor.h"
#include "Veltrane/Client/GUI/CurtainScreen.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/Core/Paths.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::StringManager;
using nuvra::video::Display;

// The pointer's tip is the cursor picture's second pixel.
const nuvra::core::Vector CURSOR_HOT_SPOT(1, 1, 0, 1);

// One held key out of the mask is enough: KMOD_LCTRL | KMOD_RCTRL accepts either Ctrl.
bool isHeld(unsigned int modifiers) {
    return (Singleton<nuvra::input::Keyboard>::getInstance().getModifiers() & modifiers) != 0;
}

std::string text(const std::string& key) { return Singleton<StringManager>::getInstance().get(key); }

// The language text with the file name for its one placeholder; a text that
// holds none still reads well.
std::string screenShotNotice(const std::string& fileName) {
    boost::format notice(text(fileName.empty() ? "lScreenShotError" : "lScreenShotSaved"));
    // Boost throws by default when the arguments and placeholders differ in number. Those two
    // errors are switched off, so a text without a placeholder drops the file name instead of
    // ending in an exception.
    notice.exceptions(boost::io::all_error_bits ^
                      (boost::io::too_many_args_bit | boost::io::too_few_args_bit));
    return (notice % fileName).str();
}

}  // namespace

ClientGUI::ClientGUI() : GUI(AUDIO | INPUT | NETWORK | RENDER) {
    setScreenShotCounterKey("gScreenShotCounter");
    setScreenShotDirectory(shared::core::SCREENSHOTS_DIRECTORY);
    setScreenShotPrefix(shared::core::CLIENT_NAME);
    setCursor(&Singleton<Cursor>::getInstance(), CURSOR_HOT_SPOT);
    setSoftwareCursor(Singleton<StringManager>::getInstance().getBool("gSoftwareCursor"));
    add(&Singleton<WorldScreen>::getInstance());
    add(&Singleton<MenuScreen>::getInstance());
    CurtainScreen& curtain = Singleton<CurtainScreen>::getInstance();
    add(&curtain);
    // With no screen to leave, the curtain is opaque at once and puts the menu screen up in its
    // next update.
    curtain.changeScreen(nullptr, &Singleton<MenuScreen>::getInstance());
    // The settings dialog sets it again when the retrace setting changes.
    const bool synchronized = Singleton<Display>::getInstance().isVerticalSync();
    getFrameLimiter().setFrameRate(synchronized ? SYNCHRONIZED_FRAME_RATE : 0);
}

bool ClientGUI::handleInput() { return handleHotKey() || GUI::handleInput(); }

void ClientGUI::update(unsigned int elapsedMilliseconds) {
    // The isQuitting() test keeps a signal that stays requested from being logged and handled
    // again in later passes.
    if (!isQuitting() && nuvra::system::QuitSignal::isRequested()) {
        NUVRA_LOG(std::string("Quitting on ") + nuvra::system::QuitSignal::getSignalName() + "...");
        setQuitting(true);
        return;
    }
    GUI::update(elapsedMilliseconds);
}

bool ClientGUI::handleHotKey() {
    const nuvra::input::Keyboard& keyboard = Singleton<nuvra::input::Keyboard>::getInstance();
    if (keyboard.isPressed(SDLK_PRINT) || (keyboard.isPressed(SDLK_p) && isHeld(KMOD_LCTRL | KMOD_RCTRL))) {
        // Left Alt may be held together with Ctrl+P, since the Ctrl test ignores other modifiers;
        // either way of taking the picture can therefore give a PNG.
        takeScreenShot(isHeld(KMOD_LALT) ? PNG : JPG);
        // In the menus the picture is taken without a word.
        if (Singleton<WorldScreen>::getInstance().isShown()) {
            // An empty lastScreenShot selects the error text, any other name the text for a saved
            // picture.
            addNotice(screenShotNotice(lastScreenShot));
        }
    } else if ((keyboard.isPressed(SDLK_RETURN) || keyboard.isPressed(SDLK_KP_ENTER)) && isHeld(KMOD_LALT)) {
        switchFullScreen();
    } else if (keyboard.isPressed(SDLK_F6)) {
        Singleton<nuvra::video::ShaderManager>::getInstance().load();
        addNotice(text("lShadersReloaded"));
    } else if (keyboard.isPressed(SDLK_F7)) {
        Singleton<nuvra::video::TextureManager>::getInstance().load();
        addNotice(text("lTexturesReloaded"));
    } else if (keyboard.isPressed(SDLK_F8)) {
        Singleton<nuvra::video::ModelManager>::getInstance().load();
        addNotice(text("lModelsReloaded"));
    } else if (keyboard.isPressed(SDLK_F9)) {
        Singleton<scene::WorldScene>::getInstance().renderMaps();
    } else {
        return false;
    }
    return true;
}

// The root is hidden before the display changes and shown again once it has taken the new size.
void ClientGUI::switchFullScreen() {
    setShown(false, true);
    StringManager& settings = Singleton<StringManager>::getInstance();
    // The stored setting is what gets toggled, not the display's own state. Full screen and window
    // have a display mode each: going from false to true reads vFullScreenDisplayMode, going back
    // reads vWindowDisplayMode.
    const bool fullScreen = !settings.getBool("vFullScreen");
    settings.set("vFullScreen", fullScreen);
    Display& display = Singleton<Display>::getInstance();
    display.setFullScreen(fullScreen);
    display.setMode(settings.get(fullScreen ? "vFullScreenDisplayMode" : "vWindowDisplayMode"));
    // Read after setMode(), as the resolution can change with the mode.
    setSize(display.getResolution());
    setShown(true, true);
    // The world and menu screens have a settings panel each, and both would otherwise go on
    // showing the values from before the switch.
    Singleton<WorldScreen>::getInstance().getSettingsPanel()->refresh();
    Singleton<MenuScreen>::getInstance().getSettingsPanel()->refresh();
}

void ClientGUI::addNotice(const std::string& notice) {
    // This path does not depend on the world screen being shown, which matters for the reload
    // keys: they work in the menus too and add their notice without asking.
    Singleton<WorldScreen>::getInstance().getChatPanel()->getLogField()->addText(notice, true);
}

}  // namespace veltrane::client::gui
